// The working-hours screen "Tímaskráningar" on a year of clock-ins of 200
// employees (about 60,000 records, some night shifts over midnight) on a
// private MariaDB server: "Sækja" for all employees, until the grid shows the
// sheet grouped by employee with its sums. Measured side by side with its
// floor, the MariaDB command-line client reading the same rows
// (`mariadb --quick ... > /dev/null`, over TCP as the program connects).
// Seven runs of each; prints min/median/max and the ratio of the medians.
// Goals: the screen under 1 second and within 3 times the client; the exit
// code is 1 when one is missed.

#include "BenchServer.h"
#include "TestDb.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Dialogs.h"
#include "platform/Db.h"
#include "platform/RowStore.h"
#include "shell/Unit2.h"
#include "sales/SalesForms.h"
#include "sales/UWorkingSheet.h"
#include "sales/U_WorkingHoursList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 7;

// 200 employees; every day of 2025 except one in six per employee; one in
// ten employees works nights (22:00 to about 06:00 the next day).
QString dataSql()
{
    return QStringLiteral(R"(
INSERT INTO solumenn (name, fullnafn) SELECT CONCAT('s', seq), CONCAT('Starfsmaður ', seq, ' Jónsdóttir') FROM seq_1_to_200;
INSERT INTO timaskraningworkinghours VALUES (1,'Sunnudagur','00:00','00:00'),(2,'Mánudagur','08:00','17:00'),
 (3,'Þriðjudagur','08:00','17:00'),(4,'Miðvikudagur','08:00','17:00'),(5,'Fimmtudagur','08:00','17:00'),
 (6,'Föstudagur','08:00','17:00'),(7,'Laugardagur','00:00','00:00');
INSERT INTO timaskraning (salesperson, timi_in, timi_ut, ath)
  SELECT CONCAT('s', e.seq),
         TIMESTAMP('2025-01-01') + INTERVAL (d.seq - 1) DAY
           + INTERVAL IF(e.seq MOD 10 = 0, 22 * 60, 7 * 60 + (e.seq * 7 + d.seq * 13) MOD 120) MINUTE,
         TIMESTAMP('2025-01-01') + INTERVAL (d.seq - 1) DAY
           + INTERVAL IF(e.seq MOD 10 = 0, 22 * 60, 7 * 60 + (e.seq * 7 + d.seq * 13) MOD 120) MINUTE
           + INTERVAL (7 * 60 + (e.seq + d.seq) MOD 180) MINUTE,
         IF((e.seq + d.seq) MOD 40 = 0, 'Vörutalning', '')
  FROM seq_1_to_365 d JOIN seq_1_to_200 e
  WHERE (d.seq + e.seq) MOD 6 <> 0;
)");
}

const char *const ClientSql =
    "select timaskraning.id, timaskraning.salesperson, timaskraning.timi_in, timaskraning.timi_ut,"
    " timaskraning.ath, timaskraning.timi_sum, timaskraning.sentToPortal, solumenn.fullnafn"
    " from timaskraning inner join solumenn on timaskraning.salesperson = solumenn.name"
    " where timaskraning.timi_in >= '2025-01-01 00:00:00' and timaskraning.timi_in < '2026-01-01 00:00:00'"
    " order by timaskraning.timi_in, timaskraning.id";

double clientMs(const QString &database)
{
    return clientQuickMs(database, QString::fromLatin1(ClientSql));
}

struct Stats {
    double min, median, max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerSalesForms();

    BenchServer server;
    if (!server.start())
        return 2;
    Clock::set(QDateTime(QDate(2025, 12, 31), QTime(12, 0)));
    auto shell = TestShell::start(QStringLiteral("Hraðaprófun ehf."));
    std::printf("Filling a year of clock-ins...\n");
    TestDb::runSql(shell->database, dataSql());

    auto screen = std::make_unique<TF_WorkingHoursList>();
    screen->resize(1200, 800);
    screen->show();
    QApplication::processEvents();
    screen->cxDateFrom->setDate(QDate(2025, 1, 1));
    screen->cxDateTo->setDate(QDate(2025, 12, 31));

    // Warm the server's caches once, as a shop's server is warm.
    clientMs(shell->database);
    std::vector<double> client, sheet;
    int rows = 0;
    for (int run = 0; run < Runs; ++run) {
        client.push_back(clientMs(shell->database));
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        QApplication::processEvents(); // the grid painted
        sheet.push_back(t.nsecsElapsed() / 1e6);
        rows = screen->cxGrid1->rowCount();
    }
    const QString total = screen->cxGrid1->footerText(QStringLiteral("TotalWorkHoursInt"));
    {
        QElapsedTimer t;
        t.start();
        {
            SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(ClientSql));
            RowStore raw;
            q.fetchAll(raw);
            std::printf("parts: fetch alone %.1f ms (%d rows)\n", t.nsecsElapsed() / 1e6, raw.rowCount());
        }
        t.restart();
        TWorkingSheet probe;
        probe.Load(*Form2->LocalDBConnection, QDate(2025, 1, 1), QDate(2025, 12, 31));
        const double load = t.nsecsElapsed() / 1e6;
        t.restart();
        screen->cxGrid1->setGroupColumns({});
        t.restart();
        screen->cxGrid1->setRows(probe.rows());
        const double toGrid = t.nsecsElapsed() / 1e6;
        t.restart();
        screen->cxGrid1->setGroupColumns({QStringLiteral("Name")});
        screen->cxGrid1->expandAllGroups();
        const double group = t.nsecsElapsed() / 1e6;
        std::printf("parts: load %.1f ms, to grid %.1f ms, grouping %.1f ms\n", load, toGrid, group);
    }
    screen.reset();
    shell.reset();

    const Stats c = stats(client);
    const Stats s = stats(sheet);
    const double ratio = s.median / c.median;
    std::printf("\nRecords                   %d (%s)\n", rows, qPrintable(total));
    std::printf("                          %8s %8s %8s\n", "min", "median", "max");
    std::printf("mariadb --quick           %8.1f %8.1f %8.1f ms\n", c.min, c.median, c.max);
    std::printf("Sheet computed and shown  %8.1f %8.1f %8.1f ms (goal under 1000)\n", s.min, s.median, s.max);
    std::printf("Ratio of the medians      %8.2f   (goal under 3)\n", ratio);
    const bool ok = rows > 50000 && s.median < 1000.0 && ratio < 3.0;
    std::printf("%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
