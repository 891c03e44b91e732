// The customer register and the work-order list on a large company: 100,000
// customers and 100,000 work orders (a fifth of them sold, half of those
// sales with an invoice number) on a private MariaDB server, and first a
// tenth of them (the same rows, filled in two steps). Measures, side by side
// in one run, five times each (after one warm-up):
//  - opening the screen until its grid holds every row and has painted,
//    against the raw fetch of the screen's statement over the same server
//    (Connector/C mysql_use_result, rows thrown away): within 1.2 times at
//    all rows;
//  - the filter row, three times per keystroke: the dates "Síðast breytt"
//    and "Skráð" typed a key at a time, and text columns: every keystroke
//    under 100 ms;
//  - the time per row at all rows against that at a tenth: at most 1.5 times.
// It prints min/median/max and the ratio of the medians, and the server's
// plan of each statement; the exit code is 1 when a goal is missed.
// Arguments name the parts to run (customers works); none runs both.

#include "BenchServer.h"
#include "BenchStats.h"
#include "TestDb.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/LayoutClasses.h"
#include "platform/Program.h"
#include "platform/Dialogs.h"
#include "sales/SalesForms.h"
#include "sales/UCustomerList.h"
#include "sales/UCustomerWorkList.h"
#include "shell/Unit2.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Runs = 5;
constexpr int FilterRuns = 3;

// Customers, work orders and their sales numbered `first` to `last` (the
// sales are a fifth of the work orders).
QString dataSql(int first, int last)
{
    return QStringLiteral(
               "INSERT INTO customers (id, name, address, postCode, city, country, ssn, phoneNo, email, contactName, discount,"
               " creditLimit, allowCredit, customerPriceGroup, modified)"
               " SELECT LPAD(seq, 10, '0'),"
               "  CONCAT(ELT(1 + seq MOD 8, 'Jón', 'Guðrún', 'Sigurður', 'Anna', 'Ólafur', 'Kristín', 'Þórður', 'Helga'), ' ',"
               "         ELT(1 + seq MOD 7, 'Jónsson', 'Jónsdóttir', 'Sigurðsson', 'Ólafsdóttir', 'Þórsson', 'Helgadóttir', 'Ásgeirsson'),"
               "         ' ', seq),"
               "  CONCAT('Gata ', seq MOD 300), LPAD(100 + seq MOD 800, 3, '0'), 'Reykjavík', 'Ísland', LPAD(seq * 7, 10, '0'),"
               "  CONCAT('5', LPAD(seq, 6, '0')), CONCAT('vidskiptavinur', seq, '@example.is'), '', '0', 0, seq MOD 5 = 0,"
               "  'SMASALA', TIMESTAMP('2026-01-01') + INTERVAL seq MINUTE"
               " FROM seq_%1_to_%2;"
               "INSERT INTO kvittanir (id, date, customer, salesperson, sum, Sma_SEQ)"
               " SELECT seq, TIMESTAMP('2026-01-01') + INTERVAL seq * 5 MINUTE + INTERVAL 3 DAY, LPAD(seq * 5, 10, '0'), 'Anna',"
               "  1000 + seq MOD 90000, IF(seq MOD 2 = 0, CAST(seq AS CHAR), '')"
               " FROM seq_%3_to_%4;"
               "INSERT INTO temp_kvittanir (id, name, date, customer, salesperson, sum, vsk, to_date, nafn, tegund, stada, annad)"
               " SELECT seq, CONCAT('Viðskiptavinur ', seq), TIMESTAMP('2026-01-01') + INTERVAL seq MINUTE, LPAD(seq, 10, '0'),"
               "  'Anna', 21210 * (1 + seq MOD 8), 21210 * (1 + seq MOD 8) * 24 / 124, TIMESTAMP('2026-01-01') + INTERVAL seq MINUTE,"
               "  CONCAT('Viðskiptavinur ', seq), IF(seq MOD 10 = 0, 'V', 'W'), seq MOD 50 = 0, CONCAT('Verklýsing ', seq)"
               " FROM seq_%1_to_%2;"
               "INSERT INTO miniworkoptions (temp_kvittanir_id, offer_id, kvittanir_id, workid, salesman, worker, Status, Position,"
               " Comments, Phone, Title, contact, optional)"
               " SELECT seq, 0, IF(seq MOD 5 = 0, seq DIV 5, 0), 2026000000 + seq, 'Anna',"
               "  ELT(1 + seq MOD 4, 'Hlynur', 'Bjarki', 'Einar', 'Kári'),"
               "  ELT(1 + seq MOD 6, 'Móttekið', 'vinnsla', 'Bíður varahluta', 'Bíður viðskiptavinar', 'Tilbúið', 'Afhent'),"
               "  CONCAT('A-', seq MOD 9), CONCAT('Verklýsing ', seq), CONCAT('8', LPAD(seq, 6, '0')),"
               "  ELT(1 + seq MOD 5, 'Viðgerð á prentara', 'Þjónustuskoðun', 'Bremsuklossar', 'Parketlögn', 'Keðjusög'),"
               "  CONCAT('Tengiliður ', seq), ''"
               " FROM seq_%1_to_%2;"
               "ANALYZE TABLE customers, kvittanir, temp_kvittanir, miniworkoptions;")
        .arg(first)
        .arg(last)
        .arg((first + 4) / 5)
        .arg(last / 5);
}

