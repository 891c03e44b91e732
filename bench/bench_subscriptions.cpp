// The service-agreement list "Þjónustusamningar" on a large company: 100,000
// agreements (three lines each; every fourth with its notice dates, every
// hundredth with a second dates row; every tenth ended) among three times as
// many work orders (two lines each) in the same table, and 20,000
// customers, on a private MariaDB server. A first argument gives another
// count of agreements.
//
// Measures, side by side in one run, after a warm-up:
//  - the list being read again as the screen does after a dialog (its one
//    statement streamed into the grid's store, the columns fitted, painted);
//  - the floor: the same statement's rows fetched raw on the screen's own
//    connection (Connector/C mysql_use_result, rows thrown away).
// first at a tenth of the agreements, then at all of them. Prints
// min/median/max, the ratio of the medians and the time per row at both
// sizes, and the server's plan of the statement.
// Goals: within 1.2 times the floor at both sizes; the time per row at all
// agreements within 1.5 times that at a tenth; no table of the plan read
// whole (every access by a key or a range). The exit code is 1 when a goal
// is missed.

#include "BenchServer.h"
#include "BenchStats.h"
#include "TestDb.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/RowStore.h"
#include "sales/SalesForms.h"
#include "sales/U_Subscriptions.h"

#include <cstdio>

