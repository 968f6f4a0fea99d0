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

const QString& apostrophes() {
    static const QString all = qtext(kFindApostrophes);
    return all;
}

// Matches shown at once: enough for any screen, few enough to stay quick.
constexpr int kMostHighlights = 500;
// How long typing must pause before a long text is searched.
constexpr int kTypingPauseMs = 250;
// How often a long search's progress is looked at.
constexpr int kProgressMs = 100;
// The characters a long search takes at a time, between asking whether to go on.
constexpr qsizetype kSearchSlice = 1 << 20;

}  // namespace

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

FoundAt searchRawText(const QString& raw, const QRegularExpression& pattern, qsizetype from, bool backward,
                      const SearchGoesOn& goOn) {
    from = std::clamp<qsizetype>(from, 0, raw.size());
    // A pattern with a line's end in it searches the text whole.
    const bool byLines = !pattern.pattern().contains(QChar::ParagraphSeparator);
    qsizetype done = 0;
    qsizetype total = raw.size();
    // The matches in [begin, end), in order, to `found` until it says
    // stop; false when the search was called off.
    const auto scan = [&](qsizetype begin, qsizetype end, auto&& found) {
        for (qsizetype at = begin; at < end;) {
            qsizetype stop = byLines ? std::min(end, at + kSearchSlice) : end;
            if (stop < end) {
                const qsizetype lineEnd = raw.indexOf(QChar::ParagraphSeparator, stop);
                stop = lineEnd < 0 || lineEnd >= end ? end : lineEnd + 1;
            }
            QRegularExpressionMatchIterator matches = pattern.globalMatch(QStringView(raw).mid(at, stop - at));
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                if (match.capturedLength() == 0) continue;
                if (!found(at + match.capturedStart(), at + match.capturedEnd())) return true;
            }
            done += stop - at;
            if (goOn && !goOn(done, total)) return false;
            at = stop;
        }
        return true;
    };
    FoundAt result;
    FoundAt cancelled;
    cancelled.cancelled = true;
    if (!backward) {
        // Around the end: from the start to the end of the line `from` is in.
        qsizetype wrapEnd = raw.size();
        if (byLines && from > 0) {
            const qsizetype lineEnd = raw.indexOf(QChar::ParagraphSeparator, from - 1);
            wrapEnd = lineEnd < 0 ? raw.size() : lineEnd + 1;
        }
        total = raw.size() - from + (from > 0 ? wrapEnd : 0);
        if (!scan(from, raw.size(), [&](qsizetype start, qsizetype end) {
                result = {start, end, false};
                return false;
            })) {
            return cancelled;
        }
        if (result.start >= 0 || from == 0) return result;
        if (!scan(0, wrapEnd, [&](qsizetype start, qsizetype end) {
                if (start < from) result = {start, end, true};
                return false;  // seen before wrapping, or the first around
            })) {
            return cancelled;
        }
        return result;
    }
    // The last match that ends by `from`, else the last of all.
    FoundAt last;
    if (!scan(0, raw.size(), [&](qsizetype start, qsizetype end) {
            last = {start, end, true};
            if (end <= from) result = {start, end, false};
            return true;
        })) {
        return cancelled;
    }
    return result.start >= 0 ? result : last;
}

FindBar::FindBar(OutputBox& box, TextMirror& text, QWidget* parent) : QWidget(parent), box_(box), text_(text) {
    pool_.setMaxThreadCount(1);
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
    connect(field_, &QLineEdit::textEdited, this, [this] {
        callOff();  // its answer would be for other words
        if (box_.document()->characterCount() >= kLongText) {
            typingPause_->start();
        } else {
            findTyped();
        }
    });
    connect(matchCase_, &QCheckBox::toggled, this, &FindBar::highlightLater);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::dismiss);

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMs);
    connect(progressTimer_, &QTimer::timeout, this, &FindBar::showProgress);

    highlightTimer_ = new QTimer(this);
    highlightTimer_->setSingleShot(true);
    highlightTimer_->setInterval(0);
    connect(highlightTimer_, &QTimer::timeout, this, &FindBar::highlight);
    connect(box_.verticalScrollBar(), &QScrollBar::valueChanged, this, &FindBar::highlightLater);
    connect(box_.document(), &QTextDocument::contentsChanged, this, &FindBar::highlightLater);
    hide();
}

void FindBar::findTyped() {
    typingPause_->stop();
    QTextCursor cursor = box_.textCursor();
    cursor.setPosition(cursor.selectionStart());
    box_.setTextCursor(cursor);
    if (!field_->text().isEmpty()) find(false);
    highlightLater();
}

