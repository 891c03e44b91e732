#pragma once
// The A4 account invoice report form. One instance serves the whole run (the
// main window creates it at start); TInvoiceReports fills it and sends it to
// the preview, a printer or a PDF file.

#include "platform/DataSet.h"
#include "platform/Report.h"

class TQ_Reikningur_A4_2 : public ReportForm {
    Q_OBJECT
public:
    explicit TQ_Reikningur_A4_2(QWidget *parent = nullptr);

    /// The start-up instance of the main window; where there is none (a run
    /// without start-up forms, such as a test), one of its own made on first use.
    static TQ_Reikningur_A4_2 *instance();

    /// Takes the invoice lines as the report's rows (kept until the next fill).
    void setLines(DataSet lines);
    const DataSet &lines() const { return m_lines; }

    /// The discount cell: empty for "0", otherwise the value with "%".
    static QString discountText(const QString &text);

private:
    DataSet m_lines;
};
