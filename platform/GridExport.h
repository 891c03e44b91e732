#pragma once
// Writing what a grid shows to a file: every row that passes the grid's
// filter (not only the selected ones), in the grid's order, groups expanded,
// the visible columns in their on-screen order under a header row of their
// captions.
//  - XLSX (libxlsxwriter): numbers as numbers, dates and date-times as dates
//    with the column's date form, flags as booleans, text as UTF-8 text;
//    group rows in bold with the rows under them outlined; the footer
//    summaries as a last row. Large exports are written row by row in
//    constant memory.
//  - Text: tab-separated UTF-8 with CRLF line ends, each cell as shown on
//    screen (tabs and line breaks inside a cell become spaces); group rows as
//    their own lines.
// Both throw std::runtime_error naming the file when it cannot be written; a
// failed export leaves a file it was to replace as it was and no part of the
// new one behind.

#include <QString>
#include <QVector>

class GridProxy;

struct GridExportColumn {
    int column;         // model column
    QString caption;
    int widthPixels = 0;
};

namespace GridExport {

void toXlsx(const GridProxy &proxy, const QVector<GridExportColumn> &columns, const QString &path);
void toText(const GridProxy &proxy, const QVector<GridExportColumn> &columns, const QString &path);

} // namespace GridExport
