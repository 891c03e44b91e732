#pragma once
// Outputs of a loaded booking sheet. The sheet is only read, never freed.
// The HTML fragment is shown in TFHTMLViewer; the printed report and its PDF
// go through the report form of the booking sheet.

#include <QString>

class DbConnection;
class TEndOfDayV1;

class TEndOfDayReports {
public:
    /// Keeps the company connection; the outputs do not use it.
    explicit TEndOfDayReports(DbConnection &dbConnection);

    /// The sheet as an HTML fragment: heading, Z report or period line, and a
    /// table of the lines with their totals. Texts from the database are
    /// HTML-escaped; amounts are "#,##0" with "." between thousands.
    QString ExportToHTML(const TEndOfDayV1 &EndOfDayV1) const;

private:
    DbConnection &_dbConnection;
};
