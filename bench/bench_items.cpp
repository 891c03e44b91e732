// The item register on a large shop: 1,000,000 items with vendors and
// categories on a private MariaDB server. Measures, in one run:
//  - the MariaDB command-line client fetching the register's rows with
//    --quick to /dev/null (over TCP, as the program connects): the floor;
//  - opening the register until its grid holds every row (count query,
//    block fetch, look-ups, best fit), with LimitDataRows at 100,000 and at
//    1,000,000, to see that the time per row stays the same;
//  - the program's peak memory (VmHWM) against the text of the cells;
//  - filter-row filters over the 1,000,000 rows.
// Every timing is taken three (opening) or five (filters) times; min, median
// and max are printed. Goals: peak memory at most 1.5 times the cells'
// text, every filter under 150 ms, the time per row at a million within 1.5
// times that at 100,000. The exit code is 1 when a goal is missed.

#include "BenchServer.h"
#include "BenchStats.h"
#include "TestDb.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/U_Admin_Items.h"
#include "shell/u_PortalIniFile.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/GridLayoutStore.h"
#include "platform/RowStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The number of items; a first argument gives another (for profiling).
int Items = 1000000;
constexpr int Runs = 3;
constexpr int FilterRuns = 5;

QString dataSql()
{
    return QStringLiteral(R"(
INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra þrep',11),(3,'Undanþegið',0);
INSERT INTO birgi (id, company, kennitala, simi, Gjaldmidill)
  SELECT LPAD(seq, 10, '0'), CONCAT('Birgir ', seq, ' ehf.'), LPAD(seq * 7919, 10, '0'), CONCAT('5', LPAD(seq, 6, '0')), 'ISK'
  FROM seq_1_to_60;
INSERT INTO voruflokkar (nr, heiti, yfirflokkur) SELECT CHAR(97 + seq), CONCAT('Yfirflokkur ', seq), 'a' FROM seq_1_to_12;
INSERT INTO voruflokkar (nr, heiti, yfirflokkur)
  SELECT CONCAT(CHAR(97 + 1 + (seq - 1) DIV 8), CHAR(97 + (seq - 1) MOD 8), 'aa'), CONCAT('Vöruflokkur ', seq),
         CHAR(97 + 1 + (seq - 1) DIV 8)
  FROM seq_1_to_88;
INSERT INTO items (id, name, birgi, birgi_vorunr, birgi_voruheiti, e_Innkost, E_Gjaldmidill, cost, cost2, inncost,
                   cost_vsk, cost2_vsk, inncost_vsk, EAN, discount, discount_locked, qty, qty_status, qty_order,
                   placement, voruflokkur1, VSK, isPackage, Ovirk, Description, AskForPrice, netPrice, isNetItem,
                   GetQtyFromScale, modified)
  SELECT LPAD(seq, 7, '0'),
         CONCAT(ELT(1 + seq MOD 8, 'Kaffi', 'Mjólk', 'Skyr', 'Brauð', 'Ostur', 'Þvottaefni', 'Ávaxtasafi', 'Súkkulaði'),
                ' ', seq MOD 997, ' g nr. ', seq),
         LPAD(1 + seq MOD 60, 10, '0'), CONCAT('B-', seq), CONCAT('Vara birgis ', seq),
         (seq MOD 4999) * 0.9, 'ISK', (seq MOD 4999) / 1.24, (seq MOD 4999) * 0.85 / 1.24, (seq MOD 4999) * 0.6 / 1.24,
         seq MOD 4999, (seq MOD 4999) * 0.85, (seq MOD 4999) * 0.6,
         CONCAT('569', LPAD(seq, 10, '0')), (seq MOD 3) * 5, seq MOD 2, CAST(seq MOD 250 AS SIGNED) - 10, 10, 5,
         CONCAT('Gangur ', 1 + seq MOD 9), CONCAT(CHAR(97 + 1 + (seq MOD 88) DIV 8), CHAR(97 + (seq MOD 88) MOD 8), 'aa'),
         1 + seq MOD 2, seq MOD 50 = 0, seq MOD 97 = 0, CONCAT('Lýsing á vöru ', seq), seq MOD 500 = 0,
         (seq MOD 4999) * 0.95, seq MOD 10 = 0, seq MOD 40 = 0,
         TIMESTAMP('2026-01-01') + INTERVAL seq MINUTE
  FROM seq_1_to_%1;
)").arg(Items);
}

// The register's statement, for the client.
const char *const ClientSql =
    "select id, name, birgi, birgi_vorunr, birgi_voruheiti, e_Innkost, E_Gjaldmidill, cost, cost2, inncost, "
    "cost_vsk, cost2_vsk, inncost_vsk, EAN, discount, discount_locked, qty, qty_status, qty_order, qty_inOrder, "
    "placement, voruflokkur1, VSK, isPackage, Ovirk, gjafabref, Description, AskForPrice, netPrice, SpecialNetPrice, "
    "isNetItem, isVideoItem, printInKitchen, baseUnitOfMeasureId, salesUnitOfMeasureId, itemDiscountGroup, "
    "GetQtyFromScale, modified from items";