void FindBar::open() {
    const QString selected = box_.textCursor().selectedText();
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
    box_.setExtraSelections({});
    box_.setFocus();
}

bool FindBar::findNext() { return find(false); }
bool FindBar::findPrevious() { return find(true); }

bool FindBar::find(bool backward) {
    typingPause_->stop();  // F3 and Enter find at once
    if (field_->text().isEmpty()) {
        if (!isVisible()) open();
        return false;
    }
    const QRegularExpression pattern = findPattern(field_->text(), matchCase_->isChecked());
    if (box_.document()->characterCount() >= kLongText) {
        searchAway(pattern, backward);
        return true;
    }
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextDocument* document = box_.document();
    QTextCursor found = document->find(pattern, box_.textCursor(), flags);
    bool wrapped = false;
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
    status_->setText(wrapped ? (backward ? QStringLiteral("From the end") : QStringLiteral("From the top")) : QString());
    box_.setTextCursor(found);
    box_.ensureCursorVisible();
    highlightLater();
    return true;
}

FindBar::~FindBar() {
    if (cancel_) *cancel_ = true;
    pool_.waitForDone();
    if (searching_) QGuiApplication::restoreOverrideCursor();
}

void FindBar::searchAway(const QRegularExpression& pattern, bool backward) {
    const QTextCursor cursor = box_.textCursor();
    const int from = backward ? cursor.selectionStart() : cursor.selectionEnd();
    const quint64 number = ++searchNumber_;
    const quint64 textAt = textVersion_;
    status_->setText(QStringLiteral("Searching..."));
    if (!searching_) {
        // Busy, but the keys still answer.
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        searching_ = true;
    }
    // A new search calls off the one before: its answer would not be shown.
    if (cancel_) *cancel_ = true;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    done_ = std::make_shared<Done>();
    done_->total = box_.document()->characterCount();
    progress_.start();
    progressTimer_->start();
    showProgress();
    auto* watcher = new QFutureWatcher<FoundAt>(this);
    connect(watcher, &QFutureWatcher<FoundAt>::finished, this, [this, watcher, number, textAt, backward] {
        watcher->deleteLater();
        if (number != searchNumber_) return;  // a newer search answers, or none
        endSearching();
        if (textAt != textVersion_) {
            status_->setText(QStringLiteral("The text changed: find again"));
        } else {
            showFound(watcher->result(), backward);
        }
        emit searched();
    });
    watcher->setFuture(
        QtConcurrent::run(&pool_, [raw = text_.snapshot(), pattern, from, backward, cancel = cancel_, done = done_] {
            if (*cancel) return FoundAt{-1, -1, false, true};
            return searchRawText(TextMirror::joined(raw), pattern, from, backward,
                                 [&cancel, &done](qsizetype searched, qsizetype total) {
                                     done->total = total;
                                     done->done = searched;
                                     return !*cancel;
                                 });
        }));
}

void FindBar::endSearching() {
    searching_ = false;
    progressTimer_->stop();
    if (progress_.spoke()) emit workProgress(-1);
    QGuiApplication::restoreOverrideCursor();
}

void FindBar::callOff() {
    if (!searching_) return;
    *cancel_ = true;
    ++searchNumber_;
    endSearching();
    status_->setText(QString());
}

void FindBar::showProgress() {
    if (!searching_ || !done_) return;
    if (const std::optional<int> percent = progress_.shown(done_->done, done_->total)) {
        status_->setText(QStringLiteral("Searching... %1%").arg(*percent));
        emit workProgress(*percent);
    }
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
        QTextBlock block = box_.cursorForPosition(view.topLeft()).block();
        const int last = box_.cursorForPosition(view.bottomRight()).block().blockNumber();
        QTextCharFormat format;
        format.setBackground(QColor(255, 225, 90));
        for (; block.isValid() && block.blockNumber() <= last && selections.size() < kMostHighlights;
             block = block.next()) {
            QRegularExpressionMatchIterator matches = pattern.globalMatch(block.text());
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                if (match.capturedLength() == 0) continue;
                QTextEdit::ExtraSelection selection;
                selection.cursor = QTextCursor(block);
                selection.cursor.setPosition(block.position() + static_cast<int>(match.capturedStart()));
                selection.cursor.setPosition(block.position() + static_cast<int>(match.capturedEnd()),
                                             QTextCursor::KeepAnchor);
                selection.format = format;
                selections << selection;
            }
        }
    }
    box_.setExtraSelections(selections);
}

}  // namespace npcgen
