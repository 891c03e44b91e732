#pragma once
// Shared by the invoice tests: invoices built in memory, the report outputs
// caught instead of the preview window and the printer, PDF text read back.

#include "platform/Report.h"
#include "sales/UInvoice.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace InvoiceTestData {

/// Catches what the report engine would preview or print while it lives.
struct OutputCatcher {
    QVector<ReportDocument> previews;
    QVector<ReportDocument> prints;

    OutputCatcher()
    {
        ReportDocument::setOutputHandler({[this](const ReportDocument &d) { previews << d; },
                                          [this](const ReportDocument &d) { prints << d; }});
    }
    ~OutputCatcher() { ReportDocument::clearOutputHandler(); }
    OutputCatcher(const OutputCatcher &) = delete;
    OutputCatcher &operator=(const OutputCatcher &) = delete;
};

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The text pdftotext reads from a PDF file (UTF-8, layout kept).
inline QString pdfText(const QString &path)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
}

/// A field of pdfinfo ("Pages", "Title").
inline QString pdfInfo(const QString &path, const QString &field)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(field), QRegularExpression::MultilineOption)
                       .match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

/// An account invoice in memory with a customer, dates and number.
inline std::unique_ptr<TCustomerInvoice> invoice(const QString &smaSeq = QStringLiteral("41234"))
{
    auto inv = std::make_unique<TCustomerInvoice>();
    inv->Sma_SEQ = smaSeq;
    inv->date = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
    inv->Gjalddagi = QDateTime(QDate(2026, 3, 19), QTime(0, 0));
    inv->Eindagi = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
    inv->salesperson = QStringLiteral("Guðrún");
    inv->customer.name = QStringLiteral("Þórður Ásgeirsson");
    inv->customer.ssn = QStringLiteral("0101302989");
    inv->customer.address = QStringLiteral("Laugavegur 12");
    inv->customer.postCode = QStringLiteral("101 Reykjavík");
    return inv;
}

/// Lines in VAT classes 1 (24 %), 2 (11 %), 3 (5.5 %) and none:
///   totals 30.407 with VAT 5.207 (4.800 + 297 + 110), 25.200 without.
inline void addVatClassLines(TCustomerInvoice &inv)
{
    inv.AddItemManual(QStringLiteral("1001"), QStringLiteral("Kaffivél"), 12400, 2, 0, 24, 1);
    inv.AddItemManual(QStringLiteral("2002"), QStringLiteral("Bók um ævintýri"), 1110, 3, 10, 11, 2);
    inv.AddItemManual(QStringLiteral("3003"), QStringLiteral("Gisting"), 1055, 2, 0, 5.5, 3);
    inv.AddItemManual(QStringLiteral("4004"), QStringLiteral("Frímerki"), 500, 1, 0, 0, 0);
}

} // namespace InvoiceTestData
