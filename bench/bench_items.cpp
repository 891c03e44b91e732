// The item register on a large shop: 100,000 items with vendors and
// categories on a private MariaDB server. Measures, in one run:
//  - the MariaDB command-line client fetching the register's rows with
//    --quick to /dev/null (over TCP, as the program connects);
//  - opening the register with LimitDataRows=100000 until its grid holds
//    every row (count query, block fetch, look-ups, best fit);
//  - the program's peak memory (VmHWM);
//  - filter-row filters over the 100,000 rows.
// Each timing is the best of three runs. Goals: the register within 3 times
// the client, peak memory under 300 MB, a filter under 100 ms. The exit code
// is 1 when a goal is missed.

#include "BenchServer.h"
#include "TestDb.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/U_Admin_Items.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/GridLayoutStore.h"
#include "platform/LayoutClasses.h"
#include "platform/Program.h"
#include "platform/RowStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int Items = 100000;
constexpr int Runs = 3;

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
  SELECT LPAD(seq, 6, '0'),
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
  FROM seq_1_to_100000;
)");
}

// The register's statement, for the client.
const char *const ClientSql =
    "select id, name, birgi, birgi_vorunr, birgi_voruheiti, e_Innkost, E_Gjaldmidill, cost, cost2, inncost, "
    "cost_vsk, cost2_vsk, inncost_vsk, EAN, discount, discount_locked, qty, qty_status, qty_order, qty_inOrder, "
    "placement, voruflokkur1, VSK, isPackage, Ovirk, gjafabref, Description, AskForPrice, netPrice, SpecialNetPrice, "
    "isNetItem, isVideoItem, printInKitchen, baseUnitOfMeasureId, salesUnitOfMeasureId, itemDiscountGroup, "
    "GetQtyFromScale, modified from items limit 100000";

double clientMs(const QString &database)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), TestDb::password());
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QStringLiteral("/dev/null"));
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--quick"), QStringLiteral("--protocol=tcp"),
                                        QStringLiteral("-h"), TestDb::host(), QStringLiteral("-P"), QString::number(TestDb::port()),
                                        QStringLiteral("-u"), TestDb::user(), database, QStringLiteral("-e"),
                                        QString::fromLatin1(ClientSql)});
    p.waitForFinished(300000);
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "mariadb failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // the layout store of a test user
    Application app(argc, argv);
    LayoutClasses::registerAll();
    registerCatalogForms();
    Dialogs::setHandler({[](const Dialogs::Message &m) {
                             std::fprintf(stderr, "(message) %s\n", qPrintable(m.text));
                             return int(Dialogs::Ok);
                         },
                         [](const Dialogs::FileRequest &) { return QString(); }});

    BenchServer server;
    std::printf("Starting a private MariaDB server...\n");
    if (!server.start()) {
        std::fprintf(stderr, "The server did not start\n");
        return 2;
    }
    auto shell = TestShell::start(QStringLiteral("Hraðaprófun ehf."),
                                  {{QStringLiteral("ScreenItemsList/LimitDataRows"), QString::number(Items)}});
    std::printf("Filling %d items...\n", Items);
    TestDb::runSql(shell->database, dataSql());
    TForm2 *f = shell->form.get();

    // Warm the server's caches once, as a shop's server is warm.
    clientMs(shell->database);
    double client = 1e12;
    for (int i = 0; i < Runs; ++i)
        client = qMin(client, clientMs(shell->database));

    double reg = 1e12;
    qint64 storeBytes = 0;
    std::unique_ptr<TF_Admin_Items> screen;
    for (int i = 0; i < Runs; ++i) {
        QFile::remove(GridLayoutStore::path(QStringLiteral("ItemsList")));
        screen.reset();
        screen = std::make_unique<TF_Admin_Items>();
        screen->resize(1200, 700);
        QSignalSpy loaded(screen->cxGrid1, &DataGrid::rowsLoaded);
        QElapsedTimer t;
        t.start();
        screen->show(); // the first showing loads the register
        if (!loaded.wait(300000)) {
            std::fprintf(stderr, "The register did not load\n");
            return 2;
        }
        app.processEvents(); // and paints
        reg = qMin(reg, t.nsecsElapsed() / 1e6);
        if (screen->cxGrid1->rowCount() != Items) {
            std::fprintf(stderr, "The grid holds %d rows, not %d\n", screen->cxGrid1->rowCount(), Items);
            return 2;
        }
        storeBytes = screen->MyItems->memoryBytes();
    }

    // Filters over the 100,000 rows, each from no filter: a rare word, a
    // common one, a looked-up name, an amount as shown, a barcode prefix.
    DataGrid *g = screen->cxGrid1;
    const struct {
        const char *column;
        const char *text;
    } filters[] = {{"name", "nr. 99999"}, {"name", "kaffi"}, {"VendorName", "birgir 7 "}, {"cost_vsk", "1.234"},
                   {"EAN", "5690000012"}};
    double worstFilter = 0;
    for (const auto &flt : filters) {
        double best = 1e12;
        int rows = 0;
        for (int i = 0; i < Runs; ++i) {
            g->clearFilter();
            app.processEvents();
            QElapsedTimer t;
            t.start();
            g->setFilterText(QString::fromLatin1(flt.column), QString::fromUtf8(flt.text));
            app.processEvents(); // the view shows the result
            best = qMin(best, t.nsecsElapsed() / 1e6);
            rows = g->filteredRowCount();
        }
        worstFilter = qMax(worstFilter, best);
        std::printf("  filter %-10s \"%s\": %7.1f ms, %d rows\n", flt.column, flt.text, best, rows);
    }
    screen.reset();
    shell.reset();

    const double peakMb = peakKb() / 1024.0;
    const double ratio = reg / client;
    std::printf("\nItems                     %d\n", Items);
    std::printf("mariadb --quick           %8.1f ms\n", client);
    std::printf("Register open             %8.1f ms\n", reg);
    std::printf("Ratio                     %8.2f   (goal under 3)\n", ratio);
    std::printf("Peak memory               %8.1f MB (goal under 300)\n", peakMb);
    std::printf("Row store                 %8.1f MB\n", storeBytes / 1048576.0);
    std::printf("Slowest filter            %8.1f ms (goal under 100)\n", worstFilter);
    const bool ok = ratio < 3.0 && peakMb < 300.0 && worstFilter < 100.0;
    std::printf("%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
