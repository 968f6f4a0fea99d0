/*
 * Implements the find bar. findPattern turns the typed words into a regular expression. find
 * searches the document directly with QTextDocument::find, or, for a text of kLongText characters
 * or more, searchAway runs searchRawText on a snapshot of the mirror in the bar's own pool, and
 * showFound applies the answer. searchNumber_ and textVersion_ let an answer be dropped when a
 * newer search has started or the text has changed since. Every change that affects highlighting
 * goes through a zero-interval timer, so several changes in one event-loop turn cost a single
 * highlight pass.
 */
#include "ui/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include "frontend/window_texts.h"
#include "ui/output_box.h"
#include "ui/text_mirror.h"
#include "ui/ui_text.h"
#include "ui/wait_cursor.h"

#include <algorithm>

namespace npcgen {
namespace {

// Built from kFindApostrophes on first use and kept for the program's life.
const QString& apostrophes() {
    static const QString all = qtext(kFindApostrophes);
    return all;
}

// Matches shown at once: enough for any screen, few enough to stay quick.
constexpr int kMostHighlights = 500;
// How long typing must pause before a long text is searched.
constexpr int kTypingPauseMs = 250;

}  // namespace

// Each apostrophe-like character becomes a class of all of them, and every other character is
// escaped, so the pattern is literal apart from that. An empty text gives an empty pattern that
// matches nothing but empty strings, which every caller skips.
QRegularExpression findPattern(const QString& text, bool matchCase) {
    QString pattern;
    for (QChar c : text) {
        // None of them is special within a class.
        pattern += apostrophes().contains(c) ? u'[' + apostrophes() + u']' : QRegularExpression::escape(QString(c));
    }
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!matchCase) options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

// from is clamped to [0, size], so an offset past the end of a shorter text still searches.
FoundAt searchRawText(const QString& raw, const QRegularExpression& pattern, qsizetype from, bool backward) {
    from = std::clamp<qsizetype>(from, 0, raw.size());
    if (!backward) {
        // Forward search makes two passes: from `from` to the end, then, if nothing was found,
        // from 0, where a match counts as wrapped. Example: raw "abcabc", pattern "abc", from 4:
        // the first pass sees only "bc", and the second finds [0,3) with wrapped set.
        for (const qsizetype start : {from, qsizetype{0}}) {
            QRegularExpressionMatchIterator matches = pattern.globalMatch(raw, start);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                // Zero-length matches are skipped, or an empty pattern would match at every
                // position.
                if (match.capturedLength() == 0) continue;
                // In the wrap pass, matches from `from` on were covered by the first pass, so
                // scanning stops there.
                if (start == 0 && from != 0 && match.capturedStart() >= from) break;  // seen before wrapping
                return {match.capturedStart(), match.capturedEnd(), start == 0 && from != 0};
            }
            // From 0, the first pass already covered the whole text.
            if (from == 0) break;
        }
        return {};
    }
    // The last match that ends by `from`, else the last of all.
    FoundAt before;
    // For example, in "abcabc" with from 3, before is [0,3) and last is [3,6), so [0,3) is
    // returned. With from 2, nothing ends by 2, so [3,6) is returned as wrapped.
    FoundAt last;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(raw);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() == 0) continue;
        last = {match.capturedStart(), match.capturedEnd(), true};
        if (match.capturedEnd() <= from) before = {match.capturedStart(), match.capturedEnd(), false};
    }
    // before.start stays -1 when no match ends by from; when there are no matches at all, last is
    // also the default, which means none.
    return before.start >= 0 ? before : last;
}

