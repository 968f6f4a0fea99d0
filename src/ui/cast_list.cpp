#include "ui/cast_list.h"

#include <QHeaderView>
#include <QKeyEvent>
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
#include "ui/output_box.h"
#include "ui/sheet_files.h"
#include "ui/text_mirror.h"
#include "ui/ui_text.h"

namespace npcgen {
namespace {

// How long the text must rest before the list is read again.
constexpr int kSettleMs = 300;

}  // namespace

std::vector<CastRow> castRows(std::string_view sheetText) {
    SheetPlaces places;
    const Reading reading = readSheets(sheetText, places);
    std::vector<CastRow> rows;
    rows.reserve(reading.roster.characters.size());
    for (std::size_t i = 0; i < reading.roster.characters.size(); ++i) {
        const Character& character = reading.roster.characters[i];
        // The first of the highest, in sheet order.
        const auto best = std::max_element(character.attributes.begin(), character.attributes.end());
        const AttributeWords& words = AttributeTable[static_cast<std::size_t>(best - character.attributes.begin())];
        CastRow row;
        row.name = QString::fromStdString(character.name);
        row.speciesAndType = qtext(character.species.view()) + u' ' + qtext(character.className.view());
        row.highestAttribute = qtext(words.name) + u' ' + QString::fromStdString(DiceCode(*best));
        row.firstBlock = static_cast<int>(places.characters[i].first);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CastRow> castRowsOfRawText(const QString& raw) {
    const QByteArray text = sheetTextBytes(raw);
    return castRows(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void CastModel::setRows(std::vector<CastRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int CastModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CastModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant CastModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const CastRow& shown = row(index.row());
    switch (index.column()) {
        case 0: return shown.name;
        case 1: return shown.speciesAndType;
        default: return shown.highestAttribute;
    }
}

QVariant CastModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0: return QStringLiteral("Name");
        case 1: return QStringLiteral("Species and type");
        default: return QStringLiteral("Highest");
    }
}

CastList::CastList(OutputBox& box, TextMirror& text, QWidget* parent) : QWidget(parent), box_(box), text_(text) {
    setObjectName(QStringLiteral("castList"));
    model_ = new CastModel(this);
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("castView"));
    view_->setAccessibleName(QStringLiteral("Cast list"));
    view_->setModel(model_);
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
    layout->addWidget(view_);

    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &CastList::refresh);
    connect(&text_, &TextMirror::changed, this, &CastList::textChanged);
    connect(&watcher_, &QFutureWatcher<std::vector<CastRow>>::finished, this, &CastList::rowsRead);
    connect(view_, &QTreeView::clicked, this, &CastList::goTo);
    connect(view_, &QTreeView::activated, this, &CastList::goTo);
}

void CastList::textChanged() {
    stale_ = true;
    if (isVisible()) settle_->start();
}

void CastList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) refresh();
}

CastList::~CastList() {
    if (!shown_) reading_.waitForFinished();
}


void CastList::refresh() {
    settle_->stop();
    if (!shown_) {
        readAgain_ = true;
        return;
    }
    stale_ = false;
    shown_ = false;
    reading_ = QtConcurrent::run([raw = text_.snapshot()] { return castRowsOfRawText(TextMirror::joined(raw)); });
    watcher_.setFuture(reading_);
}

void CastList::rowsRead() {
    // Once: the watcher's word of the end may come after a wait took them.
    if (shown_ || !reading_.isFinished()) return;
    shown_ = true;
    model_->setRows(reading_.takeResult());
    emit rowsShown();
    if (std::exchange(readAgain_, false)) refresh();
}

void CastList::waitForRows() {
    while (!shown_) {
        reading_.waitForFinished();
        rowsRead();  // may start the next reading, when the text changed meanwhile
    }
}

void CastList::refreshNow() {
    refresh();
    waitForRows();
}

void CastList::goTo(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QTextBlock block = box_.document()->findBlockByNumber(model_->row(index.row()).firstBlock);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    box_.setTextCursor(cursor);
    // The sheet's name line at the top of the box.
    box_.verticalScrollBar()->setValue(block.firstLineNumber());
    box_.ensureCursorVisible();
}

}  // namespace npcgen
