#pragma once

#include <QRegularExpression>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace npcgen {

class OutputBox;

// A pattern that finds `text` as a reader means it: case ignored unless
// asked, and any of the apostrophes people and the game's tables type
// (', ´, ’, ‘, `) standing for any other, so "Twi'lek" finds "Twi´lek".
QRegularExpression findPattern(const QString& text, bool matchCase);

// The find bar under the text: the words to find, next and previous, match
// case, and the matches in view highlighted. Escape closes it.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(OutputBox& box, QWidget* parent = nullptr);

    // Shows the bar with the words to find selected (or the box's selection,
    // when it is one line), ready to type.
    void open();
    void dismiss();
    // Moves the box's selection to the next or previous match, around the
    // end of the text; gives whether there is one.
    bool findNext();
    bool findPrevious();

    QLineEdit* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool find(bool backward);
    void findTyped();
    void highlightLater();
    void highlight();

    OutputBox& box_;
    QLineEdit* field_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* highlightTimer_ = nullptr;
    // On a long text, finding as one types waits for a pause in the typing.
    QTimer* typingPause_ = nullptr;
};

}  // namespace npcgen
