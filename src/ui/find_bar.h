#pragma once

#include <QRegularExpression>
#include <QThreadPool>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace npcgen {

class OutputBox;
class TextMirror;

// Where a search found its match in a raw text (blocks ended by U+2029,
// whose offsets are the document's positions): [start, end), none when
// start is -1; `wrapped` when it went round the end of the text.
struct FoundAt {
    qsizetype start = -1;
    qsizetype end = -1;
    bool wrapped = false;
};
// The next match at or after `from` (or the last one ending by `from`,
// `backward`), around the end of the text; empty matches do not count.
FoundAt searchRawText(const QString& raw, const QRegularExpression& pattern, qsizetype from, bool backward);

// A pattern that finds `text` as a reader means it: case ignored unless
// asked, and any of the apostrophes people and the game's tables type
// (', ´, ’, ‘, `) standing for any other, so "Twi'lek" finds "Twi´lek".
QRegularExpression findPattern(const QString& text, bool matchCase);

// The find bar under the text: the words to find, next and previous, match
// case, and the matches in view highlighted. Escape closes it.
class FindBar : public QWidget {
    Q_OBJECT
public:
    // `text` mirrors the box's text: a long text is searched in it, away
    // from the window's thread.
    FindBar(OutputBox& box, TextMirror& text, QWidget* parent = nullptr);
    ~FindBar() override;

    // Shows the bar with the words to find selected (or the box's selection,
    // when it is one line), ready to type.
    void open();
    void dismiss();
    // Moves the box's selection to the next or previous match, around the
    // end of the text; gives whether there is one. In a long text the
    // search goes on away from the window's thread, which keeps answering
    // keys meanwhile: the selection moves once it is done (searched() says
    // when), and this gives true.
    bool findNext();
    bool findPrevious();

    QLineEdit* field() const { return field_; }
    // Whether a search of a long text is under way.
    bool isSearching() const { return searching_; }

signals:
    // A search of a long text has ended (the selection is on its match, or
    // the bar says there is none).
    void searched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool find(bool backward);
    void searchAway(const QRegularExpression& pattern, bool backward);
    void showFound(const FoundAt& found, bool backward);
    void findTyped();
    void highlightLater();
    void highlight();

    OutputBox& box_;
    TextMirror& text_;
    // The latest search away, and the text's changes, counted: an answer
    // for an older search or an older text is not shown.
    quint64 searchNumber_ = 0;
    quint64 textVersion_ = 0;
    bool searching_ = false;
    // A thread of the bar's own: a search never waits behind the recovery
    // copy or the cast list's reading in the shared pool.
    QThreadPool pool_;
    QLineEdit* field_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* highlightTimer_ = nullptr;
    // On a long text, finding as one types waits for a pause in the typing.
    QTimer* typingPause_ = nullptr;
};

}  // namespace npcgen
