/*
 * Tests loading of TTempInvoice, TMiniWork and TMiniWorkStatusList from one company database that
 * initTestCase creates and fills from kFixture. All tests share that database and one connection,
 * m_conn. Objects are built on it, loaded by id, and their fields are compared with the fixture,
 * while text() reads single values back. discountKeepsItsDecimals rewrites the lines of document
 * 12 on each row, and changeWorkStatus changes the status of work order 10 and sets it back to
 * "Móttekið" before it ends.
 */
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Db.h"
#include "sales/UTempInvoice.h"

// Pending documents of the fixture:
//  10  project work "W" with two lines and its work-order row
//  11  service agreement "P" without lines or work-order row, ended
//  99  no header, but two lines name it
// Work-order statuses in `options`, entered out of order, beside rows of
// another option type.
static const char *kFixture =
    "INSERT INTO temp_kvittanir VALUES"
    " (10,'Þórður Ásgeirsson','2026-11-03 09:10:11','0101302989','Anna',45000,8709.677419354839,"
    "  '2026-11-04 12:00:00','T-1','Þórður Á.','Laugavegur 12','5551234','8961234','W',0,'Skipta um <b>þakrennur</b>'),"
    " (11,'Bílaverkstæði Ægis ehf.','2026-06-01 08:00:00','5501692829','Bjarki',0,0,NULL,'','','','','','P',1,NULL);"
    "INSERT INTO temp_kvittanir_items VALUES"
    " (100,10,'1000','Útseld Vinna',21210,0,2,42420,1,0),"
    " (101,10,'2002','Þakrenna',2580,15,1,2193,2,7),"
    " (200,99,'1000','Útseld Vinna',21210,0,1,21210,1,0),"
    " (201,99,'1000','Útseld Vinna',21210,0,0.5,10605,1,0);"
    "INSERT INTO miniworkoptions (temp_kvittanir_id, offer_id, kvittanir_id, workid, salesman, worker, Status, Position,"
    " Comments, Phone, Title, contact, optional) VALUES"
    " (10,4,0,2026110003,'Anna','Hlynur','Móttekið','B-3','Rennur ryðgaðar','8961234','Þakrennur','Þórður','aukalega');"
    "INSERT INTO miniworklog (workid, timestamp, salespersonName, statusName) VALUES"
    " (2026110003,'2026-11-03 09:10:11','Anna','Móttekið');"
    "INSERT INTO options (OptionType, Ctrl2, Value) VALUES"
    " ('miniworkstatus',3,'Tilbúið'),('printer',1,'Eldhús'),('miniworkstatus',1,'Móttekið'),"
    " ('miniworkstatus',2,'vinnsla'),('miniworkstatus',2,'Bíður varahluta');";

class TestTempInvoice : public QObject {
    Q_OBJECT

    QString m_db;
    // Opened in initTestCase and released in cleanupTestCase; every test and every object under
    // test uses it.
    std::unique_ptr<DbConnection> m_conn;

    QString text(const QString &sql)
    {
        SqlQuery q(*m_conn, sql);
        q.exec();
        return q.next() ? q.asString(0) : QStringLiteral("<none>");
    }

private slots:
    void initTestCase()
    {
        // The database name is "m" followed by what createCompany returns.
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Verkstæðið ehf."));
        TestDb::runSql(m_db, QString::fromUtf8(kFixture));
        m_conn = TestDb::connect(m_db);
    }

    void cleanupTestCase() { m_conn.reset(); }

    void freshObject()
    {
        const TTempInvoice t(*m_conn);
        QCOMPARE(t.id, 0);
        QVERIFY(t.name.isEmpty());
        QVERIFY(!t.date.isValid());
        QCOMPARE(t.stada, 0);
        QVERIFY(t.TempInvoiceLinesList.empty());
        // The object keeps the very connection it was built with.
        QVERIFY(&t.dbconnection() == m_conn.get());
        const TMiniWork w(*m_conn);
        QCOMPARE(w.workid, 0);
        QVERIFY(w.Status.isEmpty());
    }

