/*
 * Builds and shows an aging report of what each credit customer owes, splitting journal amounts
 * into age buckets measured from one fixed moment. kBuckets drives both the SQL sum columns and
 * the grid columns, so their names and order stay aligned. The screen reads the server's NOW(),
 * streams the rows into a RowStore in blocks while updating a progress bar, and then hands all the
 * rows to the grid at once.
 */
#include "sales/I_UnpaidInvoices.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/RowStore.h"
#include "platform/ScreenWork.h"
#include "platform/StatusPanels.h"
#include "shell/Unit2.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

const char *const kMoney = ",0. kr;-,0. kr";

struct Bucket {
    const char *column;
    const char *caption;
    const char *older;   // the older bound, included
    // Bounds are intervals subtracted from the fetch time inside the SQL, and each bucket covers
    // older <= date < younger. An entry exactly 30 days old satisfies date >= now - 30 days and
    // date <= now, so it falls in "30days"; it fails "60days", which needs date < now - 30 days,
    // so no entry is counted twice.
    const char *younger; // the younger bound, excluded (nullptr: `now`, included)
};

const Bucket kBuckets[] = {
    {"30days", "30 daga", "INTERVAL 30 DAY", nullptr},
    {"60days", "60 daga", "INTERVAL 60 DAY", "INTERVAL 30 DAY"},
    {"90days", "90 daga", "INTERVAL 90 DAY", "INTERVAL 60 DAY"},
    {"Older90days", "90 - 365 dagar", "INTERVAL 365 DAY", "INTERVAL 90 DAY"},
    {"Older365days", "1 - 2 ára", "INTERVAL 730 DAY", "INTERVAL 365 DAY"},
    {"Older730days", "Eldri en 2ár", "INTERVAL 100 YEAR", "INTERVAL 730 DAY"},
};

} // namespace

namespace UnpaidInvoices {

const QStringList &bucketColumns()
{
    // Built once, in kBuckets order.
    static const QStringList columns = [] {
        QStringList c;
        for (const Bucket &b : kBuckets)
            c << QLatin1String(b.column);
        return c;
    }();
    return columns;
}

QString sql()
{
    // A customer without entries gets NULL sums (shown empty), not zeros.
    QString s = QStringLiteral(
        "select customers.id, customers.name, customers.contactName, customers.mobileNo, customers.phoneNo,"
        " customers.email,"
        " sum(Accountingjournal.Amount) as TotalAmount");
    for (const Bucket &b : kBuckets) {
        const QString younger = b.younger ? QStringLiteral("Accountingjournal.date < DATE_SUB(clock.n, %1)").arg(QLatin1String(b.younger))
                                          : QStringLiteral("Accountingjournal.date <= clock.n");
        // With the left join, a customer without entries has a NULL CustomerID, and the NULL
        // passed to sum gives that bucket a NULL total.
        s += QStringLiteral(",\n sum(if(Accountingjournal.CustomerID is null, null,"
                            " if(Accountingjournal.date >= DATE_SUB(clock.n, %1) and %2, Accountingjournal.Amount, 0))) as `%3`")
                 .arg(QLatin1String(b.older), younger, QLatin1String(b.column));
    }
    // The one-row clock subquery casts :now once, so every bucket measures from the same moment.
    s += QStringLiteral(
        "\nfrom customers"
        " cross join (select cast(:now as datetime) as n) as clock"
        " left join Accountingjournal on customers.id = Accountingjournal.CustomerID"
        " where customers.allowCredit = 1"
        " group by customers.id"
        " order by TotalAmount asc");
    return s;
}

void fetch(DbConnection &connection, RowStore &into, const QDateTime &now, int blockSize,
           const std::function<void(int)> &beforeBlock)
{
    SqlQuery q(connection, sql());
    // A date-time (whole seconds), not its text: so the rows stream straight
    // into the store.
    q.bind(QStringLiteral("now"), now.addMSecs(-now.time().msec()));
    // beforeBlock is handed to fetchAll along with the block size.
    q.fetchAll(into, blockSize, beforeBlock);
}

} // namespace UnpaidInvoices

TF_UnpaidInvoices::TF_UnpaidInvoices(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("I_UnpaidInvoices"));
    cxLabel1 = FormLoader::child<QLabel>(this, "cxLabel1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");

    // Grid column names match the SQL aliases, including each bucket column.
    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("id"), QStringLiteral("Kennitala"));
    g.addColumn(QStringLiteral("name"), QStringLiteral("Viðskiptavinur"));
    g.addColumn(QStringLiteral("contactName"), QStringLiteral("Tengiliður"));
    g.addColumn(QStringLiteral("mobileNo"), QStringLiteral("GSM"));
    g.addColumn(QStringLiteral("phoneNo"), QStringLiteral("Sími"));
    g.addColumn(QStringLiteral("email"), QStringLiteral("Netfang"));
    g.addColumn(QStringLiteral("TotalAmount"), QStringLiteral("Heildarstaða"));
    g.setColumnDisplayFormat(QStringLiteral("TotalAmount"), QLatin1String(kMoney));
    for (const Bucket &b : kBuckets) {
        g.addColumn(QLatin1String(b.column), QString::fromUtf8(b.caption));
        g.setColumnDisplayFormat(QLatin1String(b.column), QLatin1String(kMoney));
    }
}

TF_UnpaidInvoices::~TF_UnpaidInvoices() = default;

void TF_UnpaidInvoices::cxButton1Click()
{
    // "Sækja" is off while rows arrive: a second load would start inside this one.
    ScreenWork work(this, {cxButton1});
    StatusProgress status(Form2->dxRibbonStatusBar1, QStringLiteral("Fetching data..."));
    QProgressBar *progress = status.bar();
    // Emptied first: the pauses then repaint an empty grid, not the last result.
    cxGrid1->clearRows();
    work.yield();

    // Ages are measured from the server's clock, not this workstation's.
    SqlQuery clock(*Form2->LocalDBConnection, QStringLiteral("select NOW()"));
    clock.exec();
    clock.next();
    const QDateTime now = clock.asDateTime(0);

    RowStore rows;
    UnpaidInvoices::fetch(*Form2->LocalDBConnection, rows, now, FetchBlockSize, [&](int rowsSoFar) {
        // The total is unknown, so the maximum stays one block ahead. After 2000 rows with blocks
        // of 1000 it is at least 3000, and it never shrinks.
        progress->setMaximum(qMax(progress->maximum(), rowsSoFar + FetchBlockSize));
        progress->setValue(rowsSoFar);
        work.yield();
    });
    // The grid receives every row only after the fetch has finished.
    cxGrid1->setRows(std::move(rows));
    cxGrid1->bestFit();
}

void TF_UnpaidInvoices::cxButton2Click()
{
    close();
}
