/*
 * Builds a stock value report by calling the GetInventoryWorth procedure with a price group, a
 * vendor, a quantity floor, a date and a VAT flag taken from the form. Both combo boxes are filled
 * on first show from the local database, and each item keeps as its data the id to pass on.
 * cxButton2Click runs the procedure into a shared RowStore held in m_result and shown in the grid
 * with summed quantity and total. The Q_VerdmatBirgda report's header labels are set with each
 * fetch, but its lines are made from m_result only when cxButton3Click previews it.
 */
#include "catalog/U_StockValueReport.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/RowStore.h"
#include "shell/Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <stdexcept>

namespace {

const char *const kPriceGroupsSql = "select id, description from customerpricegroup";
// The first select adds a '%' entry captioned "Allir" beside the vendors from birgi; its id is
// passed to the procedure as VendorID like any other.
const char *const kVendorsSql = " (select '%' as id, 'Allir' as company) union (select id, company from birgi)";
const char *const kProcedure = "GetInventoryWorth";

// Each row becomes one item that shows the text column and stores the key column as data, which
// generateStockValueReport reads with currentData.
void fillLookup(QComboBox *box, const QString &sql, int keyColumn, int textColumn)
{
    box->clear();
    SqlQuery q(*Form2->LocalDBConnection, sql);
    q.exec();
    while (q.next())
        box->addItem(q.asString(textColumn), q.asString(keyColumn));
    // The first item is selected; with no rows the index is -1, and currentData then passes an
    // empty string to the procedure.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

} // namespace

TStockValueReport::TStockValueReport(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_StockValueReport"));
    SalesGroupComboBox = FormLoader::child<QComboBox>(this, "SalesGroupComboBox");
    vendorComboBox = FormLoader::child<QComboBox>(this, "vendorComboBox");
    FloorItemQty = FormLoader::child<QSpinBox>(this, "FloorItemQty");
    cxDateEdit1 = FormLoader::child<DateEdit>(this, "cxDateEdit1");
    cbIncludeVAT = FormLoader::child<QCheckBox>(this, "cbIncludeVAT");
    StockValueReportGrid = FormLoader::child<DataGrid>(this, "StockValueReportGrid");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");

    DataGrid &g = *StockValueReportGrid;
    g.addColumn(QStringLiteral("vorunr"), QStringLiteral("Vörunr"));
    g.setColumnWidth(QStringLiteral("vorunr"), 120);
    g.addColumn(QStringLiteral("itemName"), QStringLiteral("Vöruheiti"));
    g.setColumnWidth(QStringLiteral("itemName"), 370);
    g.addColumn(QStringLiteral("Vaskur"), QStringLiteral("Vaskur"));
    g.setColumnWidth(QStringLiteral("Vaskur"), 75);
    g.addColumn(QStringLiteral("unitPrice"), QStringLiteral("Verð"));
    g.setColumnDisplayFormat(QStringLiteral("unitPrice"), QStringLiteral("#,##0.00"));
    g.addColumn(QStringLiteral("qty"), QStringLiteral("Magn"));
    g.addColumn(QStringLiteral("total"), QStringLiteral("Samtals"));
    g.setColumnDisplayFormat(QStringLiteral("total"), QStringLiteral("#,##0.00"));
    g.setColumnWidth(QStringLiteral("total"), 75);
    g.addFooterSummary(QStringLiteral("qty"), SummaryKind::Sum, QStringLiteral("Magn"), QStringLiteral("#,##0"));
    g.addFooterSummary(QStringLiteral("total"), SummaryKind::Sum, QStringLiteral("Samtals"), QStringLiteral("#,##0.00"));

    // FormShow sets the date again, so on first show the box holds the day the form is shown.
    cxDateEdit1->setDate(Clock::today());
}

TStockValueReport::~TStockValueReport() = default;

const QStringList &TStockValueReport::requiredColumns()
{
    // Lists every column the grid and the report read; a result that lacks any of them is refused.
    static const QStringList columns{QStringLiteral("vorunr"), QStringLiteral("itemName"), QStringLiteral("Vaskur"),
                                     QStringLiteral("unitPrice"), QStringLiteral("qty"), QStringLiteral("total")};
    return columns;
}

void TStockValueReport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TStockValueReport::FormShow()
{
    initSalesGroupComboBox();
    initVendorsComboBox();
    cxDateEdit1->setDate(Clock::today());
}

void TStockValueReport::initSalesGroupComboBox()
{
    fillLookup(SalesGroupComboBox, QLatin1String(kPriceGroupsSql), 0, 1);
}

void TStockValueReport::initVendorsComboBox()
{
    fillLookup(vendorComboBox, QLatin1String(kVendorsSql), 0, 1);
}

void TStockValueReport::generateStockValueReport()
{
    // A failure leaves nothing of an earlier result that could pass for this one.
    StockValueReportGrid->clearRows();
    // m_result is dropped as well, so prepareReport prints no lines after a failed fetch.
    m_result.reset();

    // A ticked "Verð með VSK" is passed as a true flag's integer form, -1.
    const int includeVAT = cbIncludeVAT->isChecked() ? -1 : 0;
    SqlQuery q = SqlQuery::procedure(*Form2->LocalDBConnection, QLatin1String(kProcedure),
                                     {{QStringLiteral("salesPriceCode"), SalesGroupComboBox->currentData().toString()},
                                      {QStringLiteral("VendorID"), vendorComboBox->currentData().toString()},
                                      {QStringLiteral("itemQty"), FloorItemQty->value()},
                                      {QStringLiteral("destDate"), cxDateEdit1->date()},
                                      {QStringLiteral("includeVAT"), includeVAT}});
    // The procedure's derived table, merged into its outer query, would run
    // its correlated subqueries again for each reference to their columns.
    q.setSessionVariable(QStringLiteral("optimizer_switch"), QStringLiteral("derived_merge=off"));
    // The rows go into a shared RowStore so the grid and m_result refer to one result; the check
    // below runs before either of them sees it.
    auto rows = std::make_shared<RowStore>();
    q.fetchAll(*rows);
    // If a column is missing, the exception leaves the grid empty and m_result null.
    for (const QString &column : requiredColumns())
        if (rows->columnIndex(column) < 0)
            throw std::runtime_error(QStringLiteral("Verðmæti birgða: %1 skilar ekki dálkinum \"%2\".")
                                         .arg(QLatin1String(kProcedure), column)
                                         .toStdString());
    m_result = std::move(rows);
    StockValueReportGrid->setRows(m_result);
    // The layout's widths are a start: the figures and totals of the result
    // are read whole within the grid's width, a long name gives up its end.
    StockValueReportGrid->bestFit();

    // The labels take the form's values at fetch time, so a field changed afterwards does not
    // change the printed heading until the next fetch.
    Q_VerdmatBirgda.element<ReportLabel>(QStringLiteral("QRLabel9"))->setText(cxDateEdit1->text());
    Q_VerdmatBirgda.element<ReportLabel>(QStringLiteral("QRLabel1"))->setText(SalesGroupComboBox->currentText()
                                                                             + QStringLiteral(" Birgða"));
    Q_VerdmatBirgda.element<ReportLabel>(QStringLiteral("QRLabel8"))->setText(vendorComboBox->currentText());
}

ReportDocument TStockValueReport::prepareReport()
{
    // The report's lines are made from the result when it is printed, not
    // with every "Sækja".
    if (m_result)
        Q_VerdmatBirgda.Lines = m_result->toDataSet();
    else
        Q_VerdmatBirgda.clearLines();
    // With no result the report's lines are cleared, so the prepared document has no rows.
    ReportDocument doc = Q_VerdmatBirgda.prepare();
    // The page count is read from the document just prepared and written to QRLabel6.
    Q_VerdmatBirgda.element<ReportLabel>(QStringLiteral("QRLabel6"))->setText(QString::number(doc.pageCount()));
    return doc;
}

void TStockValueReport::cxButton2Click()
{
    generateStockValueReport();
}

void TStockValueReport::cxButton3Click()
{
    // The preview shows the report for the last fetched result, or an empty one if there is none.
    prepareReport().preview(this);
}

void TStockValueReport::cxButton1Click()
{
    close();
}
