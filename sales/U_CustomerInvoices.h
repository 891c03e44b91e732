#pragma once
// The invoice list "Reikningar": the account invoices of a date range, where
// invoices are previewed, printed, saved as PDF (one or many at once) and
// opened in detail. It reads; it never writes.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class DataGrid;
class DateEdit;
class QPushButton;
class QShowEvent;
class RowStore;
class TCustomerInvoice;

class TF_CustomerInvoices : public QWidget {
    Q_OBJECT
public:
    explicit TF_CustomerInvoices(QWidget *parent = nullptr);
    ~TF_CustomerInvoices() override;

    // Components of the layout.
    DateEdit *cxDateFrom = nullptr;
    DateEdit *cxDateTo = nullptr;
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton1 = nullptr; // "Sækja"
    QPushButton *cxButton2 = nullptr; // "Print Preview"
    QPushButton *cxButton3 = nullptr; // "Vista sem PDF"
    QPushButton *cxButton4 = nullptr; // "Nánar"
    QPushButton *cxButton5 = nullptr; // "Nýr reikningur"
    QPushButton *cxButton6 = nullptr; // "Loka"

    /// Runs the list query over the whole days from "Frá" to "Til" and shows
    /// the result, newest invoice row first.
    void GetInvoices();

    /// The details screen and the new-invoice screen are separate units; the
    /// list reaches them only through these two hooks, which those units
    /// set when they register (unset: the buttons load but open nothing).
    static void setDetailsScreen(std::function<void(TCustomerInvoice &invoice, QWidget *parent)> open);
    static void setNewInvoiceScreen(std::function<void(QWidget *parent)> open);

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton6Click();
    void cxGrid1DBTableViewInvoicesSelectionChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    /// The sale id (`kvittid`) and number (`Sma_SEQ`) of a data row.
    int saleIdOf(int row) const;
    QString smaSeqOf(int row) const;
    /// The file names of the invoices of these rows saved into one folder:
    /// "R" + the sale number + ".PDF", unique within the run.
    QStringList bulkPdfNames(const QList<int> &rows) const;
    /// The one question before files already in the folder are replaced.
    static QString replaceQuestion(const QStringList &present);
    /// The account invoice of a data row, loaded from the company database.
    std::unique_ptr<TCustomerInvoice> loadInvoice(int row) const;

    std::shared_ptr<const RowStore> m_result; // the last query's rows
    bool m_shown = false;
};
