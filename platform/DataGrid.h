#pragma once
// DataGrid: the one list grid of the program. Every list screen places it in
// its layout (class name "DataGrid", by convention named "cxGrid1") and feeds
// it rows; the grid knows no screen and runs no SQL of its own.
//
// What it offers:
//  - Columns by field name with a caption, visibility, width, alignment and a
//    display format ("#,##0" amounts with "." between thousands,
//    "dd.mm.yyyy" dates; see GridFormat.h), check marks for 0/1 flags,
//    lookup columns (a value looked up by key in another DataSet; a key that
//    is not there gives an empty cell) and computed columns.
//  - Rows from a DataSet, a RowStore, or straight from a query read in
//    blocks (loadFrom) with a callback before each block, so the screen can
//    move a progress bar and process window events between blocks. Rows are
//    held compactly and turned into text only for the cells on screen.
//  - The filter row under the column captions, hint "Smelltu hér til að
//    leita": a condition per column, applied 500 ms after typing stops,
//    matching a part of the shown text without regard to letter case ("%"
//    and "_" make it a pattern of the whole text, as in SQL "like"); number
//    and date columns also match their stored form. Filters never become SQL.
//  - Sorting by a click on a caption (again: the other way; Shift adds a
//    column), grouping by columns where a screen allows it (group rows with
//    their own summaries, collapsed by a double-click), footer summaries
//    (count, sum, min, max, average, with a caption: "Fjöldi Vörur: 1000";
//    several under one column one a line, in the part of the column on
//    screen) and notes of the screen's own beside them, the empty text shown
//    when no row is there, columns hidden and shown by the user (the
//    caption's context menu), best fit of column widths within the grid's
//    width; a column is widened whenever its summaries would not be read
//    whole.
//  - The focused row (a source row number, -1 when there is none), a
//    double-click signal, several selected rows where a screen asks for it.
//  - The column layout kept in an INI store named by the screen
//    (setStorageName; GridLayoutStore.h): restored when asked, written when
//    the grid goes.
//  - Export of what the grid shows to XLSX and to tab-separated text
//    (GridExport.h); the main window's "Excel" and "Text" buttons call
//    exportToXlsx/exportToText on the active screen's "cxGrid1".
//  - Editing where a screen asks for it: columns edited in a text box or by
//    picking a key from a drop-down list (PickBox), an empty new-item row
//    after the last row, Enter moving to the next cell. The grid stores no
//    edit: it reports it (cellEdited, after the editor has closed) and the
//    screen changes its own data and gives the grid new rows. The Delete key
//    is reported too (deleteRequested).
//
// Row numbers in this API are rows of the data (source rows, 0-based, in the
// order the rows were given), not positions on screen.

