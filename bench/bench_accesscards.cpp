// The check-in list "Aðgangskerfi - Innskráningar" of a busy pool chain on a
// private MariaDB server: 12 locations, a check-in every minute or so, 100,000
// of them within the dates asked (70 days) among 200,000 in the table, and
// first a tenth (10,000 of them in 7 days among 20,000; the same rows, filled
// in two steps). Measures, side by side, five times each (after one
// warm-up):
//  - "Sækja" until the grid holds every check-in, its columns fitted,
//    against the raw fetch of the statement the screen sends over the same
//    server (Connector/C mysql_use_result, rows thrown away): within 1.2
//    times at all rows;
//  - the time per check-in at all rows against that at a tenth: at most 1.5
//    times.
// For comparison it also times the same statement with its two times bound
// as text, read through Qt. It prints min/median/max, the ratio of the
// medians and the server's plans of the statement: the week the screen first
// shows must be read through the index on `when`. The exit code is 1 when a
// goal is missed.

#include "BenchServer.h"
#include "BenchStats.h"
#include "TestDb.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/LayoutClasses.h"
#include "platform/Program.h"
#include "platform/RowStore.h"
#include "sales/SalesForms.h"
#include "sales/U_AccessCard_Access.h"
#include "shell/Unit2.h"

#include <QTimeEdit>
#include <cstdio>

namespace {

constexpr int Runs = 5;
constexpr int CheckIns = 100000; // within the dates asked

// Check-ins 1 to `last` counted back from 1 March 2026, 60.48 s apart (1,428
// a day): the first 100,000 fall within the 70 days before it.
QString dataSql(int first, int last)
{
    return QStringLiteral(
               "INSERT INTO accesslog (StoreID, ItemName, soldStoreID, `when`, Granted, AccessCardId)"
               " SELECT 1 + seq MOD 12, ELT(1 + seq MOD 4, '10 miða kort', 'Árskort', 'Mánaðarkort', 'Gestakort'),"
               "  1 + seq MOD 7, TIMESTAMP'2026-03-01 00:00:00' - INTERVAL (seq * 6048 DIV 100) SECOND,"
               "  seq MOD 20 <> 0, LPAD(seq MOD 5000, 6, '0')"
               " FROM seq_%1_to_%2;"
               "ANALYZE TABLE accesslog, storenames;")
        .arg(first)
        .arg(last);
}

const char *const LocationsSql =
    "INSERT INTO storenames (storeid, storename) SELECT seq, CONCAT(ELT(1 + seq MOD 4, 'Laugardalslaug', "
    "'Vesturbæjarlaug', 'Sundhöllin', 'Árbæjarlaug'), ' ', seq) FROM seq_1_to_12;";

// The statement the screen sends for "Frá" `from` to "Til" 28 February 2026,
// the whole day: its dates and times written in.
QByteArray checkInsSql(const QDate &from)
{
    return QStringLiteral("select storenames.storename, accesslog.ItemName, accesslog.soldStoreID, accesslog.`when`, "
                          "TIME(accesslog.`when`) as whentime, accesslog.Granted as magn, accesslog.AccessCardId "
                          "from accesslog inner join storenames on accesslog.StoreID = storenames.storeid "
                          "where accesslog.`when` >= TIMESTAMP'%1 00:00:00.000' "
                          "and accesslog.`when` < TIMESTAMP'2026-03-01 00:00:00.000' "
                          "and TIME(accesslog.`when`) between TIME'00:00:00.000' and TIME'23:59:59.000' "
                          "order by accesslog.`when` desc")
        .arg(from.toString(Qt::ISODate))
        .toUtf8();
}

// The same statement bound as the screen did before, the times as text, and
// read as it was then: run first, so the driver reads it, a value per cell.
// (Text parameters alone would stream now.)
void readWithTimesAsText(const QDate &from)
{
    SqlQuery q(*Form2->portalDBConnection,
               QStringLiteral("select storenames.storename, accesslog.ItemName, accesslog.soldStoreID, accesslog.`when`, "
                              "TIME(accesslog.`when`) as whentime, accesslog.Granted as magn, accesslog.AccessCardId "
                              "from accesslog inner join storenames on accesslog.StoreID = storenames.storeid "
                              "where accesslog.`when` >= :datefrom and accesslog.`when` < :dateto "
                              "and TIME(accesslog.`when`) between :timefrom and :timeto "
                              "order by accesslog.`when` desc"));
    q.bind(QStringLiteral("datefrom"), QDateTime(from, QTime(0, 0)))
        .bind(QStringLiteral("dateto"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)))
        .bind(QStringLiteral("timefrom"), QStringLiteral("00:00:00"))
        .bind(QStringLiteral("timeto"), QStringLiteral("23:59:59"));
    q.exec();
    RowStore rows;
    q.fetchAll(rows);
}