namespace {

constexpr int Runs = 5;

// Agreements lo..hi (document ids 4n-3) and three work orders each (ids 4n-2
// to 4n), written in the order of their ids with the lines of each document
// one after the other, as the tills write them.
QString dataSql(int lo, int hi)
{
    return QStringLiteral(R"(
INSERT IGNORE INTO customers (id, name, ssn, discount)
  SELECT LPAD(1 + seq DIV 5, 10, '0'), CONCAT('Viðskiptavinur ', 1 + seq DIV 5, ' ehf.'), LPAD(seq * 7, 10, '0'),
         IF(seq MOD 3 = 0, ' 10 ', '0')
  FROM seq_%1_to_%2;
INSERT INTO temp_kvittanir (id, name, date, customer, salesperson, sum, vsk, to_date, nafn, tegund, stada, annad)
  SELECT 4 * s.seq - 4 + k.seq, CONCAT('Viðskiptavinur ', 1 + s.seq DIV 5, ' ehf.'),
         TIMESTAMP'2016-01-01 09:00:00' + INTERVAL s.seq * 37 MINUTE + INTERVAL k.seq * 7 MINUTE,
         LPAD(1 + s.seq DIV 5, 10, '0'), 'Anna', 0, 0, NULL, CONCAT('Viðskiptavinur ', 1 + s.seq DIV 5, ' ehf.'),
         IF(k.seq = 1, 'P', 'W'), k.seq = 1 AND s.seq MOD 10 = 0,
         IF(k.seq = 1, CONCAT('Þjónustusamningur nr. ', s.seq), CONCAT('Viðgerð ', s.seq, '-', k.seq))
  FROM seq_%1_to_%2 s JOIN seq_1_to_4 k ORDER BY s.seq, k.seq;
INSERT INTO temp_kvittanir_items (kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur)
  SELECT 4 * s.seq - 4 + k.seq, IF(k.seq = 1, CONCAT('S', l.seq), '1000'),
         IF(k.seq = 1, ELT(l.seq, 'Áskrift', 'Afritun', 'Vöktun'), 'Útseld Vinna'),
         IF(k.seq = 1, 4990 * l.seq, 21210), 0, IF(k.seq = 1, 1 + s.seq MOD 3, l.seq),
         IF(k.seq = 1, 4990 * l.seq * (1 + s.seq MOD 3), 21210 * l.seq), 1
  FROM seq_%1_to_%2 s JOIN seq_1_to_4 k JOIN seq_1_to_3 l
  WHERE k.seq = 1 OR l.seq <= 2 ORDER BY s.seq, k.seq, l.seq;
INSERT INTO temp_kvittanir_options (kvitt_name, optionDate1, optionDate2)
  SELECT 4 * seq - 3, DATE'2024-01-01' + INTERVAL seq MOD 700 DAY, DATE'2024-06-01' + INTERVAL seq MOD 700 DAY
  FROM seq_%1_to_%2 WHERE seq MOD 4 = 0;
INSERT INTO temp_kvittanir_options (kvitt_name, optionDate1, optionDate2)
  SELECT 4 * seq - 3, DATE'2025-01-01' + INTERVAL seq MOD 300 DAY, DATE'2025-06-01' + INTERVAL seq MOD 300 DAY
  FROM seq_%1_to_%2 WHERE seq MOD 100 = 0;
ANALYZE TABLE customers, temp_kvittanir, temp_kvittanir_items, temp_kvittanir_options;
)")
        .arg(lo)
        .arg(hi);
}

struct Size {
    int agreements = 0;
    Timings ours, floor;
    double perRowUs() const { return ours.median() * 1000.0 / agreements; }
    double rawPerRowUs() const { return floor.median() * 1000.0 / agreements; }
};

/// The server's plan of `sql`, one line per table; `wholeTable` tells
/// whether any table is read whole.
QStringList plan(DbConnection &db, const QString &sql, bool *wholeTable)
{
    SqlQuery q(db, QStringLiteral("EXPLAIN ") + sql);
    q.exec();
    QStringList lines;
    *wholeTable = false;
    while (q.next()) {
        const QString type = q.asString(QStringLiteral("type"));
        lines << QStringLiteral("  %1 %2: %3, key %4, rows %5 %6")
                     .arg(q.asString(QStringLiteral("select_type")), q.asString(QStringLiteral("table")), type,
                          q.asString(QStringLiteral("key")).isEmpty() ? QStringLiteral("-") : q.asString(QStringLiteral("key")),
                          q.asString(QStringLiteral("rows")), q.asString(QStringLiteral("Extra")));
        if (type.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0
            || type.compare(QLatin1String("index"), Qt::CaseInsensitive) == 0)
            *wholeTable = true;
    }
    return lines;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerSalesForms();

    const int full = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 100000;
    if (full < 100) {
        std::fprintf(stderr, "Give at least 100 agreements\n");
        return 2;
    }
    const int tenth = full / 10;

    BenchServer server;
    if (!server.start())
        return 2;
    auto shell = TestShell::start(QStringLiteral("Þjónustan ehf."));
    DbConnection &db = *Form2->LocalDBConnection;
    MYSQL *raw = handleOf(db);
    if (!raw)
        return 2;
    const QString sql = Subscriptions::listSql();
    const QByteArray rawSql = sql.toUtf8();

    bool ok = true;
    Size sizes[2];
    int filled = 0;
    for (Size &size : sizes) {
        size.agreements = &size == &sizes[0] ? tenth : full;
        std::printf("Filling %d agreements, %d work orders...\n", size.agreements, 3 * size.agreements);
        std::fflush(stdout);
        const double fillMs = timeMs([&] { TestDb::runSql(shell->database, dataSql(filled + 1, size.agreements)); });
        filled = size.agreements;
        std::printf("  filled in %.1f s\n", fillMs / 1000);

        TF_Subscriptions screen;
        screen.resize(1300, 750);
        screen.show(); // the first showing reads the list
        app.processEvents();
        long long rows = 0;
        sideBySide(
            Runs,
            [&] {
                screen.initGridtimeregisterfastworktextGrid(); // as after "Breyta" or "Skrá uppsögn"
                app.processEvents();                           // and painted
            },
            [&] { rows = rawFetch(raw, rawSql); }, size.ours, size.floor);
        if (screen.RegisteredTimesGrid->rowCount() != size.agreements || rows != size.agreements) {
            std::fprintf(stderr, "The list holds %d rows, the raw fetch %lld, for %d agreements\n",
                         screen.RegisteredTimesGrid->rowCount(), rows, size.agreements);
            return 2;
        }
        const QString what = QStringLiteral("\"Þjónustusamningar\", %1 agreements").arg(size.agreements);
        const double ratio = report(what.toUtf8().constData(), size.ours, "raw", size.floor);
        // Where the screen's time goes: the statement streamed into a store,
        // then the store given to the grid (columns fitted, painted).
        RowStore store;
        const double fetchMs = timeMs([&] {
            SqlQuery q(db, sql);
            q.fetchAll(store);
        });
        const double gridMs = timeMs([&] {
            screen.RegisteredTimesGrid->setRows(std::move(store));
            screen.RegisteredTimesGrid->bestFit();
            app.processEvents();
        });
        std::printf("  parts: fetch into the store %.1f ms, to the grid %.1f ms\n", fetchMs, gridMs);
        std::printf("  per agreement %.2f µs (goal: within 1.2 times the raw fetch)\n\n", size.perRowUs());
        ok = ratio <= 1.2 && ok;
    }

    bool whole = false;
    const QStringList lines = plan(db, sql, &whole);
    std::printf("Plan of the list's statement:\n%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
    std::printf("%s\n\n", whole ? "A table is read whole (goal: every access by a key or a range)"
                                : "Every table read by a key or a range.");
    ok = !whole && ok;

    const double growth = sizes[1].perRowUs() / sizes[0].perRowUs();
    std::printf("Time per agreement: %.2f µs at %d, %.2f µs at %d: %.2f (goal at most 1.5)\n", sizes[0].perRowUs(),
                sizes[0].agreements, sizes[1].perRowUs(), sizes[1].agreements, growth);
    std::printf("  of the raw fetch alone: %.2f µs, %.2f µs: %.2f\n", sizes[0].rawPerRowUs(), sizes[1].rawPerRowUs(),
                sizes[1].rawPerRowUs() / sizes[0].rawPerRowUs());
    ok = growth <= 1.5 && ok;

    shell.reset();
    std::printf("\n%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