// The screens' own statements.
const char *const CustomersSql = "SELECT * from customers order by modified desc";
const char *const WorksSql =
    "select miniworkoptions.workid, miniworkoptions.worker, miniworkoptions.Status, miniworkoptions.Position, "
    "miniworkoptions.Title, miniworkoptions.Phone, miniworkoptions.SalesMan, kvittanir.Sma_SEQ, kvittanir.sum, "
    "kvittanir.customer, temp_kvittanir.customer as CustomerSSN, temp_kvittanir.nafn as CustomerName, "
    "customers.name, IF(kvittanir.Sma_SEQ <> '', 'Afgreitt', miniworkoptions.Status) as statusinn, "
    "miniworkoptions.contact, kvittanir.date as DateSold, miniworkoptions.Comments, temp_kvittanir.date as DateReg, "
    "DATEDIFF(kvittanir.date, temp_kvittanir.date) as Dagar, temp_kvittanir.sum as TEMPSUM, kvittanir.salesperson, "
    "kvittanir.id, temp_kvittanir.id as tempid "
    "from miniworkoptions "
    "left outer join kvittanir on miniworkoptions.kvittanir_id = kvittanir.id "
    "left outer join customers on kvittanir.customer = customers.id "
    "inner join temp_kvittanir on miniworkoptions.temp_kvittanir_id = temp_kvittanir.id "
    "order by miniworkoptions.workid desc";

struct Filter {
    const char *column;
    const char *text;
    bool keystrokes; // timed at every key typed, not only as a whole
};

struct Screen {
    const char *name;
    const char *sql;
    std::vector<Filter> filters;
};

// What one size of a screen measured.
struct Measured {
    Timings open, floor;
    double slowestKey = 0;     // the slowest keystroke's median, ms
    double dateTyping = 0;     // the date filters typed, the medians of their keys added up, ms
    bool ok = true;
};

