/*
 * Turns a loaded booking sheet into an HTML fragment built by string concatenation, or into a
 * filled report form that is then previewed, printed or written to PDF. Both paths choose between
 * the single-Z heading and the period heading by ReportType, so a sheet loaded by ID shows its Z
 * number, till and time while a period sheet shows its date range. The stored connection is not
 * read by any method here.
 */
#include "sales/UEndOfDayReports.h"

#include "platform/Format.h"
#include "sales/UEndOfDayV1.h"
#include "sales/UQ_Bokunarblad.h"
#include "shell/Unit2.h"
#include "shell/uCurrentCompanyInfo.h"

// Only the reference is kept, so the caller's connection must outlive this object.
TEndOfDayReports::TEndOfDayReports(DbConnection &dbConnection)
    : _dbConnection(dbConnection)
{
}

QString TEndOfDayReports::ExportToHTML(const TEndOfDayV1 &EndOfDayV1) const
{
    // Database texts could hold markup; numbers and our own texts cannot.
    auto esc = [](const QString &s) { return s.toHtmlEscaped(); };

    QString html = QStringLiteral("<h2>Bókunarblað</h2>");
    // The loaders clear the fields of the other kind, so only the branch chosen here has
    // meaningful values: ID, tillno and date for a single Z report, or DateFrom and DateTo for a
    // period.
    if (EndOfDayV1.ReportType == tSingle) {
        html += QStringLiteral("ZNúmer : ") + esc(EndOfDayV1.ID) + QStringLiteral(" <br>")
            + QStringLiteral("Kassi nr : ") + QString::number(EndOfDayV1.tillno) + QStringLiteral(" <br>")
            + QStringLiteral("Dagsetning : ") + EndOfDayV1.date.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
            + QStringLiteral(" <br>   ") + QStringLiteral("<br>");
    } else {
        html += QStringLiteral("Tímabil : ") + EndOfDayV1.DateFrom.toString(QStringLiteral("dd.MM.yyyy"))
            + QStringLiteral(" til ") + EndOfDayV1.DateTo.toString(QStringLiteral("dd.MM.yyyy"))
            + QStringLiteral(" <br>   ") + QStringLiteral("<br>");
    }
    html += QStringLiteral("<table style=\"width:700px\"> ");
    html += QStringLiteral("  <tr> ")
        + QStringLiteral("   <th align=\"left\">Texti</th> ")
        + QStringLiteral("   <th align=\"left\">Lykill</th> ")
        + QStringLiteral("   <th align=\"right\">Debet</th> ")
        + QStringLiteral("   <th align=\"right\">Kredit</th> ")
        + QStringLiteral(" </tr> ");
    // One table row per sheet line in the loader's order; a sheet with no lines still gets the
    // header row and a totals row.
    for (const TEndOfDayV1Lines &line : EndOfDayV1.EndOfDayLines) {
        html += QStringLiteral("  <tr> ")
            + QStringLiteral("   <td align=\"left\"> ") + esc(line.Text) + QStringLiteral(" </td> ")
            + QStringLiteral("   <td align=\"left\"> ") + esc(line.AccountKey) + QStringLiteral(" </td> ")
            + QStringLiteral("   <td align=\"right\"> ") + Format::amount(line.Debet) + QStringLiteral(" </td> ")
            + QStringLiteral("   <td align=\"right\"> ") + Format::amount(line.Kredit) + QStringLiteral(" </td> ")
            + QStringLiteral(" </tr> ");
    }
    // The totals are summed again over the same lines, so they always match the rows above them.
    html += QStringLiteral("  <tr> ")
        + QStringLiteral("   <td align=\"left\"><strong> SAMTALS </td> ")
        + QStringLiteral("   <td align=\"left\"><strong> </td> ")
        + QStringLiteral("   <td align=\"right\"><strong> ") + Format::amount(EndOfDayV1.SumDebet()) + QStringLiteral(" </td> ")
        + QStringLiteral("   <td align=\"right\"><strong> ") + Format::amount(EndOfDayV1.SumKredit()) + QStringLiteral(" </td> ")
        + QStringLiteral(" </tr> ");
    html += QStringLiteral("</table>");
    return html;
}

TQ_Bokunarblad *TEndOfDayReports::PopulateReport(const TEndOfDayV1 &EndOfDayV1) const
{
    TQ_Bokunarblad *report = Q_Bokunarblad();
    // Items are looked up by object name on the report form, so these names must match the form's
    // own.
    auto label = [report](const char *name) { return report->element<ReportLabel>(QLatin1String(name)); };

    // The city label is disabled on every fill.
    label("QRLCity")->setEnabled(false);

    // Without the main window the letterhead texts are set empty rather than left from an earlier
    // fill.
    const TCurrentCompanyInfo *company = Form2 ? Form2->CurrentCompanyInfo.get() : nullptr;
    label("QRLCompanyName")->setText(company ? company->Name : QString());
    label("QRLAddress")->setText(company ? company->Address : QString());
    label("QRLPostCode")->setText(company ? company->PostCode : QString());

    // A single sheet enables the date label and fills the till; a period sheet blanks the till and
    // disables the date, so the two kinds never leave each other's texts behind.
    if (EndOfDayV1.ReportType == tSingle) {
        label("QRLHeading")->setText(QStringLiteral("Uppgjör númer: Z") + EndOfDayV1.ID);
        label("QRLTill")->setText(QStringLiteral("Kassi nr: ") + QString::number(EndOfDayV1.tillno));
        label("QRLDate")->setText(QStringLiteral("Uppgjör dags. : ")
                                  + EndOfDayV1.date.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        label("QRLDate")->setEnabled(true);
    } else {
        label("QRLHeading")->setText(QStringLiteral("Tímabil : ") + Format::date(EndOfDayV1.DateFrom)
                                     + QStringLiteral(" til ") + Format::date(EndOfDayV1.DateTo));
        label("QRLTill")->setText(QString());
        label("QRLDate")->setEnabled(false);
    }

    // The dataset is copied into the report's own member before the report is pointed at it, so
    // the report never reads from this function's temporary.
    report->Lines = EndOfDayV1.DataSetEndOfDay();
    report->setDataSet(&report->Lines);
    return report;
}

void TEndOfDayReports::ExportInvoiceToPrinter(const TEndOfDayV1 &EndOfDayV1, bool DirectToPrinter) const
{
    // The form is prepared once, before the branch, so the preview and the direct print work from
    // the same pages.
    const ReportDocument doc = PopulateReport(EndOfDayV1)->prepare();
    if (DirectToPrinter)
        doc.preview(Form2);
    else
        doc.print();
}

void TEndOfDayReports::ExportInvoiceToPDF(const TEndOfDayV1 &EndOfDayV1, const QString &FileName) const
{
    // The PDF is written straight from the filled form, with no preview.
    PopulateReport(EndOfDayV1)->toPdf(FileName);
}