    void loadEveryField()
    {
        TTempInvoice t(*m_conn);
        t.LoadTempInvoiceFromDB(*m_conn, 10);
        QCOMPARE(t.id, 10);
        QCOMPARE(t.name, QStringLiteral("Þórður Ásgeirsson"));
        QCOMPARE(t.date, QDateTime(QDate(2026, 11, 3), QTime(9, 10, 11)));
        QCOMPARE(t.customer, QStringLiteral("0101302989"));
        QCOMPARE(t.salesperson, QStringLiteral("Anna"));
        QCOMPARE(t.sum, 45000.0);
        // The stored value must load back exactly.
        QCOMPARE(t.vsk, 8709.677419354839);
        QCOMPARE(t.to_date, QDateTime(QDate(2026, 11, 4), QTime(12, 0)));
        QCOMPARE(t.trygging, QStringLiteral("T-1"));
        QCOMPARE(t.nafn, QStringLiteral("Þórður Á."));
        QCOMPARE(t.heimilisfang, QStringLiteral("Laugavegur 12"));
        QCOMPARE(t.simi, QStringLiteral("5551234"));
        QCOMPARE(t.gsm, QStringLiteral("8961234"));
        QCOMPARE(t.tegund, QStringLiteral("W"));
        QCOMPARE(t.stada, 0);
        // The HTML in annad is loaded unchanged.
        QCOMPARE(t.annad, QStringLiteral("Skipta um <b>þakrennur</b>"));

        QCOMPARE(t.TempInvoiceLinesList.size(), size_t(2));
        const TTempInvoiceLines &a = *t.TempInvoiceLinesList[0];
        QCOMPARE(a.id, 100);
        QCOMPARE(a.kvitt_name, 10);
        QCOMPARE(a.vorunr, QStringLiteral("1000"));
        QCOMPARE(a.voruheiti, QStringLiteral("Útseld Vinna"));
        QCOMPARE(a.verd, 21210.0);
        QCOMPARE(a.afslattur, 0.0);
        QCOMPARE(a.magn, 2.0);
        QCOMPARE(a.samtals, 42420.0);
        // vskFlokkur is loaded as text, "1" here.
        QCOMPARE(a.vskFlokkur, QStringLiteral("1"));
        QCOMPARE(a.deliverySlipNr, 0);
        const TTempInvoiceLines &b = *t.TempInvoiceLinesList[1];
        QCOMPARE(b.id, 101);
        QCOMPARE(b.voruheiti, QStringLiteral("Þakrenna"));
        QCOMPARE(b.afslattur, 15.0);
        QCOMPARE(b.vskFlokkur, QStringLiteral("2"));
        QCOMPARE(b.deliverySlipNr, 7);
    }

