#pragma once
// A DataGrid read and clicked as a screen test does: a column's values, the
// row holding a value, that row focused, a cell clicked where it is drawn.
// Rows are the grid's own (its store's order), whatever the filter or sort.

#include "platform/DataGrid.h"

#include <QStringList>
#include <QTableView>
#include <QTest>

namespace GridRows {

/// The values of column `name`, as text, row by row.
inline QStringList column(const DataGrid &g, const QString &name)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.value(r, name).toString();
    return out;
}

/// The first row whose `columnName` holds `value`; -1 when none does.
inline int rowWith(const DataGrid &g, const QString &columnName, const QString &value)
{
    return int(column(g, columnName).indexOf(value));
}

/// Focuses the first row whose `columnName` holds `value` (fails the test
/// when there is none).
inline void focus(DataGrid &g, const QString &columnName, const QString &value)
{
    const int row = rowWith(g, columnName, value);
    QVERIFY2(row >= 0, qPrintable(value));
    g.setFocusedRow(row);
}

/// Clicks the cell of `row` in `columnName` where the view draws it (a check
/// box column toggles), scrolled into sight first.
inline void clickCell(DataGrid &g, int row, const QString &columnName)
{
    const QModelIndex index = g.proxy()->mapFromSource(g.model()->index(row, g.columnIndex(columnName)));
    QVERIFY(index.isValid());
    g.view()->scrollTo(index);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, g.view()->visualRect(index).center());
}

} // namespace GridRows
