#pragma once

#include <QFutureWatcher>
#include <QLabel>

#include <vector>

class QPlainTextEdit;
class QTimer;

namespace npcgen {

class TextMirror;

// Where the text's cursor is in the cast, "Sheet 1,204 of 32,767", for the
// right end of the menu bar, where it moves none of the window's controls.
// The sheets' first lines are found a moment after the text changes, away
// from the window's thread (a long cast has hundreds of thousands of
// lines); the cursor's sheet among them is looked up as it moves. Long work
// says what it is doing here too, until it ends.
class SheetPosition : public QLabel {
    Q_OBJECT
public:
    SheetPosition(QPlainTextEdit& box, TextMirror& text, QWidget* parent = nullptr);
    ~SheetPosition() override;

    // Finds the sheets now and shows the cursor's place before it returns.
    void refreshNow();
    // Shows what long work is doing, painted at once; an empty text ends it.
    void showWork(const QString& what);

protected:
    void changeEvent(QEvent* event) override;

private:
    void textChanged();
    void refresh();
    void startsFound();
    void showPlace();

    QPlainTextEdit& box_;
    TextMirror& text_;
    QTimer* settle_ = nullptr;
    QFuture<std::vector<int>> finding_;
    QFutureWatcher<std::vector<int>> watcher_;
    bool busy_ = false;
    bool findAgain_ = false;
    // The block numbers where sheets start, in order.
    std::vector<int> starts_;
    QString work_;
};

// The block numbers of a raw text's lines (ended by U+2029) that start a
// sheet ("NAME: ").
std::vector<int> sheetStartBlocks(const QString& raw);

}  // namespace npcgen
