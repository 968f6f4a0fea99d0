/*
 * Keeps a label showing which sheet the cursor is in. Each text change restarts a single-shot
 * settle timer. Its timeout runs `sheetStartBlocks` on a snapshot in a worker thread, and the
 * watcher's finished signal stores the sorted start blocks. Cursor moves then only binary-search
 * those blocks. `busy_` allows one search at a time, and a change during a search sets
 * `findAgain_` so one more search follows it.
 */
#include "ui/sheet_position.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

#include "ui/text_mirror.h"

namespace npcgen {
namespace {

// How long the text must rest before its sheets are found again.
constexpr int kSettleMs = 300;

}  // namespace

std::vector<int> sheetStartBlocks(const QString& raw) {
    static const QString kName = QStringLiteral("NAME: ");
    std::vector<int> starts;
    int block = 0;
    qsizetype at = 0;
    const qsizetype size = raw.size();
    while (at < size) {
        // Only the start of each block is tested: "NAME: Ana" in block 4 pushes 4, while "NAME: "
        // later in a line is ignored.
        if (QStringView(raw).mid(at, kName.size()) == kName) starts.push_back(block);
        const qsizetype end = raw.indexOf(QChar::ParagraphSeparator, at);
        // The last block has no separator after it, so the loop ends there.
        if (end < 0) break;
        at = end + 1;
        ++block;
    }
    return starts;
}

SheetPosition::SheetPosition(QPlainTextEdit& box, TextMirror& text, QWidget* parent)
    : QLabel(parent), box_(box), text_(text) {
    setObjectName(QStringLiteral("sheetPosition"));
    setAccessibleName(QStringLiteral("Place in the cast"));
    setContentsMargins(6, 0, 6, 0);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Generating 32,767 characters...")) + 12);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &SheetPosition::refresh);
    connect(&text_, &TextMirror::changed, this, &SheetPosition::textChanged);
    connect(&watcher_, &QFutureWatcher<std::vector<int>>::finished, this, &SheetPosition::startsFound);
    connect(&box_, &QPlainTextEdit::cursorPositionChanged, this, &SheetPosition::showPlace);
}

SheetPosition::~SheetPosition() {
    // A search still running is waited for before the future and watcher it reports to are
    // destroyed.
    if (busy_) finding_.waitForFinished();
}

void SheetPosition::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // As wide as its longest words from the start: the menu bar places it
    // once, and nothing beside it moves as its text changes.
    if (event->type() == QEvent::FontChange) {
        setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Generating 32,767 characters...")) + 12);
    }
}

void SheetPosition::textChanged() { settle_->start(); }

void SheetPosition::refresh() {
    settle_->stop();
    if (busy_) {
        findAgain_ = true;
        return;
    }
    busy_ = true;
    finding_ = QtConcurrent::run([raw = text_.snapshot()] { return sheetStartBlocks(TextMirror::joined(raw)); });
    watcher_.setFuture(finding_);
}

void SheetPosition::startsFound() {
    // Once: the watcher's word of the end may come after a wait took them.
    if (!busy_ || !finding_.isFinished()) return;
    busy_ = false;
    starts_ = finding_.takeResult();
    showPlace();
    // The flag is cleared before `refresh()`, which then starts a search on the newest snapshot
    // instead of setting the flag again.
    if (std::exchange(findAgain_, false)) refresh();
}

void SheetPosition::refreshNow() {
    refresh();
    // `startsFound()` may start the search that `findAgain_` asked for, which sets `busy_` again,
    // so the loop waits for that one too.
    while (busy_) {
        finding_.waitForFinished();
        startsFound();
    }
}

void SheetPosition::showWork(const QString& what) {
    work_ = what;
    showPlace();
    // Painted now: the work that follows holds the window's thread.
    if (!what.isEmpty()) repaint();
}

void SheetPosition::showPlace() {
    if (!work_.isEmpty()) {
        setText(work_);
        return;
    }
    if (starts_.empty()) {
        setText(QString());
        return;
    }
    const int block = box_.textCursor().blockNumber();
    // The count of starts at or before the cursor's block is its sheet number. With starts {0, 10,
    // 20}, block 15 gives 2, so "Sheet 2 of 3". A block before the first start gives 0, and the
    // total is shown instead.
    const auto sheet = std::upper_bound(starts_.begin(), starts_.end(), block) - starts_.begin();
    const auto total = static_cast<qsizetype>(starts_.size());
    setText(sheet == 0 ? (total == 1 ? QStringLiteral("1 sheet") : QStringLiteral("%L1 sheets").arg(total))
                       : QStringLiteral("Sheet %L1 of %L2").arg(sheet).arg(total));
}

}  // namespace npcgen
