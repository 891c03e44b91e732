#pragma once
// A data grid printed as a report: the grid's visible columns, in their order
// and in proportion to their widths on screen, over the rows the grid shows
// (filtered and sorted as on screen), on A4 portrait with 12.7 mm margins,
// the title on every page, grey column heads and page numbers.

#include <QString>
#include <memory>

class DataGrid;
class ReportDocument;
class ReportForm;

namespace GridReport {

/// The report form and the rows it prints; the form reads the rows it owns.
std::unique_ptr<ReportForm> makeForm(const DataGrid &grid, const QString &title);
/// Lays the grid out as pages.
ReportDocument prepare(const DataGrid &grid, const QString &title);
/// Writes the grid as a PDF file; throws std::runtime_error naming the file
/// when it cannot be written.
void toPdf(const DataGrid &grid, const QString &title, const QString &fileName);

} // namespace GridReport