FindBar::FindBar(OutputBox& box, TextMirror& text, QWidget* parent) : QWidget(parent), box_(box), text_(text) {
    // One thread: searches run one at a time, in order. An older search still runs to its end, but
    // its answer is discarded by number.
    pool_.setMaxThreadCount(1);
    // Every change to the mirror bumps the version, and a search answer for an older version is
    // not applied.
    connect(&text_, &TextMirror::changed, this, [this] { ++textVersion_; });
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);

    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Find"));
    field_->setObjectName(QStringLiteral("findText"));
    field_->setAccessibleName(QStringLiteral("Find"));
    field_->setClearButtonEnabled(true);
    // Lets eventFilter turn Enter and Shift+Enter in the field into next and previous.
    field_->installEventFilter(this);

    auto* previous = new QToolButton(this);
    previous->setObjectName(QStringLiteral("findPrevious"));
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(QStringLiteral("Previous match (Shift+F3)"));
    previous->setAccessibleName(QStringLiteral("Previous match"));
    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("findNext"));
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(QStringLiteral("Next match (F3)"));
    next->setAccessibleName(QStringLiteral("Next match"));
    matchCase_ = new QCheckBox(QStringLiteral("&Match case"), this);
    matchCase_->setObjectName(QStringLiteral("findMatchCase"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("findStatus"));
    auto* shut = new QToolButton(this);
    shut->setText(QStringLiteral("\u00D7"));
    shut->setAutoRaise(true);
    shut->setToolTip(QStringLiteral("Close the find bar (Escape)"));
    shut->setAccessibleName(QStringLiteral("Close the find bar"));

    layout->addWidget(field_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(matchCase_);
    layout->addWidget(status_);
    layout->addWidget(shut);

    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(shut, &QToolButton::clicked, this, &FindBar::dismiss);
    // Typing finds as it goes, from where the last match began; in a long
    // text, once the typing pauses, so each key is not held up by a search.
    typingPause_ = new QTimer(this);
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(kTypingPauseMs);
    connect(typingPause_, &QTimer::timeout, this, &FindBar::findTyped);
    // textEdited comes only from the user's typing, not from setText, so open's prefill does not
    // search by itself.
    connect(field_, &QLineEdit::textEdited, this, [this] {
        if (box_.document()->characterCount() >= kLongText) {
            typingPause_->start();
        } else {
            findTyped();
        }
    });
    // Toggling match case only redraws highlights; the selection moves at the next find.
    connect(matchCase_, &QCheckBox::toggled, this, &FindBar::highlightLater);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the bar only while the focus is in the bar or one of its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::dismiss);

    highlightTimer_ = new QTimer(this);
    highlightTimer_->setSingleShot(true);
    // With a zero interval, scrolling, editing and toggling in one event-loop turn restart the
    // timer and cost one highlight pass.
    highlightTimer_->setInterval(0);
    connect(highlightTimer_, &QTimer::timeout, this, &FindBar::highlight);
    connect(box_.verticalScrollBar(), &QScrollBar::valueChanged, this, &FindBar::highlightLater);
    connect(box_.document(), &QTextDocument::contentsChanged, this, &FindBar::highlightLater);
    hide();
}

void FindBar::findTyped() {
    typingPause_->stop();
    QTextCursor cursor = box_.textCursor();
    // Collapsing the selection to its start makes the search begin where the last match began. For
    // example, after "a" matched at 10, typing "ab" finds 10 again if it still matches there,
    // instead of skipping on.
    cursor.setPosition(cursor.selectionStart());
    box_.setTextCursor(cursor);
    // With an empty field, nothing is searched, but highlightLater still clears the old
    // highlights.
    if (!field_->text().isEmpty()) find(false);
    highlightLater();
}

void FindBar::open() {
    const QString selected = box_.textCursor().selectedText();
    // Only a short selection within one block is taken, since selectedText marks block breaks with
    // U+2029. Otherwise the previous words stay.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) && selected.size() < 100) {
        field_->setText(selected);
    }
    show();
    field_->setFocus();
    field_->selectAll();
    highlightLater();
}

void FindBar::dismiss() {
    hide();
    // Highlights are cleared here directly, since highlightLater does nothing once the bar is
    // hidden.
    box_.setExtraSelections({});
    box_.setFocus();
}

bool FindBar::findNext() { return find(false); }
bool FindBar::findPrevious() { return find(true); }

bool FindBar::find(bool backward) {
    typingPause_->stop();  // F3 and Enter find at once
    if (field_->text().isEmpty()) {
        // F3 with nothing to find opens the bar instead.
        if (!isVisible()) open();
        return false;
    }
    const QRegularExpression pattern = findPattern(field_->text(), matchCase_->isChecked());
    if (box_.document()->characterCount() >= kLongText) {
        searchAway(pattern, backward);
        // For a long text, true means only that a search has started, not that there is a match.
        return true;
    }
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextDocument* document = box_.document();
    // Starting from the box's cursor, a forward search begins after the current selection and a
    // backward one before it, so repeated F3 moves past the current match.
    QTextCursor found = document->find(pattern, box_.textCursor(), flags);
    bool wrapped = false;
    // Wrap: search again from the start, or from the end when going backward.
    if (found.isNull()) {
        QTextCursor around(document);
        around.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(pattern, around, flags);
        wrapped = true;
    }
    if (found.isNull()) {
        status_->setText(QStringLiteral("Not found"));
        highlightLater();
        return false;
    }
    // An empty status replaces any earlier "Not found".
    status_->setText(wrapped ? (backward ? QStringLiteral("From the end") : QStringLiteral("From the top")) : QString());
    box_.setTextCursor(found);
    box_.ensureCursorVisible();
    highlightLater();
    return true;
}

