#pragma once
// The new-invoice screen ("Nýr reikningur"): builds an account invoice in
// memory for a customer picked from the customer list, from item lines with
// price, quantity and discount, and shows its totals. Nothing of it reaches
// the database: "Vista" only says that saving is not there yet.

#include "platform/DataSet.h"

#include <QDialog>
#include <memory>

class DataGrid;
class PickBox;
class DateEdit;
class QLabel;
class QPlainTextEdit;
class TCustomerInvoice;

class TFCustomerInvoiceNew : public QDialog {
    Q_OBJECT
public:
    explicit TFCustomerInvoiceNew(QWidget *parent = nullptr);
    ~TFCustomerInvoiceNew() override;

    PickBox *cbCustomer = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblSSN = nullptr;
    QLabel *lblAddress = nullptr;
    QLabel *lblPostCode = nullptr;
    DateEdit *deDate = nullptr;
    DateEdit *deGjalddagi = nullptr;
    DateEdit *deEindagi = nullptr;
    QPlainTextEdit *memoAthugasemd = nullptr;
    DataGrid *cxGrid1 = nullptr;
    QLabel *lblTotalWithoutVat = nullptr;
    QLabel *lblVat = nullptr;
    QLabel *lblTotal = nullptr;

public slots:
    /// The customer picker closed after a choice: a new invoice for that customer.
    void cbCustomerCloseUp();
    void cxGrid1CellEdited(int row, const QString &column, const QVariant &value);
    void cxGrid1DeleteRequested(int row);
    void btnSaveClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void NewInvoice();
    void RefreshLines();
    /// True when grid row `row` has a line (not the new-item row).
    bool hasLine(int row) const;

    std::unique_ptr<TCustomerInvoice> CustomerInvoice;
    DataSet DataSource; // the lines the grid shows
    DataSet m_customers;
    DataSet m_items;
    bool m_shown = false;
};