    // A line's discount is loaded as stored, decimals and all.
    void discountKeepsItsDecimals_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("loaded");
        QTest::newRow("12.5") << "12.5" << 12.5;
        QTest::newRow("half a percent") << "0.5" << 0.5;
        QTest::newRow("99.99") << "99.99" << 99.99;
        QTest::newRow("33.333") << "33.333" << 33.333;
        QTest::newRow("whole") << "15" << 15.0;
        QTest::newRow("negative") << "-2.5" << -2.5;
    }
    void discountKeepsItsDecimals()
    {
        QFETCH(QString, stored);
        QFETCH(double, loaded);
        // Document 12 has no header; its one line is replaced on each data row, so earlier rows
        // leave nothing behind.
        TestDb::runSql(m_db, QStringLiteral("DELETE FROM temp_kvittanir_items WHERE kvitt_name = 12;"
                                            "INSERT INTO temp_kvittanir_items VALUES (300,12,'1000','Útseld Vinna',1000,%1,1,0,1,0);")
                                 .arg(stored));
        TTempInvoice t(*m_conn);
        t.LoadTempInvoiceFromDB(*m_conn, 12);
        QCOMPARE(t.TempInvoiceLinesList.size(), size_t(1));
        // The discount is loaded without rounding, so values such as 33.333 and -2.5 come back as
        // stored.
        QCOMPARE(t.TempInvoiceLinesList[0]->afslattur, loaded);
    }

    void documentWithoutLines()
    {
        TTempInvoice t(*m_conn);
        t.LoadTempInvoiceFromDB(*m_conn, 11);
        QCOMPARE(t.id, 11);
        QCOMPARE(t.tegund, QStringLiteral("P"));
        QCOMPARE(t.stada, 1);
        // A NULL to_date loads as an invalid date and a NULL annad as empty text.
        QVERIFY(!t.to_date.isValid());
        QVERIFY(t.annad.isEmpty());
        QVERIFY(t.TempInvoiceLinesList.empty());
    }

    void missingHeaderStillLoadsLines()
    {
        TTempInvoice t(*m_conn);
        t.LoadTempInvoiceFromDB(*m_conn, 99);
        // With no header id stays 0, yet the lines that name 99 are loaded.
        QCOMPARE(t.id, 0);
        QVERIFY(t.name.isEmpty());
        QVERIFY(t.tegund.isEmpty());
        QCOMPARE(t.TempInvoiceLinesList.size(), size_t(2));
        // The second line's quantity 0.5 comes back unrounded.
        QCOMPARE(t.TempInvoiceLinesList[1]->magn, 0.5);

        TTempInvoice none(*m_conn);
        // An id with neither a header nor lines leaves the object as it was built.
        none.LoadTempInvoiceFromDB(*m_conn, 12345);
        QCOMPARE(none.id, 0);
        QVERIFY(none.TempInvoiceLinesList.empty());
    }

    void missingHeaderKeepsPreviousFields()
    {
        TTempInvoice t(*m_conn);
        t.LoadTempInvoiceFromDB(*m_conn, 10);
        t.LoadTempInvoiceFromDB(*m_conn, 12345);
        // Header fields remain from the load of 10 because 12345 has no header.
        QCOMPARE(t.id, 10);
        QCOMPARE(t.name, QStringLiteral("Þórður Ásgeirsson"));
        QVERIFY(t.TempInvoiceLinesList.empty()); // the lines are those of the id asked for
    }

    void loadingTwiceDoesNotDoubleTheLines()
    {
        TTempInvoice t(*m_conn);
        t.LoadTempInvoiceFromDB(*m_conn, 10);
        t.LoadTempInvoiceFromDB(*m_conn, 10);
        // The second load replaces the lines instead of appending, so there are still two, 100 and
        // 101.
        QCOMPARE(t.TempInvoiceLinesList.size(), size_t(2));
        QCOMPARE(t.TempInvoiceLinesList[0]->id, 100);
        QCOMPARE(t.TempInvoiceLinesList[1]->id, 101);
    }

    void loadMiniWork()
    {
        TMiniWork w(*m_conn);
        // Loads the document's header and lines as well as the work order row whose
        // temp_kvittanir_id is 10.
        w.LoadMiniWorkFromDB(*m_conn, 10);
        QCOMPARE(w.id, 10);
        QCOMPARE(w.TempInvoiceLinesList.size(), size_t(2));
        QCOMPARE(w.temp_kvittanir_id, 10);
        QCOMPARE(w.offer_id, 4);
        QCOMPARE(w.kvittanir_id, 0);
        QCOMPARE(w.workid, 2026110003);
        QCOMPARE(w.salesman, QStringLiteral("Anna"));
        QCOMPARE(w.worker, QStringLiteral("Hlynur"));
        QCOMPARE(w.Status, QStringLiteral("Móttekið"));
        QCOMPARE(w.contact, QStringLiteral("Þórður"));
        QCOMPARE(w.Position, QStringLiteral("B-3"));
        QCOMPARE(w.Comments, QStringLiteral("Rennur ryðgaðar"));
        QCOMPARE(w.Phone, QStringLiteral("8961234"));
        QCOMPARE(w.Title, QStringLiteral("Þakrennur"));
        QCOMPARE(w.optional, QStringLiteral("aukalega"));
    }

    void missingWorkOrderRowKeepsFields()
    {
        TMiniWork w(*m_conn);
        w.Status = QStringLiteral("áður");
        w.workid = 5;
        // Document 11 has no work order row: id is set, but Status and workid keep what was
        // assigned and temp_kvittanir_id stays 0.
        w.LoadMiniWorkFromDB(*m_conn, 11);
        QCOMPARE(w.id, 11);
        QCOMPARE(w.Status, QStringLiteral("áður"));
        QCOMPARE(w.workid, 5);
        QCOMPARE(w.temp_kvittanir_id, 0);
    }

    void changeWorkStatus()
    {
        // Row count of the log before the change, compared afterwards.
        const QString log = text(QStringLiteral("select count(*) from miniworklog"));
        TMiniWork w(*m_conn);
        w.LoadMiniWorkFromDB(*m_conn, 10);
        w.ChangeWorkStatus(*m_conn, QStringLiteral("Bíður varahluta"));
        QCOMPARE(text(QStringLiteral("select Status from miniworkoptions where temp_kvittanir_id = 10")),
                 QStringLiteral("Bíður varahluta"));
        // A status change writes no log row.
        QCOMPARE(text(QStringLiteral("select count(*) from miniworklog")), log); // no history row

        // A work order not loaded (temp_kvittanir_id 0) changes nothing.
        TMiniWork other(*m_conn);
        // The status text contains quotes and a comment marker; with temp_kvittanir_id 0 nothing
        // may change, so the table still has its one row with the status set above.
        other.ChangeWorkStatus(*m_conn, QStringLiteral("x'); delete from miniworkoptions; --"));
        QCOMPARE(text(QStringLiteral("select Status from miniworkoptions where temp_kvittanir_id = 10")),
                 QStringLiteral("Bíður varahluta"));
        QCOMPARE(text(QStringLiteral("select count(*) from miniworkoptions")), QStringLiteral("1"));
        // Sets the fixture status back for anything that reads it later.
        w.ChangeWorkStatus(*m_conn, QStringLiteral("Móttekið"));
    }

    void statuses()
    {
        TMiniWorkStatusList list(*m_conn);
        // Empty before LoadFromDB is called.
        QVERIFY(list.MiniWorkStatusList.empty());
        list.LoadFromDB();
        QStringList names;
        QList<int> ids;
        for (const auto &s : list.MiniWorkStatusList) {
            ids << s->statusid;
            names << s->statusname;
        }
        // Only "miniworkstatus" rows are loaded, ordered by Ctrl2, so the printer row is left out
        // and the two statuses with id 2 appear in the order shown.
        QCOMPARE(ids, (QList<int>{1, 2, 2, 3}));
        QCOMPARE(names, (QStringList{QStringLiteral("Móttekið"), QStringLiteral("Bíður varahluta"),
                                     QStringLiteral("vinnsla"), QStringLiteral("Tilbúið")}));

        // A data set with two typed columns, an integer statusid and a string statusname, one row
        // per loaded status.
        const DataSet ds = list.DataSetMiniWorkStatusList();
        QCOMPARE(ds.fieldNames(), (QStringList{QStringLiteral("statusid"), QStringLiteral("statusname")}));
        QCOMPARE(ds.field(0).type, QMetaType::Int);
        QCOMPARE(ds.field(1).type, QMetaType::QString);
        QCOMPARE(ds.rowCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(ds.value(i, QStringLiteral("statusid")).toInt(), ids[i]);
            QCOMPARE(ds.asString(i, QStringLiteral("statusname")), names[i]);
        }

        // A second load replaces the list, which keeps 4 entries.
        list.LoadFromDB(); // a second load does not add a second copy
        QCOMPARE(list.MiniWorkStatusList.size(), size_t(4));
    }

    void noStatuses()
    {
        // A fresh company with no status rows, on its own connection.
        const QString db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Tómt ehf."));
        auto conn = TestDb::connect(db, QStringLiteral("empty"));
        TMiniWorkStatusList list(*conn);
        list.LoadFromDB();
        QVERIFY(list.MiniWorkStatusList.empty());
        const DataSet ds = list.DataSetMiniWorkStatusList();
        QCOMPARE(ds.rowCount(), 0);
        // With no statuses the data set still has both columns and no rows.
        QCOMPARE(ds.fieldCount(), 2);
    }
};

ZZ_TEST_MAIN(TestTempInvoice)
#include "tst_tempinvoice.moc"
