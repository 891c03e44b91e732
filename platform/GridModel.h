#pragma once
// The models behind DataGrid (platform/DataGrid.h):
//  - GridColumn: what a grid column shows (a field of the rows, a value
//    looked up in another table by key, or a value computed per row);
//  - GridModel: a table model over a RowStore and the columns; it turns a
//    cell into text only when the view asks for it;
//  - GridProxy: the view's order of the rows: the filter row's conditions,
//    the sort columns and the grouping, with group rows put in between and
//    the footer and group summaries computed over the rows that pass.
// Both work on the store directly (numbers, dates and sort keys read from the
// cell bytes), so filtering and sorting 100,000 rows costs no QVariant per
// cell.

#include "platform/RowStore.h"

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class DataSet;

/// How a grid column is grouped: by its value, or for dates by a period.
enum class GroupInterval { Value, Hour, Day, Month, Year };

/// A summary in the footer or in group rows.
enum class SummaryKind { None, Count, Sum, Min, Max, Average };

/// How the user edits a cell of a column: not at all, in a text box (the
/// shown text; Currency right-aligned in the display format), or by picking
/// a key from a drop-down list (DataGrid::setColumnPickList).
enum class CellEditor { None, Text, Currency, Pick };

struct GridColumn {
    enum class Kind { Field, Lookup, Calculated };

    Kind kind = Kind::Field;
    /// The column's key: the field it shows, or the name of the calculated or
    /// lookup field. Layout stores, filters and value() name columns by it.
    QString name;
    /// Header text; the field's display label (or its name) when empty.
    QString caption;
    bool visible = true;
    /// Width in pixels; -1 leaves it to the view (and best fit).
    int width = -1;
    /// 0 means by type: numbers right, everything else left.
    Qt::Alignment alignment = {};
    /// See GridFormat.h ("#,##0", "dd.mm.yyyy" ...); empty: natural form.
    QString displayFormat;
    /// A 0/1 flag shown as a check mark.
    bool checkBox = false;
    /// The type of a lookup or calculated value (for alignment, sorting, export).
    RowStore::Type resultType = RowStore::Type::Text;
    /// Takes part in the filter row.
    bool filterable = true;
    GroupInterval groupInterval = GroupInterval::Value;
    /// Editable columns hand what the user enters to the screen (the grid
    /// keeps showing its rows until it is given new ones).
    CellEditor editor = CellEditor::None;
    /// Turns a value into its shown text (e.g. 1 -> "POST"); optional.
    std::function<QString(const QVariant &value)> textOf;

    // Lookup: the value of `keyField` in our rows is looked up (case folded)
    // in `lookupValues`; a key that is not there gives an empty cell.
    QString keyField;
    QHash<QString, QVariant> lookupValues;

    // Calculated: the value of the row.
    std::function<QVariant(const RowStore &rows, int row)> calculate;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int index) const { return m_columns[index]; }
    /// Changes one column; resets the view when what the cells show changes.
    void updateColumn(int index, const std::function<void(GridColumn &)> &change);
    int columnIndex(const QString &name) const;

    void setRows(std::shared_ptr<const RowStore> rows);
    const RowStore &rows() const { return *m_rows; }
    /// The values of `column` changed in rows `first` to `last` (a computed
    /// column that reads the screen's own data, say): the view repaints those
    /// cells alone, unless the column takes part in the filter, the sorting,
    /// the grouping or a summary, which are then made again.
    void cellsChanged(int column, int first, int last);
    std::shared_ptr<const RowStore> rowsShared() const { return m_rows; }

    // Cell access for the proxy, the footer and the exports.
    /// The effective type of a column's values.
    RowStore::Type valueType(int column) const;
    bool isNumeric(int column) const;
    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;
    double number(int row, int column) const;
    QString displayText(int row, int column) const;
    /// The stored text of a field cell ("" for lookups and computed columns).
    QByteArrayView raw(int row, int column) const;
    /// The field index in the store of a field column (-1 otherwise).
    int storeColumn(int column) const { return m_storeIndex.value(column, -1); }

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /// The caption shown for a column (its caption, else label, else name).
    QString captionOf(int column) const;

    /// Paints whole data rows (an invalid colour: the view's own).
    void setRowBackground(std::function<QColor(const RowStore &rows, int row)> colourOf);
    QColor rowBackground(int row) const;

private:
    void resolve();

    std::function<QColor(const RowStore &, int)> m_rowBackground;

    QVector<GridColumn> m_columns;
    std::shared_ptr<const RowStore> m_rows;
    QVector<int> m_storeIndex; // per column: the store field shown, or the lookup key field
};

struct GridSummary {
    int column = -1;
    SummaryKind kind = SummaryKind::None;
    QString caption; // shown before the value: "Fjöldi Vörur: 1000"
    QString format;  // number format of the value; empty: natural (counts plain)
    /// The value's text instead of `format` (a sum of seconds as hours,
    /// say); an empty text hides the summary, caption and all.
    std::function<QString(const QVariant &value)> textOf;
};

class GridProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    enum Roles { GroupRowRole = Qt::UserRole + 100, GroupLevelRole };

    explicit GridProxy(GridModel *model, QObject *parent = nullptr);
    GridModel *model() const { return m_model; }

    // Filter row: a condition per column, text matched without regard to case
    // as a part of the shown text; "%" (any text) and "_" (one character)
    // make it a pattern of the whole text, as with SQL "like".
    void setFilterText(int column, const QString &text);
    QString filterText(int column) const { return m_filters.value(column); }
    const QHash<int, QString> &filterTexts() const { return m_filters; }
    void clearFilters();
    /// Applies changed filter texts (the grid calls it after its delay).
    void applyFilters();

    struct SortKey {
        int column;
        Qt::SortOrder order;
    };
    void setSortKeys(const QVector<SortKey> &keys);
    const QVector<SortKey> &sortKeys() const { return m_sortKeys; }
    /// Grouping by these columns, outermost first; empty for none.
    void setGroupColumns(const QVector<int> &columns);
    const QVector<int> &groupColumns() const { return m_groupColumns; }
    /// The column that shows a group row's text (the first visible one).
    void setGroupTextColumn(int column);

    void setFooterSummaries(const QVector<GridSummary> &summaries);
    const QVector<GridSummary> &footerSummaries() const { return m_footer; }
    void setGroupSummaries(const QVector<GridSummary> &summaries);
    const QVector<GridSummary> &groupSummaries() const { return m_groupSummaries; }
    /// The value and text of a footer summary over the rows that pass the filter.
    QVariant footerValue(int index) const;
    QString footerText(int index) const;

    // Rows.
    bool isGroupRow(int proxyRow) const
    {
        return proxyRow >= 0 && size_t(proxyRow) < visible().size() && visible()[size_t(proxyRow)] < 0;
    }
    int sourceRow(int proxyRow) const;
    int groupLevel(int proxyRow) const;
    QString groupText(int proxyRow) const;
    bool isCollapsed(int proxyRow) const;
    void setCollapsed(int proxyRow, bool collapsed);
    void expandAll();
    /// Data rows that pass the filter, in the view's order (groups expanded).
    const std::vector<int> &orderedRows() const { return m_ordered; }
    /// Rows of the view: source rows and, for group rows, -(group + 1).
    const std::vector<int> &visibleRows() const { return visible(); }
    /// Summary text of a group row for a column ("" when it has none).
    QString groupSummaryText(int proxyRow, int column) const;

    struct Group {
        int level;
        int first; // index into orderedRows()
        int end;
        QString text; // "Caption : value"
        QString path;
    };
    /// The rows with every group expanded, for exports: source rows and, for
    /// group rows, -(index into `groups` + 1).
    struct ExpandedView {
        std::vector<int> rows;
        std::vector<Group> groups;
    };
    ExpandedView expandedView() const;
    /// Group summary text of a column over orderedRows()[first, end).
    QString groupSummaryText(const Group &group, int column) const;

    // QAbstractProxyModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// Every cell edits itself (the new-item row has no source cell).
    QModelIndex buddy(const QModelIndex &index) const override { return index; }
    /// Stores nothing: reports the edit with cellCommitted.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// An empty row after the last one, where the user enters a new row.
    void setNewItemRow(bool on);
    bool hasNewItemRow() const { return m_newItemRow; }
    bool isNewItemRow(int proxyRow) const { return m_newItemRow && proxyRow == int(visible().size()); }
    /// The view row of the new-item row (-1 when there is none).
    int newItemProxyRow() const { return m_newItemRow ? int(visible().size()) : -1; }

signals:
    /// The rows that pass (or their order) changed; summaries are new.
    void rowsRebuilt();
    /// The user committed an edit of a cell: its data row (-1: the new-item
    /// row), its column and the value entered.
    void cellCommitted(int sourceRow, int column, const QVariant &value);

private:
    struct KeyColumn; // sort keys of one column

    void rebuildAll();
    void onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void sortAll();
    void filterRows();
    void buildVisible();
    void collectGroups(int level, int first, int end, const QString &parentPath, bool honourCollapsed,
                       std::vector<int> &rows, std::vector<Group> &groups) const;
    bool sameGroup(int column, int rowA, int rowB) const;
    QString groupValueText(int column, int row) const;
    const KeyColumn &keyColumn(int column) const;
    QVariant summaryValue(const GridSummary &s, int first, int end) const;
    QString summaryText(const GridSummary &s, const QVariant &value) const;

    GridModel *m_model;
    QHash<int, QString> m_filters;      // applied
    QHash<int, QString> m_pendingFilters;
    QVector<SortKey> m_sortKeys;
    QVector<int> m_groupColumns;
    int m_groupTextColumn = 0;
    QVector<GridSummary> m_footer;
    QVector<GridSummary> m_groupSummaries;
    QSet<QString> m_collapsed;
    bool m_newItemRow = false;

    std::vector<int> m_sortedAll; // all source rows in view order (empty: store order)
    std::vector<int> m_ordered;   // rows passing the filter, in view order
    std::vector<int> m_visible;   // with groups, the view rows: source row or -(group + 1)
    /// The view's rows: without groups the ordered rows themselves (a list of
    /// a million rows is not held twice).
    const std::vector<int> &visible() const { return m_visibleIsOrdered ? m_ordered : m_visible; }
    bool m_visibleIsOrdered = true; // as last built (the group columns may change first)
    std::vector<Group> m_groups;
    QVector<QVariant> m_footerValues;
    mutable std::vector<int> m_proxyOfSource; // built on demand
    mutable QHash<int, std::shared_ptr<KeyColumn>> m_keys;
};
