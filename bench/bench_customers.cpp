// The customer register and the work-order list on a large company: 100,000
// customers and 100,000 work orders (a fifth of them sold, half of those with
// an invoice number) on a private MariaDB server. Measures, side by side in
// one run, three times each:
//  - the MariaDB command-line client fetching the same rows with the same
//    statement (--quick to /dev/null, over TCP as the program connects);
//  - opening the screen until its grid holds every row and has painted;
//  - filter-row filters over the 100,000 rows.
// Prints min/median/max and the ratio of the medians. Goals: each screen
// within 3 times the client, every filter under 100 ms; the exit code is 1
// when a goal is missed.

#include "BenchServer.h"
#include "TestDb.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "sales/SalesForms.h"
#include "sales/UCustomerList.h"
#include "sales/UCustomerWorkList.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Runs = 3;

QString dataSql()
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
        " FROM seq_1_to_100000;"
        "INSERT INTO kvittanir (id, date, customer, salesperson, sum, Sma_SEQ)"
        " SELECT seq, TIMESTAMP('2026-01-01') + INTERVAL seq * 5 MINUTE + INTERVAL 3 DAY, LPAD(seq * 5, 10, '0'), 'Anna',"
        "  1000 + seq MOD 90000, IF(seq MOD 2 = 0, CAST(seq AS CHAR), '')"
        " FROM seq_1_to_20000;"
        "INSERT INTO temp_kvittanir (id, name, date, customer, salesperson, sum, vsk, to_date, nafn, tegund, stada, annad)"
        " SELECT seq, CONCAT('Viðskiptavinur ', seq), TIMESTAMP('2026-01-01') + INTERVAL seq MINUTE, LPAD(seq, 10, '0'),"
        "  'Anna', 21210 * (1 + seq MOD 8), 21210 * (1 + seq MOD 8) * 24 / 124, TIMESTAMP('2026-01-01') + INTERVAL seq MINUTE,"
        "  CONCAT('Viðskiptavinur ', seq), IF(seq MOD 10 = 0, 'V', 'W'), seq MOD 50 = 0, CONCAT('Verklýsing ', seq)"
        " FROM seq_1_to_100000;"
        "INSERT INTO miniworkoptions (temp_kvittanir_id, offer_id, kvittanir_id, workid, salesman, worker, Status, Position,"
        " Comments, Phone, Title, contact, optional)"
        " SELECT seq, 0, IF(seq MOD 5 = 0, seq DIV 5, 0), 2026000000 + seq, 'Anna',"
        "  ELT(1 + seq MOD 4, 'Hlynur', 'Bjarki', 'Einar', 'Kári'),"
        "  ELT(1 + seq MOD 6, 'Móttekið', 'vinnsla', 'Bíður varahluta', 'Bíður viðskiptavinar', 'Tilbúið', 'Afhent'),"
        "  CONCAT('A-', seq MOD 9), CONCAT('Verklýsing ', seq), CONCAT('8', LPAD(seq, 6, '0')),"
        "  ELT(1 + seq MOD 5, 'Viðgerð á prentara', 'Þjónustuskoðun', 'Bremsuklossar', 'Parketlögn', 'Keðjusög'),"
        "  CONCAT('Tengiliður ', seq), ''"
        " FROM seq_1_to_100000;");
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

double clientMs(const QString &database, const char *sql)
{
    return clientQuickMs(database, QString::fromUtf8(sql));
}

