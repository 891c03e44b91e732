/*
 * Tests the product record: a record made with no arguments holds zero and empty values, and one
 * built from an item number and a connection is filled from that item's row in items plus the VAT
 * percentage of its class in vsk_flokkar. initTestCase creates a company database, loads kItems
 * into it and opens m_conn, which every test shares until cleanupTestCase releases it. The
 * data-driven lookup covers two classes, a class with no row, and numbers that match nothing.
 * Further tests cover NULL columns, the class 0 rate in a second database, and reusing one record
 * through getProductBySKU.
 */
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Db.h"
#include "sales/UProducts.h"

// VAT classes 1 (24 %) and 2 (11 %); no class 0 in the first company, a class
// 0 at 5 % in the second. Item "VSK9" names a class that has no row.
static const char *kItems =
    "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt þrep',24),(2,'Lægra þrep',11);"
    "INSERT INTO items (id, name, birgi, birgi_vorunr, birgi_voruheiti, e_Innkost, E_Gjaldmidill, cost, cost2,"
    " inncost, cost_vsk, cost2_vsk, inncost_vsk, EAN, discount, discount_locked, qty, qty_status, qty_order,"
    " qty_inOrder, placement, voruflokkur1, VSK, isPackage, Ovirk, gjafabref, Description, AskForPrice, netPrice,"
    " SpecialNetPrice, isNetItem, isVideoItem, printInKitchen, baseUnitOfMeasureId, salesUnitOfMeasureId,"
    " itemDiscountGroup, GetQtyFromScale, modified) VALUES"
    " ('1001','Hamar 500g','4401694839','H-500','Hammer 500g',12.5,'EUR',2000,1800,1500,2480,2232,1860,"
    "  '5690000000011',10,1,7.5,20,5,3,'A-12','baaa',1,0,0,0,'Góður <b>hamar</b>',0,2400,2200,1,0,1,"
    "  'STK','KASSI','VERKF',0,'2026-11-02 08:09:10'),"
    " ('2002','Kaffi 400g','0000000000','','',0,'',900,0,0,999,0,0,'',0,0,0,0,0,0,'','baaa',2,0,0,0,NULL,0,0,0,"
    "  0,0,0,'','','',1,NULL),"
    " ('VSK9','Vara án flokks','0000000000','','',0,'',100,0,0,100,0,0,'',0,0,0,0,0,0,'','baaa',9,0,0,0,'',0,0,0,"
    "  0,0,0,'','','',0,NULL);";

class TestProducts : public QObject {
    Q_OBJECT

    QString m_db;
    std::unique_ptr<DbConnection> m_conn;

private slots:
    void initTestCase()
    {
        // runSql and connect must both be given this name: the value returned by createCompany
        // with an "m" in front.
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Vörur ehf."));
        // fromUtf8 keeps the Icelandic letters in the literal intact, and the rows must be in
        // place before any test builds a TProduct.
        TestDb::runSql(m_db, QString::fromUtf8(kItems));
        // The connection is opened only after the fixture is loaded, and every test function uses
        // this one.
        m_conn = TestDb::connect(m_db);
    }

    // Releasing the connection here closes it before the test object goes away.
    void cleanupTestCase() { m_conn.reset(); }

    void emptyRecord()
    {
        // Built with no item number and no connection, every checked field holds its zero or empty
        // value, and modified is an invalid QDateTime.
        const UProducts::TProduct p;
        QVERIFY(p.id.isEmpty());
        QVERIFY(p.name.isEmpty());
        QCOMPARE(p.cost_vsk, 0.0);
        QCOMPARE(p.VSK, 0);
        QCOMPARE(p.discount, 0);
        QCOMPARE(p.VatPercentage, 0.0);
        QVERIFY(!p.modified.isValid());
    }

    void knownItemEveryField()
    {
        // Each column of item 1001 lands in the member of the same name. VatPercentage is not an
        // items column: it is read from class 1's row in vsk_flokkar, which gives 24.
        const UProducts::TProduct p(QStringLiteral("1001"), *m_conn);
        QCOMPARE(p.id, QStringLiteral("1001"));
        QCOMPARE(p.name, QStringLiteral("Hamar 500g"));
        QCOMPARE(p.birgi, QStringLiteral("4401694839"));
        QCOMPARE(p.birgi_vorunr, QStringLiteral("H-500"));
        QCOMPARE(p.birgi_voruheiti, QStringLiteral("Hammer 500g"));
        QCOMPARE(p.e_Innkost, 12.5);
        QCOMPARE(p.E_Gjaldmidill, QStringLiteral("EUR"));
        QCOMPARE(p.cost, 2000.0);
        QCOMPARE(p.cost2, 1800.0);
        QCOMPARE(p.inncost, 1500.0);
        QCOMPARE(p.cost_vsk, 2480.0);
        QCOMPARE(p.cost2_vsk, 2232.0);
        QCOMPARE(p.inncost_vsk, 1860.0);
        QCOMPARE(p.EAN, QStringLiteral("5690000000011"));
        QCOMPARE(p.discount, 10);
        QCOMPARE(p.discount_locked, 1);
        QCOMPARE(p.qty, 7.5);
        QCOMPARE(p.qty_status, 20);
        QCOMPARE(p.qty_order, 5);
        QCOMPARE(p.qty_inOrder, 3);
        QCOMPARE(p.placement, QStringLiteral("A-12"));
        QCOMPARE(p.voruflokkur1, QStringLiteral("baaa"));
        QCOMPARE(p.VSK, 1);
        QCOMPARE(p.Description, QStringLiteral("Góður <b>hamar</b>"));
        QCOMPARE(p.netPrice, 2400.0);
        QCOMPARE(p.SpecialNetPrice, 2200.0);
        QCOMPARE(p.isNetItem, 1);
        QCOMPARE(p.printInKitchen, 1);
        QCOMPARE(p.baseUnitOfMeasureId, QStringLiteral("STK"));
        QCOMPARE(p.salesUnitOfMeasureId, QStringLiteral("KASSI"));
        QCOMPARE(p.itemDiscountGroup, QStringLiteral("VERKF"));
        // The stored timestamp is read back as a QDateTime built from separate date and time
        // parts.
        QCOMPARE(p.modified, QDateTime(QDate(2026, 11, 2), QTime(8, 9, 10)));
        QCOMPARE(p.VatPercentage, 24.0);
    }