#include "platform/GridExport.h"
#include "platform/GridModel.h"
#include "platform/PickBox.h"
#include "platform/RowStore.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class DataSet;
class GridEditDelegate;
class GridFooter;
class GridHeader;
class GridTableView;
class QLineEdit;
class QMenu;
class QTableView;
class SqlQuery;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultFilterDelayMs = 500;
    /// Rows measured by bestFit (the first ones in the view's order).
    static constexpr int BestFitSampleRows = 1000;
    /// The widest a column is made by fitting it.
    static constexpr int MaxFitWidth = 600;

    explicit DataGrid(QWidget *parent = nullptr);
    /// Writes the column layout when a storage name is set (errors are logged).
    ~DataGrid() override;

    // ---- Columns -------------------------------------------------------
    /// Adds a column showing `field`; returns its index. The caption defaults
    /// to the field's display label, then its name.
    int addColumn(const QString &field, const QString &caption = QString());
    int addColumn(const GridColumn &column);
    /// A column showing `resultField` of the `lookup` row whose
    /// `lookupKeyField` equals our `keyField` (compared without case).
    int addLookupColumn(const QString &name, const QString &caption, const QString &keyField, const DataSet &lookup,
                        const QString &lookupKeyField, const QString &resultField);
    /// Replaces the values a lookup column looks up (e.g. after reloading them).
    void setLookupSource(const QString &name, const DataSet &lookup, const QString &lookupKeyField,
                         const QString &resultField);
    int addCalculatedColumn(const QString &name, const QString &caption, RowStore::Type type,
                            std::function<QVariant(const RowStore &rows, int row)> calculate);
    /// Removes every column (and filters, sorting and grouping with them).
    void clearColumns();
    int columnCount() const;
    /// -1 when there is no such column (names compared without case).
    int columnIndex(const QString &name) const;
    QStringList columnNames() const;
    const GridColumn &column(const QString &name) const;

    void setColumnCaption(const QString &name, const QString &caption);
    /// The caption shown (caption, else the field's label, else its name).
    QString columnCaption(const QString &name) const;
    void setColumnVisible(const QString &name, bool visible);
    bool isColumnVisible(const QString &name) const;
    void setColumnWidth(const QString &name, int width);
    int columnWidth(const QString &name) const;
    void setColumnAlignment(const QString &name, Qt::Alignment alignment);
    void setColumnDisplayFormat(const QString &name, const QString &format);
    void setColumnCheckBox(const QString &name, bool checkBox);
    void setColumnFilterable(const QString &name, bool filterable);
    void setColumnGroupInterval(const QString &name, GroupInterval interval);
    void setColumnTextOf(const QString &name, std::function<QString(const QVariant &)> textOf);
    /// Moves a column to a position on screen (0 = first).
    void moveColumn(const QString &name, int position);
    /// Names of the shown columns in their order on screen.
    QStringList visibleColumns() const;

    // ---- Rows ----------------------------------------------------------
    void setRows(std::shared_ptr<const RowStore> rows);
    void setRows(RowStore rows);
    void setDataSet(const DataSet &dataSet);
    /// Reads all rows of `query` (see SqlQuery::fetchAll) and shows them.
    void loadFrom(SqlQuery &query, int blockSize = 0, const std::function<void(int rowsSoFar)> &beforeBlock = {});
    void clearRows();
    const RowStore &rows() const;
    /// Rows held.
    int rowCount() const;
    /// Rows that pass the filter.
    int filteredRowCount() const;
    QVariant value(int row, const QString &column) const;
    QString displayText(int row, const QString &column) const;

    // ---- Focus and selection ------------------------------------------
    /// The focused data row; -1 when there is none (no rows, nothing
    /// passes the filter, or a group row is focused).
    int focusedRow() const;
    /// Focuses a row (when it passes the filter); -1 clears the focus.
    void setFocusedRow(int row);
    QVariant focusedValue(const QString &column) const;
    void setMultiSelect(bool multiSelect);
    bool multiSelect() const;
    /// Selected data rows in ascending order.
    QList<int> selectedRows() const;

    // ---- Filter row ----------------------------------------------------
    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const;
    static QString filterHint();
    void setFilterDelay(int milliseconds);
    int filterDelay() const;
    /// The filter row's editor of a column (nullptr when there is none).
    QLineEdit *filterEditor(const QString &column) const;
    /// Sets a column's filter and applies it at once.
    void setFilterText(const QString &column, const QString &text);
    QString filterText(const QString &column) const;
    void clearFilter();
    /// Applies what was typed without waiting for the delay.
    void applyFilterNow();
    /// The filter as text (for saved filters) and back.
    QString filterState() const;
    void setFilterState(const QString &state);

    // ---- Sorting and grouping -----------------------------------------
    /// Sorts by this column only.
    void setSort(const QString &column, Qt::SortOrder order);
    /// Adds a column after the present sort columns.
    void addSort(const QString &column, Qt::SortOrder order);
    void clearSort();
    QVector<QPair<QString, Qt::SortOrder>> sortColumns() const;
    /// Lets the user group by a column from the caption's context menu.
    void setGroupingAllowed(bool allowed);
    bool groupingAllowed() const;
    void setGroupColumns(const QStringList &columns);
    QStringList groupColumns() const;
    void expandAllGroups();

    // ---- Summaries -----------------------------------------------------
    /// Adds a footer summary under `column`; the text is "caption: value"
    /// (just the value without a caption), the value in `format`.
    void addFooterSummary(const QString &column, SummaryKind kind, const QString &caption = QString(),
                          const QString &format = QString());
    /// The same with the value's text made by `textOf` instead of a format.
    void addFooterSummary(const QString &column, SummaryKind kind, const QString &caption,
                          std::function<QString(const QVariant &)> textOf);
    void clearFooterSummaries();
    /// A text of the screen's own on its own line in the footer under
    /// `column`, after the column's summaries (say, that a list was cut by a
    /// limit, beside its total); an empty text removes it. Printed and
    /// exported with the footer.
    void setFooterNote(const QString &column, const QString &text);
    /// The footer text under a column ("" when it has none), its summaries
    /// joined by a blank.
    QString footerText(const QString &column) const;
    /// The footer under a column, one summary a line, as the footer shows
    /// them when there is room.
    QStringList footerLines(const QString &column) const;
    /// The same as they are drawn now: each line cut to the part of the
    /// column on screen ("…" where it is cut); empty when none of the column
    /// is on screen.
    QStringList shownFooterLines(const QString &column) const;
    /// The value of the first footer summary under a column.
    QVariant footerValue(const QString &column) const;
    /// Adds a summary shown in every group row under `column`.
    void addGroupSummary(const QString &column, SummaryKind kind, const QString &caption = QString(),
                         const QString &format = QString());
    void addGroupSummary(const QString &column, SummaryKind kind, const QString &caption,
                         std::function<QString(const QVariant &)> textOf);

    // ---- Look ----------------------------------------------------------
    void setEmptyText(const QString &text);
    QString emptyText() const;
    /// True while the grid shows its empty text (no row to show).
    bool isShowingEmptyText() const;
    void setGridLines(bool on);
    /// Paints every cell of a data row in the colour `colourOf` gives it (an
    /// invalid colour: the usual look).
    void setRowBackground(std::function<QColor(const RowStore &rows, int row)> colourOf);
    QColor rowBackground(int row) const;
    /// Fits the shown columns' widths to their captions, footer and group
    /// summaries and the first BestFitSampleRows rows, within the width the
    /// grid has: when the columns would not fit side by side, texts give up
    /// their ends (down to their captions' width) where that lets them fit;
    /// numbers, dates and summaries stay whole. A grid not on screen yet is
    /// fitted to its width when it gets one.
    void bestFit();
    void bestFitColumn(const QString &column);

    // ---- Column layout store -------------------------------------------
    void setStorageName(const QString &name);
    QString storageName() const;
    /// Applies the stored layout (visibility, width, order, sorting,
    /// grouping); nothing changes when there is none.
    void restoreLayout();
    /// Writes the layout; throws std::runtime_error when it cannot.
    void saveLayout() const;

    // ---- Export ----------------------------------------------------------
    /// Throw std::runtime_error with the reason when the file cannot be written.
    void exportToXlsx(const QString &path);
    void exportToText(const QString &path);
    /// The shown columns in their order on screen, with captions and widths
    /// (what exports and prints lay out).
    QVector<GridExportColumn> exportColumns() const;

    // ---- Editing -------------------------------------------------------
    /// Lets the user edit a column's cells (CellEditor::None: read-only).
    void setColumnEditor(const QString &name, CellEditor editor);
    CellEditor columnEditor(const QString &name) const;
    /// Makes a column's cells picked from a drop-down list over `rows`: the
    /// value entered is the picked row's `keyField`. The list shows
    /// `columns`, is `dropDownWidth` pixels wide (-1: the cell's width) and
    /// can be resized; it opens as soon as the cell is entered.
    void setColumnPickList(const QString &name, const DataSet &rows, const QString &keyField,
                           const QVector<PickBox::Column> &columns, int dropDownWidth = -1);
    /// An empty row after the last one for entering a new row; edits in it
    /// are reported with row -1.
    void setNewItemRowVisible(bool visible);
    bool newItemRowVisible() const;
    bool isNewItemRowFocused() const;
    /// Focuses the new-item row at `column` and opens the cell's editor.
    void focusNewItemRow(const QString &column);
    /// Focuses a cell of data row `row` (-1 clears the focus).
    void setFocusedCell(int row, const QString &column);
    /// The column of the focused cell ("" when there is none).
    QString focusedColumn() const;
    /// Opens the editor of the focused cell; false when it cannot be edited.
    bool editFocusedCell();
    /// The open cell editor (a QLineEdit or a PickBox); nullptr when none.
    QWidget *cellEditor() const;
    /// Moves the focus to the next shown cell, at the end of a row to the
    /// first cell of the next row.
    void focusNextCell();
    /// Columns share the grid's width instead of scrolling sideways.
    void setColumnAutoWidth(bool on);
    bool columnAutoWidth() const { return m_columnAutoWidth; }

    // ---- Parts -----------------------------------------------------------
    QTableView *view() const;
    GridModel *model() const { return m_model; }
    GridProxy *proxy() const { return m_proxy; }
    /// The caption context menu for a column (-1: none in particular).
    QMenu *createHeaderMenu(int column, QWidget *parent = nullptr);

