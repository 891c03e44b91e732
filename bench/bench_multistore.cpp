// The multi-store item search ("Vöruleit Fjölverslun") over three stores, on
// a private MariaDB server: each store with 100,000 items (each with a retail
// price, every third with a wholesale price too) and a year (2025) of 300,000
// sale lines; and three stores of a tenth of that. Side by side, five times
// each after a warm-up:
//  - the floor: the MariaDB command-line client running the stores' own
//    statement, one client per store, all at once (--quick to /dev/null,
//    over TCP as the program connects);
//  - "Leita" on the screen in a main window, until every store's rows are in
//    the grid, with and without "Skoða sölutölur" (the whole of 2025).
// While the screen searches, a timer that should tick every 5 ms measures the
// event loop's longest pause: how long the window would not answer; for
// comparison, the same for half a second of an idle window after each run
// (what the machine's other work costs the window anyway).
// Prints min/median/max, the ratio of the medians, the time per row at both
// sizes and the server's plan of the statement. Goals (exit code 1 when one
// is missed): the search with sales over the three large stores under 2 s;
// the time per row at full size within 1.5 times that at a tenth; no pause
// of the window of 100 ms or more; every condition and join of the
// statement served by an index.

#include "BenchServer.h"
#include "BenchStats.h"
#include "TestDb.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/StoreItemSearch.h"
#include "catalog/U_ItemSearchMultiLocation.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QEventLoop>
#include <functional>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int Runs = 5;
constexpr int Stores = 3;

struct Size {
    const char *label;
    int items;
    int lines;
    QStringList databases;
    QList<int> entries; // in the server list
};

// One store's items, prices and a year of sale lines. Stores differ in their
// stock and in which items sold when.
QString storeSql(int store, int items, int lines)
{
    return QStringLiteral(
               "INSERT INTO items (id, name, qty, birgi, EAN)"
               " SELECT CAST(100000 + seq AS CHAR), CONCAT('Vara nr. ', seq), (seq * %1) MOD 50,"
               "  LPAD(seq MOD 60, 10, '0'), CONCAT('569', LPAD(seq, 10, '0')) FROM seq_1_to_%2;"
               "INSERT INTO salesprice (itemId, salesCode, unitPrice)"
               " SELECT CAST(100000 + seq AS CHAR), 'SMASALA', 100 + (seq * 7) MOD 9000 FROM seq_1_to_%2;"
               "INSERT INTO salesprice (itemId, salesCode, unitPrice)"
               " SELECT CAST(100000 + seq AS CHAR), 'HEILDSALA', 80 + (seq * 7) MOD 9000 FROM seq_1_to_%2 WHERE seq MOD 3 = 0;"
               "INSERT INTO kvittanir_items (date, kvitt_id, vorunr, voruheiti, verd, magn, samtals)"
               " SELECT TIMESTAMP('2025-01-01') + INTERVAL FLOOR(seq * 31536000 / %3) SECOND, seq DIV 3,"
               "  CAST(100000 + 1 + (seq * %4) MOD %2 AS CHAR), 'Vara', 500, 1 + seq MOD 4, 500 FROM seq_1_to_%3;"
               "ANALYZE TABLE items, salesprice, kvittanir_items;")
        .arg(store + 3)
        .arg(items)
        .arg(lines)
        .arg(7919 + 2 * store);
}

QString entryXml(const QString &name, const QString &database)
{
    return QStringLiteral("<Connections><Name>%1</Name><IP>%2</IP><Username>%3</Username><Password>%4</Password>"
                          "<PORT>%5</PORT><database>%6</database></Connections>")
        .arg(name, TestDb::host(), TestDb::user(), TPortalClientSetting::EnDeCrypt(TestDb::password()).toHtmlEscaped())
        .arg(TestDb::port())
        .arg(database);
}

// The stores' statement with the search's values written in, for the client.
QString statementFor(bool sales, const QString &pattern)
{
    return StoreItemSearch::statement(sales)
        .replace(QLatin1String(":ids"), QLatin1Char('\'') + pattern + QLatin1Char('\''))
        .replace(QLatin1String(":dateFrom"), QLatin1String("'2025-01-01 00:00:00'"))
        .replace(QLatin1String(":dateTo"), QLatin1String("'2026-01-01 00:00:00'"));
}

/// Runs the event loop until `done` says so, noting its longest pause: a
/// timer that should tick every 5 ms marks each turn.
qint64 longestPauseWhile(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return std::max(longest, clock.elapsed() - last);
}

