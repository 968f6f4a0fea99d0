#include "ui/output_box.h"

#include <QAbstractUndoItem>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace npcgen {
namespace {

// One entry of the document's undo history that swaps the document's text
// with the text it holds: undo and redo are the same exchange. It holds one
// copy of a text, never the whole history.
//
// Why not let the document record the replacement itself: an undoable edit
// keeps every removed text in the document's buffer until the document is
// cleared, so each large run would add its size to memory for good. Setting
// the text with undo disabled starts the buffer afresh, and this entry keeps
// just the one text that undo needs.
class SwapTextUndo final : public QAbstractUndoItem {
public:
    SwapTextUndo(QTextDocument& document, QString otherText)
        : document_(document), otherText_(std::move(otherText)) {}

    void undo() override { swap(); }
    void redo() override { swap(); }

private:
    // The document records no undo steps while it undoes or redoes, so this
    // edit does not disturb the history it is part of.
    void swap() {
        QString current = document_.toRawText();
        QTextCursor cursor(&document_);
        cursor.select(QTextCursor::Document);
        cursor.insertText(otherText_);
        otherText_ = std::move(current);
    }

    QTextDocument& document_;
    QString otherText_;
};

}  // namespace

OutputBox::OutputBox(QWidget* parent) : QPlainTextEdit(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A narrow margin, so the 77-hyphen separator fits on one line.
    document()->setDocumentMargin(2);
}

void OutputBox::replaceText(const QString& text) {
    // The raw text keeps the paragraph separators, so undo restores the
    // exact lines, typed ones included.
    QString before = document()->toRawText();
    setPlainText(text);  // one step, and a fresh buffer and history
    document()->appendUndoItem(new SwapTextUndo(*document(), std::move(before)));
}

}  // namespace npcgen
