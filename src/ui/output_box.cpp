#include "ui/output_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

#include "game/byte_size.h"
#include "ui/added_run.h"
#include "ui/wait_cursor.h"

namespace npcgen {
namespace {

// A text's size as its UTF-8 would be, near enough to say it: "20 MB".
QString sizeOf(const QString& text) {
    return QString::fromStdString(byteSizeText(static_cast<std::uintmax_t>(text.size())));
}

// The box's raw text [from, to) as plain text, in place: one line break per
// paragraph or line separator, and ordinary blanks, as the toolkit's own
// copy gives it.
void plainOfRaw(QString& raw, qsizetype from, qsizetype to) {
    QChar* const text = raw.data();
    for (qsizetype i = from; i < to; ++i) {
        QChar& c = text[i];
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            c = u'\n';
        } else if (c == QChar::Nbsp) {
            c = u' ';
        }
    }
}

// A long text is turned over in slices, each a step of the work's progress.
constexpr qsizetype kSlice = 1 << 20;

bool isUndoKey(QKeyEvent* event) {
    return event->matches(QKeySequence::Undo) || event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Z);
}

bool isRedoKey(QKeyEvent* event) {
    return event->matches(QKeySequence::Redo) ||
           event->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
           event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y);
}

}  // namespace

OutputBox::OutputBox(QWidget* parent) : QPlainTextEdit(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Sheets hold no tabs; Tab moves on to the next control, so the keyboard
    // is never caught in the box.
    setTabChangesFocus(true);
    // A narrow margin, so the 77-hyphen separator fits on one line.
    document()->setDocumentMargin(2);
    // Setting the margin is an undoable edit of the document; the history
    // starts with the empty box.
    document()->clearUndoRedoStacks();
    document()->setModified(false);

    QTextDocument* document = this->document();
    connect(document, &QTextDocument::undoAvailable, this, &OutputBox::historyChanged);
    connect(document, &QTextDocument::redoAvailable, this, &OutputBox::historyChanged);
    // New typing makes the steps that could be redone stale, as in any editor.
    connect(document, &QTextDocument::undoCommandAdded, this, [this] {
        if (!history_.canRedo()) return;
        history_.dropRedo();
        emit historyChanged();
    });
}

void OutputBox::goToLine(int line) {
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    setTextCursor(QTextCursor(block));
    verticalScrollBar()->setValue(block.firstLineNumber());
    ensureCursorVisible();
    setFocus();
}

void OutputBox::markSaved() {
    savedAt_ = history_.currentId();
    document()->setModified(false);
}

bool OutputBox::isAtSaved() const { return history_.currentId() == savedAt_ && !document()->isModified(); }

void OutputBox::settleTyping() {
    // Without typing to undo, the document holds the history's text (what
    // it set, or that text with its typing undone).
    if (!document()->isUndoAvailable()) return;
    const bool saved = isAtSaved();
    rememberMarks();
    history_.replace(document()->toRawText());
    rememberMarks();
    if (saved) savedAt_ = history_.currentId();
}

void OutputBox::rememberMarks() {
    std::vector<int> kept = kept_.keptSheets();
    if (kept.empty()) {
        marksAt_.erase(history_.currentId());
    } else {
        marksAt_.insert_or_assign(history_.currentId(), std::move(kept));
    }
}

void OutputBox::bringBackMarks() {
    const auto found = marksAt_.find(history_.currentId());
    kept_.keepSheets(found == marksAt_.end() ? std::vector<int>{} : found->second);
}

void OutputBox::showText(const QString& text) {
    const WaitCursor wait(text.size() >= kLongText || document()->characterCount() >= kLongText);
    // Setting the text starts the document afresh: no undo steps of its own
    // and a buffer of just this text, so older texts live only in the history.
    setPlainText(text);
    emit historyChanged();
}

void OutputBox::replaceText(const QString& text, std::optional<std::size_t> utf8Bytes,
                            const std::vector<int>& keptSheets) {
    settleTyping();
    rememberMarks();
    history_.replace(text, utf8Bytes);
    showText(text);
    kept_.keepSheets(keptSheets);
}

void OutputBox::appendRun(const QString& run) {
    settleTyping();
    // The text before the run keeps its lines, and its marks with them.
    rememberMarks();
    const QString before = history_.text();
    const RunJoint joint = joinRun(before);
    history_.append(joint.keep, joint.between + run);

    // Only the end changes, so only the end is laid out anew. Without undo
    // the document keeps no copy of what it replaces; the history has it.
    QTextDocument* document = this->document();
    const int keep = static_cast<int>(documentLength(QStringView(before).first(joint.keep)));
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.setPosition(keep);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(joint.between + run);
    document->setUndoRedoEnabled(true);

    cursor.setPosition(keep + static_cast<int>(joint.between.size()));
    setTextCursor(cursor);
    // The new run's first line at the top of the box, or as near as the end
    // of the text allows.
    verticalScrollBar()->setValue(cursor.block().firstLineNumber());
    ensureCursorVisible();
    emit historyChanged();
}

void OutputBox::replaceBlocks(int firstBlock, int endBlock, const QString& lines) {
    replaceBlocks(firstBlock, endBlock, lines, {});
}