/// "Leita" with the stores ticked, until the last store's rows are in the
/// grid and painted; notes the event loop's longest pause meanwhile.
double searchMs(TF_ItemSearchMultiLocation &s, const QList<int> &stores, bool sales, Timings &pauses, int *rows)
{
    for (int i = 0; i < s.cxCheckListBox1->count(); ++i)
        s.cxCheckListBox1->item(i)->setCheckState(stores.contains(i) ? Qt::Checked : Qt::Unchecked);
    s.cxTextEdit1->setText(QStringLiteral("%"));
    s.cxCheckBox1->setChecked(sales);
    s.cxDateEdit1->setDate(QDate(2025, 1, 1));
    s.cxDateEdit2->setDate(QDate(2025, 12, 31));

    QElapsedTimer clock;
    clock.start();
    bool clicked = false;
    QTimer::singleShot(0, &s, [&] {
        QTest::mouseClick(s.cxButton2, Qt::LeftButton);
        clicked = true;
    });
    pauses.add(double(longestPauseWhile([&] { return clicked && !s.searching(); })));
    QCoreApplication::processEvents(); // the grid paints
    *rows = s.cxGrid1->rowCount();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerCatalogForms();
    BenchServer server;
    if (!server.start())
        return 2;

    Size full{"full size", 100000, 300000, {}, {}};
    Size tenth{"a tenth", 10000, 30000, {}, {}};
    QString entries;
    int entry = 1; // entry 0 is the settings file's own server
    for (Size *size : {&full, &tenth}) {
        std::printf("Filling %d stores of %d items and %d sale lines...\n", Stores, size->items, size->lines);
        for (int n = 0; n < Stores; ++n) {
            const QString name = QStringLiteral("Verslun %1 (%2)").arg(n + 1).arg(QString::fromUtf8(size->label));
            const QString database = QStringLiteral("m") + TestDb::createCompany(name);
            TestDb::runSql(database, storeSql(n, size->items, size->lines));
            size->databases << database;
            size->entries << entry++;
            entries += entryXml(name, database);
        }
    }
    QTemporaryDir listFolder;
    const QString list = listFolder.filePath(QStringLiteral("servers.xml"));
    QFile xml(list);
    if (!xml.open(QIODevice::WriteOnly))
        return 2;
    xml.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Servers>%1</Servers>").arg(entries).toUtf8());
    xml.close();
    auto shell = TestShell::start(QStringLiteral("Höfuðstöðvar ehf."), {{"General/DBServerFile", list}});
    TestShell::showSignedIn(*shell);
    auto *screen = TestShell::openFromMenu<TF_ItemSearchMultiLocation>(*shell, &TForm2::ProcessMultiSearchItems);
    if (!screen) {
        std::fprintf(stderr, "The search screen did not open\n");
        return 2;
    }

    bool ok = true;
    std::printf("\nThe plan of a store's statement with sales, all items and a prefix:\n");
    {
        auto connection = TestDb::connect(full.databases.first());
        for (const QString &pattern : {QStringLiteral("%"), QStringLiteral("1234%")})
            if (!printPlan(handleOf(*connection), statementFor(true, pattern).toUtf8())) {
                std::printf("  (goal missed: a condition or join no index serves)\n");
                ok = false;
            }
    }

    double perRow[2] = {0, 0};
    Timings searchPauses, idlePauses;
    for (bool sales : {true, false}) {
        for (Size *size : {&full, &tenth}) {
            Timings ours, floor;
            int rows = 0;
            const QString sql = statementFor(sales, QStringLiteral("%"));
            // As sideBySide, with the window's pauses when idle noted between runs.
            const auto idlePause = [&] {
                QElapsedTimer idle;
                idle.start();
                idlePauses.add(double(longestPauseWhile([&] { return idle.elapsed() >= 500; })));
            };
            searchMs(*screen, size->entries, sales, searchPauses, &rows);
            clientQuickMs(size->databases, sql);
            for (int run = 0; run < Runs; ++run) {
                ours.add(searchMs(*screen, size->entries, sales, searchPauses, &rows));
                floor.add(clientQuickMs(size->databases, sql));
                idlePause();
            }
            const QByteArray what = QStringLiteral("\"Leita\"%1 over %2 stores, %3: %4 rows in the grid")
                                        .arg(sales ? QStringLiteral(" with sales of 2025") : QString())
                                        .arg(Stores)
                                        .arg(QString::fromUtf8(size->label))
                                        .arg(rows)
                                        .toUtf8();
            report(what.constData(), ours, "client", floor);
            if (rows != Stores * size->items) {
                std::printf("  (the grid should hold %d rows)\n", Stores * size->items);
                ok = false;
            }
            if (sales)
                perRow[size == &full ? 0 : 1] = ours.median() / rows * 1000.0;
            if (sales && size == &full && ours.median() >= 2000) {
                std::printf("  (goal missed: under 2000 ms)\n");
                ok = false;
            }
        }
    }

    const double growth = perRow[0] / perRow[1];
    std::printf("\nTime per 1,000 rows with sales: %.2f ms at a tenth, %.2f ms at full size: %.2f (goal at most 1.5)\n",
                perRow[1], perRow[0], growth);
    ok = ok && growth <= 1.5;
    std::printf("Longest pause of the window while searching: min %.0f  median %.0f  max %.0f ms (goal under 100)\n",
                searchPauses.min(), searchPauses.median(), searchPauses.max());
    std::printf("  and while idle, half a second after each search: min %.0f  median %.0f  max %.0f ms\n",
                idlePauses.min(), idlePauses.median(), idlePauses.max());
    ok = ok && searchPauses.max() < 100;

    shell.reset();
    std::printf("%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
