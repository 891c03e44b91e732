#pragma once
// "Verðmæti birgða": the value of the stock per item in a chosen price group,
// for one vendor or all, on a reference date, from the company database's
// procedure GetInventoryWorth; listed with sums and printed.

#include "catalog/UQ_VerdmatBirgda.h"

#include <QWidget>
#include <memory>

class DataGrid;
class QCheckBox;
class QComboBox;
class DateEdit;
class QPushButton;
class QShowEvent;
class QSpinBox;
class RowStore;

class TStockValueReport : public QWidget {
    Q_OBJECT
public:
    explicit TStockValueReport(QWidget *parent = nullptr);
    ~TStockValueReport() override;

    // Components of the layout.
    QComboBox *SalesGroupComboBox = nullptr; // "Tegund "
    QComboBox *vendorComboBox = nullptr;     // "Birgi"
    QSpinBox *FloorItemQty = nullptr;        // "Magn"
    DateEdit *cxDateEdit1 = nullptr;         // "Viðm. dags"
    QCheckBox *cbIncludeVAT = nullptr;       // "Verð með VSK"
    DataGrid *StockValueReportGrid = nullptr;
    QPushButton *cxButton2 = nullptr;        // "Sækja"
    QPushButton *cxButton3 = nullptr;        // "Prenta"
    QPushButton *cxButton1 = nullptr;        // "Loka"

    /// The columns the screen binds; GetInventoryWorth must return them all.
    static const QStringList &requiredColumns();

    void initSalesGroupComboBox();
    void initVendorsComboBox();
    /// Runs the procedure (with derived_merge off for the call) and shows its
    /// rows; throws DbError, or std::runtime_error when the result lacks a
    /// required column (the grid is empty then).
    void generateStockValueReport();
    /// The report as it stands, laid out.
    ReportDocument prepareReport();

    TQ_VerdmatBirgda &report() { return Q_VerdmatBirgda; }

public slots:
    void cxButton2Click();
    void cxButton3Click();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    TQ_VerdmatBirgda Q_VerdmatBirgda;
    std::shared_ptr<const RowStore> m_result; // of the last "Sækja" that succeeded
    bool m_shown = false;
};