    // Each row gives the number to look up and the expected name, price with VAT, class, rate and
    // discount.
    void lookup_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("vatClass");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("discount");
        QTest::newRow("class 1") << QStringLiteral("1001") << QStringLiteral("Hamar 500g") << 2480.0 << 1 << 24.0 << 10;
        QTest::newRow("class 2") << QStringLiteral("2002") << QStringLiteral("Kaffi 400g") << 999.0 << 2 << 11.0 << 0;
        // VSK9 keeps its class number 9, but no vsk_flokkar row has id 9, so the rate stays 0.
        QTest::newRow("class without a row") << QStringLiteral("VSK9") << QStringLiteral("Vara án flokks") << 100.0 << 9 << 0.0 << 0;
        // An unknown number leaves every field at its default, and the rate is 0 because this
        // company has no class 0 row.
        QTest::newRow("unknown number") << QStringLiteral("NOPE") << QString() << 0.0 << 0 << 0.0 << 0;
        // The whole string, quotes included, is looked up as one item number and matches no item,
        // so every field stays empty or zero.
        QTest::newRow("number with a quote") << QStringLiteral("1001' or '1'='1") << QString() << 0.0 << 0 << 0.0 << 0;
        // An empty number matches no row and gives the same result as an unknown one.
        QTest::newRow("empty number") << QString() << QString() << 0.0 << 0 << 0.0 << 0;
    }
    void lookup()
    {
        QFETCH(QString, sku);
        QFETCH(QString, name);
        QFETCH(double, price);
        QFETCH(int, vatClass);
        QFETCH(double, rate);
        QFETCH(int, discount);
        // Each data row builds a fresh record, so no value carries over from the row before.
        const UProducts::TProduct p(sku, *m_conn);
        QCOMPARE(p.name, name);
        QCOMPARE(p.cost_vsk, price);
        QCOMPARE(p.VSK, vatClass);
        QCOMPARE(p.VatPercentage, rate);
        QCOMPARE(p.discount, discount);
    }

    void nullColumnsReadAsEmpty()
    {
        // Item 2002 stores NULL in Description and modified, which come back as an empty string
        // and an invalid QDateTime. GetQtyFromScale, read from the same row, shows that the rest
        // of the row is still read.
        const UProducts::TProduct p(QStringLiteral("2002"), *m_conn);
        QVERIFY(p.Description.isEmpty());
        QVERIFY(!p.modified.isValid());
        QCOMPARE(p.GetQtyFromScale, 1);
    }

    void unknownItemTakesTheRateOfClassZero()
    {
        // A separate company holds a class 0 row at 5 %, so the first fixture keeps its lack of
        // class 0. The connection gets its own name so it does not collide with the default one
        // behind m_conn.
        const QString db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Núllflokkur ehf."));
        TestDb::runSql(db, QStringLiteral("INSERT INTO vsk_flokkar (id, name, VSK) VALUES (0,'Undanþegið',5),(1,'A',24);"));
        auto conn = TestDb::connect(db, QStringLiteral("zero"));
        // NOPE matches no item, so VSK stays 0, and the rate lookup for class 0 finds 5.
        const UProducts::TProduct p(QStringLiteral("NOPE"), *conn);
        QVERIFY(p.id.isEmpty());
        QCOMPARE(p.VSK, 0);
        QCOMPARE(p.VatPercentage, 5.0);
    }

    void secondLookupReplacesTheFirst()
    {
        // Not const, because getProductBySKU changes the record in place.
        UProducts::TProduct p(QStringLiteral("1001"), *m_conn);
        // The second lookup overwrites the fields read for 1001: id becomes 2002 and the rate 11,
        // from class 2.
        p.getProductBySKU(QStringLiteral("2002"), *m_conn);
        QCOMPARE(p.id, QStringLiteral("2002"));
        QCOMPARE(p.VatPercentage, 11.0);
        // An unknown number keeps the row as read but looks the rate up again.
        p.getProductBySKU(QStringLiteral("NOPE"), *m_conn);
        QCOMPARE(p.id, QStringLiteral("2002"));
        // VSK is still 2 from item 2002, so the fresh rate lookup finds 11 again instead of the 0
        // a new record would get.
        QCOMPARE(p.VatPercentage, 11.0);
    }
};

ZZ_TEST_MAIN(TestProducts)
#include "tst_products.moc"
