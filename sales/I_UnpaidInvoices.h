#pragma once
// "Aldursgreining krafna": every customer allowed to trade on credit with the
// balance of its accounting-journal entries, split into age buckets. The
// grid stays empty until "Sækja"; the rows are fetched in blocks with the
// main window's progress bar moving.

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <QWidget>

class DataGrid;
class DbConnection;
class QLabel;
class QPushButton;
class RowStore;

namespace UnpaidInvoices {

/// The age buckets as result columns, youngest first.
const QStringList &bucketColumns();
/// The query: one row per credit customer, smallest total first. Its one
/// parameter `now` is the moment the ages are measured from. Each bucket
/// holds the entries from its older bound (included) up to its younger
/// bound (excluded; the first bucket includes `now`), so an entry on a
/// shared bound counts in exactly one bucket.
QString sql();
/// Runs the query with the database server's current time.
void fetch(DbConnection &connection, RowStore &into, const QDateTime &now, int blockSize = 0,
           const std::function<void(int)> &beforeBlock = {});

} // namespace UnpaidInvoices

class TF_UnpaidInvoices : public QWidget {
    Q_OBJECT
public:
    explicit TF_UnpaidInvoices(QWidget *parent = nullptr);
    ~TF_UnpaidInvoices() override;

    QLabel *cxLabel1 = nullptr;       // title
    QPushButton *cxButton1 = nullptr; // "Sækja"
    QPushButton *cxButton2 = nullptr; // "Loka"
    DataGrid *cxGrid1 = nullptr;

    /// Rows fetched per block between progress steps.
    static constexpr int FetchBlockSize = 500;

public slots:
    void cxButton1Click();
    void cxButton2Click();
};