void OutputBox::replaceBlocks(int firstBlock, int endBlock, const QString& lines, const std::vector<BlockEdit>& others) {
    QTextDocument* document = this->document();
    std::vector<BlockEdit> edits = others;
    edits.push_back({firstBlock, endBlock, lines});
    for (const BlockEdit& edit : edits) {
        if (!document->findBlockByNumber(edit.firstBlock).isValid() ||
            !document->findBlockByNumber(edit.endBlock - 1).isValid()) {
            return;
        }
    }
    // From the last lines up, so each edit's block numbers still hold.
    std::sort(edits.begin(), edits.end(),
              [](const BlockEdit& a, const BlockEdit& b) { return a.firstBlock > b.firstBlock; });
    // One edit block is one undo step of the document, before any step of
    // the history.
    QTextCursor cursor(document);
    QTextCursor start(document);
    cursor.beginEditBlock();
    for (const BlockEdit& edit : edits) {
        const QTextBlock first = document->findBlockByNumber(edit.firstBlock);
        const QTextBlock last = document->findBlockByNumber(edit.endBlock - 1);
        if (edit.lines) {
            cursor.setPosition(first.position());
            cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(*edit.lines);
        } else if (first.previous().isValid()) {
            // The lines go with the line break before them.
            cursor.setPosition(first.position() - 1);
            cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            cursor.setPosition(first.position());
            cursor.setPosition(std::min(last.position() + last.length(), document->characterCount() - 1),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        // The edits above move the new lines' start along with them.
        if (edit.firstBlock == firstBlock && edit.endBlock == endBlock) start.setPosition(first.position());
    }
    cursor.endEditBlock();

    cursor.setPosition(start.position());
    setTextCursor(cursor);
    ensureCursorVisible();
    emit historyChanged();
}

bool OutputBox::canUndo() const { return document()->isUndoAvailable() || history_.canUndo(); }

bool OutputBox::canRedo() const { return document()->isRedoAvailable() || history_.canRedo(); }

void OutputBox::undoStep() {
    QTextDocument* document = this->document();
    if (document->isUndoAvailable()) {
        undo();
        return;
    }
    if (!history_.canUndo()) return;
    rememberMarks();
    if (document->isRedoAvailable()) {
        // Typing undone but not yet lost: keep it as a step, so redo can
        // bring it back after this undo.
        while (document->isRedoAvailable()) document->redo();
        const bool saved = isAtSaved();
        history_.replace(document->toRawText());
        rememberMarks();
        if (saved) savedAt_ = history_.currentId();
        (void)history_.undo();
    }
    showText(history_.undo());
    bringBackMarks();
}

void OutputBox::redoStep() {
    if (document()->isRedoAvailable()) {
        redo();
        return;
    }
    if (!history_.canRedo()) return;
    rememberMarks();
    showText(history_.redo());
    bringBackMarks();
}

void OutputBox::setMenuActions(QAction* undo, QAction* redo, QList<QAction*> extra) {
    undoAction_ = undo;
    redoAction_ = redo;
    menuActions_ = std::move(extra);
}

void OutputBox::keyPressEvent(QKeyEvent* event) {
    if (isUndoKey(event)) {
        undoStep();
        event->accept();
        return;
    }
    if (isRedoKey(event)) {
        redoStep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* OutputBox::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    const bool long_ = length >= kLongText;
    const WaitCursor wait(long_);
    // Saying so is no change to the box.
    auto* self = const_cast<OutputBox*>(this);
    if (long_) {
        progress_.start();
        emit self->longWork(QStringLiteral("Copying %1...").arg(QString::fromStdString(byteSizeText(static_cast<std::uintmax_t>(length)))));
    }
    // Taking the text is about half the work, turning it into plain text the rest.
    QString plain = document()->toRawText().mid(start, length);
    for (qsizetype at = 0; at < plain.size(); at += kSlice) {
        if (long_) stepWork(length + at, 2 * qsizetype{length});
        plainOfRaw(plain, at, std::min(plain.size(), at + kSlice));
    }
    auto* data = new QMimeData;
    data->setText(plain);
    if (long_) emit self->longWork(QString());
    return data;
}

void OutputBox::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText() || isReadOnly()) return;
    const QString pasted = source->text();
    if (pasted.size() < kLongText) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const WaitCursor wait(true);
    progress_.start();
    emit longWork(QStringLiteral("Pasting %1...").arg(sizeOf(pasted)));
    // The text with the paste in place of the selection, in one step:
    // made in three parts, laid out in the fourth (about half the time).
    settleTyping();
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const QString raw = document()->toRawText();
    stepWork(1, 6);
    QString normalised = pasted;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    stepWork(2, 6);
    const qsizetype pastedFrom = start;
    QString text = raw.left(start);
    text += normalised;
    text += QStringView(raw).mid(cursor.selectionEnd());
    const std::vector<int> kept = kept_.keptSheetsAfterReplacing(start, cursor.selectionEnd(), normalised);
    stepWork(3, 6);
    replaceText(text, std::nullopt, kept);
    stepWork(6, 6);
    QTextCursor after(document());
    after.setPosition(static_cast<int>(std::min<qsizetype>(pastedFrom + normalised.size(), document()->characterCount() - 1)));
    setTextCursor(after);
    ensureCursorVisible();
    emit longWork(QString());
}

void OutputBox::stepWork(qint64 done, qint64 total) const {
    // Saying so is no change to the box.
    if (const std::optional<int> percent = progress_.shown(done, total)) emit const_cast<OutputBox*>(this)->workProgress(*percent);
}

void OutputBox::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    // The menu's own undo and redo know only the typing; ours walk the
    // whole history.
    for (QAction* own : menu->actions()) {
        QAction* ours = own->objectName() == QLatin1String("edit-undo")   ? undoAction_
                        : own->objectName() == QLatin1String("edit-redo") ? redoAction_
                                                                          : nullptr;
        if (ours == nullptr) continue;
        menu->insertAction(own, ours);
        menu->removeAction(own);
    }
    if (!menuActions_.isEmpty()) {
        menu->addSeparator();
        for (QAction* action : menuActions_) {
            if (action == nullptr) {
                menu->addSeparator();
            } else {
                menu->addAction(action);
            }
        }
    }
    menu->exec(event->globalPos());
}

}  // namespace npcgen
