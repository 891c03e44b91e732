#pragma once
// Fills the A4 invoice report form from an account invoice and sends it to the
// print preview, the default printer or a PDF file. Callers make one per
// output on the company connection; it keeps nothing but the connection.

#include "platform/Report.h"

#include <QString>

class DbConnection;
class TCustomerInvoice;
class TQ_Reikningur_A4_2;

class TInvoiceReports {
public:
    explicit TInvoiceReports(DbConnection &dbConnection);

    /// Fills the form from the database by account-invoice id
    /// (`reikningur`.`id`) and outputs it: `DirectToPrinter` true opens the
    /// preview, false prints at once on the default printer.
    void ExportInvoiceByIdToPrinter(const QString &id, bool copy, bool DirectToPrinter);
    /// Fills the form from the invoice and writes it to the PDF file
    /// `FileName`; throws std::runtime_error naming the file when it cannot.
    void ExportInvoiceToPDF(TCustomerInvoice &CustomerInvoice, bool copy, const QString &FileName);
    /// Fills the form from the invoice; `DirectToPrinter` true opens the
    /// preview (from which the user prints or saves), false prints at once on
    /// the default printer without a preview.
    void ExportInvoiceToPrinter(TCustomerInvoice &CustomerInvoice, bool copy, bool DirectToPrinter);
    /// Fills the form from the invoice object and lays out its pages (for
    /// writing many files at once, see PdfBatch).
    ReportDocument PopulateReport(TCustomerInvoice &CustomerInvoice, bool copy);

private:
    /// The fill by account-invoice id and its output.
    void PrentaReikning_SMASOLU(const QString &id, bool afrit, bool preview);

    DbConnection &_dbConnection;
};

/// A sale number as part of a file name: only ASCII letters, digits, "-" and
/// "_" are kept, so a number read from the database can never point the file
/// elsewhere ("../", "/", "\", ":" ...). Digits stay as they are.
QString InvoiceFileNamePart(const QString &smaSeq);
/// The file name proposed for an invoice's PDF: "R" followed by its number.
QString InvoicePdfBaseName(const QString &smaSeq);
