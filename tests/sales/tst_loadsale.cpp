/*
 * Checks how a stored sale is loaded into the invoice model and how an invoice is saved as a
 * pending work order, against one company database that the fixture fills once per run. Each test
 * fixes the shared Clock before it starts, so default dates can be compared exactly. Load tests
 * compare model fields and computed totals with the fixture rows. Save tests read the written rows
 * back through raw queries and the pending-document models, and use a second connection to show
 * the rows were committed. Saved work orders stay in the shared database, so counts are compared
 * before and after each test, never against fixed totals.
 */
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Clock.h"
#include "platform/Db.h"
#include "sales/UInvoice.h"
#include "sales/UTempInvoice.h"

#include <cmath>

// Compares two doubles with a relative tolerance of 1e-9, which widens to an absolute 1e-9 when
// the expected value is below 1. For an expected 4452 the allowed gap is 4.452e-6. On failure it
// prints the expression text and both values to 17 significant digits, so rounding differences
// stay visible.
#define QCOMPARE_NEAR(actual, expected)                                                              \
    do {                                                                                             \
        const double a_ = (actual);                                                                  \
        const double e_ = (expected);                                                                \
        QVERIFY2(std::fabs(a_ - e_) <= 1e-9 * std::max(1.0, std::fabs(e_)),                          \
                 qPrintable(QStringLiteral("%1 is %2, expected %3").arg(QLatin1String(#actual)).arg(a_, 0, 'g', 17).arg(e_, 0, 'g', 17))); \
    } while (false)

// Sales of the fixture:
//  100  account invoice of a known customer: two lines (stored in reverse
//       key order), one payment on account, two invoice rows (keys 30 and 20)
//       and two work orders that it invoiced; its stored total is wrong on
//       purpose, the model computes its own
//  101  a sale of an unknown customer without an invoice row
//  102  a sale without customer, lines or payments
// Triggers refuse a work-order line for item "FAIL" and a work-order row
// with the comment "FAIL", so a save can fail after its first statements.
static const char *kFixture =
    "INSERT INTO customers (id, name, ssn, address, postCode) VALUES"
    " ('0101302989','Þórður Ásgeirsson','0101302989','Laugavegur 12','101');"
    "INSERT INTO kvittanir (id, date, customer, salesperson, sum, vsk, VSKA, VSKB, VSKC, isLokid, isReikningur,"
    " afh_nr, HAfslattur, NrKassa, Sma_SEQ, Heil_SEQ, PunktarInn, PunktarUt) VALUES"
    " (100,'2026-12-01 10:11:12','0101302989','Anna',99999,1,2,3,4,5,1,12,0.9,2,'41234',77,12,3),"
    " (101,'2026-12-02 13:00:00','9999999999','Bjarki',1110,110,0,110,0,0,0,0,1,1,'41235',78,0,0),"
    " (102,'2026-12-03 09:00:00','','Anna',0,0,0,0,0,0,0,0,1,1,'',0,0,0);"
    "INSERT INTO kvittanir_items (id, date, kvitt_id, vorunr, voruheiti, verd, afslattur, magn, vskFlokkur, samtals,"
    " Voruflokkur, Yfirflokkur, Kostnadarverd, VSKProsenta, isLokid) VALUES"
    " (502,'2026-12-01 10:11:13',100,'2002','Kaffi 400g',1110,0,2,2,1,'bbaa','b',600,11,5),"
    " (501,'2026-12-01 10:11:12',100,'1001','Hamar \"500g\"',2480,10,1,1,1,'bcaa','b',1500,24,5),"
    " (503,'2026-12-02 13:00:00',101,'2002','Kaffi 400g',1110,0,1,2,1110,'bbaa','b',600,11,0);"
    "INSERT INTO kvittanir_greidsla (id, date, kvittun_nr, greidslu_nr, gjafabref_nr, inneign_nr, upphaed, isLokid, slip)"
    " VALUES (900,'2026-12-01 10:11:14',100,7,'G-1','I-2',4452,5,'Heimild 123'),"
    " (901,'2026-12-02 13:00:01',101,2,'','',1110,0,NULL);"
    "INSERT INTO reikningur (id, reikn_nr, date, custid, payment, gironr, gjalddagi, eindagi, greitt, Athugasemd,"
    " bakfaerdur, SMAreikn_nr, KvittunID) VALUES"
    " (30,'','2026-12-01 10:12:00','0101302989',4452,'G-30','2027-02-01','2027-02-11',0,'seinni','0','0',100),"
    " (20,'','2026-12-01 10:12:00','0101302989',4452,'G-20','2027-01-01','2027-01-11',0,'fyrri','0','0',100);"
    "INSERT INTO miniworkoptions (temp_kvittanir_id, offer_id, kvittanir_id, workid, salesman, worker, Status,"
    " Position, Comments, Phone, Title, contact, optional) VALUES"
    " (1007,0,100,2026110007,'Anna','Anna','Afgreitt','','','5559999','Seinna verk','Gunnar',''),"
    " (1005,0,100,2026110005,'Anna','Anna','Afgreitt','','','8961234','Þakrennur','Þórður','');"
    "INSERT INTO temp_kvittanir (id, name, date, customer, salesperson, tegund, stada) VALUES"
    " (1005,'Þórður Ásgeirsson','2026-11-05 08:00:00','0101302989','Anna','W',0),"
    " (1007,'Þórður Ásgeirsson','2026-11-07 08:00:00','0101302989','Anna','W',0);\n"
    "DELIMITER $$\n"
    "CREATE TRIGGER refuse_line BEFORE INSERT ON temp_kvittanir_items FOR EACH ROW\n"
    "BEGIN IF NEW.vorunr = 'FAIL' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'line refused'; END IF; END$$\n"
    "CREATE TRIGGER refuse_work BEFORE INSERT ON miniworkoptions FOR EACH ROW\n"
    "BEGIN IF NEW.Comments = 'FAIL' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'work order refused'; END IF; END$$\n"
    "DELIMITER ;\n";

class TestLoadSale : public QObject {
    Q_OBJECT

    QString m_db;
    // Shared connection for every test; it is opened in initTestCase only after the fixture has
    // run.
    std::unique_ptr<DbConnection> m_conn;
    // Fixed time handed to Clock before each test; a load that finds nothing leaves this as the
    // sale date.
    const QDateTime m_now{QDate(2026, 12, 17), QTime(14, 15, 16)};

    // Runs a single-value query, on the shared connection unless another one is passed in, and
    // returns its first column as an integer. It returns -1 when no row comes back, which no
    // count(*) query produces.
    int count(const QString &sql, DbConnection *conn = nullptr)
    {
        SqlQuery q(conn ? *conn : *m_conn, sql);
        q.exec();
        return q.next() ? q.asInteger(0) : -1;
    }

    QString pendingCounts()
    {
        // Joins the row counts of the three pending tables, for example "12/20/9", so one string
        // comparison shows whether a failed save left a row in any of them.
        return QStringLiteral("%1/%2/%3").arg(count(QStringLiteral("select count(*) from temp_kvittanir")))
            .arg(count(QStringLiteral("select count(*) from temp_kvittanir_items")))
            .arg(count(QStringLiteral("select count(*) from miniworkoptions")));
    }

private slots:
    void initTestCase()
    {
        // The "m" prefix joined to the returned company name gives the database name that runSql
        // and connect expect.
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Reikningar ehf."));
        // Installs the fixture rows and the two refusing triggers; the tests below rely on the ids
        // and values set there.
        TestDb::runSql(m_db, QString::fromUtf8(kFixture));
        m_conn = TestDb::connect(m_db);
    }

    // Every test starts with Clock fixed at m_now, so defaults taken from "now" can be compared
    // exactly.
    void init() { Clock::set(m_now); }
    // Clears the fixed time so it does not carry over into the next test.
    void cleanup() { Clock::set(QDateTime()); }
    void cleanupTestCase() { m_conn.reset(); }

    // --- loading -----------------------------------------------------------

    void loadAccountInvoice()
    {
        TCustomerInvoice inv;
        inv.LoadCustomerInvoiceFromDB(*m_conn, 100);

        // header
        QCOMPARE(inv.id, 100);
        QCOMPARE(inv.date, QDateTime(QDate(2026, 12, 1), QTime(10, 11, 12)));
        QCOMPARE(inv.customerid, QStringLiteral("0101302989"));
        QCOMPARE(inv.salesperson, QStringLiteral("Anna"));
        QCOMPARE(inv.isLokid, 5);
        QCOMPARE(inv.isReikningur, 1);
        QCOMPARE(inv.afh_nr, 12);
        QCOMPARE(inv.HAfslattur, 0.9);
        QCOMPARE(inv.NrKassa, 2);
        QCOMPARE(inv.Sma_SEQ, QStringLiteral("41234"));
        QCOMPARE(inv.Heil_SEQ, 77);
        QCOMPARE(inv.PunktarInn, 12);
        QCOMPARE(inv.PunktarUt, 3);
        QVERIFY(inv.Description.isEmpty());
        // isReikningur is 1 in the row, yet this flag stays false after a load.
        QVERIFY(!inv.IsCustomerInvoice);

        // the invoice row with the lowest key
        QCOMPARE(inv.ReiknID, QStringLiteral("20"));
        // Due dates come from invoice row 20, the lower key, not from row 30, which was inserted
        // first.
        QCOMPARE(inv.Gjalddagi.date(), QDate(2027, 1, 1));
        QCOMPARE(inv.Eindagi.date(), QDate(2027, 1, 11));
        // The invoice row has giro number G-20, but load does not copy it into Gironr.
        QVERIFY(inv.Gironr.isEmpty()); // not taken from the invoice row
        QVERIFY(inv.Memo.isEmpty());

        // customer
        QVERIFY(inv.customer.Found);
        QCOMPARE(inv.customer.name, QStringLiteral("Þórður Ásgeirsson"));
        QCOMPARE(inv.customer.address, QStringLiteral("Laugavegur 12"));

        // lines in key order
        QCOMPARE(inv.InvoiceLines.size(), size_t(2));
        const TInvoiceLines &a = *inv.InvoiceLines[0];
        QCOMPARE(a.id, 501);
        QCOMPARE(a.date, QDateTime(QDate(2026, 12, 1), QTime(10, 11, 12)));
        QCOMPARE(a.InvoiceID, 100);
        QCOMPARE(a.itemsku, QStringLiteral("1001"));
        QCOMPARE(a.itemName, QStringLiteral("Hamar \"500g\""));
        QCOMPARE(a.itemPrice, 2480.0);
        QCOMPARE(a.itemDiscount, 10.0);
        QCOMPARE(a.itemQty, 1.0);
        QCOMPARE(a.itemCategory, QStringLiteral("bcaa"));
        QCOMPARE(a.itemParentCategory, QStringLiteral("b"));
        QCOMPARE(a.itemCostPrice, 1500.0);
        QCOMPARE(a.itemVatPercentage, 24.0);
        QCOMPARE(a.itemVatID, 1);
        QCOMPARE(a.isBooked, 5);
        // Each loaded line keeps the connection it was loaded through.
        QVERIFY(a.dbconnection() == m_conn.get());
        const TInvoiceLines &b = *inv.InvoiceLines[1];
        QCOMPARE(b.id, 502);
        QCOMPARE(b.itemsku, QStringLiteral("2002"));
        QCOMPARE(b.itemQty, 2.0);
        QCOMPARE(b.itemVatID, 2);
        QCOMPARE(b.itemVatPercentage, 11.0);

        // payment
        QCOMPARE(inv.InvoicePaymentLines.size(), size_t(1));
        const TInvoicePaymentLines &p = *inv.InvoicePaymentLines[0];
        QCOMPARE(p.id, 900);
        QCOMPARE(p.date, QDateTime(QDate(2026, 12, 1), QTime(10, 11, 14)));
        QCOMPARE(p.kvittun_nr, 100);
        QCOMPARE(p.greidslu_nr, QStringLiteral("7"));
        QCOMPARE(p.gjafabref_nr, QStringLiteral("G-1"));
        QCOMPARE(p.inneign_nr, QStringLiteral("I-2"));
        QCOMPARE(p.upphaed, 4452.0);
        QCOMPARE(p.isLokid, 5);
        QCOMPARE(p.slip, QStringLiteral("Heimild 123"));
        QVERIFY(p.dbconnection() == m_conn.get());

        // totals from the lines, not the stored 99999
        QCOMPARE_NEAR(inv.TotalSum(), 2232.0 + 2220.0);
        // VAT is taken out of gross amounts: 2232 × 0.24 / 1.24 = 432 for class 1, and 2220 × 0.11
        // / 1.11 = 220 for class 2.
        QCOMPARE_NEAR(inv.VSKA(), 432.0);
        QCOMPARE_NEAR(inv.VSKB(), 220.0);
        QCOMPARE_NEAR(inv.VSKC(), 0.0);
        QCOMPARE_NEAR(inv.TotalVat(), 652.0);
        QCOMPARE(inv.DataSetInvoiceLines().asString(1, QStringLiteral("voruheiti")), QStringLiteral("Kaffi 400g"));
    }

    void accountInvoiceWithoutInvoiceRow()
    {
        TCustomerInvoice inv;
        // Before any load, Eindagi holds the fixed Clock time set by the constructor.
        QVERIFY(inv.Eindagi.isValid()); // the constructor's "now"
        inv.LoadCustomerInvoiceFromDB(*m_conn, 101);
        // Sale 101 has no invoice row, so load resets the due dates to invalid and does not keep
        // the constructor's value.
        QVERIFY(!inv.Eindagi.isValid());
        QVERIFY(!inv.Gjalddagi.isValid());
        QVERIFY(inv.ReiknID.isEmpty());
        QCOMPARE(inv.id, 101);
        QCOMPARE(inv.Sma_SEQ, QStringLiteral("41235"));
        QCOMPARE(inv.InvoiceLines.size(), size_t(1));
        QCOMPARE(inv.InvoicePaymentLines.size(), size_t(1));
        QVERIFY(inv.InvoicePaymentLines[0]->slip.isEmpty());
        QCOMPARE_NEAR(inv.TotalSum(), 1110.0);
        // An unknown customer: the number stays, the record is empty.
        QCOMPARE(inv.customerid, QStringLiteral("9999999999"));
        // The customer id stays as stored even though no customer row matches it; only the
        // customer record is left unfound.
        QVERIFY(!inv.customer.Found);
        QVERIFY(inv.customer.name.isEmpty());
    }

    void saleIdThatDoesNotExist_data()
    {
        QTest::addColumn<int>("saleId");
        // Neither id matches a sale; 0 covers the default id value.
        QTest::newRow("no such sale") << 424242;
        QTest::newRow("id 0 of an empty list") << 0;
    }
    void saleIdThatDoesNotExist()
    {
        QFETCH(int, saleId);
        TCustomerInvoice inv;
        inv.LoadCustomerInvoiceFromDB(*m_conn, saleId);
        // After a failed lookup the object keeps its constructed defaults: id 0, date equal to
        // Clock's time, empty lists and zero totals.
        QCOMPARE(inv.id, 0);
        QCOMPARE(inv.date, m_now);
        QVERIFY(inv.customerid.isEmpty());
        QVERIFY(inv.salesperson.isEmpty());
        QVERIFY(!inv.customer.Found);
        QVERIFY(inv.InvoiceLines.empty());
        QVERIFY(inv.InvoicePaymentLines.empty());
        QCOMPARE(inv.TotalSum(), 0.0);
        QCOMPARE(inv.TotalVat(), 0.0);
        QVERIFY(!inv.Eindagi.isValid());
        QVERIFY(inv.ReiknID.isEmpty());
        // An empty sale still yields a data set, with no rows.
        QCOMPARE(inv.DataSetInvoiceLines().rowCount(), 0);
    }

    void saleWithoutCustomerOrLines()
    {
        TCustomerInvoice inv;
        // Sale 102 has an empty customer id and no line or payment rows.
        inv.LoadCustomerInvoiceFromDB(*m_conn, 102);
        QCOMPARE(inv.id, 102);
        QVERIFY(inv.customerid.isEmpty());
        QVERIFY(!inv.customer.Found);
        QVERIFY(inv.InvoiceLines.empty());
        QVERIFY(inv.InvoicePaymentLines.empty());
    }

    void loadingTwiceDoesNotDuplicate()
    {
        TCustomerInvoice inv;
        inv.LoadCustomerInvoiceFromDB(*m_conn, 100);
        // The second load of the same sale must replace the lines and payments, not append to
        // them.
        inv.LoadCustomerInvoiceFromDB(*m_conn, 100);
        QCOMPARE(inv.InvoiceLines.size(), size_t(2));
        QCOMPARE(inv.InvoicePaymentLines.size(), size_t(1));
        QCOMPARE_NEAR(inv.TotalSum(), 4452.0);

        // Loading another sale into the same object shows only that sale.
        inv.LoadCustomerInvoiceFromDB(*m_conn, 101);
        QCOMPARE(inv.InvoiceLines.size(), size_t(1));
        QCOMPARE(inv.InvoiceLines[0]->id, 503);
        QCOMPARE(inv.InvoicePaymentLines.size(), size_t(1));
        QCOMPARE(inv.InvoicePaymentLines[0]->id, 901);
    }

    void loadingConstructor()
    {
        // The loading constructor keeps the connection, which the work-order lookups below need.
        const TInvoice inv(*m_conn, 100);
        QCOMPARE(inv.id, 100);
        QVERIFY(inv.dbconnection() == m_conn.get());
        QCOMPARE(inv.InvoiceLines.size(), size_t(2));
        QVERIFY(inv.customer.Found);
        QCOMPARE(inv.HAfslattur, 0.9);
        // HAfslattur is loaded as 0.9, but the total stays 4452, the same as without it.
        QCOMPARE_NEAR(inv.TotalSum(), 4452.0); // the multiplier enters no total
    }

    // --- the work order a sale invoiced --------------------------------------

    void workOrderOfTheSale()
    {
        const TInvoice invoiced(*m_conn, 100);
        // Both work orders 1005 and 1007 invoiced sale 100, and 1007 was inserted first, yet the
        // comment comes from 1005, the lower id.
        QCOMPARE(invoiced.Comments(), QStringLiteral("Þakrennur")); // work order 1005 before 1007
        // Concerning joins the work order's contact, " S: " and its phone number.
        QCOMPARE(invoiced.Concerning(), QStringLiteral("Þórður S: 8961234"));
        const TInvoice plain(*m_conn, 101);
        QCOMPARE(plain.Comments(), QString());
        // With no work order the result still holds the " S: " separator around empty parts.
        QCOMPARE(plain.Concerning(), QStringLiteral(" S: "));
    }

    void workOrderLookupNeedsAConnection()
    {
        // The lookup uses the object's own connection, which the default constructor does not set,
        // so loading through a connection is not enough.
        TCustomerInvoice inv; // loaded through a connection, but constructed without one
        inv.LoadCustomerInvoiceFromDB(*m_conn, 100);
        QVERIFY_THROWS_EXCEPTION(DbError, inv.Comments());
        QVERIFY_THROWS_EXCEPTION(DbError, inv.Concerning());
    }

    // --- saving a work order ---------------------------------------------------

    void saveWorkOrder()
    {
        // The checks below show the first two arguments are the customer id and the salesperson.
        TInvoice inv(QStringLiteral("0101302989"), QStringLiteral("Anna"), 1);
        // Arguments are sku, name, price, quantity, discount percent, VAT percent and VAT class,
        // as the stored row below confirms: 1000 × 3 = 3000.
        inv.AddItemManual(QStringLiteral("1000"), QStringLiteral("Útseld Vinna"), 1000.0, 3, 0, 24.0, 1);
        // Quotes and a semicolon are stored verbatim in both the header and the work-order row, as
        // the comparisons further down check.
        inv.Description = QStringLiteral("Viðgerð á þaki; 'rennur' \"og\" niðurföll");
        const QDateTime before = QDateTime::currentDateTime().addSecs(-120);
        // The save gives inv its new id, and the customer record is filled in as a side effect.
        inv.SaveToWorkOrder(*m_conn);
        const QDateTime after = QDateTime::currentDateTime().addSecs(120);

        QVERIFY(inv.id > 0);
        // The new header is the newest row in the table.
        QCOMPARE(count(QStringLiteral("select max(id) from temp_kvittanir")), inv.id);
        QVERIFY(inv.customer.Found);
        QCOMPARE(inv.customer.name, QStringLiteral("Þórður Ásgeirsson"));

        SqlQuery h(*m_conn, QStringLiteral("select * from temp_kvittanir where id = :id"));
        h.bind(QStringLiteral("id"), inv.id);
        h.exec();
        QVERIFY(h.next());
        // The header row has 16 columns in all, and each of them is checked below.
        QCOMPARE(h.columnCount(), 16);
        QCOMPARE(h.asString(QStringLiteral("name")), QStringLiteral("Þórður Ásgeirsson"));
        const QDateTime stamped = h.asDateTime(QStringLiteral("date"));
        // The stamp has to fall within two minutes of the system clock, so the save does not take
        // its date from the Clock fixed at m_now.
        QVERIFY2(stamped >= before && stamped <= after, qPrintable(stamped.toString(Qt::ISODate)));
        QCOMPARE(h.asString(QStringLiteral("customer")), QStringLiteral("0101302989"));
        QCOMPARE(h.asString(QStringLiteral("salesperson")), QStringLiteral("Anna"));
        QCOMPARE_NEAR(h.asFloat(QStringLiteral("sum")), 3000.0);
        // Header VAT is taken out of the gross sum: 3000 × 0.24 / 1.24 ≈ 580.645.
        QCOMPARE_NEAR(h.asFloat(QStringLiteral("vsk")), 3000.0 * 0.24 / 1.24);
        QCOMPARE(h.asDateTime(QStringLiteral("to_date")), stamped);
        QCOMPARE(h.asString(QStringLiteral("trygging")), QString());
        QCOMPARE(h.asString(QStringLiteral("nafn")), QStringLiteral("Þórður Ásgeirsson"));
        QCOMPARE(h.asString(QStringLiteral("heimilisfang")), QString());
        QCOMPARE(h.asString(QStringLiteral("simi")), QString());
        QCOMPARE(h.asString(QStringLiteral("gsm")), QString());
        QCOMPARE(h.asString(QStringLiteral("tegund")), QStringLiteral("W"));
        QCOMPARE(h.asInteger(QStringLiteral("stada")), 0);
        QCOMPARE(h.asString(QStringLiteral("annad")), inv.Description);

        SqlQuery l(*m_conn, QStringLiteral("select * from temp_kvittanir_items where kvitt_name = :id"));
        l.bind(QStringLiteral("id"), inv.id);
        l.exec();
        QVERIFY(l.next());
        // The line row has 10 columns; kvitt_name holds the header id.
        QCOMPARE(l.columnCount(), 10);
        QCOMPARE(l.asString(QStringLiteral("vorunr")), QStringLiteral("1000"));
        QCOMPARE(l.asString(QStringLiteral("voruheiti")), QStringLiteral("Útseld Vinna"));
        QCOMPARE(l.asFloat(QStringLiteral("verd")), 1000.0);
        QCOMPARE(l.asFloat(QStringLiteral("afslattur")), 0.0);
        QCOMPARE(l.asFloat(QStringLiteral("magn")), 3.0);
        QCOMPARE_NEAR(l.asFloat(QStringLiteral("samtals")), 3000.0);
        QCOMPARE(l.asInteger(QStringLiteral("vskFlokkur")), 1);
        QCOMPARE(l.asInteger(QStringLiteral("deliverySlipNr")), 0);
        QVERIFY(!l.next());

        SqlQuery w(*m_conn, QStringLiteral("select * from miniworkoptions where temp_kvittanir_id = :id"));
        w.bind(QStringLiteral("id"), inv.id);
        w.exec();
        QVERIFY(w.next());
        QCOMPARE(w.asInteger(QStringLiteral("offer_id")), 0);
        // A new work order is linked to no sale and gets work id 0.
        QCOMPARE(w.asInteger(QStringLiteral("kvittanir_id")), 0);
        QCOMPARE(w.asInteger(QStringLiteral("workid")), 0);
        QCOMPARE(w.asString(QStringLiteral("salesman")), QStringLiteral("Anna"));
        QCOMPARE(w.asString(QStringLiteral("worker")), QStringLiteral("Anna"));
        // New work orders start with status "vinnsla".
        QCOMPARE(w.asString(QStringLiteral("Status")), QStringLiteral("vinnsla"));
        QCOMPARE(w.asString(QStringLiteral("Position")), QString());
        QCOMPARE(w.asString(QStringLiteral("Comments")), inv.Description);
        QCOMPARE(w.asString(QStringLiteral("Phone")), QString());
        QCOMPARE(w.asString(QStringLiteral("Title")), QString());
        QCOMPARE(w.asString(QStringLiteral("contact")), QString());
        QCOMPARE(w.asString(QStringLiteral("optional")), QString());

        // The pending-document model reads back what was written.
        TMiniWork work(*m_conn);
        // Reading the rows back through TMiniWork shows they match the layout that model loads.
        work.LoadMiniWorkFromDB(*m_conn, inv.id);
        QCOMPARE(work.id, inv.id);
        QCOMPARE(work.TempInvoiceLinesList.size(), size_t(1));
        QCOMPARE(work.TempInvoiceLinesList[0]->magn, 3.0);
        QCOMPARE(work.Status, QStringLiteral("vinnsla"));
        QCOMPARE(work.annad, inv.Description);

        // Committed: another session sees it.
        auto other = TestDb::connect(m_db, QStringLiteral("other"));
        QCOMPARE(count(QStringLiteral("select count(*) from temp_kvittanir where id = %1").arg(inv.id), other.get()), 1);
    }

    void saveWorkOrderWithoutLinesOrKnownCustomer()
    {
        TInvoice inv(QStringLiteral("8888888888"), QStringLiteral("Bjarki"), 2);
        // With no lines the save still writes a header and a work-order row, but no line rows.
        inv.SaveToWorkOrder(*m_conn);
        QVERIFY(inv.id > 0);
        // The customer id matches no customer, so the name columns below stay empty.
        QVERIFY(!inv.customer.Found);
        SqlQuery h(*m_conn, QStringLiteral("select name, nafn, sum, vsk, annad from temp_kvittanir where id = :id"));
        h.bind(QStringLiteral("id"), inv.id);
        h.exec();
        QVERIFY(h.next());
        QCOMPARE(h.asString(0), QString());
        QCOMPARE(h.asString(1), QString());
        QCOMPARE(h.asFloat(2), 0.0);
        QCOMPARE(h.asFloat(3), 0.0);
        QCOMPARE(h.asString(4), QString());
        QCOMPARE(count(QStringLiteral("select count(*) from temp_kvittanir_items where kvitt_name = %1").arg(inv.id)), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from miniworkoptions where temp_kvittanir_id = %1").arg(inv.id)), 1);
    }

    void saveWorkOrderLinesInOrder()
    {
        TInvoice inv(QStringLiteral("0101302989"), QStringLiteral("Anna"), 1);
        // Lines must come back in the order they were added. Line A is 21210 × 7.5 = 159075, line
        // B is 1110 × 2 × 0.9 = 1998, and line C has quantity −1, so 500 × −1 = −500.
        inv.AddItemManual(QStringLiteral("A"), QStringLiteral("Fyrsta"), 21210.0, 7.5, 0, 24.0, 1);
        inv.AddItemManual(QStringLiteral("B"), QStringLiteral("Önnur"), 1110.0, 2, 10, 11.0, 2);
        inv.AddItemManual(QStringLiteral("C"), QStringLiteral("Þriðja"), 500.0, -1, 0, 0.0, 4);
        inv.SaveToWorkOrder(*m_conn);
        TTempInvoice back(*m_conn);
        back.LoadTempInvoiceFromDB(*m_conn, inv.id);
        QCOMPARE(back.TempInvoiceLinesList.size(), size_t(3));
        QCOMPARE(back.TempInvoiceLinesList[0]->vorunr, QStringLiteral("A"));
        QCOMPARE_NEAR(back.TempInvoiceLinesList[0]->samtals, 159075.0);
        QCOMPARE(back.TempInvoiceLinesList[1]->vorunr, QStringLiteral("B"));
        QCOMPARE(back.TempInvoiceLinesList[1]->afslattur, 10.0);
        QCOMPARE_NEAR(back.TempInvoiceLinesList[1]->samtals, 1998.0);
        // TTempInvoice reads the VAT class back as text.
        QCOMPARE(back.TempInvoiceLinesList[1]->vskFlokkur, QStringLiteral("2"));
        QCOMPARE_NEAR(back.TempInvoiceLinesList[2]->samtals, -500.0);
        // The stored header sum and VAT match what the invoice model computes from the same lines.
        QCOMPARE_NEAR(back.sum, inv.TotalSum());
        QCOMPARE_NEAR(back.vsk, inv.TotalVat());
    }

    void saveFailingHalfWayWritesNothing_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("description");
        // The refuse_line trigger rejects sku FAIL, so the save fails after the header and the
        // first line were inserted.
        QTest::newRow("second line refused") << QStringLiteral("FAIL") << QStringLiteral("Verk");
        // The refuse_work trigger rejects the comment FAIL, so the save fails after the header and
        // both lines were inserted.
        QTest::newRow("work-order row refused") << QStringLiteral("1000") << QStringLiteral("FAIL");
    }
    void saveFailingHalfWayWritesNothing()
    {
        QFETCH(QString, sku);
        QFETCH(QString, description);
        const QString before = pendingCounts();
        TInvoice inv(QStringLiteral("0101302989"), QStringLiteral("Anna"), 1);
        inv.AddItemManual(QStringLiteral("1000"), QStringLiteral("Útseld Vinna"), 1000.0, 1, 0, 24.0, 1);
        inv.AddItemManual(sku, QStringLiteral("Vara"), 500.0, 1, 0, 24.0, 1);
        inv.Description = description;
        // The failed save must throw, leave the id at 0 and leave all three pending tables as they
        // were, so all its statements were undone together.
        QVERIFY_THROWS_EXCEPTION(DbError, inv.SaveToWorkOrder(*m_conn));
        QCOMPARE(inv.id, 0);
        QCOMPARE(pendingCounts(), before);

        // The connection is left outside any transaction: the next save commits.
        inv.InvoiceLines.pop_back();
        inv.Description = QStringLiteral("Önnur tilraun");
        inv.SaveToWorkOrder(*m_conn);
        QVERIFY(inv.id > 0);
        auto other = TestDb::connect(m_db, QStringLiteral("other"));
        // Counting through a second connection shows this save committed, so the failed save left
        // no transaction open on the shared connection.
        QCOMPARE(count(QStringLiteral("select count(*) from temp_kvittanir_items where kvitt_name = %1").arg(inv.id),
                       other.get()), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from miniworkoptions where temp_kvittanir_id = %1").arg(inv.id),
                       other.get()), 1);
    }

    // Text longer than its column is refused, naming the field, before any
    // row of the work order is written; text that fits is stored whole.
    void workOrderTextLongerThanItsColumn_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("salesperson");
        QTest::addColumn<QString>("refusedAs"); // "" = saved
        const QString ok = QStringLiteral("Útseld Vinna");
        // 40000 copies of U+00DE are refused while 40000 plain letters are saved, so the column
        // limit is not checked as a count of letters.
        QTest::newRow("description of 40,000 letters") << QString(40000, QChar(0x00DE)) << ok << "Anna" << "Lýsing";
        QTest::newRow("description of 40,000 plain letters") << QString(40000, QLatin1Char('x')) << ok << "Anna" << "";
        QTest::newRow("item name of 300 letters") << "Verk" << QString(300, QChar(0x00E6)) << "Anna" << "Vöruheiti";
        // The salesperson name is checked against its column in the same way as the line and
        // description texts.
        QTest::newRow("salesperson of 51 letters") << "Verk" << ok << QString(51, QLatin1Char('s')) << "Sölumaður";
    }
    void workOrderTextLongerThanItsColumn()
    {
        QFETCH(QString, description);
        QFETCH(QString, itemName);
        QFETCH(QString, salesperson);
        QFETCH(QString, refusedAs);
        const QString before = pendingCounts();
        TInvoice inv(QStringLiteral("0101302989"), salesperson, 1);
        inv.AddItemManual(QStringLiteral("1000"), QStringLiteral("Útseld Vinna"), 1000.0, 1, 0, 24.0, 1);
        inv.AddItemManual(QStringLiteral("1001"), itemName, 500.0, 1, 0, 24.0, 1);
        inv.Description = description;
        if (refusedAs.isEmpty()) {
            // Text that fits must come back whole in both annad and Comments.
            inv.SaveToWorkOrder(*m_conn);
            TMiniWork back(*m_conn);
            back.LoadMiniWorkFromDB(*m_conn, inv.id);
            QCOMPARE(back.annad, description);
            QCOMPARE(back.Comments, description);
            return;
        }
        try {
            inv.SaveToWorkOrder(*m_conn);
            // Reaching this line means the save accepted text that should have been refused.
            QFAIL("a text longer than its column was saved");
        } catch (const DbError &e) {
            // The message names the refused field between „ and “ quotes.
            QVERIFY2(e.message().contains(QStringLiteral("„") + refusedAs + QStringLiteral("“")), qPrintable(e.message()));
        }
        QCOMPARE(inv.id, 0);
        // The refusal comes before any insert, so no pending table grows.
        QCOMPARE(pendingCounts(), before);
    }

    void pendingRowsAreNeverDeleted()
    {
        const int docs = count(QStringLiteral("select count(*) from temp_kvittanir"));
        const int lines = count(QStringLiteral("select count(*) from temp_kvittanir_items"));
        const int work = count(QStringLiteral("select count(*) from miniworkoptions"));
        TInvoice inv(QStringLiteral("0101302989"), QStringLiteral("Anna"), 1);
        inv.AddItemManual(QStringLiteral("1000"), QStringLiteral("Útseld Vinna"), 1000.0, 1, 0, 24.0, 1);
        inv.SaveToWorkOrder(*m_conn);
        // A second save inserts new rows and does not update the first work order; inv.id now
        // points to the second one.
        inv.SaveToWorkOrder(*m_conn); // a second save is a second work order
        TMiniWork w(*m_conn);
        w.LoadMiniWorkFromDB(*m_conn, inv.id);
        // Changing the status updates the work-order row in place; the counts below show that no
        // rows were removed or added.
        w.ChangeWorkStatus(*m_conn, QStringLiteral("Tilbúið"));
        w.LoadMiniWorkFromDB(*m_conn, inv.id);
        QCOMPARE(w.Status, QStringLiteral("Tilbúið"));
        // Two saves add two headers, two lines and two work-order rows, measured against the
        // counts taken at the start of this test.
        QCOMPARE(count(QStringLiteral("select count(*) from temp_kvittanir")), docs + 2);
        QCOMPARE(count(QStringLiteral("select count(*) from temp_kvittanir_items")), lines + 2);
        QCOMPARE(count(QStringLiteral("select count(*) from miniworkoptions")), work + 2);
    }
};

ZZ_TEST_MAIN(TestLoadSale)
#include "tst_loadsale.moc"
