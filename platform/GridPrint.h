#pragma once
// Printing what a grid shows (a grid's report link): the rows that pass the
// filter in the grid's order with every group expanded, the shown columns in
// their order under a shaded header of their captions, each group row with
// its summaries, the footer summaries at the end, and a page header with a
// left, centre and right title on every page and the page number below.
// Column widths follow the grid's, shrunk or stretched to the page width.
// The result is an ordinary prepared report: preview, print or PDF.

#include "platform/Report.h"

#include <QColor>
#include <QStringList>

class DataGrid;

struct GridPrintSetup {
    QString reportTitle;
    QStringList leftTitle;   // lines at the left of the page header
    QString centerTitle;     // bold, centred
    QStringList rightTitle;  // lines at the right
    bool landscape = true;
    // Paper margins in mm; the page header starts `headerMm` from the top
    // edge and the rows start at `topMm`; the page number sits `footerMm`
    // from the bottom edge and the rows end at `bottomMm`.
    double topMm = 25.0;
    double leftMm = 12.7;
    double rightMm = 12.7;
    double bottomMm = 12.7;
    double headerMm = 6.35;
    double footerMm = 6.35;
    double headerFontSize = 11;
    double fontSize = 8;
    QColor shade = QColor(0xE4, 0xE4, 0xE4); // column header; group rows lighter
    bool previewFitWidth = false;
};

namespace GridPrint {

ReportDocument prepare(const DataGrid &grid, const GridPrintSetup &setup);

} // namespace GridPrint
