// The sales lists of a large shop on a private MariaDB server, each side by
// side with its floor in one run:
//  - the invoice list "Reikningar" for a year of 100,000 account invoices;
//  - the sales journal "Söludagbók" for a year of 1,000,000 sales;
//  - the Z-report list "Dagsuppgjör" over 10 years (4 tills, 14,612 reports);
// each against the raw fetch of the same rows over the same connection
// (Connector/C mysql_use_result, rows thrown away). Goal: within 1.2 times.
// And, printed beside its raw query, the journal of one Z report ("Skoða
// söludagbók"): under 100 ms.
// The period booking sheet over 10 years of 30 tills (109,590 Z reports, in
// a company database of its own) against the raw fetch of the statements it
// sends: within 1.2 times and under 1 s; the same at a tenth (3 tills), where
// the time per Z report may be at most 1.5 times lower.
// Every timing is taken five times (the sheets nine times) after one
// warm-up; min, median and max are printed, the ratio is that of the medians. The exit code is 1 when a
// goal is missed. Arguments name the parts to run (invoices journal zlist
// drill sheet); none runs them all. Without invoices, journal and drill the
// sales are not generated.

#include "BenchServer.h"
#include "BenchStats.h"
#include "TestDb.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Dialogs.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/UEndOfDayReportsList.h"
#include "sales/UEndOfDayV1.h"
#include "sales/U_CustomerInvoices.h"
#include "sales/U_SalesJournal.h"

#include <cstdio>