struct Stats {
    double min = 0, median = 0, max = 0;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

void printStats(const char *what, const Stats &s)
{
    std::printf("  %-26s min %8.1f  median %8.1f  max %8.1f ms\n", what, s.min, s.median, s.max);
}

/// Opens a screen as the main window does and times it until its grid holds every row and has painted.
template <class Screen> double openMs(QApplication &app, std::unique_ptr<Screen> &screen, DataGrid *Screen::*grid)
{
    screen.reset();
    screen = std::make_unique<Screen>();
    screen->resize(1300, 750);
    QElapsedTimer t;
    t.start();
    screen->show(); // the first showing loads the list
    app.processEvents(); // and paints
    const double ms = t.nsecsElapsed() / 1e6;
    if ((screen.get()->*grid)->rowCount() < Rows * 99 / 100) {
        std::fprintf(stderr, "The grid holds only %d rows\n", (screen.get()->*grid)->rowCount());
        return -1;
    }
    return ms;
}

struct Filter {
    const char *column;
    const char *text;
};

double worstFilter(QApplication &app, DataGrid &g, const std::vector<Filter> &filters)
{
    double worst = 0;
    for (const Filter &flt : filters) {
        std::vector<double> times;
        int rows = 0;
        for (int i = 0; i < Runs; ++i) {
            g.clearFilter();
            app.processEvents();
            QElapsedTimer t;
            t.start();
            g.setFilterText(QString::fromLatin1(flt.column), QString::fromUtf8(flt.text));
            app.processEvents(); // the view shows the result
            times.push_back(t.nsecsElapsed() / 1e6);
            rows = g.filteredRowCount();
        }
        const Stats s = stats(times);
        worst = std::max(worst, s.median);
        std::printf("  filter %-13s %-16s min %6.1f  median %6.1f  max %6.1f ms, %d rows\n", flt.column,
                    (QByteArray("\"") + flt.text + "\"").constData(), s.min, s.median, s.max, rows);
    }
    g.clearFilter();
    return worst;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerSalesForms();
    Dialogs::setHandler({[](const Dialogs::Message &m) {
                             std::fprintf(stderr, "(message) %s\n", qPrintable(m.text));
                             return int(Dialogs::Ok);
                         },
                         [](const Dialogs::FileRequest &) { return QString(); },
                         {}});

    BenchServer server;
    if (!server.start())
        return 2;
    auto shell = TestShell::start(QStringLiteral("Hraðaprófun ehf."));
    std::printf("Filling %d customers and %d work orders...\n", Rows, Rows);
    TestDb::runSql(shell->database, dataSql());

    bool ok = true;
    const auto compare = [&](const char *name, const char *sql, auto openOnce) {
        clientMs(shell->database, sql); // warm the server's caches, as a shop's server is warm
        std::vector<double> client, screen;
        for (int i = 0; i < Runs; ++i) {
            client.push_back(clientMs(shell->database, sql));
            screen.push_back(openOnce());
        }
        if (*std::min_element(client.begin(), client.end()) < 0 || *std::min_element(screen.begin(), screen.end()) < 0) {
            ok = false;
            return;
        }
        const Stats c = stats(client), s = stats(screen);
        std::printf("\n%s (%d rows)\n", name, Rows);
        printStats("mariadb --quick", c);
        printStats("screen open", s);
        std::printf("  ratio of medians            %6.2f (goal under 3)\n", s.median / c.median);
        ok = ok && s.median / c.median < 3.0;
    };

    std::unique_ptr<TFCustomerList> customers;
    compare("Customer register", CustomersSql, [&] { return openMs(app, customers, &TFCustomerList::cxGrid1); });
    const double customerFilter = worstFilter(app, *customers->cxGrid1,
                                              {{"name", "jón"}, {"name", "%dóttir 9999%"}, {"id", "0000099"},
                                               {"email", "vidskiptavinur12345@"}, {"modified", "01.02.2026"}});
    customers.reset();

    std::unique_ptr<TFCustomerWorkList> works;
    compare("Work-order list", WorksSql, [&] { return openMs(app, works, &TFCustomerWorkList::cxGrid1); });
    const double workFilter = worstFilter(app, *works->cxGrid1,
                                          {{"statusinn", "afgreitt"}, {"worker", "kári"}, {"workid", "2026000999"},
                                           {"CustomerName", "viðskiptavinur 4242"}, {"Title", "%lögn"}});
    works.reset();
    shell.reset();

    const double worst = std::max(customerFilter, workFilter);
    std::printf("\nSlowest filter (median)        %6.1f ms (goal under 100)\n", worst);
    ok = ok && worst < 100.0;
    std::printf("%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
