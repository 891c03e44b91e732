// Aged receivables ("Aldursgreining krafna") of a large shop on a private
// MariaDB server: customers on credit (and a tenth as many cash customers,
// whom the list leaves out), each with ten entries in the accounting journal
// over the last three years. "Sækja" is timed until the grid holds every
// credit customer, side by side in the same run with its floor: the
// statements the screen sends ("select NOW()", then the balances with that
// moment written in, as the screen streams them) fetched raw over the same
// connection (Connector/C mysql_use_result, rows thrown away).
// It runs on a tenth of the customers first, then on all of them (100,000 on
// credit by default; a first argument gives another count). The statement's
// plan is printed: each table must be read through an index (the journal
// through its customer index, which covers the amounts).
// Goals: within 1.2 times the floor at both sizes, and the time per row at
// all customers within 1.5 times that at a tenth. Every timing is taken five
// times after a warm-up (min, median, max; the ratio is of the medians). The
// exit code is 1 when a goal is missed.

#include "BenchServer.h"
#include "BenchStats.h"
#include "TestDb.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/RowStore.h"
#include "sales/I_UnpaidInvoices.h"
#include "sales/SalesForms.h"

#include <cstdio>

namespace {

constexpr int Runs = 5;

// Customers `first` to `last` (ids as ten digits), every eleventh a cash
// customer; ten journal entries each, debits and credits, spread over the
// 1,095 days before now.
QString customersSql(int first, int last)
{
    return QStringLiteral(R"(
INSERT INTO customers (id, name, contactName, mobileNo, phoneNo, email, allowCredit)
  SELECT LPAD(seq, 10, '0'), CONCAT('Viðskiptavinur ', seq, ' ehf.'), CONCAT('Tengiliður ', seq),
         CONCAT('8', LPAD(seq MOD 1000000, 6, '0')), CONCAT('5', LPAD(seq MOD 1000000, 6, '0')),
         CONCAT('reikningar', seq, '@example.is'), seq MOD 11 <> 0
  FROM seq_%1_to_%2;
INSERT INTO accountingjournal (CustomerID, Amount, date)
  SELECT LPAD(c.seq, 10, '0'), IF(e.seq MOD 3 = 0, -1.0, 1.0) * (1000 + (c.seq * e.seq) MOD 50000),
         NOW() - INTERVAL ((c.seq * 7 + e.seq * 109) MOD 1095) DAY - INTERVAL (c.seq MOD 86400) SECOND
  FROM seq_%1_to_%2 c JOIN seq_1_to_10 e;
ANALYZE TABLE customers, accountingjournal;
)")
        .arg(first)
        .arg(last);
}

// The statement as the screen streams it: its moment written in as a literal.
QByteArray statementAt(const QDateTime &now)
{
    QString sql = UnpaidInvoices::sql();
    sql.replace(QStringLiteral(":now"),
                QStringLiteral("TIMESTAMP'%1'").arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
    return sql.toUtf8();
}

// Prints the plan; false unless both tables are read through an index: the
// journal by its customer (covering the amounts), the customers by their
// credit flag or, when nearly all are on credit, in the order of their key.
bool planUsesTheIndexes(DbConnection &db, const QByteArray &statement)
{
    SqlQuery explain(db, QStringLiteral("EXPLAIN ") + QString::fromUtf8(statement));
    explain.exec();
    bool journalByIndex = false, customersByIndex = false;
    std::printf("Plan:\n");
    while (explain.next()) {
        const QString table = explain.asString(QStringLiteral("table"));
        const QString type = explain.asString(QStringLiteral("type"));
        const QString key = explain.asString(QStringLiteral("key"));
        const QString extra = explain.asString(QStringLiteral("Extra"));
        std::printf("  %-18s %-7s %-30s rows %-8s %s\n", qPrintable(table), qPrintable(type), qPrintable(key),
                    qPrintable(explain.asString(QStringLiteral("rows"))), qPrintable(extra));
        if (table.compare(QLatin1String("Accountingjournal"), Qt::CaseInsensitive) == 0)
            journalByIndex = type == QLatin1String("ref") && extra.contains(QLatin1String("Using index"));
        else if (table.compare(QLatin1String("customers"), Qt::CaseInsensitive) == 0)
            customersByIndex = !key.isEmpty();
    }
    return journalByIndex && customersByIndex;
}

struct Size {
    const char *name;
    int creditCustomers;
    Timings ours, floor;
};

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerSalesForms();

    const int full = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 100000;
    if (full < 10 || full % 10 != 0) {
        std::fprintf(stderr, "The count of credit customers must be a multiple of 10\n");
        return 2;
    }
    BenchServer server;
    if (!server.start())
        return 2;
    auto shell = TestShell::start(QStringLiteral("Kröfur ehf."));
    DbConnection &db = *Form2->LocalDBConnection;
    MYSQL *raw = handleOf(db);
    if (!raw)
        return 2;

    TF_UnpaidInvoices screen;
    screen.resize(1300, 750);
    screen.show();
    app.processEvents();

    // Every eleventh customer pays cash: 11 customers give 10 on credit.
    Size sizes[] = {{"a tenth", full / 10, {}, {}}, {"all", full, {}, {}}};
    int filled = 0;
    bool ok = true;
    for (Size &size : sizes) {
        const int last = size.creditCustomers / 10 * 11;
        std::printf("\nFilling customers %d to %d (%d on credit, %d journal entries)...\n", filled + 1, last,
                    size.creditCustomers, last * 10);
        std::fflush(stdout);
        const double fillMs = timeMs([&] { TestDb::runSql(shell->database, customersSql(filled + 1, last)); });
        std::printf("  filled in %.1f s\n", fillMs / 1000);
        filled = last;

        SqlQuery clock(db, QStringLiteral("select NOW()"));
        clock.exec();
        clock.next();
        const QByteArray statement = statementAt(clock.asDateTime(0));
        if (!planUsesTheIndexes(db, statement)) {
            std::printf("  a table is not read through the index it needs\n");
            ok = false;
        }
        long long rows = 0;
        sideBySide(
            Runs, [&] { screen.cxButton1Click(); },
            [&] {
                rawFetch(raw, "select NOW()");
                rows = rawFetch(raw, statement);
            },
            size.ours, size.floor);
        if (screen.cxGrid1->rowCount() != size.creditCustomers || rows != size.creditCustomers) {
            std::fprintf(stderr, "The grid holds %d rows, the raw fetch %lld, of %d customers on credit\n",
                         screen.cxGrid1->rowCount(), rows, size.creditCustomers);
            return 2;
        }
        // Where the screen's time goes: the rows streamed alone, then given
        // to the grid with its columns fitted.
        Timings fetchAlone, toGrid;
        for (int i = 0; i < Runs; ++i) {
            RowStore store;
            fetchAlone.add(timeMs([&] { UnpaidInvoices::fetch(db, store, clock.asDateTime(0)); }));
            toGrid.add(timeMs([&] {
                screen.cxGrid1->setRows(std::move(store));
                screen.cxGrid1->bestFit();
            }));
        }
        std::printf("parts (medians): rows streamed alone %.1f ms, to the grid with its columns fitted %.1f ms\n",
                    fetchAlone.median(), toGrid.median());
        const QString title = QStringLiteral("\"Aldursgreining krafna\", %1: %2 customers on credit")
                                  .arg(QString::fromLatin1(size.name))
                                  .arg(size.creditCustomers);
        ok = report(qPrintable(title), size.ours, "raw", size.floor) <= 1.2 && ok;
    }

    const double perRowTenth = sizes[0].ours.median() / sizes[0].creditCustomers;
    const double perRowAll = sizes[1].ours.median() / sizes[1].creditCustomers;
    const double growth = perRowAll / perRowTenth;
    std::printf("\nTime per 1,000 rows: %.1f ms at a tenth, %.1f ms at all: %.2f (goal at most 1.5)\n",
                perRowTenth * 1000, perRowAll * 1000, growth);
    ok = growth <= 1.5 && ok;

    shell.reset();
    std::printf("\n%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
