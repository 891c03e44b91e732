#pragma once
// The sales journal "Söludagbók": the sales of a date-time range, one row per
// sale, from the company database's procedure TodaySales. Opened by the main
// window with today's sales, by the sales analytics for its range and by the
// Z-report list for one Z report (GetData and a filter on `isLokid`).

#include <QWidget>
#include <memory>

class DataGrid;
class DateEdit;
#include <QDateTime>
class QPushButton;
class QShowEvent;
class RowStore;

class TF_SalesJournal : public QWidget {
    Q_OBJECT
public:
    explicit TF_SalesJournal(QWidget *parent = nullptr);
    ~TF_SalesJournal() override;

    /// The columns the screen binds by name; TodaySales must return them all.
    static const QStringList &requiredColumns();

    // Components of the layout.
    DateEdit *cxDateEdit1 = nullptr;  // "Frá :"
    DateEdit *cxDateEdit2 = nullptr;  // "Til :"
    QPushButton *cxButton1 = nullptr; // "Sækja"
    QPushButton *cxButton2 = nullptr; // "Loka"
    DataGrid *cxGrid1 = nullptr;

    /// Shows the sales from `datefrom` up to (not including) `dateto`, time
    /// parts as given; the date fields take the two days. Throws DbError
    /// when the procedure fails and std::runtime_error when its result lacks
    /// a column the screen needs; the grid is left empty then.
    void GetData(const QDateTime &datefrom, const QDateTime &dateto);

    /// What GetData followed by the filter "islokid='zNumber'" switched on
    /// shows, with the Z number given to the server (TodaySalesOfZ), so only
    /// that report's sales are read. Switching the filter off or changing it
    /// reads the whole range again.
    void GetDataOfZ(const QDateTime &datefrom, const QDateTime &dateto, const QString &zNumber);

    /// A filter on the fetched rows, kept on this side: "field='value'"
    /// (a quote inside the value doubled). Throws std::invalid_argument
    /// for any other form.
    void setFilter(const QString &filter);
    QString filter() const { return m_filter; }
    /// Switches the filter on or off; the grid shows the rows that pass.
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    /// True once rows were fetched (by GetData or on show).
    bool isOpen() const { return m_rows != nullptr; }

public slots:
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void applyFilter();
    void fetch(const QDateTime &datefrom, const QDateTime &dateto, const QString &zNumber);
    /// After a fetch of one Z report's sales: every sale of the range again.
    void fetchWholeRange();

    std::shared_ptr<const RowStore> m_rows; // every row fetched
    // The range of the last fetch, and the Z number it was narrowed to
    // (empty: every sale of the range).
    QDateTime m_from, m_to;
    QString m_rowsOfZ;
    QString m_filter;
    QString m_filterField;
    QString m_filterValue;
    bool m_filtered = false;
    bool m_shown = false;
};
