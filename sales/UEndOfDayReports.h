#pragma once
// Outputs of a loaded booking sheet. The sheet is only read, never freed.
// The HTML fragment is shown in TFHTMLViewer; the printed report and its PDF
// go through the report form of the booking sheet.

#include <QString>

class DbConnection;
class TEndOfDayV1;
class TQ_Bokunarblad;

class TEndOfDayReports {
public:
    /// Keeps the company connection; the outputs do not use it.
    explicit TEndOfDayReports(DbConnection &dbConnection);

    /// The sheet as an HTML fragment: heading, Z report or period line, and a
    /// table of the lines with their totals. Texts from the database are
    /// HTML-escaped; amounts are "#,##0" with "." between thousands.
    QString ExportToHTML(const TEndOfDayV1 &EndOfDayV1) const;

    /// Fills the report form with the sheet; with DirectToPrinter the print
    /// preview opens (the user prints from there), else the sheet goes to
    /// the default printer without asking. Throws std::runtime_error when
    /// there is no printer.
    void ExportInvoiceToPrinter(const TEndOfDayV1 &EndOfDayV1, bool DirectToPrinter) const;
    /// Fills the report form and writes it to the PDF file FileName, without
    /// a preview. Throws std::runtime_error naming the file when it cannot be
    /// written (no partial file is left).
    void ExportInvoiceToPDF(const TEndOfDayV1 &EndOfDayV1, const QString &FileName) const;

private:
    /// Puts the letterhead, the heading of a single or period sheet and the
    /// lines on the run's report form; every fill sets every changing item.
    TQ_Bokunarblad *PopulateReport(const TEndOfDayV1 &EndOfDayV1) const;

    DbConnection &_dbConnection;
};
