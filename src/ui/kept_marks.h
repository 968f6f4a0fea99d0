#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <unordered_set>
#include <vector>

class QTextDocument;

namespace npcgen {

// A sheet of the text: its character's name, and its name line's block.
struct SheetAt {
    std::string name;
    int nameBlock = 0;
};

// The characters the game master keeps while curating a cast: "Re-roll the
// rest" makes every other character anew. A mark belongs to the character,
// not to its name (two characters may share one, and a name may be
// retyped): it sits on the sheet's name line in the text box's document, so
// it moves with that line through typing and the document's own undo and
// redo. Across whole-text steps (a run, undo or redo of one, a long paste)
// the output box carries the marks as the kept sheets' places among the
// text's sheets; JSON saves carry them too ("kept": true) and opening one
// brings them back.
class KeptMarks : public QObject {
    Q_OBJECT
public:
    explicit KeptMarks(QTextDocument& document, QObject* parent = nullptr);

    // Whether the sheet whose name line is the block `nameBlock` is kept.
    bool isKept(int nameBlock) const;
    void setKept(int nameBlock, bool kept);
    // Keep all of the sheets whose name lines are `nameBlocks`, or, when
    // every one is kept already, none of them.
    void toggle(const std::vector<int>& nameBlocks);
    // Whether every one of them is kept (false for none).
    bool allKept(const std::vector<int>& nameBlocks) const;

    // The name lines of the kept sheets.
    std::unordered_set<int> keptBlocks() const;
    // The kept sheets' places among the text's sheets (lines that start
    // "NAME: "), from 0, in order.
    std::vector<int> keptSheets() const;
    // The same, as they will be once the text [from, to) gives way to
    // `inserted` (lines ended by "\n"): a kept sheet before stays, one after
    // moves by the sheets that come and go, one in between goes.
    std::vector<int> keptSheetsAfterReplacing(int from, int to, const QString& inserted) const;
    // Marks the sheets at these places (as keptSheets gives them) in a
    // text just set, which has no marks.
    void keepSheets(const std::vector<int>& places);

signals:
    // A mark was set or taken away.
    void changed();

private:
    // An edit that splits a kept name line leaves the mark on the part
    // that still starts the sheet.
    void follow(int position, int added);

    QTextDocument& document_;
    // The marks set (more, when an edit took a marked line away): none
    // means none to look for.
    int marked_ = 0;
};

// Whether a line of the text starts a sheet.
bool isNameLine(const QString& line);

}  // namespace npcgen
