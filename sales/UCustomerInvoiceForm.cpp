/*
 * Shows one already loaded customer invoice read-only in a modal dialog: header labels, three
 * dates, the memo and a grid of its lines. Print preview and PDF export go through TInvoiceReports
 * on the main window's local connection. The dialog fills itself on its first non-spontaneous
 * show, so `CustomerInvoice` must be set before exec. With it null the screen stays empty and both
 * export buttons do nothing. SetupInvoiceLineColumns and ShowInvoiceDate are shared with the
 * new-invoice screen.
 */
#include "sales/UCustomerInvoiceForm.h"

#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "sales/UInvoice.h"
#include "sales/UInvoiceReports.h"
#include "shell/Unit2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <stdexcept>

namespace {

// Before this the date editors show empty: the least date they accept.
const QDate kNoDate(1900, 1, 1);

} // namespace

void SetupInvoiceLineColumns(DataGrid &grid)
{
    // Clearing first means a repeated call rebuilds the same six columns rather than adding more.
    grid.clearColumns();
    grid.addColumn(QStringLiteral("vorunr"), QStringLiteral("Vöurnr"));
    grid.addColumn(QStringLiteral("voruheiti"), QStringLiteral("Vara"));
    grid.addColumn(QStringLiteral("FIELD_NAME0"), QStringLiteral("Verð"));
    grid.setColumnDisplayFormat(QStringLiteral("FIELD_NAME0"), QStringLiteral("#,##0"));
    grid.addColumn(QStringLiteral("magn"), QStringLiteral("Magn"));
    grid.addColumn(QStringLiteral("afslattur"), QStringLiteral("Afsláttur"));
    grid.addColumn(QStringLiteral("FIELD_NAME3"), QStringLiteral("Samtals"));
    grid.setColumnDisplayFormat(QStringLiteral("FIELD_NAME3"), QStringLiteral("#,##0"));
    // The footer sums the line totals with the same grouping format as the column.
    grid.addFooterSummary(QStringLiteral("FIELD_NAME3"), SummaryKind::Sum, QString(), QStringLiteral("#,##0"));
    grid.setFilterRowVisible(false);
}

void ShowInvoiceDate(DateEdit *edit, const QDateTime &value)
{
    // A date at the minimum shows the special text, a single space. So an invalid date, or any
    // date on or before 1900-01-01, is pinned to kNoDate and looks empty; an invalid QDateTime
    // gives QDate(), which becomes kNoDate.
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    const QDate d = value.isValid() ? value.date() : QDate();
    edit->setDate(d.isValid() && d > kNoDate ? d : kNoDate);
}

TFCustomerInvoiceForm::TFCustomerInvoiceForm(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("UCustomerInvoiceForm"));
    lblTitle = FormLoader::child<QLabel>(this, "lblTitle");
    lblName = FormLoader::child<QLabel>(this, "lblName");
    lblSSN = FormLoader::child<QLabel>(this, "lblSSN");
    lblAddress = FormLoader::child<QLabel>(this, "lblAddress");
    lblPostCode = FormLoader::child<QLabel>(this, "lblPostCode");
    deDate = FormLoader::child<DateEdit>(this, "deDate");
    deGjalddagi = FormLoader::child<DateEdit>(this, "deGjalddagi");
    deEindagi = FormLoader::child<DateEdit>(this, "deEindagi");
    memoAthugasemd = FormLoader::child<QPlainTextEdit>(this, "memoAthugasemd");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    SetupInvoiceLineColumns(*cxGrid1);
    cxGrid1->setColumnAutoWidth(true);
}

void TFCustomerInvoiceForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // m_shown limits centring and filling to the first show, so the screen is not moved or
    // refilled later.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    // Uses the dialog's own screen, else the primary one; if neither exists the dialog keeps its
    // position but is still filled.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    FormShow();
}

void TFCustomerInvoiceForm::FormShow()
{
    if (!CustomerInvoice)
        return;
    const TCustomerInvoice &inv = *CustomerInvoice;
    const QString title = QStringLiteral("Reikningur nr ") + inv.Sma_SEQ;
    setWindowTitle(title);
    lblTitle->setText(title);
    lblName->setText(inv.customer.name);
    lblSSN->setText(QStringLiteral("Kt ") + inv.customer.ssn);
    lblAddress->setText(inv.customer.address);
    lblPostCode->setText(inv.customer.postCode);
    ShowInvoiceDate(deDate, inv.date);
    ShowInvoiceDate(deGjalddagi, inv.Gjalddagi);
    ShowInvoiceDate(deEindagi, inv.Eindagi);
    memoAthugasemd->setPlainText(inv.Description);
    m_dataSource = inv.DataSetInvoiceLines();
    cxGrid1->setDataSet(m_dataSource);
    // Focus goes to the grid's view so keyboard navigation starts in the lines.
    cxGrid1->view()->setFocus();
}

void TFCustomerInvoiceForm::btnPrintPreviewClick()
{
    if (!CustomerInvoice)
        return;
    // A fresh report object is built for each click, on the main window's local connection.
    TInvoiceReports reports(*Form2->LocalDBConnection);
    reports.ExportInvoiceToPrinter(*CustomerInvoice, true, true);
}

void TFCustomerInvoiceForm::btnSavePDFClick()
{
    if (!CustomerInvoice)
        return;
    // Suggests the name InvoicePdfBaseName builds from the invoice number; an empty result means
    // no file was chosen, and nothing is exported.
    const QString fileName = Dialogs::saveFileName(QStringLiteral("Vista sem PDF"), QStringLiteral("PDF (*.pdf)"),
                                                   QStringLiteral("PDF"),
                                                   InvoicePdfBaseName(CustomerInvoice->Sma_SEQ));
    if (fileName.isEmpty())
        return;
    TInvoiceReports reports(*Form2->LocalDBConnection);
    reports.ExportInvoiceToPDF(*CustomerInvoice, true, fileName);
    Dialogs::information(QStringLiteral("PDF skrá vistuð"));
}

void TFCustomerInvoiceForm::btnCloseClick() { close(); }
