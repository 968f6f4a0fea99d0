/*
 * Builds the cast list panel. castRows reads a sheet text with the core reader into one CastRow
 * per character. CastModel serves those rows and takes each row's kept mark from KeptMarks by the
 * sheet's first block. CastFilter narrows the rows by folded text, and CastList ties all of this
 * to the output box. Each TextMirror change marks the list stale and, while it is shown, restarts
 * a 300 ms single-shot timer. refresh() then reads a snapshot on a worker thread; rowsRead()
 * installs the rows on the window's thread. One reading runs at a time: a refresh during one sets
 * readAgain_, and the next starts when its rows land.
 */
#include "ui/cast_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

#include "game/attribute.h"
#include "game/dice_code.h"
#include "reading/sheet_reader.h"
#include "ui/kept_marks.h"
#include "ui/output_box.h"
#include "ui/sheet_files.h"
#include "ui/text_mirror.h"
#include "ui/ui_text.h"

namespace npcgen {
namespace {

// How long the text must rest before the list is read again.
constexpr int kSettleMs = 300;

}  // namespace

// Rows come in the reader's order; places.characters is indexed in step with roster.characters,
// and each entry's first block is the sheet's name line.
std::vector<CastRow> castRows(std::string_view sheetText) {
    SheetPlaces places;
    const Reading reading = readSheets(sheetText, places);
    std::vector<CastRow> rows;
    rows.reserve(reading.roster.characters.size());
    for (std::size_t i = 0; i < reading.roster.characters.size(); ++i) {
        const Character& character = reading.roster.characters[i];
        // The first of the highest, in sheet order.
        const auto best = std::max_element(character.attributes.begin(), character.attributes.end());
        // The attribute's position in the character's list picks its words from AttributeTable, so
        // the two are read as parallel.
        const AttributeWords& words = AttributeTable[static_cast<std::size_t>(best - character.attributes.begin())];
        CastRow row;
        row.name = QString::fromStdString(character.name);
        row.speciesAndType = qtext(character.species.view()) + u' ' + qtext(character.className.view());
        row.highestAttribute = qtext(words.name) + u' ' + QString::fromStdString(DiceCode(*best));
        row.highestPips = *best;
        row.firstBlock = static_cast<int>(places.characters[i].first);
        // Without a story, or without a Wants field, `wants` stays empty, and that keeps it out of
        // the tooltip.
        if (character.story && character.story->fields[static_cast<std::size_t>(StoryField::Wants)]) {
            row.wants = qtext(character.story->fields[static_cast<std::size_t>(StoryField::Wants)]->view());
        }
        if (character.story) {
            for (const Tie& tie : character.story->ties) {
                // A tie with no `other` is one whose words name nobody in this cast.
                if (!tie.other) row.looseTies << qtext(tie.text.view());
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CastRow> castRowsOfRawText(const QString& raw) {
    const QByteArray text = sheetTextBytes(raw);
    return castRows(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

CastModel::CastModel(KeptMarks& kept, QObject* parent) : QAbstractTableModel(parent), kept_(kept) {
    // The signal carries no block, so on any change the whole first column's check states and sort
    // values are announced again; the empty check avoids index(-1, 0).
    connect(&kept_, &KeptMarks::changed, this, [this] {
        if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole, SortRole});
    });
}

void CastModel::setRows(std::vector<CastRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int CastModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no index has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CastModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

Qt::ItemFlags CastModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant CastModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const CastRow& shown = row(index.row());
    if (role == Qt::CheckStateRole) {
        if (index.column() != 0) return {};
        // The mark is not stored in the row; it is looked up by firstBlock on each call, so a new
        // reading shows whatever KeptMarks holds for those blocks.
        return kept_.isKept(shown.firstBlock) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == SortRole) {
        switch (index.column()) {
            case 0: return shown.name;
            case 1: return shown.speciesAndType;
            // The highest column sorts by its number, not by the text of its dice code.
            default: return shown.highestPips;
        }
    }
    // A tie that names nobody in the cast, marked where the name stands.
    const QString loose = shown.looseTies.isEmpty()
                              ? QString()
                              : QStringLiteral("A tie names nobody in this cast: %1").arg(shown.looseTies.join(u"; "));
    if (role == Qt::DecorationRole) {
        if (index.column() != 0 || loose.isEmpty()) return {};
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
    if (role == Qt::AccessibleDescriptionRole) return index.column() == 0 && !loose.isEmpty() ? loose : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    // What drives the character, at a glance over any of its cells.
    if (role == Qt::ToolTipRole && (!shown.wants.isEmpty() || !loose.isEmpty())) {
        QStringList tip;
        if (!loose.isEmpty()) tip << loose;
        if (!shown.wants.isEmpty()) tip << QStringLiteral("Wants: %1").arg(shown.wants);
        return tip.join(u'\n');
    }
    switch (index.column()) {
        case 0: return shown.name;
        case 1: return shown.speciesAndType;
        default: return shown.highestAttribute;
    }
}

bool CastModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole) return false;
    // Only KeptMarks is written here; the check box follows once KeptMarks announces the change
    // through the connection made in the constructor.
    kept_.setKept(row(index.row()).firstBlock, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

QVariant CastModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    // A's first, and the weakest first: the other way on the second click.
    if (role == Qt::InitialSortOrderRole) return QVariant::fromValue(Qt::AscendingOrder);
    if (role == Qt::ToolTipRole && section == 0) {
        return QStringLiteral("Ticked: kept. Re-roll the rest leaves the kept characters as they are.");
    }
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case 0: return QStringLiteral("Kept / Name");
        case 1: return QStringLiteral("Species and type");
        default: return QStringLiteral("Highest");
    }
}

namespace {

// Lower case, every apostrophe the same.
QString folded(QString text) {
    // Case folding, then the acute accent (U+00B4), both curly single quotes (U+2018, U+2019) and
    // the backtick all become "'", so "Twi´lek" and "twi'lek" fold alike.
    text = text.toCaseFolded();
    for (QChar& c : text) {
        if (c == QChar(0x00B4) || c == QChar(0x2019) || c == QChar(0x2018) || c == u'`') c = u'\'';
    }
    return text;
}

}  // namespace

void CastFilter::setText(const QString& text) {
    // Trimmed so blanks typed around the words do not narrow the list; invalidateRowsFilter runs
    // filterAcceptsRow again for every row.
    folded_ = folded(text.trimmed());
    invalidateRowsFilter();
}

bool CastFilter::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const {
    if (folded_.isEmpty()) return true;
    const CastRow& row = static_cast<const CastModel*>(sourceModel())->row(sourceRow);
    // Both sides are folded, the row's fields on each call, so the same rule holds however the
    // sheet spells its apostrophes.
    return folded(row.name).contains(folded_) || folded(row.speciesAndType).contains(folded_);
}

CastList::CastList(OutputBox& box, TextMirror& text, KeptMarks& kept, QWidget* parent)
    : QWidget(parent), box_(box), text_(text), kept_(kept) {
    setObjectName(QStringLiteral("castList"));
    model_ = new CastModel(kept, this);
    filter_ = new CastFilter(this);
    filter_->setSourceModel(model_);
    // The proxy sorts by SortRole, so the highest column orders by highestPips rather than by its
    // display text.
    filter_->setSortRole(CastModel::SortRole);
    filter_->setSortCaseSensitivity(Qt::CaseInsensitive);
    filterField_ = new QLineEdit(this);
    filterField_->setObjectName(QStringLiteral("castFilter"));
    filterField_->setAccessibleName(QStringLiteral("Filter the cast"));
    filterField_->setPlaceholderText(QStringLiteral("Filter: name, species or type"));
    filterField_->setClearButtonEnabled(true);
    // Every keystroke in the field filters the rows again.
    connect(filterField_, &QLineEdit::textChanged, filter_, &CastFilter::setText);
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("castView"));
    view_->setAccessibleName(QStringLiteral("Cast list"));
    view_->setModel(filter_);
    // In the text's order until a column's header is clicked; a third
    // click goes back to it.
    view_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->header()->setSortIndicatorClearable(true);
    view_->setSortingEnabled(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);  // a list of thousands lays out at once
    view_->setAllColumnsShowFocus(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->header()->setStretchLastSection(true);
    view_->header()->setSectionResizeMode(QHeaderView::Interactive);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setColumnWidth(0, 110);
    view_->setColumnWidth(1, 130);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(filterField_);
    layout->addWidget(view_);
    setTabOrder(filterField_, view_);

    // Single-shot and restarted on each change, so a reading begins only once the text has rested
    // for kSettleMs.
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &CastList::refresh);
    connect(&text_, &TextMirror::changed, this, &CastList::textChanged);
    connect(&watcher_, &QFutureWatcher<std::vector<CastRow>>::finished, this, &CastList::rowsRead);
    connect(view_, &QTreeView::clicked, this, &CastList::goTo);
    connect(view_, &QTreeView::activated, this, &CastList::goTo);
    // Space in the view goes through eventFilter below.
    view_->installEventFilter(this);
}

void CastList::textChanged() {
    // A hidden panel only notes the change; showEvent reads the text when the panel is shown
    // again.
    stale_ = true;
    if (isVisible()) settle_->start();
}

void CastList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) refresh();
}

CastList::~CastList() {
    // shown_ false means a reading is still under way; it is waited for before the future and the
    // watcher are destroyed.
    if (!shown_) reading_.waitForFinished();
}


void CastList::refresh() {
    // Stopped so a pending timeout does not start a second reading of the same text.
    settle_->stop();
    // While a reading runs, a further refresh is only noted; rowsRead starts it after the rows
    // land.
    if (!shown_) {
        readAgain_ = true;
        return;
    }
    stale_ = false;
    shown_ = false;
    // The snapshot is taken now, on the window's thread, and captured by value; the worker joins
    // and reads only that copy.
    reading_ = QtConcurrent::run([raw = text_.snapshot()] { return castRowsOfRawText(TextMirror::joined(raw)); });
    watcher_.setFuture(reading_);
}

void CastList::rowsRead() {
    // Once: the watcher's word of the end may come after a wait took them.
    if (shown_ || !reading_.isFinished()) return;
    shown_ = true;
    // takeResult moves the rows out of the future, so they can be taken just once.
    model_->setRows(reading_.takeResult());
    emit rowsShown();
    // std::exchange reads and clears readAgain_ in one step; the refresh it may call finds shown_
    // true and starts the next reading at once.
    if (std::exchange(readAgain_, false)) refresh();
}

void CastList::waitForRows() {
    // Loops because rowsRead may start another reading; it ends when a reading's rows are shown
    // with no later change pending.
    while (!shown_) {
        reading_.waitForFinished();
        rowsRead();  // may start the next reading, when the text changed meanwhile
    }
}

void CastList::refreshNow() {
    // When a reading is already under way, refresh only sets readAgain_, and waitForRows then
    // waits out both readings.
    refresh();
    waitForRows();
}

bool CastList::eventFilter(QObject* watched, QEvent* event) {
    // Only a bare Space counts; it is eaten even when nothing is picked, so the view never acts on
    // it itself.
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        std::vector<int> blocks;
        for (const SheetAt& sheet : pickedSheets()) blocks.push_back(sheet.nameBlock);
        if (!blocks.empty()) kept_.toggle(blocks);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

std::vector<SheetAt> CastList::pickedSheets() const {
    std::vector<SheetAt> sheets;
    const auto add = [&](const QModelIndex& index) {
        // View indexes belong to the sorted and filtered proxy; mapping to the source row finds
        // the CastRow itself.
        const CastRow& row = model_->row(filter_->mapToSource(index).row());
        sheets.push_back({row.name.toStdString(), row.firstBlock});
    };
    for (const QModelIndex& picked : view_->selectionModel()->selectedRows()) add(picked);
    // With no row selected, the current row stands in.
    if (sheets.empty() && view_->currentIndex().isValid()) add(view_->currentIndex());
    return sheets;
}

void CastList::goTo(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The row's block may be gone if the text lost lines since the last reading; then nothing
    // moves.
    const QTextBlock block =
        box_.document()->findBlockByNumber(model_->row(filter_->mapToSource(index).row()).firstBlock);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    box_.setTextCursor(cursor);
    // The sheet's name line at the top of the box.
    box_.verticalScrollBar()->setValue(block.firstLineNumber());
    // Near the end of the text the scroll bar may not reach that value; this keeps the cursor in
    // view anyway.
    box_.ensureCursorVisible();
}

}  // namespace npcgen