signals:
    void rowDoubleClicked(int row);
    void focusedRowChanged(int row);
    void selectionChanged();
    /// The filter was applied (after the delay or at once).
    void filterApplied();
    void rowsLoaded();
    /// The user entered `value` in a cell of data row `row` (-1: the
    /// new-item row). Reported after the editor has closed.
    void cellEdited(int row, const QString &column, const QVariant &value);
    /// Delete was pressed in the grid outside an editor; `row` is the
    /// focused data row (-1: none, or the new-item row).
    void deleteRequested(int row);

private:
    int requireColumn(const QString &name) const;
    void columnsChanged();
    void applyHeaderState();
    void updateSortIndicator();
    void updateGroupTextColumn();
    void onProxyAboutToReset();
    void onProxyReset();
    void onSectionClicked(int logical);
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionMoved();
    void onFilterEdited(int column, const QString &text);
    void focusFirstRow();
    void pushSort();
    /// The room beside a cell's text, both sides together.
    int cellPadding() const;
    /// The width a column's caption needs, with its sort mark.
    int captionWidth(int column) const;
    int measureColumn(int column) const;
    /// The width a column needs for its footer lines (0: none).
    int footerWidth(int column) const;
    /// The width a column needs for the summaries of every group row (0: none).
    int groupSummaryWidth(int column) const;
    /// The larger of the two.
    int summaryWidth(int column) const;
    /// Widens the columns whose footer or group summaries would not be readable.
    void widenForSummaries();
    void footerSummariesChanged();
    /// The width the columns have on screen without scrolling sideways
    /// (-1 while the grid is not shown).
    int availableWidth() const;
    /// Sets the widths bestFit measured; false when the grid has no width yet.
    bool applyFit();
    void updateEditTriggers();
    void openPickEditorLater(const QModelIndex &index);

    friend class GridEditDelegate;
    struct PickSetup {
        DataSet rows;
        QString keyField;
        QVector<PickBox::Column> columns;
        int dropDownWidth = -1;
    };
    /// The pick list of a column (nullptr when it has none).
    const PickSetup *pickSetup(int column) const;

    GridModel *m_model;
    GridProxy *m_proxy;
    GridTableView *m_view;
    GridHeader *m_header;
    GridFooter *m_footer;
    QTimer m_filterTimer;
    QStringList m_visualOrder; // column names in their order on screen
    QVector<GridProxy::SortKey> m_sort;
    QString m_storageName;
    bool m_autoColumns = false;
    bool m_groupingAllowed = false;
    bool m_applyingHeader = false;
    int m_keepFocus = -1;
    GridEditDelegate *m_delegate;
    QHash<QString, PickSetup> m_picks; // by column name, case folded
    bool m_columnAutoWidth = false;
    struct ColumnFit {
        QString column;
        int need;  // the width that shows everything
        int least; // the width it may be given to fit the grid
    };
    QVector<ColumnFit> m_fit; // of the last bestFit
    bool m_fitWaitsForWidth = false;
};