FindBar::~FindBar() {
    // Waits for a queued or running search. If an answer was still due, the busy cursor pushed for
    // it is popped here.
    pool_.waitForDone();
    if (searching_) QGuiApplication::restoreOverrideCursor();
}

void FindBar::searchAway(const QRegularExpression& pattern, bool backward) {
    const QTextCursor cursor = box_.textCursor();
    // Chosen the same way QTextDocument::find treats a selection, so a long text steps through
    // matches like a short one.
    const int from = backward ? cursor.selectionStart() : cursor.selectionEnd();
    const quint64 number = ++searchNumber_;
    const quint64 textAt = textVersion_;
    status_->setText(QStringLiteral("Searching..."));
    // The override cursor is pushed once for overlapping searches and popped once by the newest
    // answer, keeping pushes and pops balanced.
    if (!searching_) {
        // Busy, but the keys still answer.
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        searching_ = true;
    }
    auto* watcher = new QFutureWatcher<FoundAt>(this);
    connect(watcher, &QFutureWatcher<FoundAt>::finished, this, [this, watcher, number, textAt, backward] {
        watcher->deleteLater();
        // While a newer search is under way, the busy cursor stays for it.
        if (number != searchNumber_) return;  // a newer search answers
        searching_ = false;
        QGuiApplication::restoreOverrideCursor();
        // After an edit, the snapshot's offsets may not match the document, so the match is not
        // applied.
        if (textAt != textVersion_) {
            status_->setText(QStringLiteral("The text changed: find again"));
        } else {
            showFound(watcher->result(), backward);
        }
        emit searched();
    });
    // The worker gets only copies (the snapshot, the pattern, from, backward), and its offsets are
    // used by showFound as document positions.
    watcher->setFuture(QtConcurrent::run(&pool_, [raw = text_.snapshot(), pattern, from, backward] {
        return searchRawText(TextMirror::joined(raw), pattern, from, backward);
    }));
}

void FindBar::showFound(const FoundAt& found, bool backward) {
    if (found.start < 0) {
        status_->setText(QStringLiteral("Not found"));
        highlightLater();
        return;
    }
    status_->setText(found.wrapped ? (backward ? QStringLiteral("From the end") : QStringLiteral("From the top"))
                                   : QString());
    QTextCursor cursor(box_.document());
    // Raw-text offsets are qsizetype and are narrowed to the int that QTextCursor takes.
    cursor.setPosition(static_cast<int>(found.start));
    cursor.setPosition(static_cast<int>(found.end), QTextCursor::KeepAnchor);
    box_.setTextCursor(cursor);
    box_.ensureCursorVisible();
    highlightLater();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter finds the next match and Shift+Enter the previous one. Returning true keeps
            // the line edit from also handling the key.
            find(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::highlightLater() {
    if (isVisible()) highlightTimer_->start();
}

void FindBar::highlight() {
    QList<QTextEdit::ExtraSelection> selections;
    if (isVisible() && !field_->text().isEmpty()) {
        // Only the lines in view: the cost stays that of a screen, whatever
        // the length of the text.
        const QRegularExpression pattern = findPattern(field_->text(), matchCase_->isChecked());
        const QRect view = box_.viewport()->rect();
        // The blocks under the viewport's top-left and bottom-right corners bound the loop.
        QTextBlock block = box_.cursorForPosition(view.topLeft()).block();
        const int last = box_.cursorForPosition(view.bottomRight()).block().blockNumber();
        QTextCharFormat format;
        format.setBackground(QColor(255, 225, 90));
        // The cap is checked per block, so the last block scanned may add all of its matches.
        for (; block.isValid() && block.blockNumber() <= last && selections.size() < kMostHighlights;
             block = block.next()) {
            QRegularExpressionMatchIterator matches = pattern.globalMatch(block.text());
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                if (match.capturedLength() == 0) continue;
                QTextEdit::ExtraSelection selection;
                selection.cursor = QTextCursor(block);
                // Match offsets are relative to the block, and adding block.position() turns them
                // into document positions.
                selection.cursor.setPosition(block.position() + static_cast<int>(match.capturedStart()));
                selection.cursor.setPosition(block.position() + static_cast<int>(match.capturedEnd()),
                                             QTextCursor::KeepAnchor);
                selection.format = format;
                selections << selection;
            }
        }
    }
    // Replaces all extra selections. The list is empty when the bar is hidden or the field is
    // empty, which clears them.
    box_.setExtraSelections(selections);
}

}  // namespace npcgen
