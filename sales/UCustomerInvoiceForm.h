#pragma once
// The invoice details screen: one loaded account invoice shown read-only,
// with its print preview and its PDF. The opener loads the invoice, hands it
// over in `CustomerInvoice`, shows the screen modally and releases both.

#include "platform/DataSet.h"

#include <QDateTime>
#include <QDialog>

class DataGrid;
class DateEdit;
class QLabel;
class QPlainTextEdit;
class TCustomerInvoice;

/// The six line columns that the details and the new-invoice screens share,
/// bound by field name to TInvoice::DataSetInvoiceLines.
void SetupInvoiceLineColumns(DataGrid &grid);
/// Shows a date without time; an invalid or zero date shows empty.
void ShowInvoiceDate(DateEdit *edit, const QDateTime &value);

class TFCustomerInvoiceForm : public QDialog {
    Q_OBJECT
public:
    explicit TFCustomerInvoiceForm(QWidget *parent = nullptr);

    /// The invoice shown; set before showing. Not released by the screen.
    TCustomerInvoice *CustomerInvoice = nullptr;

    QLabel *lblTitle = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblSSN = nullptr;
    QLabel *lblAddress = nullptr;
    QLabel *lblPostCode = nullptr;
    DateEdit *deDate = nullptr;
    DateEdit *deGjalddagi = nullptr;
    DateEdit *deEindagi = nullptr;
    QPlainTextEdit *memoAthugasemd = nullptr;
    DataGrid *cxGrid1 = nullptr;

public slots:
    void btnPrintPreviewClick();
    void btnSavePDFClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    DataSet m_dataSource; // the lines the grid shows
    bool m_shown = false;
};
