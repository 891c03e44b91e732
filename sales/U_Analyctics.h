#pragma once
// "Sölugreiningar": the amount and the number of sales in a date range,
// grouped by hour of the day, day, week number, month number or year, each
// as a column chart and as a table. The grouping is done by the server.

#include <QDateTime>
#include <QStringList>
#include <QWidget>

class ChartCategoryLabels;
class DataGrid;
class DbConnection;
class QChart;
class QChartView;
class QComboBox;
class DateEdit;
class QPushButton;
class QShowEvent;
class QTabWidget;
class RowStore;

namespace SalesAnalytics {

enum Grouping { Hour = 0, Day, Week, Month, Year };

/// The items of "Niður á :", index = Grouping.
QStringList groupingItems();
/// The field names the grids and charts bind to.
inline QString amountField() { return QStringLiteral("sum(kvittanir.sum)"); }
inline QString countField() { return QStringLiteral("count(kvittanir.sum)"); }
/// The query of a grouping: the group as `hours`, then the amount and the
/// number of sales; parameters `datefrom` (included) and `dateto`
/// (excluded). Throws std::invalid_argument for an unknown grouping.
QString sql(int grouping);
/// Amounts and counts for [from, to), each with its group column.
void fetch(DbConnection &connection, int grouping, const QDateTime &from, const QDateTime &to, RowStore &amounts,
           RowStore &counts);

} // namespace SalesAnalytics

class TF_Analyctics : public QWidget {
    Q_OBJECT
public:
    explicit TF_Analyctics(QWidget *parent = nullptr);
    ~TF_Analyctics() override;

    DateEdit *cxDateEdit1 = nullptr;    // "Frá :"
    DateEdit *cxDateEdit2 = nullptr;    // "Til :"
    QComboBox *cxComboBox1 = nullptr;   // "Niður á :"
    QPushButton *cxButton1 = nullptr;   // "Sækja"
    QPushButton *cxButton2 = nullptr;   // "Opna Söludagbók"
    QPushButton *cxButton4 = nullptr;   // "Loka"
    QTabWidget *cxGrid1 = nullptr;      // amounts: "Graf" and "Tafla"
    QTabWidget *cxGrid2 = nullptr;      // counts: "Graf" and "Tafla"
    DataGrid *cxGrid1Table = nullptr;   // "Klukka", "Heildarsala"
    DataGrid *cxGrid3 = nullptr;        // beside the amounts: "Tími", "Samtals"
    DataGrid *cxGrid2Table = nullptr;   // "Tími", "Fjöldi"
    DataGrid *cxGrid4 = nullptr;        // beside the counts: "Tími", "Fjöldi"
    QChartView *amountChart = nullptr;
    QChartView *countChart = nullptr;
    QComboBox *chartType = nullptr;     // the charts' diagram type

public slots:
    void cxButton1Click();
    /// "Opna Söludagbók" and the table's "Skoða sölur...".
    void cxButton2Click();
    void cxButton4Click();
    void chartTypeChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillChart(QChartView *view, ChartCategoryLabels *labels, const RowStore &rows, const QString &field,
                   const QString &seriesName);
    QString categoryText(const RowStore &rows, int row) const;
    /// The chart's x label of each group (shorter than the table's for days).
    QStringList chartLabels(const RowStore &rows) const;

    ChartCategoryLabels *m_amountLabels = nullptr; // owned by its chart view
    ChartCategoryLabels *m_countLabels = nullptr;
    RowStore *m_amounts = nullptr;
    RowStore *m_counts = nullptr;
    bool m_shown = false;
};
