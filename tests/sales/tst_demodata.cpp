/*
 * Loads the demo company's SQL into a fresh company database and checks that the demo rows agree
 * with each other, mostly by counting rows that break a rule and expecting zero. initTestCase runs
 * the numbered files in name order. Before the first sales file, it adds kStandInItems if the
 * items table is still empty. The later slots query that one database through m_conn, either with
 * plain SQL through number or through the sale, end-of-day and work-order models, whose totals
 * must match the stored columns. validKennitala checks the identity numbers of Icelandic
 * customers.
 */
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Db.h"
#include "sales/UEndOfDayV1.h"
#include "sales/UInvoice.h"
#include "sales/UTempInvoice.h"

#include <QDir>
#include <cmath>

// Loads the demo set as the demo does (db/company.sql, then db/demo/*.sql in
// name order) and checks that the customers, sales and work orders hang
// together: totals match their lines and payments, lines name existing items,
// account invoices have their invoice rows, work orders point at real sales.
//
// While the demo set has no items of its own, a small item list stands in
// for it, so the sales have something to sell.
static const char *kStandInItems =
    "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt þrep',24),(2,'Lægra þrep',11);"
    "INSERT INTO items (id, name, cost_vsk, inncost, VSK, discount, discount_locked)"
    " SELECT CONCAT('V', seq), CONCAT('Vara ', seq), 190 * seq, 100 * seq, 1 + seq % 2, IF(seq % 7 = 0, 10, 0),"
    " IF(seq % 11 = 0, 1, 0) FROM seq_1_to_40;";

