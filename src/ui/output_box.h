#pragma once

#include <QList>
#include <QPlainTextEdit>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/block_edit.h"
#include "ui/kept_marks.h"
#include "ui/undo_history.h"
#include "ui/work_progress.h"

class QAction;

namespace npcgen {

// The window's output text: editable plain text, wrapped at the box's width,
// no scroll bars (the wheel and the keys still scroll).
//
// Undo and redo walk one history: the typing since the last whole-text step
// (the document's own undo), then the steps before it (UndoHistory), each
// giving back exactly the text it started from, typed lines included. The
// typing between two older steps comes back as one step.
class OutputBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OutputBox(QWidget* parent = nullptr);

    // Replaces the whole text in one step ("Generate", "Clear text"); a
    // caller that has the text as UTF-8 gives its length in bytes, so it is
    // not counted again.
    void replaceText(const QString& text, std::optional<std::size_t> utf8Bytes = std::nullopt,
                     const std::vector<int>& keptSheets = {});
    // Adds a run after the text in one step, joined as one run would write
    // the two, and puts the cursor at the start of the new run, in view.
    void appendRun(const QString& run);
    // Replaces the lines [firstBlock, endBlock) of the text (the blocks of
    // its document) with `lines` ("\n" between them) in one step; the rest
    // of the text stays as it is, and the cursor goes to the new lines'
    // start. The step is an edit of the document, as typing is, so its cost
    // is that of the lines, not of the text.
    void replaceBlocks(int firstBlock, int endBlock, const QString& lines);
    // The same, with the edits of other lines `others` (none of them within
    // [firstBlock, endBlock), nor within one another) in the same step.
    void replaceBlocks(int firstBlock, int endBlock, const QString& lines, const std::vector<BlockEdit>& others);

    // Puts the cursor on a line (from 0), that line at the top, and the
    // focus in the box.
    void goToLine(int line);

    // The text as it stands is the saved one from now on.
    void markSaved();
    // Whether the text is the one last marked saved: undo and redo back to
    // it count, however far they went.
    bool isAtSaved() const;

    bool canUndo() const;
    bool canRedo() const;
    void undoStep();
    void redoStep();

    const UndoHistory& history() const { return history_; }
    // The characters kept in the text; each step of the history has its own.
    KeptMarks& keptMarks() { return kept_; }
    const KeptMarks& keptMarks() const { return kept_; }

    // When and how long work says how far it has come (tests give a clock).
    void setWorkProgress(WorkProgress progress) { progress_ = std::move(progress); }

    // The window's commands for the context menu: `undo` and `redo` stand in
    // for the menu's own entries, `extra` follow the standard ones.
    void setMenuActions(QAction* undo, QAction* redo, QList<QAction*> extra);

signals:
    // Whether undo or redo is possible may have changed.
    void historyChanged();
    // Long work starts (what it is, "Pasting 20 MB"), or ends (an empty
    // text): shown before the work, so the window says what it is doing.
    void longWork(const QString& what);
    // How far long work has come, in percent, once it has gone on for half
    // a second; its end is longWork's empty text.
    void workProgress(int percent);

protected:
    // The selection's text for the clipboard, straight from the document's
    // text: the toolkit's way (a formatted copy first) takes seconds on a
    // long text, and on X11 every Select all makes this copy.
    QMimeData* createMimeDataFromSelection() const override;
    // A long paste is one step of the history, set as Generate sets a run:
    // typed into the document it takes many times as long.
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Takes the typing since the last step into the history as a step of
    // its own, so the next step starts from the text as it is.
    void settleTyping();
    void showText(const QString& text);
    // The marks of the history's current step: remembered before leaving
    // it, brought back on coming to it.
    void rememberMarks();
    void bringBackMarks();
    // `done` of `total` of long work, said when the time has come.
    void stepWork(qint64 done, qint64 total) const;

    UndoHistory history_;
    KeptMarks kept_{*document()};
    // The kept sheets of each step of the history that had any, by its id.
    std::unordered_map<quint64, std::vector<int>> marksAt_;
    // The history's position of the saved text (with the document's own
    // record of it, for the typing since the last step).
    quint64 savedAt_ = 0;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QList<QAction*> menuActions_;
    // Copying says how far it has come too.
    mutable WorkProgress progress_;
};

}  // namespace npcgen
