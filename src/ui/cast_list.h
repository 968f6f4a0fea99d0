#pragma once

#include <QAbstractTableModel>
#include <QFutureWatcher>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

#include "ui/kept_marks.h"

class QLineEdit;
class QTimer;
class QTreeView;

namespace npcgen {

class OutputBox;
class TextMirror;

// One character of the text, as the cast list shows it.
struct CastRow {
    QString name;
    QString speciesAndType;
    QString highestAttribute;  // "Strength 4D+1"
    int highestPips = 0;       // the same, to sort by
    QString wants;             // the story's Wants, if the sheet has one
    // The words of its ties that name nobody in the cast (a name typed
    // over, a sheet deleted): marked on the row, never dropped.
    QStringList looseTies;
    int firstBlock = 0;        // the sheet's name line in the output box
};

// The characters of a sheet text, read by the core's reader, with the line
// each sheet starts on.
std::vector<CastRow> castRows(std::string_view sheetText);
// The same from a text box's raw text (blocks ended by U+2029).
std::vector<CastRow> castRowsOfRawText(const QString& raw);

// The rows of the cast list, in the text's order: name (with its keep
// mark, a check box, and a warning mark when a tie of its names nobody in
// the cast), species and type, highest attribute. Sorting and the
// filter are the view's (CastFilter); a click on the mark keeps or releases
// the character.
class CastModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value each column sorts by.
    static constexpr int SortRole = Qt::UserRole;

    CastModel(KeptMarks& kept, QObject* parent = nullptr);

    void setRows(std::vector<CastRow> rows);
    const CastRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    KeptMarks& kept_;
    std::vector<CastRow> rows_;
};

// The rows whose name, species or type holds the typed text, ignoring case
// and the apostrophe's forms ("twi'lek" finds "Twi´lek").
class CastFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString folded_;
};

// The cast list: a panel with one row per character of the output box's
// text, kept current while it is shown: read again a moment after the text
// stops changing, away from the window's thread, so typing and Generate in
// a long text stay quick. A click or Enter on a row moves the text to that
// sheet.
class CastList : public QWidget {
    Q_OBJECT
public:
    CastList(OutputBox& box, TextMirror& text, KeptMarks& kept, QWidget* parent = nullptr);
    ~CastList() override;

    // Starts reading the text again now (the panel does so by itself a
    // moment after each change while it is shown); the rows follow when
    // it is read.
    void refresh();
    // Reads the text again and shows the rows before it returns.
    void refreshNow();
    // Waits for a reading under way and shows its rows.
    void waitForRows();
    const CastModel& model() const { return *model_; }
    // The sheets of the rows picked in the list.
    std::vector<SheetAt> pickedSheets() const;

signals:
    // New rows are shown.
    void rowsShown();

protected:
    void showEvent(QShowEvent* event) override;
    // Space in the list keeps the picked rows' characters, or releases them,
    // whichever column is current.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged();
    void rowsRead();
    void goTo(const QModelIndex& index);

    OutputBox& box_;
    TextMirror& text_;
    KeptMarks& kept_;
    QFuture<std::vector<CastRow>> reading_;
    QFutureWatcher<std::vector<CastRow>> watcher_;
    // The rows of the last reading are shown (or there was none).
    bool shown_ = true;
    // The text changed while it was being read: read it again after.
    bool readAgain_ = false;
    CastModel* model_ = nullptr;
    CastFilter* filter_ = nullptr;
    QLineEdit* filterField_ = nullptr;
    QTreeView* view_ = nullptr;
    QTimer* settle_ = nullptr;
    bool stale_ = true;
};

}  // namespace npcgen
