/*
 * Tests the invoice model's arithmetic, its constructors, how lines and payments are added, and
 * the six-column line dataset. Line totals come from price, quantity, discount and VAT rate. The
 * invoice sums them and splits VAT into VSKA, VSKB and VSKC by VAT class 1, 2 and 3, counting no
 * VAT for any other class. Before each test the clock is fixed, so every date a constructor or add
 * method stamps can be compared exactly. Lookup by item number uses a company database created
 * once with two VAT classes and two items; every other test works in memory without a connection.
 */
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Clock.h"
#include "platform/Db.h"
#include "sales/UInvoice.h"

#include <cmath>

// Doubles are compared with a small relative tolerance.
#define QCOMPARE_NEAR(actual, expected)                                                              \
    do {                                                                                             \
        const double a_ = (actual);                                                                  \
        const double e_ = (expected);                                                                \
        QVERIFY2(std::fabs(a_ - e_) <= 1e-9 * std::max(1.0, std::fabs(e_)),                          \
                 qPrintable(QStringLiteral("%1 is %2, expected %3").arg(QLatin1String(#actual)).arg(a_, 0, 'g', 17).arg(e_, 0, 'g', 17))); \
    } while (false)

// Items refer to VAT classes by id: '1001' is class 1 at 24 % with discount 10, and '2002' is
// class 2 at 11 % with no discount. cost_vsk is the price that AddItemBySKU copies to the line.
static const char *kItems =
    "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt þrep',24),(2,'Lægra þrep',11);"
    "INSERT INTO items (id, name, cost_vsk, VSK, discount) VALUES"
    " ('1001','Hamar 500g',2480,1,10),('2002','Kaffi 400g',999,2,0);";

class TestInvoice : public QObject {
    Q_OBJECT

    QString m_db;
    // Opened once in initTestCase and shared by the AddItemBySKU tests; it is reset in
    // cleanupTestCase so the connection closes before the test object is destroyed.
    std::unique_ptr<DbConnection> m_conn;
    // Every constructor and add method stamps this time, because init() sets the clock to it
    // before each test.
    const QDateTime m_now{QDate(2026, 12, 17), QTime(14, 15, 16)};

private slots:
    void initTestCase()
    {
        // The prefix is joined to whatever createCompany returns to form the database name; runSql
        // and connect both use that full name.
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Sala ehf."));
        TestDb::runSql(m_db, QString::fromUtf8(kItems));
        m_conn = TestDb::connect(m_db);
    }

    // Runs before every test function and every data row, so a date taken from the clock is always
    // m_now.
    void init() { Clock::set(m_now); }
    // Clears the fixed time after each test, so no later test runs with a stale time.
    void cleanup() { Clock::set(QDateTime()); }
    void cleanupTestCase() { m_conn.reset(); }

    // --- arithmetic --------------------------------------------------------

    void lineCase_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("vatClass");
        QTest::addColumn<double>("total");        // ItemTotalSum = TotalSum
        QTest::addColumn<double>("priceNoVat");   // ItemPriceWithoutVAT
        QTest::addColumn<double>("totalNoVat");   // ItemTotalSumWithoutVAT
        QTest::addColumn<double>("vat");          // the VAT of the class, TotalVat

        // The expected values follow these rules: total = price × qty × (1 − discount/100); price
        // without VAT = price / (1 + rate/100), which ignores the discount; total without VAT =
        // total / (1 + rate/100); VAT = total − total without VAT. For this row: 1240 / 1.24 =
        // 1000, and the VAT is 1240 − 1000 = 240.
        QTest::newRow("24 %, class 1") << 1240.0 << 1.0 << 0.0 << 24.0 << 1 << 1240.0 << 1000.0 << 1000.0 << 240.0;
        // A 100 % discount zeroes the total and the VAT, but the price without VAT stays 1000,
        // because the discount does not enter that figure.
        QTest::newRow("discount 100") << 1240.0 << 1.0 << 100.0 << 24.0 << 1 << 0.0 << 1000.0 << 0.0 << 0.0;
        QTest::newRow("discount 50, two") << 1240.0 << 2.0 << 50.0 << 24.0 << 1 << 1240.0 << 1000.0 << 1000.0 << 240.0;
        QTest::newRow("11 %, class 2") << 1110.0 << 3.0 << 0.0 << 11.0 << 2 << 3330.0 << 1000.0 << 3000.0 << 330.0;
        // Class 3 at 24 % with 10 % off: 500 × 2 × 0.9 = 900; 900 / 1.24 = 725.806…; VAT 900 −
        // 725.806… = 174.193…, booked in VSKC.
        QTest::newRow("class 3 with discount") << 500.0 << 2.0 << 10.0 << 24.0 << 3 << 900.0 << 403.2258064516129
                                               << 725.8064516129032 << 174.19354838709677;
        // A negative quantity, as on a return, makes the total, the total without VAT and the VAT
        // negative, while the unit price without VAT stays positive.
        QTest::newRow("negative quantity") << 1240.0 << -2.0 << 0.0 << 24.0 << 1 << -2480.0 << 1000.0 << -2000.0 << -480.0;
        QTest::newRow("rate 0") << 999.0 << 1.0 << 0.0 << 0.0 << 1 << 999.0 << 999.0 << 999.0 << 0.0;
        // 1234.5 × 2.5 × 0.875 = 2700.46875; dividing by 1.24 gives 2177.797…, so the VAT is
        // 522.671….
        QTest::newRow("fractions") << 1234.5 << 2.5 << 12.5 << 24.0 << 1 << 2700.46875 << 995.5645161290323
                                   << 2177.7973790322585 << 522.6713709677419;
        QTest::newRow("hours of work") << 21210.0 << 7.5 << 0.0 << 24.0 << 1 << 159075.0 << 17104.83870967742
                                       << 128286.29032258065 << 30788.709677419356;
        // A negative discount raises the price: 100 × (1 + 0.10) = 110, and 110 / 1.24 = 88.709….
        QTest::newRow("negative discount") << 100.0 << 1.0 << -10.0 << 24.0 << 1 << 110.0 << 80.64516129032258
                                           << 88.70967741935483 << 21.29032258064516;
        // Classes outside 1 to 3 still add to the total but add no VAT to any bucket or to
        // TotalVat, even though the line carries a 24 % rate.
        QTest::newRow("unknown class 4") << 1240.0 << 1.0 << 0.0 << 24.0 << 4 << 1240.0 << 1000.0 << 1000.0 << 0.0;
        QTest::newRow("class 0") << 1240.0 << 1.0 << 0.0 << 24.0 << 0 << 1240.0 << 1000.0 << 1000.0 << 0.0;
    }
    void lineCase()
    {
        QFETCH(double, price);
        QFETCH(double, qty);
        QFETCH(double, discount);
        QFETCH(double, rate);
        QFETCH(int, vatClass);
        QFETCH(double, total);
        QFETCH(double, priceNoVat);
        QFETCH(double, totalNoVat);
        QFETCH(double, vat);

        TInvoice inv;
        // The item number is only stored; the arithmetic does not read it, so every row can use
        // the same one.
        inv.AddItemManual(QStringLiteral("1001"), QStringLiteral("Vara"), price, qty, discount, rate, vatClass);
        const TInvoiceLines &line = *inv.InvoiceLines.at(0);
        // Relative tolerance of 1e-9 for expected values above 1 in size, absolute 1e-9 below: for
        // 159075 the allowed difference is about 0.00016.
        QCOMPARE_NEAR(line.ItemTotalSum(), total);
        QCOMPARE_NEAR(line.ItemPriceWithoutVAT(), priceNoVat);
        QCOMPARE_NEAR(line.ItemTotalSumWithoutVAT(), totalNoVat);

        QCOMPARE_NEAR(inv.TotalSum(), total);
        QCOMPARE_NEAR(inv.TotalVat(), vat);
        // Only the bucket of the line's class may hold VAT; the other two must stay at zero, which
        // catches VAT booked to the wrong class.
        QCOMPARE_NEAR(inv.VSKA(), vatClass == 1 ? vat : 0.0);
        QCOMPARE_NEAR(inv.VSKB(), vatClass == 2 ? vat : 0.0);
        QCOMPARE_NEAR(inv.VSKC(), vatClass == 3 ? vat : 0.0);
        // For classes 1 to 3 the invoice total less its VAT equals the line total without VAT; for
        // other classes nothing is subtracted.
        QCOMPARE_NEAR(inv.TotalSum() - inv.TotalVat(), vatClass >= 1 && vatClass <= 3 ? total - vat : total);

        const DataSet ds = inv.DataSetInvoiceLines();
        QCOMPARE(ds.rowCount(), 1);
        // FIELD_NAME0 holds the unit price without VAT and FIELD_NAME3 the line total without VAT,
        // so the dataset carries net figures while magn and afslattur are copied as they are.
        QCOMPARE_NEAR(ds.asFloat(0, QStringLiteral("FIELD_NAME0")), priceNoVat);
        QCOMPARE_NEAR(ds.asFloat(0, QStringLiteral("FIELD_NAME3")), totalNoVat);
        QCOMPARE_NEAR(ds.asFloat(0, QStringLiteral("magn")), qty);
        QCOMPARE_NEAR(ds.asFloat(0, QStringLiteral("afslattur")), discount);
    }

    void mixedInvoice()
    {
        TInvoice inv;
        // A1: 1240 × 2 = 2480 with VAT 480. A2: 620 × 0.5 = 310, and 310 − 310/1.24 = 60. B1: 1110
        // − 1000 = 110. C1 goes to VSKC. X4 adds 1000 with no VAT. R1 returns one A1 item and
        // subtracts 240 from VSKA.
        inv.AddItemManual(QStringLiteral("A1"), QStringLiteral("Almenn vara"), 1240, 2, 0, 24, 1);   // 2480, VAT 480
        inv.AddItemManual(QStringLiteral("A2"), QStringLiteral("Með afslætti"), 620, 1, 50, 24, 1);  // 310, VAT 60
        inv.AddItemManual(QStringLiteral("B1"), QStringLiteral("Matvara"), 1110, 1, 0, 11, 2);       // 1110, VAT 110
        inv.AddItemManual(QStringLiteral("C1"), QStringLiteral("Flokkur C"), 500, 2, 10, 24, 3);     // 900, VAT 174.19..
        inv.AddItemManual(QStringLiteral("X4"), QStringLiteral("Flokkur 4"), 1000, 1, 0, 24, 4);     // 1000, no VAT
        inv.AddItemManual(QStringLiteral("R1"), QStringLiteral("Skil"), 1240, -1, 0, 24, 1);         // -1240, VAT -240
        QCOMPARE_NEAR(inv.VSKA(), 480.0 + 60.0 - 240.0);
        QCOMPARE_NEAR(inv.VSKB(), 110.0);
        QCOMPARE_NEAR(inv.VSKC(), 174.19354838709677);
        // TotalVat is the sum of the three buckets: 300 + 110 + 174.19… = 584.19…; the class-4
        // line's 1000 is not in it.
        QCOMPARE_NEAR(inv.TotalVat(), 300.0 + 110.0 + 174.19354838709677);
        QCOMPARE_NEAR(inv.TotalSum(), 2480.0 + 310.0 + 1110.0 + 900.0 + 1000.0 - 1240.0);

        // The whole-receipt multiplier enters no total.
        inv.HAfslattur = 0.5;
        // Both 0.5 and 0.0 leave the totals as they were, so TotalSum and TotalVat are computed
        // from the lines alone.
        QCOMPARE_NEAR(inv.TotalSum(), 4560.0);
        QCOMPARE_NEAR(inv.TotalVat(), 584.1935483870968);
        inv.HAfslattur = 0.0;
        QCOMPARE_NEAR(inv.TotalSum(), 4560.0);
    }

    void totalsFollowDirectChanges()
    {
        TInvoice inv;
        inv.AddItemManual(QStringLiteral("A1"), QStringLiteral("A"), 1240, 1, 0, 24, 1);
        inv.AddItemManual(QStringLiteral("B1"), QStringLiteral("B"), 1110, 1, 0, 11, 2);
        QCOMPARE_NEAR(inv.TotalSum(), 2350.0);
        // Totals are recomputed from the lines on every call, so editing a line's fields directly
        // shows at once: 1240 × 3 × 0.5 = 1860, and 1860 − 1500 = 360 VAT.
        inv.InvoiceLines[0]->itemQty = 3;
        inv.InvoiceLines[0]->itemDiscount = 50;
        QCOMPARE_NEAR(inv.TotalSum(), 1860.0 + 1110.0);
        QCOMPARE_NEAR(inv.VSKA(), 360.0);
        // ChangeQty sets the quantity rather than adding to it: from 1 it becomes −1, so VSKB is
        // −110; adding −1 would have given 0.
        inv.InvoiceLines[1]->ChangeQty(-1);
        QCOMPARE_NEAR(inv.VSKB(), -110.0);
        // Erasing the first line leaves only the returned class-2 line, so the total is −1110 and
        // VSKA drops to zero.
        inv.InvoiceLines.erase(inv.InvoiceLines.begin());
        QCOMPARE_NEAR(inv.TotalSum(), -1110.0);
        QCOMPARE_NEAR(inv.VSKA(), 0.0);
    }

    void emptyInvoice()
    {
        // An invoice with no lines is const here, so the totals and DataSetInvoiceLines must all
        // be callable on a const object.
        const TInvoice inv;
        QCOMPARE(inv.TotalSum(), 0.0);
        QCOMPARE(inv.TotalVat(), 0.0);
        QCOMPARE(inv.VSKA(), 0.0);
        QCOMPARE(inv.VSKB(), 0.0);
        QCOMPARE(inv.VSKC(), 0.0);
        const DataSet ds = inv.DataSetInvoiceLines();
        QCOMPARE(ds.rowCount(), 0);
        // The field list exists even with no rows, so code reading the columns of an empty dataset
        // still finds all six.
        QCOMPARE(ds.fieldCount(), 6);
    }

    void calculateTotalVat_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("vat");
        QTest::newRow("24") << 1240.0 << 24.0 << 240.0;
        QTest::newRow("11") << 1110.0 << 11.0 << 110.0;
        QTest::newRow("0") << 1000.0 << 0.0 << 0.0;
        // VAT is taken out of an amount that includes VAT: −3000 − (−3000 / 1.24) = −3000 +
        // 2419.35… = −580.645….
        QTest::newRow("negative") << -3000.0 << 24.0 << -580.6451612903226;
    }
    void calculateTotalVat()
    {
        QFETCH(double, amount);
        QFETCH(double, rate);
        QFETCH(double, vat);
        QCOMPARE_NEAR(TInvoice::CalculateTotalVat(amount, rate), vat);
    }

    void priceWithoutVatWrite_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("price");
        // Writing the price without VAT sets itemPrice to written × (1 + rate/100): 1000 × 1.11 =
        // 1110. The quantity of 2 must not change.
        QTest::newRow("11 %") << 11.0 << 1000.0 << 1110.0;
        QTest::newRow("24 %") << 24.0 << 1000.0 << 1240.0;
        QTest::newRow("0 %") << 0.0 << 500.0 << 500.0;
        // 403.2258… × 1.24 gives back 500, so writing and then reading the price without VAT
        // returns the same value within the tolerance.
        QTest::newRow("fraction") << 24.0 << 403.2258064516129 << 500.0;
    }
    void priceWithoutVatWrite()
    {
        QFETCH(double, rate);
        QFETCH(double, written);
        QFETCH(double, price);
        TInvoiceLines line;
        line.itemPrice = 1;
        line.itemQty = 2;
        line.itemVatPercentage = rate;
        line.setItemPriceWithoutVAT(written);
        QCOMPARE_NEAR(line.itemPrice, price);
        QCOMPARE_NEAR(line.ItemPriceWithoutVAT(), written);
        QCOMPARE(line.itemQty, 2.0);
    }

    // --- the line dataset --------------------------------------------------

    void datasetFieldsInOrder()
    {
        TInvoice inv;
        const DataSet ds = inv.DataSetInvoiceLines();
        // The order of the fields is part of the contract, because code that reads a dataset by
        // column index depends on it.
        QCOMPARE(ds.fieldNames(), (QStringList{QStringLiteral("vorunr"), QStringLiteral("voruheiti"),
                                               QStringLiteral("magn"), QStringLiteral("FIELD_NAME0"),
                                               QStringLiteral("FIELD_NAME3"), QStringLiteral("afslattur")}));
        QCOMPARE(ds.field(0).type, QMetaType::QString);
        QCOMPARE(ds.field(1).type, QMetaType::QString);
        for (int i = 2; i < 6; ++i)
            QCOMPARE(ds.field(i).type, QMetaType::Double);
    }

    void datasetRecordsFollowLines()
    {
        TInvoice inv;
        inv.AddItemManual(QStringLiteral("1"), QStringLiteral("Fyrsta"), 1240, 1, 0, 24, 1);
        inv.AddItemManual(QStringLiteral("2"), QStringLiteral("Önnur"), 1110, 2, 10, 11, 2);
        inv.AddItemManual(QStringLiteral("3"), QStringLiteral("Þriðja"), 100, 3, 0, 0, 4);
        DataSet ds = inv.DataSetInvoiceLines();
        QCOMPARE(ds.rowCount(), 3);
        // Record n is built from line n, so each column is compared against the line's own fields
        // and getters rather than fixed numbers.
        for (int n = 0; n < 3; ++n) {
            const TInvoiceLines &line = *inv.InvoiceLines[n];
            QCOMPARE(ds.asString(n, QStringLiteral("vorunr")), line.itemsku);
            QCOMPARE(ds.asString(n, QStringLiteral("voruheiti")), line.itemName);
            QCOMPARE(ds.asFloat(n, QStringLiteral("magn")), line.itemQty);
            QCOMPARE(ds.asFloat(n, QStringLiteral("FIELD_NAME0")), line.ItemPriceWithoutVAT());
            QCOMPARE(ds.asFloat(n, QStringLiteral("FIELD_NAME3")), line.ItemTotalSumWithoutVAT());
            QCOMPARE(ds.asFloat(n, QStringLiteral("afslattur")), line.itemDiscount);
        }
        // Removing a line: record n is still line n.
        inv.InvoiceLines.erase(inv.InvoiceLines.begin() + 1);
        ds = inv.DataSetInvoiceLines();
        QCOMPARE(ds.rowCount(), 2);
        // After the middle line is removed, record 1 is the former third line, so records follow
        // the current list rather than keeping their first position.
        QCOMPARE(ds.asString(1, QStringLiteral("voruheiti")), QStringLiteral("Þriðja"));
    }

    void datasetIsASnapshot()
    {
        TInvoice inv;
        inv.AddItemManual(QStringLiteral("1"), QStringLiteral("Vara"), 1240, 1, 0, 24, 1);
        // DataSetInvoiceLines copies the values when it is called; the dataset kept here must not
        // follow later changes to the lines.
        DataSet first = inv.DataSetInvoiceLines();

        inv.InvoiceLines[0]->itemQty = 5;
        inv.AddItemManual(QStringLiteral("2"), QStringLiteral("Ný"), 100, 1, 0, 24, 1);
        const DataSet second = inv.DataSetInvoiceLines();
        QCOMPARE(first.rowCount(), 1);
        // The first snapshot still shows quantity 1 and one row after the edit and the added line;
        // the second shows both.
        QCOMPARE(first.asFloat(0, QStringLiteral("magn")), 1.0);
        QCOMPARE(second.rowCount(), 2);
        QCOMPARE(second.asFloat(0, QStringLiteral("magn")), 5.0);

        // Editing a dataset changes neither the lines nor another dataset.
        first.setValue(0, QStringLiteral("magn"), 99.0);
        // Writes into one dataset do not reach the invoice lines (quantity stays 5, price stays
        // 1240) or the second dataset.
        first.setValue(0, QStringLiteral("FIELD_NAME0"), 1.0);
        QCOMPARE(inv.InvoiceLines[0]->itemQty, 5.0);
        QCOMPARE_NEAR(inv.InvoiceLines[0]->itemPrice, 1240.0);
        QCOMPARE(second.asFloat(0, QStringLiteral("magn")), 5.0);
    }

    // --- constructors ------------------------------------------------------

    void defaultConstructor()
    {
        const TInvoice inv;
        // An invoice with nothing given starts with id 0, the fixed clock time, HAfslattur 1.0, no
        // connection and empty fields and lists.
        QCOMPARE(inv.id, 0);
        QCOMPARE(inv.date, m_now);
        QCOMPARE(inv.HAfslattur, 1.0);
        QVERIFY(!inv.IsCustomerInvoice);
        QVERIFY(inv.dbconnection() == nullptr);
        QVERIFY(inv.customerid.isEmpty());
        QVERIFY(inv.salesperson.isEmpty());
        QCOMPARE(inv.NrKassa, 0);
        QCOMPARE(inv.isLokid, 0);
        QVERIFY(inv.Sma_SEQ.isEmpty());
        QVERIFY(inv.Description.isEmpty());
        QVERIFY(inv.InvoiceLines.empty());
        QVERIFY(inv.InvoicePaymentLines.empty());
        // A new, empty customer record.
        QVERIFY(!inv.customer.Found);
        // The embedded customer is a blank record: not found, discount the string "0", and
        // modified stamped with the clock.
        QCOMPARE(inv.customer.discount, QStringLiteral("0"));
        QCOMPARE(inv.customer.modified, m_now);
    }

    void connectionConstructor()
    {
        DbConnection unopened(QStringLiteral("unopened"));
        const TInvoice inv(unopened);
        // The constructor keeps the address of the connection it is given, so the connection must
        // outlive the invoice.
        QVERIFY(inv.dbconnection() == &unopened);
        QCOMPARE(inv.date, m_now);
        QCOMPARE(inv.HAfslattur, 1.0);
        QVERIFY(!inv.IsCustomerInvoice);
        QCOMPARE(inv.id, 0);
    }

    void workOrderConstructor()
    {
        // Arguments go to customerid, salesperson and NrKassa; the customer record is not loaded,
        // so customer.Found stays false and customer.id stays empty.
        const TInvoice inv(QStringLiteral("0101302989"), QStringLiteral("Anna"), 3);
        QCOMPARE(inv.customerid, QStringLiteral("0101302989"));
        QCOMPARE(inv.salesperson, QStringLiteral("Anna"));
        QCOMPARE(inv.NrKassa, 3);
        QCOMPARE(inv.isLokid, 0);
        QCOMPARE(inv.HAfslattur, 1.0);
        QCOMPARE(inv.id, 0);
        QCOMPARE(inv.date, m_now);
        QVERIFY(inv.dbconnection() == nullptr);
        QVERIFY(!inv.customer.Found); // not loaded
        QVERIFY(inv.customer.id.isEmpty());
    }

    void customerInvoiceConstructors()
    {
        // The default TCustomerInvoice is the one used when loading an invoice: Eindagi is set to
        // the clock, Gjalddagi is left invalid, and it is not marked as a customer invoice.
        const TCustomerInvoice loading;
        QCOMPARE(loading.Eindagi, m_now);
        QVERIFY(!loading.Gjalddagi.isValid());
        QVERIFY(loading.salesperson.isEmpty());
        QCOMPARE(loading.NrKassa, 0);
        QVERIFY(!loading.IsCustomerInvoice);
        QVERIFY(loading.dbconnection() == nullptr);
        QCOMPARE(loading.HAfslattur, 1.0);
        QVERIFY(loading.ReiknID.isEmpty());

        DbConnection unopened(QStringLiteral("unopened"));
        // Given a connection, the constructor starts a new customer invoice: both due dates take
        // the clock time, salesperson is "staff", NrKassa is 1 and IsCustomerInvoice is true.
        const TCustomerInvoice fresh(unopened);
        QCOMPARE(fresh.date, m_now);
        QCOMPARE(fresh.Gjalddagi, m_now);
        QCOMPARE(fresh.Eindagi, m_now);
        QCOMPARE(fresh.salesperson, QStringLiteral("staff"));
        QCOMPARE(fresh.NrKassa, 1);
        QVERIFY(fresh.IsCustomerInvoice);
        QVERIFY(fresh.dbconnection() == &unopened);
        QVERIFY(fresh.Gironr.isEmpty());
        QVERIFY(fresh.Memo.isEmpty());
    }

    void lineConstructors()
    {
        // A line built without a connection has none and a zero price; one built with a connection
        // keeps its address, and so does a payment line.
        const TInvoiceLines memory;
        QVERIFY(memory.dbconnection() == nullptr);
        QCOMPARE(memory.id, 0);
        QCOMPARE(memory.itemPrice, 0.0);
        DbConnection unopened(QStringLiteral("unopened"));
        const TInvoiceLines read(unopened);
        QVERIFY(read.dbconnection() == &unopened);
        const TInvoicePaymentLines payment(unopened);
        QVERIFY(payment.dbconnection() == &unopened);
        QCOMPARE(payment.upphaed, 0.0);
    }

    // --- adding lines and payments ------------------------------------------

    void addItemManual()
    {
        TInvoice inv;
        // Every argument is stored on the line as given; date comes from the clock, and the stored
        // fields (id, InvoiceID, isBooked, cost price, category) start at zero or empty.
        inv.AddItemManual(QStringLiteral("1000"), QStringLiteral("Útseld Vinna"), 21210.0, 7.5, 5, 24.0, 1);
        QCOMPARE(inv.InvoiceLines.size(), size_t(1));
        const TInvoiceLines &l = *inv.InvoiceLines[0];
        QCOMPARE(l.itemsku, QStringLiteral("1000"));
        QCOMPARE(l.itemName, QStringLiteral("Útseld Vinna"));
        QCOMPARE(l.itemPrice, 21210.0);
        QCOMPARE(l.itemQty, 7.5);
        QCOMPARE(l.itemDiscount, 5.0);
        QCOMPARE(l.itemVatPercentage, 24.0);
        QCOMPARE(l.itemVatID, 1);
        QCOMPARE(l.date, m_now);
        QCOMPARE(l.isBooked, 0);
        QCOMPARE(l.id, 0);
        QCOMPARE(l.InvoiceID, 0);
        QCOMPARE(l.itemCostPrice, 0.0);
        QVERIFY(l.itemCategory.isEmpty());
        QVERIFY(l.dbconnection() == nullptr);
    }

    void addPaymentManual()
    {
        TInvoice inv;
        // The three strings go to greidslu_nr, gjafabref_nr and inneign_nr in that order, and the
        // amount to upphaed; kvittun_nr, id and isLokid start at zero.
        inv.AddPaymentManual(QStringLiteral("7"), QStringLiteral("G-12"), QStringLiteral("I-3"), 12400);
        QCOMPARE(inv.InvoicePaymentLines.size(), size_t(1));
        const TInvoicePaymentLines &p = *inv.InvoicePaymentLines[0];
        QCOMPARE(p.id, 0);
        QCOMPARE(p.date, m_now);
        QCOMPARE(p.kvittun_nr, 0);
        QCOMPARE(p.greidslu_nr, QStringLiteral("7"));
        QCOMPARE(p.gjafabref_nr, QStringLiteral("G-12"));
        QCOMPARE(p.inneign_nr, QStringLiteral("I-3"));
        QCOMPARE(p.upphaed, 12400.0);
        QCOMPARE(p.isLokid, 0);
        QVERIFY(p.slip.isEmpty());
        QVERIFY(p.dbconnection() == nullptr);
    }

    void addItemBySku_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("vatClass");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("discount");
        // Name, price, class and discount come from the item row, and the rate comes from that
        // class's row in vsk_flokkar.
        QTest::newRow("known, class 1") << QStringLiteral("1001") << QStringLiteral("Hamar 500g") << 2480.0 << 1 << 24.0 << 10.0;
        QTest::newRow("known, class 2") << QStringLiteral("2002") << QStringLiteral("Kaffi 400g") << 999.0 << 2 << 11.0 << 0.0;
        // An unknown item number still adds a line, with that number, no name, price 0, class 0
        // and rate 0.
        QTest::newRow("unknown") << QStringLiteral("EKKITIL") << QString() << 0.0 << 0 << 0.0 << 0.0;
    }
    void addItemBySku()
    {
        QFETCH(QString, sku);
        QFETCH(QString, name);
        QFETCH(double, price);
        QFETCH(int, vatClass);
        QFETCH(double, rate);
        QFETCH(double, discount);
        // Shared connection from initTestCase to the database filled with kItems.
        TInvoice inv(*m_conn);
        inv.AddItemBySKU(sku);
        QCOMPARE(inv.InvoiceLines.size(), size_t(1));
        const TInvoiceLines &l = *inv.InvoiceLines[0];
        QCOMPARE(l.itemsku, sku);
        QCOMPARE(l.itemName, name);
        QCOMPARE(l.itemPrice, price);
        // A line added by item number always has quantity 1.
        QCOMPARE(l.itemQty, 1.0);
        QCOMPARE(l.itemVatID, vatClass);
        QCOMPARE(l.itemVatPercentage, rate);
        QCOMPARE(l.itemDiscount, discount);
        QCOMPARE(l.date, m_now);
        QCOMPARE(l.isBooked, 0);
        QCOMPARE(l.id, 0);
        QCOMPARE(l.InvoiceID, 0);
        QCOMPARE(l.itemCostPrice, 0.0);
        QVERIFY(l.itemCategory.isEmpty());
        QVERIFY(l.itemParentCategory.isEmpty());
    }

    void addItemBySkuTotals()
    {
        TInvoice inv(*m_conn);
        // 2480 × 0.9 = 2232 and 2232 − 1800 = 432 VAT; the unknown item's line adds 0 to each
        // total, although it is still in the list.
        inv.AddItemBySKU(QStringLiteral("1001"));    // 2480 less 10 %
        inv.AddItemBySKU(QStringLiteral("EKKITIL")); // adds nothing
        QCOMPARE(inv.InvoiceLines.size(), size_t(2));
        QCOMPARE_NEAR(inv.TotalSum(), 2232.0);
        QCOMPARE_NEAR(inv.VSKA(), 432.0);
        QCOMPARE_NEAR(inv.TotalVat(), 432.0);
    }

    void addItemBySkuWithoutConnection()
    {
        TInvoice inv;
        // Without a connection the lookup throws DbError before any line is appended.
        QVERIFY_THROWS_EXCEPTION(DbError, inv.AddItemBySKU(QStringLiteral("1001")));
        QVERIFY(inv.InvoiceLines.empty());
    }
};

ZZ_TEST_MAIN(TestInvoice)
#include "tst_invoice.moc"