double clientMs(const QString &database)
{
    return clientQuickMs(database, QString::fromLatin1(ClientSql));
}

qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key(field);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

qint64 peakKb() { return statusKb("VmHWM:"); }

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerCatalogForms();

    if (argc > 1 && QByteArray(argv[1]).toInt() > 0)
        Items = QByteArray(argv[1]).toInt();
    BenchServer server;
    if (!server.start())
        return 2;
    auto shell = TestShell::start(QStringLiteral("Hraðaprófun ehf."),
                                  {{QStringLiteral("ScreenItemsList/LimitDataRows"), QString::number(Items)}});
    std::printf("Filling %d items...\n", Items);
    std::fflush(stdout);
    TestDb::runSql(shell->database, dataSql());
    TForm2 *f = shell->form.get();

    // Opens the register with a row limit until its grid holds every row.
    std::unique_ptr<TF_Admin_Items> screen;
    auto open = [&](int limit) {
        f->Settings->ScreenItemListLimitDataRows = limit;
        QFile::remove(GridLayoutStore::path(QStringLiteral("ItemsList")));
        screen.reset();
        screen = std::make_unique<TF_Admin_Items>();
        screen->resize(1200, 700);
        QSignalSpy loaded(screen->cxGrid1, &DataGrid::rowsLoaded);
        screen->show(); // the first showing loads the register
        if (!loaded.wait(600000) || screen->cxGrid1->rowCount() != limit) {
            std::fprintf(stderr, "The register did not load %d rows\n", limit);
            std::exit(2);
        }
        app.processEvents(); // and paints
    };

    const double beforeMb = statusKb("VmRSS:") / 1024.0;

    // The floor and the register side by side, at 100,000 and 1,000,000 rows.
    Timings client, small, large;
    clientMs(shell->database); // warms the server's caches, as a shop's server is warm
    for (int i = 0; i < Runs; ++i) {
        client.add(clientMs(shell->database));
        small.add(timeMs([&] { open(Items / 10); }));
        large.add(timeMs([&] { open(Items); }));
    }
    const double peakMb = peakKb() / 1024.0;
    const double textMb = screen->MyItems->textBytes() / 1048576.0;
    const double storeMb = screen->MyItems->memoryBytes() / 1048576.0;

    // Filters over the million rows, each from no filter: a rare word, a
    // common one, a looked-up name, an amount as shown, a barcode prefix, a
    // date as shown.
    DataGrid *g = screen->cxGrid1;
    const struct {
        const char *column;
        const char *text;
    } filters[] = {{"name", "nr. 999999"}, {"name", "kaffi"}, {"VendorName", "birgir 7 "}, {"cost_vsk", "1.234"},
                   {"EAN", "5690000012"}, {"modified", "03.2026 1"}};
    double worstFilter = 0;
    for (const auto &flt : filters) {
        Timings t;
        int rows = 0;
        for (int i = 0; i < FilterRuns; ++i) {
            g->clearFilter();
            app.processEvents();
            t.add(timeMs([&] {
                g->setFilterText(QString::fromLatin1(flt.column), QString::fromUtf8(flt.text));
                app.processEvents(); // the view shows the result
            }));
            rows = g->filteredRowCount();
        }
        worstFilter = qMax(worstFilter, t.median());
        std::printf("  filter %-10s %-14s min %6.1f  median %6.1f  max %6.1f ms, %d rows\n", flt.column,
                    qPrintable(QStringLiteral("\"%1\"").arg(QString::fromUtf8(flt.text))), t.min(), t.median(), t.max(),
                    rows);
    }
    screen.reset();
    shell.reset();

    std::printf("\nItems                         %d\n", Items);
    const double ratio = report("Register open, all rows, against mariadb --quick", large, "client", client);
    std::printf("Register open, a tenth of the rows: min %.1f  median %.1f  max %.1f ms\n", small.min(), small.median(), small.max());
    const double perRowSmall = small.median() / (Items / 10), perRowLarge = large.median() / Items;
    const double linear = perRowLarge / perRowSmall;
    std::printf("Time per 1,000 rows           %.1f ms at a tenth, %.1f ms at all rows: %.2f (goal at most 1.5)\n",
                perRowSmall * 1000, perRowLarge * 1000, linear);
    std::printf("Cells' text                   %8.1f MB\n", textMb);
    std::printf("Row store                     %8.1f MB\n", storeMb);
    std::printf("Memory before opening         %8.1f MB (program, libraries, fonts)\n", beforeMb);
    std::printf("Peak memory                   %8.1f MB = %.2f times the text (goal at most 1.5)\n", peakMb, peakMb / textMb);
    std::printf("Slowest filter (median)       %8.1f ms (goal under 150)\n", worstFilter);
    std::printf("Ratio to the client           %8.2f\n", ratio);
    const bool ok = peakMb <= 1.5 * textMb && worstFilter < 150.0 && linear <= 1.5;
    std::printf("%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