namespace {

constexpr int Runs = 5;

// Ten years (2016-2025, 3,653 days) of Z reports: one a day from each of
// `tills` tills, each with its counted takings in five payment types, and
// the account keys.
constexpr int ZDays = 3653;

QString zReportsSql(int tills)
{
    return QStringLiteral(R"(
INSERT INTO bokhaldslyklar (lykill, Texti, greidslu_ID) VALUES
  ('1010','Sala VSK A',0),('1011','Sala VSK B',0),('1012','Sala VSK C',0),('2010','Útgefin gjafabréf',0),
  ('2020','Innborganir á reikning',0),('2030','Greitt úr kassa',0),('7010','Kreditkort',1),('7020','Debetkort',2),
  ('7030','Peningar',3),('7040','Gjafabréf',4),('7070','Reikningur',7);
INSERT INTO uppgjor (id, date, kassi_nr, Afgreidslur, HEILD_samt_mVsk, VskA_samt_mVsk, VskB_samt_mVsk, VskC_samt_mVsk,
                     UtgGjafab_upph, InnbReikn_upph, PenUrKassa_upph, skiptimynt_talid, leidretting)
  SELECT seq, TIMESTAMP'2016-01-01 22:00:00' + INTERVAL ((seq - 1) DIV %1) DAY + INTERVAL ((seq - 1) MOD %1) MINUTE,
         1 + (seq - 1) MOD %1, 500 + seq MOD 300, 400000 + seq MOD 90000, 300000 + seq MOD 60000, 90000 + seq MOD 30000,
         10000, 5000 * (seq MOD 3), 2000 * (seq MOD 5), 1000 * (seq MOD 2), 20000, CAST(seq MOD 7 AS SIGNED) - 3
  FROM seq_1_to_%2;
INSERT INTO uppgjor_greidsla (ZNumer, Greidsla_Tegund, Greidsla_talid)
  SELECT u.seq, ELT(t.seq, 1, 2, 3, 4, 7), 50000 + (u.seq * t.seq) MOD 99991
  FROM seq_1_to_%2 u JOIN seq_1_to_5 t;
)")
        .arg(tills)
        .arg(ZDays * tills);
}

// A year (2025) of 1,000,000 sales on 4 tills, every tenth on account (an
// invoice row and a payment of type 7); Z reports of every till and day of
// the 10 years 2016-2025 with their counted takings; 2,000 customers.
QString dataSql(bool withSales)
{
    const QString all = QStringLiteral(R"(
INSERT INTO solumenn (name, fullnafn, passw, adgangur)
  SELECT CONCAT('s', seq), CONCAT('Starfsmaður ', seq), LPAD(seq, 4, '0'), 1 FROM seq_1_to_12;
INSERT INTO greidsluform (id, Nafn) VALUES (1,'Kreditkort'),(2,'Debetkort'),(3,'Peningar'),(4,'Gjafabréf'),(7,'Reikningur');
INSERT INTO customers (id, name, ssn, address)
  SELECT LPAD(seq, 10, '0'), CONCAT('Viðskiptavinur ', seq, ' ehf.'), LPAD(seq * 7919, 10, '0'), CONCAT('Aðalstræti ', seq)
  FROM seq_1_to_2000;
__Z__
__SALES__
INSERT INTO kvittanir (id, date, customer, salesperson, sum, vsk, VSKA, VSKB, HAfslattur, isLokid, isReikningur, NrKassa, Sma_SEQ)
  SELECT seq, TIMESTAMP'2025-01-01 08:00:00' + INTERVAL (seq * 31) SECOND,
         IF(seq MOD 10 = 0, LPAD(1 + seq MOD 2000, 10, '0'), ''), CONCAT('s', 1 + seq MOD 12),
         100 * (1 + seq MOD 997), 19.35 * (1 + seq MOD 997), 19.35 * (1 + seq MOD 997), 0, IF(seq MOD 20 = 0, 0.9, 1),
         DATEDIFF(TIMESTAMP'2025-01-01 08:00:00' + INTERVAL (seq * 31) SECOND, '2016-01-01') * 4 + 1 + seq MOD 4,
         seq MOD 10 = 0, 1 + seq MOD 4, CAST(100000 + seq AS CHAR)
  FROM seq_1_to_1000000;
INSERT INTO kvittanir_greidsla (date, kvittun_nr, greidslu_nr, upphaed)
  SELECT date, id, IF(id MOD 10 = 0, 7, ELT(1 + id MOD 4, 1, 2, 3, 4)), sum FROM kvittanir;
INSERT INTO kvittanir_greidsla (date, kvittun_nr, greidslu_nr, upphaed)
  SELECT date, id, 4, 500 FROM kvittanir WHERE id MOD 50 = 1;
INSERT INTO reikningur (reikn_nr, date, custid, payment, gironr, gjalddagi, eindagi, KvittunID)
  SELECT CAST(id AS CHAR), date + INTERVAL 1 MINUTE, customer, ROUND(sum), CONCAT('0133-66-', LPAD(id, 7, '0')),
         DATE(date) + INTERVAL 14 DAY, DATE(date) + INTERVAL 14 DAY, id
  FROM kvittanir WHERE id MOD 10 = 0 ORDER BY id;
ANALYZE TABLE kvittanir, kvittanir_greidsla, reikningur, uppgjor, uppgjor_greidsla, customers;
)");
    const QString withZ = QString(all).replace(QStringLiteral("__Z__"), zReportsSql(4));
    const int cut = withZ.indexOf(QStringLiteral("__SALES__"));
    const int analyze = withZ.indexOf(QStringLiteral("ANALYZE TABLE"));
    return withSales ? QString(withZ).remove(QStringLiteral("__SALES__")) : withZ.left(cut) + withZ.mid(analyze);
}

// The invoice list's statement with its two dates as the screen binds them.
const char *const InvoicesSql =
    "select reikningur.id, reikningur.reikn_nr, reikningur.date, reikningur.custid, reikningur.payment, "
    "reikningur.gironr, reikningur.gjalddagi, reikningur.eindagi, reikningur.greitt, reikningur.Athugasemd, "
    "reikningur.bakfaerdur, reikningur.SMAreikn_nr, reikningur.KvittunID, kvittanir.sum, kvittanir.id as kvittid, "
    "kvittanir.Sma_SEQ, 7 as greidslu_nr, coalesce(customers.name, '') as name "
    "from reikningur "
    "join kvittanir on reikningur.KvittunID = kvittanir.id "
    "left join customers on customers.id = reikningur.custid "
    "where reikningur.date >= TIMESTAMP'2025-01-01 00:00:00' and reikningur.date < TIMESTAMP'2026-01-01 00:00:00' "
    "and exists (select 1 from kvittanir_greidsla "
    "where kvittanir_greidsla.kvittun_nr = kvittanir.id and kvittanir_greidsla.greidslu_nr = 7) "
    "order by reikningur.id desc";
const char *const JournalSql = "CALL TodaySales(TIMESTAMP'2025-01-01 00:00:00', TIMESTAMP'2026-01-01 00:00:00')";
const char *const ZListSql =
    "select uppgjor.id, uppgjor.date, uppgjor.Afgreidslur, uppgjor.HEILD_samt_mVsk, uppgjor.kassi_nr "
    "from uppgjor where uppgjor.date >= TIMESTAMP'2016-01-01 00:00:00' and uppgjor.date < TIMESTAMP'2026-01-01 00:00:00' "
    "order by id desc";

// The sheet of a tenth takes some 30 ms: more runs keep its median steady.
constexpr int SheetRuns = 9;

// The statements the period sheet sends, from the day `from` up to, not
// including, the day `after`, the bounds written in.
QList<QByteArray> sheetSqls(const QDate &from, const QDate &after)
{
    auto within = [&](const char *column) {
        return QStringLiteral("%1 >= TIMESTAMP'%2 00:00:00' AND %1 < TIMESTAMP'%3 00:00:00'")
            .arg(QLatin1String(column), from.toString(Qt::ISODate), after.toString(Qt::ISODate));
    };
    return {
        QByteArrayLiteral("SELECT * from bokhaldslyklar"),
        QStringLiteral("SELECT SUM(VskA_samt_mVsk) AS SUM_OF_VskA_samt_mVsk, SUM(VskB_samt_mVsk) AS SUM_OF_VskB_samt_mVsk, "
                       "SUM(VskC_samt_mVsk) AS SUM_OF_VskC_samt_mVsk, SUM(UtgGjafab_upph) AS SUM_OF_UtgGjafab_upph, "
                       "SUM(InnbReikn_upph) AS SUM_OF_InnbReikn_upph, SUM(PenUrKassa_upph) AS SUM_OF_PenUrKassa_upph, "
                       "SUM(skiptimynt_talid) AS skiptimynt_talid, SUM(leidretting) AS leidretting FROM uppgjor WHERE %1")
            .arg(within("date"))
            .toUtf8(),
        QStringLiteral("SELECT g.Greidsla_Tegund, SUM(g.Greidsla_talid) AS Greidsla_talid "
                       "FROM uppgjor_greidsla g JOIN uppgjor u ON u.id = g.ZNumer WHERE %1 GROUP BY g.Greidsla_Tegund")
            .arg(within("u.date"))
            .toUtf8(),
    };
}

struct SheetRun {
    Timings ours, floor;
    long long reports = -1; // -1: the run failed
    bool ok = false;
};

// Fills a company database with the Z reports of `tills` tills and times the
// period sheet over the ten years against the raw fetch of its statements.
SheetRun runSheet(int tills)
{
    SheetRun run;
    const QString database = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Bókun %1 kassar").arg(tills));
    const double fillMs = timeMs([&] {
        TestDb::runSql(database, zReportsSql(tills) + QStringLiteral("ANALYZE TABLE uppgjor, uppgjor_greidsla, bokhaldslyklar;"));
    });
    std::unique_ptr<DbConnection> db = TestDb::connect(database);
    MYSQL *raw = handleOf(*db);
    if (!raw) {
        std::fprintf(stderr, "No client library handle\n");
        return run;
    }
    const long long reports = rawFetch(raw, "SELECT id FROM uppgjor");
    std::printf("\n%d tills: %lld Z reports (filled in %.1f s)\n", tills, reports, fillMs / 1000);
    // Where the period holds (nearly) every Z report the server may read
    // them whole; over a VAT period each table is read through an index.
    std::printf("  the plan of the ten years:\n");
    const QList<QByteArray> statements = sheetSqls(QDate(2016, 1, 1), QDate(2026, 1, 1));
    for (const QByteArray &sql : statements)
        printPlan(raw, sql);
    std::printf("  the plan of \"Mars - April\" 2025:\n");
    bool indexed = true;
    for (const QByteArray &sql : sheetSqls(QDate(2025, 3, 1), QDate(2025, 5, 1)))
        indexed = printPlan(raw, sql) && indexed;
    const QDateTime from(QDate(2016, 1, 1), QTime(0, 0)), to(QDate(2025, 12, 31), QTime(0, 0));
    TEndOfDayV1 probe(*db);
    probe.loadEndOfDayFromDates(from, to);
    sideBySide(
        SheetRuns,
        [&] {
            TEndOfDayV1 sheet(*db);
            sheet.loadEndOfDayFromDates(from, to);
        },
        [&] {
            for (const QByteArray &sql : statements)
                rawFetch(raw, sql);
        },
        run.ours, run.floor);
    std::printf("  (the sheet: %d lines, debit %lld, credit %lld)\n", int(probe.EndOfDayLines.size()),
                qint64(probe.SumDebet()), qint64(probe.SumKredit()));
    const double ratio = report(qPrintable(QStringLiteral("Period booking sheet, %1 Z reports (goal: within 1.2, under 1 s)")
                                               .arg(reports)),
                                run.ours, "raw", run.floor);
    if (!indexed)
        std::printf("  Over a VAT period a statement reads a table whole.\n");
    run.reports = reports;
    run.ok = ratio <= 1.2 && indexed;
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerSalesForms();
    Clock::set(QDateTime(QDate(2025, 12, 31), QTime(23, 0)));

    BenchServer server;
    if (!server.start())
        return 2;
    QStringList parts = app.arguments().mid(1);
    if (parts.isEmpty())
        parts = {QStringLiteral("invoices"), QStringLiteral("journal"), QStringLiteral("zlist"), QStringLiteral("drill"),
                 QStringLiteral("sheet")};
    auto wanted = [&parts](const char *name) { return parts.contains(QLatin1String(name)); };
    const bool withSales = wanted("invoices") || wanted("journal") || wanted("drill");
    auto shell = TestShell::start(QStringLiteral("Söluhraði ehf."));
    if (withSales || wanted("zlist")) {
        std::printf(withSales ? "Filling 1,000,000 sales, 100,000 invoices and 14,612 Z reports...\n"
                              : "Filling 14,612 Z reports...\n");
        std::fflush(stdout);
        const double fillMs = timeMs([&] { TestDb::runSql(shell->database, dataSql(withSales)); });
        std::printf("  filled in %.1f s\n\n", fillMs / 1000);
    }
    DbConnection &db = *Form2->LocalDBConnection;
    MYSQL *raw = handleOf(db);
    if (!raw)
        return 2;
    bool ok = true;

    // Invoice list, a year.
    if (wanted("invoices")) {
        TF_CustomerInvoices list;
        list.show();
        app.processEvents();
        list.cxDateFrom->setDate(QDate(2025, 1, 1));
        list.cxDateTo->setDate(QDate(2025, 12, 31));
        Timings ours, floor;
        long long rows = 0;
        sideBySide(
            Runs, [&] { list.cxButton1Click(); }, [&] { rows = rawFetch(raw, InvoicesSql); }, ours, floor);
        if (list.cxGrid1->rowCount() != 100000 || rows != 100000) {
            std::fprintf(stderr, "The invoice list holds %d rows, the raw fetch %lld\n", list.cxGrid1->rowCount(), rows);
            return 2;
        }
        ok = report("Invoice list \"Reikningar\", 2025: 100,000 invoices", ours, "raw", floor) <= 1.2 && ok;
    }

    // Sales journal, a year (three runs: each takes seconds).
    if (wanted("journal")) {
        TF_SalesJournal journal;
        Timings ours, floor;
        long long rows = 0;
        const QDateTime from(QDate(2025, 1, 1), QTime(0, 0)), to(QDate(2026, 1, 1), QTime(0, 0));
        sideBySide(
            3, [&] { journal.GetData(from, to); }, [&] { rows = rawFetch(raw, JournalSql); }, ours, floor);
        if (journal.cxGrid1->rowCount() != 1000000 || rows != 1000000) {
            std::fprintf(stderr, "The journal holds %d rows, the raw fetch %lld\n", journal.cxGrid1->rowCount(), rows);
            return 2;
        }
        ok = report("Sales journal \"Söludagbók\", 2025: 1,000,000 sales", ours, "raw", floor) <= 1.2 && ok;
    }

    // Z-report list over 10 years, and the journal of a report of June 2025.
    if (wanted("zlist") || wanted("drill")) {
        TFEndOfDayReportsList list;
        list.show();
        app.processEvents();
        list.cxDateEdit1->setDate(QDate(2016, 1, 1));
        list.cxDateEdit2->setDate(QDate(2025, 12, 31));
        Timings ours, floor;
        long long rows = 0;
        sideBySide(
            Runs, [&] { list.cxButton1Click(); }, [&] { rows = rawFetch(raw, ZListSql); }, ours, floor);
        if (list.cxGrid1->rowCount() != 14612 || rows != 14612) {
            std::fprintf(stderr, "The Z-report list holds %d rows, the raw fetch %lld\n", list.cxGrid1->rowCount(), rows);
            return 2;
        }
        if (wanted("zlist"))
            ok = report("Z-report list \"Dagsuppgjör\", 2016-2025: 14,612 reports", ours, "raw", floor) <= 1.2 && ok;
    }
    if (wanted("drill")) {
        TFEndOfDayReportsList list;
        list.show();
        app.processEvents();
        list.cxDateEdit1->setDate(QDate(2016, 1, 1));
        list.cxDateEdit2->setDate(QDate(2025, 12, 31));
        list.cxButton1Click();
        // "Skoða söludagbók" on a Z report of 15 June 2025 (200 days of 4
        // tills before the newest): its sales of 100 days either side, the Z
        // number given to the server.
        const int row = 4 * 199;
        list.cxGrid1->setFocusedRow(row);
        const QString z = list.cxGrid1->value(row, QStringLiteral("id")).toString();
        const QDateTime zDate = list.cxGrid1->value(row, QStringLiteral("date")).toDateTime();
        const QByteArray zSql = QStringLiteral("CALL TodaySalesOfZ(TIMESTAMP'%1', TIMESTAMP'%2', %3)")
                                    .arg(zDate.addDays(-100).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                         zDate.addDays(100).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), z)
                                    .toUtf8();
        Timings drill, drillFloor;
        int shown = 0;
        long long zRows = 0;
        sideBySide(
            Runs,
            [&] {
                list.Skoasoludagbok1Click();
                auto *j = qobject_cast<TF_SalesJournal *>(Form2->cxPageControl1->currentWidget());
                shown = j ? j->cxGrid1->rowCount() : -1;
                Form2->cxPageControl1->closeAllTabs();
            },
            [&] { zRows = rawFetch(raw, zSql); }, drill, drillFloor);
        if (shown <= 0 || shown != zRows) {
            std::fprintf(stderr, "The journal of Z%s shows %d rows, the raw call %lld\n", qPrintable(z), shown, zRows);
            return 2;
        }
        std::printf("(the journal of Z%s: %d sales)\n", qPrintable(z), shown);
        report("\"Skoða söludagbók\" on one Z report (goal: under 100 ms)", drill, "raw", drillFloor);
        ok = drill.median() < 100 && ok;
    }

    // Period booking sheet over 10 years of 30 tills, and of 3 tills.
    if (wanted("sheet")) {
        std::printf("\nPeriod booking sheet, 2016-2025, each in a company database of its own\n");
        const SheetRun full = runSheet(30);
        const SheetRun tenth = runSheet(3);
        if (full.reports < 0 || tenth.reports < 0)
            return 2;
        const double perFull = full.ours.median() / double(full.reports);
        const double perTenth = tenth.ours.median() / double(tenth.reports);
        std::printf("Time per 1,000 Z reports  %.2f ms at a tenth, %.2f ms at all: %.2f (goal at most 1.5)\n",
                    perTenth * 1000, perFull * 1000, perFull / perTenth);
        ok = full.ok && tenth.ok && full.ours.median() < 1000 && perFull / perTenth <= 1.5 && ok;
    }

    shell.reset();
    std::printf("\n%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