/// Opens the screen as the main window does, five times, each timed until its
/// grid holds every row and has painted, beside the raw fetch of its
/// statement; then the filters.
template <class Form>
Measured measure(QApplication &app, const Screen &screen, int rows)
{
    Measured m;
    MYSQL *raw = handleOf(*Form2->LocalDBConnection);
    if (!raw) {
        std::fprintf(stderr, "No client library handle\n");
        m.ok = false;
        return m;
    }
    std::printf("\n%s, %d rows\n", screen.name, rows);
    m.ok = printPlan(raw, screen.sql);
    std::unique_ptr<Form> form;
    long long fetched = 0;
    auto open = [&] {
        form.reset();
        form = std::make_unique<Form>();
        form->resize(1300, 750);
        QElapsedTimer t;
        t.start();
        form->show(); // the first showing loads the list
        app.processEvents(); // and paints
        return t.nsecsElapsed() / 1e6;
    };
    open();
    rawFetch(raw, screen.sql);
    for (int i = 0; i < Runs; ++i) {
        m.open.add(open());
        m.floor.add(timeMs([&] { fetched = rawFetch(raw, screen.sql); }));
    }
    DataGrid &g = *form->cxGrid1;
    if (g.rowCount() != rows || fetched != rows) {
        std::fprintf(stderr, "The grid holds %d rows, the raw fetch %lld, not %d\n", g.rowCount(), fetched, rows);
        m.ok = false;
        return m;
    }
    // At a tenth the showing and painting of the window weigh more than the rows.
    const double ratio = report("  opening the screen", m.open, "raw", m.floor);
    m.ok = (rows < Rows || ratio <= 1.2) && m.ok;

    for (const Filter &f : screen.filters) {
        const QString text = QString::fromUtf8(f.text);
        std::vector<Timings> perKey;
        int found = 0;
        for (int run = 0; run < FilterRuns; ++run) {
            g.clearFilter();
            app.processEvents();
            for (int n = f.keystrokes ? 1 : int(text.size()), key = 0; n <= text.size(); ++n, ++key) {
                if (size_t(key) == perKey.size())
                    perKey.emplace_back();
                perKey[size_t(key)].add(timeMs([&] {
                    g.setFilterText(QString::fromLatin1(f.column), text.left(n));
                    app.processEvents(); // the view shows the result
                }));
            }
            found = g.filteredRowCount();
        }
        double slowest = 0, typing = 0;
        for (const Timings &t : perKey) {
            slowest = std::max(slowest, t.median());
            typing += t.median();
        }
        m.slowestKey = std::max(m.slowestKey, slowest);
        if (f.keystrokes)
            m.dateTyping += typing;
        std::printf("  filter %-13s %-22s %s %6.1f ms, %d rows\n", f.column, qPrintable(QLatin1Char('"') + text + QLatin1Char('"')),
                    f.keystrokes ? "slowest key (median)" : "median              ", slowest, found);
    }
    g.clearFilter();
    m.ok = m.slowestKey < 100 && m.ok;
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerSalesForms();

    QStringList parts = app.arguments().mid(1);
    if (parts.isEmpty())
        parts = {QStringLiteral("customers"), QStringLiteral("works")};
    BenchServer server;
    if (!server.start())
        return 2;
    auto shell = TestShell::start(QStringLiteral("Hraðaprófun ehf."));

    const Screen customers{"Customer register \"Viðskiptavinir\"",
                           CustomersSql,
                           {{"modified", "01.02.2026 1", true},
                            {"modified", "2026-02-01", true},
                            {"name", "jón", false},
                            {"name", "%dóttir 9999%", false},
                            {"id", "0000099", false},
                            {"email", "vidskiptavinur12345@", false}}};
    const Screen works{"Work-order list \"Verkefni og Reikningar\"",
                       WorksSql,
                       {{"DateReg", "15.01.2026 08", true},
                        {"DateReg", "%.01.2026 12:3_", false},
                        {"statusinn", "afgreitt", false},
                        {"worker", "kári", false},
                        {"workid", "2026000999", false},
                        {"CustomerName", "viðskiptavinur 4242", false},
                        {"Title", "%lögn", false}}};

    bool ok = true;
    std::vector<std::pair<Measured, Measured>> sizes(2); // per screen: a tenth, all
    for (int step = 0; step < 2; ++step) {
        const int first = step == 0 ? 1 : Rows / 10 + 1;
        const int rows = step == 0 ? Rows / 10 : Rows;
        std::printf("\nFilling customers and work orders %d to %d...\n", first, rows);
        std::fflush(stdout);
        TestDb::runSql(shell->database, dataSql(first, rows));
        Measured &c = step == 0 ? sizes[0].first : sizes[0].second;
        Measured &w = step == 0 ? sizes[1].first : sizes[1].second;
        if (parts.contains(QLatin1String("customers")))
            c = measure<TFCustomerList>(app, customers, rows);
        if (parts.contains(QLatin1String("works")))
            w = measure<TFCustomerWorkList>(app, works, rows);
        ok = c.ok && w.ok && ok;
    }

    std::printf("\nGrowth: the time per row at all rows against a tenth (goal at most 1.5)\n");
    for (size_t s = 0; s < sizes.size(); ++s) {
        const Measured &tenth = sizes[s].first, &all = sizes[s].second;
        if (tenth.open.ms.empty() || all.open.ms.empty())
            continue;
        const char *name = s == 0 ? "customer register" : "work-order list";
        const double open = (all.open.median() / Rows) / (tenth.open.median() / (Rows / 10));
        const double typing = (all.dateTyping / Rows) / (tenth.dateTyping / (Rows / 10));
        std::printf("  %-18s opening %.2f, typing the dates %.2f\n", name, open, typing);
        ok = open <= 1.5 && typing <= 1.5 && ok;
    }
    shell.reset();
    std::printf("%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