// The check digit of an Icelandic identity number (ninth digit).
static bool validKennitala(const QString &kt)
{
    // Only ten digits are accepted: any other length, or any non-digit character, fails before the
    // sum is computed.
    if (kt.size() != 10)
        return false;
    for (const QChar c : kt)
        if (!c.isDigit())
            return false;
    // Weights for the first eight digits. For example, the digits 12345678 give
    // 3+4+21+24+25+24+21+16 = 138.
    static const int w[8] = {3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += kt[i].digitValue() * w[i];
    // Continuing the example, 138 % 11 is 6, so the check digit is 5. A remainder of 0 gives 11,
    // which maps to 0.
    int check = 11 - sum % 11;
    if (check == 11)
        check = 0;
    // A remainder of 1 gives 10, which no single digit can match, so such numbers are always
    // rejected.
    return check != 10 && check == kt[8].digitValue();
}

class TestDemoData : public QObject {
    Q_OBJECT

    QString m_db;
    // Connection to m_db, opened once the company exists and used by every slot.
    std::unique_ptr<DbConnection> m_conn;

    // Runs the query and returns the first column of the first row as a double, or -1 when there
    // is no row. The callers compare the result to a count, so a missing row fails those checks.
    double number(const QString &sql)
    {
        SqlQuery q(*m_conn, sql);
        q.exec();
        return q.next() ? q.asFloat(0) : -1;
    }

private slots:
    void initTestCase()
    {
        // The database name is "m" followed by what createCompany returns for the new company.
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Sýnifyrirtæki ehf."));
        m_conn = TestDb::connect(m_db);
        const QDir demo(TestDb::sourceDir() + QStringLiteral("/db/demo"));
        // As the demo script: the numbered files, in name order (company-row.sql
        // belongs to the `system` database).
        const QStringList files = demo.entryList({QStringLiteral("[0-9]*.sql")}, QDir::Files, QDir::Name);
        // The three files the later slots rely on must be present.
        QVERIFY(files.contains(QStringLiteral("30_customers.sql")));
        QVERIFY(files.contains(QStringLiteral("40_sales.sql")));
        QVERIFY(files.contains(QStringLiteral("50_workorders.sql")));
        for (const QString &f : files) {
            if (f >= QStringLiteral("40") && number(QStringLiteral("select count(*) from items")) == 0)
                TestDb::runSql(m_db, QString::fromUtf8(kStandInItems));
            TestDb::runSqlFile(m_db, demo.filePath(f));
        }
    }

    void cleanupTestCase() { m_conn.reset(); }

    void customers()
    {
        // Requires at least 200 customers, each with its customer_options row and an existing
        // price group.
        QVERIFY(number(QStringLiteral("select count(*) from customers")) >= 200);
        QCOMPARE(number(QStringLiteral("select count(*) from customers c where not exists "
                                       "(select 1 from customer_options o where o.id = c.id)")), 0.0);
        QVERIFY(number(QStringLiteral("select count(*) from customers where allowCredit = 1")) >= 20);
        QCOMPARE(number(QStringLiteral("select count(*) from customers c where not exists "
                                       "(select 1 from customerpricegroup g where g.id = c.customerPriceGroup)")), 0.0);
        // An empty customerDiscountGroup is allowed; only non-empty values must exist in
        // CustomerDiscountGroup.
        QCOMPARE(number(QStringLiteral("select count(*) from customers c where c.customerDiscountGroup <> '' and not exists "
                                       "(select 1 from CustomerDiscountGroup g where g.id = c.customerDiscountGroup)")), 0.0);

        SqlQuery q(*m_conn, QStringLiteral("select id, ssn, country from customers"));
        q.exec();
        int icelandic = 0;
        while (q.next()) {
            // Only customers whose country is Ísland are held to the identity-number rule.
            if (q.asString(2) != QStringLiteral("Ísland"))
                continue;
            ++icelandic;
            QVERIFY2(validKennitala(q.asString(0)), qPrintable(q.asString(0)));
            // For these customers the ssn column must equal the id.
            QCOMPARE(q.asString(1), q.asString(0));
        }
        QVERIFY(icelandic >= 200);
    }

    void salesSpanTheAutumn()
    {
        QVERIFY(number(QStringLiteral("select count(*) from kvittanir")) >= 1000);
        // No receipt may lie outside the date window in the query, and at least 100 must lie in
        // its last month.
        QCOMPARE(number(QStringLiteral("select count(*) from kvittanir where date < '2026-09-01' or date >= '2026-12-18'")), 0.0);
        QVERIFY(number(QStringLiteral("select count(*) from kvittanir where date >= '2026-12-01'")) >= 100);
        // Sales must spread over at least 100 distinct days.
        QVERIFY(number(QStringLiteral("select count(distinct date(date)) from kvittanir")) >= 100);
        // count(distinct) skips NULLs and repeats, so a difference of zero means every receipt has
        // its own non-null Sma_SEQ.
        QCOMPARE(number(QStringLiteral("select count(*) - count(distinct Sma_SEQ) from kvittanir")), 0.0);
    }

    void linesNameExistingItems()
    {
        // Every receipt must have at least one line, and every line's vorunr must name an item.
        QCOMPARE(number(QStringLiteral("select count(*) from kvittanir k where not exists "
                                       "(select 1 from kvittanir_items l where l.kvitt_id = k.id)")), 0.0);
        QCOMPARE(number(QStringLiteral("select count(*) from kvittanir_items l where not exists "
                                       "(select 1 from items i where i.id = l.vorunr)")), 0.0);
        // A line total is price times quantity less the percent discount, within 0.0001. For
        // example, 1000 × 2 at a 10 % discount gives 1800.
        QCOMPARE(number(QStringLiteral("select count(*) from kvittanir_items l where abs(l.samtals - "
                                       "l.verd * l.magn * (100 - l.afslattur) / 100) > 0.0001")), 0.0);
    }

    void totalsMatchLinesAndPayments()
    {
        // Each receipt's sum is compared with the sum of its lines' samtals.
        QCOMPARE(number(QStringLiteral(
            "select count(*) from kvittanir k join (select kvitt_id, sum(samtals) s from kvittanir_items "
            "group by kvitt_id) t on t.kvitt_id = k.id where abs(k.sum - t.s) > 0.0001")), 0.0);
        // The vsk column must equal VSKA + VSKB + VSKC.
        QCOMPARE(number(QStringLiteral("select count(*) from kvittanir where abs(vsk - (VSKA + VSKB + VSKC)) > 0.0001")), 0.0);
        // The left join keeps receipts without payments, and their null payment sum counts as a
        // failure. Otherwise the payments must add up to sum times HAfslattur.
        QCOMPARE(number(QStringLiteral(
            "select count(*) from kvittanir k left join (select kvittun_nr, sum(upphaed) p from kvittanir_greidsla "
            "group by kvittun_nr) t on t.kvittun_nr = k.id where t.p is null or abs(k.sum * k.HAfslattur - t.p) > 0.0001")), 0.0);
        // Each payment must name an existing greidsluform row.
        QCOMPARE(number(QStringLiteral("select count(*) from kvittanir_greidsla g where not exists "
                                       "(select 1 from greidsluform f where f.id = g.greidslu_nr)")), 0.0);
    }

    void modelReadsTheSameTotals()
    {
        // A sample of receipts, loaded through the sale model.
        SqlQuery q(*m_conn, QStringLiteral("select id, sum, vsk from kvittanir where id % 97 = 1 order by id"));
        q.exec();
        int n = 0;
        while (q.next()) {
            // Each sampled receipt is loaded by id into TInvoice, and its TotalSum and TotalVat
            // must match the stored sum and vsk.
            const TInvoice inv(*m_conn, q.asInteger(0));
            QVERIFY(std::fabs(inv.TotalSum() - q.asFloat(1)) < 1e-6);
            QVERIFY(std::fabs(inv.TotalVat() - q.asFloat(2)) < 1e-6);
            ++n;
        }
        // The id % 97 sample must contain at least ten receipts.
        QVERIFY(n >= 10);
    }

    void accountInvoices()
    {
        // Type 7 is the on-account payment, and onAccount counts the receipts paid that way.
        const double onAccount = number(QStringLiteral("select count(distinct kvittun_nr) from kvittanir_greidsla where greidslu_nr = 7"));
        QVERIFY(onAccount >= 50);
        // There must be exactly one reikningur row per such receipt, and no others.
        QCOMPARE(number(QStringLiteral("select count(*) from reikningur")), onAccount);
        // Each on-account payment must have exactly one invoice row for its receipt.
        QCOMPARE(number(QStringLiteral("select count(*) from kvittanir_greidsla g where g.greidslu_nr = 7 and "
                                       "(select count(*) from reikningur r where r.KvittunID = g.kvittun_nr) <> 1")), 0.0);
        // Every invoice must belong to a customer with allowCredit set.
        QCOMPARE(number(QStringLiteral("select count(*) from reikningur r join customers c on c.id = r.custid "
                                       "where c.allowCredit = 1")), onAccount);
        // The invoice amount must be the receipt sum rounded, the customer must match, and eindagi
        // must not be before gjalddagi.
        QCOMPARE(number(QStringLiteral("select count(*) from reikningur r join kvittanir k on k.id = r.KvittunID "
                                       "where r.payment <> round(k.sum) or r.custid <> k.customer or r.eindagi < r.gjalddagi")), 0.0);
        // Each invoice must have a matching reikninga_faerslur entry that carries the negated
        // amount.
        QCOMPARE(number(QStringLiteral("select count(*) from reikningur r join reikninga_faerslur f on f.reikningsnr = r.id "
                                       "and f.kvittun_nr = r.KvittunID and f.upphaed = -r.payment and f.cust_id = r.custid")), onAccount);
        // At least one invoice must have a negative payment.
        QVERIFY(number(QStringLiteral("select count(*) from reikningur where payment < 0")) >= 1);

        // The December invoice list has rows.
        QVERIFY(number(QStringLiteral(
            "select count(*) from reikningur inner join kvittanir on reikningur.KvittunID = kvittanir.id "
            "inner join kvittanir_greidsla on kvittanir_greidsla.kvittun_nr = kvittanir.id "
            "inner join customers on customers.id = reikningur.custid "
            "where reikningur.date between '2026-12-01 00:00:00' and '2026-12-17 23:59:59' "
            "and kvittanir_greidsla.greidslu_nr = 7")) >= 10);
    }

    void paymentTypes()
    {
        // The booking sheet adds the change money to type 3; 7 is on account.
        SqlQuery q(*m_conn, QStringLiteral("select id, Nafn from greidsluform where id in (3, 7) order by id"));
        q.exec();
        // The query orders by id, so the first row is type 3 and the second is type 7.
        QVERIFY(q.next());
        QCOMPARE(q.asString(1), QStringLiteral("Peningar"));
        QVERIFY(q.next());
        QCOMPARE(q.asString(1), QStringLiteral("Reikningur"));
        // Card slips only on card payments.
        QCOMPARE(number(QStringLiteral("select count(*) from kvittanir_greidsla where greidslu_nr in (3, 7) and slip <> ''")), 0.0);
        QVERIFY(number(QStringLiteral("select count(*) from kvittanir_greidsla where greidslu_nr = 1 and slip like 'VISA%'")) >= 10);
    }

    void zReportsBalanceOnTheBookingSheet()
    {
        // Requires at least 100 reports, at least 50 of them with counted change money.
        QVERIFY(number(QStringLiteral("select count(*) from uppgjor")) >= 100);
        QVERIFY(number(QStringLiteral("select count(*) from uppgjor where skiptimynt_talid > 0")) >= 50);
        // No receipt before the query's date may be left with isLokid 0.
        QCOMPARE(number(QStringLiteral("select count(*) from kvittanir where isLokid = 0 and date < '2026-12-17'")), 0.0);

        // Samples every eleventh report and pairs it with its counted type 3 amount, or 0 when it
        // has no type 3 row.
        SqlQuery q(*m_conn, QStringLiteral("select u.id, u.skiptimynt_talid, coalesce(g.Greidsla_talid, 0) "
                                           "from uppgjor u left join uppgjor_greidsla g on g.ZNumer = u.id "
                                           "and g.Greidsla_Tegund = 3 where u.id % 11 = 1 order by u.id"));
        q.exec();
        int n = 0;
        while (q.next()) {
            TEndOfDayV1 sheet(*m_conn);
            // Each sampled sheet is rebuilt from its report id and must balance debit against
            // credit.
            sheet.loadEndOfDayFromID(q.asString(0));
            QCOMPARE(sheet.SumDebet(), sheet.SumKredit());
            // The cash line is the counted cash with the change money put back.
            qint64 cash = 0;
            // If several lines are named Peningar, the last one found gives the cash amount.
            for (const TEndOfDayV1Lines &l : sheet.EndOfDayLines)
                if (l.Text == QStringLiteral("Peningar"))
                    cash = l.Debet - l.Kredit;
            // For example, a skiptimynt_talid of 5000 and a counted type 3 amount of 20000 give a
            // cash line of 25000.
            QCOMPARE(cash, q.asLargeInt(1) + q.asLargeInt(2));
            ++n;
        }
        QVERIFY(n >= 10);

        // A two-month period over all tills balances too.
        TEndOfDayV1 period(*m_conn);
        // Loading by dates spans every till in the period. The sheet must exceed a million in
        // debit and still balance.
        period.loadEndOfDayFromDates(QDateTime(QDate(2026, 9, 1), QTime()), QDateTime(QDate(2026, 10, 31), QTime()));
        QVERIFY(period.SumDebet() > 1000000);
        QCOMPARE(period.SumDebet(), period.SumKredit());
    }

    void workOrdersAndAgreements()
    {
        // Each of the kinds W, V and P must have at least five rows with stada 0.
        for (const char *kind : {"W", "V", "P"})
            QVERIFY2(number(QStringLiteral("select count(*) from temp_kvittanir where tegund = '%1' and stada = 0")
                                .arg(QLatin1String(kind))) >= 5, kind);
        // Kinds W and P must each have at least one row with stada 1.
        QVERIFY(number(QStringLiteral("select count(*) from temp_kvittanir where stada = 1 and tegund = 'W'")) >= 1);
        QVERIFY(number(QStringLiteral("select count(*) from temp_kvittanir where stada = 1 and tegund = 'P'")) >= 1);
        // Every document has lines, and its total is theirs.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir t where not exists "
                                       "(select 1 from temp_kvittanir_items l where l.kvitt_name = t.id)")), 0.0);
        // Each document's sum must equal the sum of its lines.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir t join (select kvitt_name, sum(samtals) s "
                                       "from temp_kvittanir_items group by kvitt_name) l on l.kvitt_name = t.id "
                                       "where abs(t.sum - l.s) > 0.0001")), 0.0);
        // Project work has its work-order row; agreements do not.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir t where t.tegund in ('W','V') and not exists "
                                       "(select 1 from miniworkoptions m where m.temp_kvittanir_id = t.id)")), 0.0);
        // Kind P documents must have no miniworkoptions row.
        QCOMPARE(number(QStringLiteral("select count(*) from miniworkoptions m join temp_kvittanir t "
                                       "on t.id = m.temp_kvittanir_id where t.tegund = 'P'")), 0.0);
        // Every miniworkoptions row must point to an existing document.
        QCOMPARE(number(QStringLiteral("select count(*) from miniworkoptions m where not exists "
                                       "(select 1 from temp_kvittanir t where t.id = m.temp_kvittanir_id)")), 0.0);
        // Settled work points at an invoiced sale of the same customer, made after the work was registered.
        QVERIFY(number(QStringLiteral("select count(*) from miniworkoptions where kvittanir_id > 0")) >= 10);
        // The left join turns a missing sale into a null k.id, which counts as a failure. So do an
        // empty Sma_SEQ, a different customer, or a sale dated before the document.
        QCOMPARE(number(QStringLiteral("select count(*) from miniworkoptions m join temp_kvittanir t on t.id = m.temp_kvittanir_id "
                                       "left join kvittanir k on k.id = m.kvittanir_id where m.kvittanir_id > 0 and "
                                       "(k.id is null or k.Sma_SEQ = '' or k.customer <> t.customer or k.date < t.date)")), 0.0);
        // Work numbers: ten digits, or 0 for work registered on the project-hours screen.
        QCOMPARE(number(QStringLiteral("select count(*) from miniworkoptions where workid <> 0 and length(workid) <> 10")), 0.0);
        QVERIFY(number(QStringLiteral("select count(*) from miniworkoptions where workid = 0 and Status = 'vinnsla'")) >= 1);
        // Nonzero work numbers must be unique, while zero may repeat.
        QCOMPARE(number(QStringLiteral("select count(*) - count(distinct workid) from miniworkoptions where workid <> 0")), 0.0);
        // At least 100 log rows must join to a work order.
        QVERIFY(number(QStringLiteral("select count(*) from miniworklog l join miniworkoptions m on m.workid = l.workid")) >= 100);
        // Agreement dates: notice before the end.
        QVERIFY(number(QStringLiteral("select count(*) from temp_kvittanir_options")) >= 3);
        // Options may belong only to existing kind P documents, with optionDate2 after optionDate1
        // and optionDate1 no earlier than the document's date. The query after this one reuses the
        // list's IF expression to require at least ten rows shown as Afgreitt.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir_options o left join temp_kvittanir t on t.id = o.kvitt_name "
                                       "where t.tegund <> 'P' or t.id is null or o.optionDate2 <= o.optionDate1 "
                                       "or o.optionDate1 < date(t.date)")), 0.0);

        // The work-order list shows delivered work.
        QVERIFY(number(QStringLiteral(
            "select count(*) from miniworkoptions left outer join kvittanir on miniworkoptions.kvittanir_id = kvittanir.id "
            "left outer join customers on kvittanir.customer = customers.id "
            "inner join temp_kvittanir on miniworkoptions.temp_kvittanir_id = temp_kvittanir.id "
            "where IF(kvittanir.Sma_SEQ <> '', 'Afgreitt', miniworkoptions.Status) = 'Afgreitt'")) >= 10);
    }

    void workOrderModelReadsTheDemo()
    {
        TMiniWorkStatusList statuses(*m_conn);
        statuses.LoadFromDB();
        // At least five statuses must load, and one of them must be vinnsla.
        QVERIFY(statuses.MiniWorkStatusList.size() >= 5);
        bool hasNew = false;
        for (const auto &s : statuses.MiniWorkStatusList)
            hasNew = hasNew || s->statusname == QStringLiteral("vinnsla");
        QVERIFY(hasNew);

        // The lowest temp id of settled work, cast from the double that number returns.
        const int settled = static_cast<int>(number(QStringLiteral(
            "select min(temp_kvittanir_id) from miniworkoptions where kvittanir_id > 0")));
        TMiniWork work(*m_conn);
        // Loaded by that id, the work must come back with the same id, with lines, and with its
        // sale reference set.
        work.LoadMiniWorkFromDB(*m_conn, settled);
        QCOMPARE(work.id, settled);
        QVERIFY(!work.TempInvoiceLinesList.empty());
        QVERIFY(work.kvittanir_id > 0);
        // The first line must be item 1000.
        QCOMPARE(work.TempInvoiceLinesList[0]->vorunr, QStringLiteral("1000"));

        // The sale that settled it names it.
        const TInvoice sale(*m_conn, work.kvittanir_id);
        QVERIFY(!sale.Comments().isEmpty());
        QVERIFY(sale.Concerning() != QStringLiteral(" S: "));
    }
};

ZZ_TEST_MAIN(TestDemoData)
#include "tst_demodata.moc"