struct Measured {
    Timings ours, floor;
    bool ok = false;
};

Measured measure(int checkIns, bool withText)
{
    Measured m;
    MYSQL *raw = handleOf(*Form2->portalDBConnection);
    if (!raw) {
        std::fprintf(stderr, "No client library handle\n");
        return m;
    }
    const QDate from = QDate(2026, 3, 1).addDays(-checkIns * 7 / 10000);
    const QByteArray sql = checkInsSql(from);
    std::printf("\n%d check-ins from %s to 28.02.2026\n", checkIns, qPrintable(from.toString(QStringLiteral("dd.MM.yyyy"))));
    printPlan(raw, sql); // a range of much of the table may be read whole
    TF_AccessCard_Access screen;
    screen.resize(1300, 750);
    screen.show();
    QApplication::processEvents();
    screen.cxDateFrom->setDate(from);
    screen.cxDateTo->setDate(QDate(2026, 2, 28));
    long long fetched = 0;
    sideBySide(
        Runs, [&] { screen.cxButton1Click(); }, [&] { fetched = rawFetch(raw, sql); }, m.ours, m.floor);
    if (screen.cxGrid1->rowCount() != checkIns || fetched != checkIns) {
        std::fprintf(stderr, "The grid holds %d check-ins, the raw fetch %lld, not %d\n", screen.cxGrid1->rowCount(),
                     fetched, checkIns);
        return m;
    }
    const double ratio = report(checkIns == CheckIns ? "\"Sækja\" (goal: within 1.2)" : "\"Sækja\"", m.ours, "raw", m.floor);
    if (withText) {
        Timings text;
        readWithTimesAsText(from);
        for (int i = 0; i < 3; ++i)
            text.add(timeMs([&] { readWithTimesAsText(from); }));
        std::printf("  for comparison, the times bound as text, read through Qt: min %.1f  median %.1f  max %.1f ms\n",
                    text.min(), text.median(), text.max());
    }
    // At a tenth the fitting of the columns weighs more than the rows.
    m.ok = checkIns < CheckIns || ratio <= 1.2;
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerSalesForms();

    BenchServer server;
    if (!server.start())
        return 2;
    const QString portal = TestDb::createDatabase(QStringLiteral("portal"));
    TestDb::runSqlFile(portal, TestDb::sourceDir() + QStringLiteral("/db/portal.sql"));
    TestDb::runSql(portal, QString::fromUtf8(LocationsSql));
    auto shell = TestShell::start(QStringLiteral("Sundlaugar ehf."),
                                  {{"General/ConnectToPortalDB", "1"},
                                   {"PortalServerConnection/Servername", TestDb::host()},
                                   {"PortalServerConnection/Portnumber", QString::number(TestDb::port())},
                                   {"PortalServerConnection/Username", TestDb::user()},
                                   {"PortalServerConnection/Password", TestDb::password()},
                                   {"PortalServerConnection/Database", portal}});
    if (!Form2->portalDBConnection || !Form2->portalDBConnection->Connected()) {
        std::fprintf(stderr, "No portal connection\n");
        return 2;
    }

    std::printf("Filling 20,000 check-ins...\n");
    TestDb::runSql(portal, dataSql(1, 2 * CheckIns / 10));
    const Measured tenth = measure(CheckIns / 10, false);
    std::printf("\nFilling 180,000 more...\n");
    std::fflush(stdout);
    TestDb::runSql(portal, dataSql(2 * CheckIns / 10 + 1, 2 * CheckIns));
    const Measured all = measure(CheckIns, true);
    if (tenth.ours.ms.empty() || all.ours.ms.empty())
        return 2;
    std::printf("\nThe plan of the screen's first week (22.02.2026 to 28.02.2026) among the 200,000:\n");
    const bool indexed = printPlan(handleOf(*Form2->portalDBConnection), checkInsSql(QDate(2026, 2, 22)));

    const double growth = (all.ours.median() / CheckIns) / (tenth.ours.median() / (CheckIns / 10));
    std::printf("\nTime per 1,000 check-ins  %.2f ms at a tenth, %.2f ms at all: %.2f (goal at most 1.5)\n",
                tenth.ours.median() / (CheckIns / 10) * 1000, all.ours.median() / CheckIns * 1000, growth);
    const bool ok = tenth.ok && all.ok && growth <= 1.5 && indexed;
    shell.reset();
    std::printf("%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
