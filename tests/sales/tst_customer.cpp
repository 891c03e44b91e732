/*
 * Exercises TCustomer against a company database: loading a customer with its customer_options
 * row, the defaults of a fresh record, inserts and updates that write both tables, and refusals
 * for taken or deleted numbers and over-long texts. One connection, opened in initTestCase, serves
 * every test. Rows written by one test stay for the next, so the slots depend on their declared
 * order; for example, insertWithOptions counts three customers. The fixture's trigger makes the
 * options statement fail after the customers statement has run. That lets insertIsAllOrNothing and
 * updateIsAllOrNothing check that neither table keeps a half-written save.
 */
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Clock.h"
#include "platform/Db.h"
#include "sales/UCustomer.h"

// Customers of the fixture:
//  0101302989  every column filled, with an options row
//  5501692829  no options row, PaymentRuleID -1
// A trigger refuses any options row for the number "FAILOPT", so the second
// statement of an insert or an update fails after the first has run.
static const char *kFixture =
    "INSERT INTO customers (id, name, address, postCode, city, country, ssn, phoneNo, faxNo, mobileNo,"
    " email, contactName, discount, creditLimit, isHeildsali, allowCredit, discountClubMember,"
    " discountClubPoints, contactLocation, note, utkeyrsla, utibu, PaymentRuleID, useKrofupott,"
    " customerDiscountGroup, customerPriceGroup, modified) VALUES"
    " ('0101302989','Þórður Ásgeirsson','Laugavegur 12','101','Reykjavík','Ísland','0101302989',"
    "  '5551234','5551235','8961234','thordur@example.is','Guðrún','10',250000,1,1,1,42.5,"
    "  'Ölgerðin','Góður \"kúnni\"',1,1,1,1,'STARFSM','HEILDSALA','2026-03-04 05:06:07'),"
    " ('5501692829','Bílaverkstæði Ægis ehf.','Smiðjuvegur 4','200','Kópavogur','Ísland','5501692829',"
    "  '','','','','','0',0,0,0,0,0,'','',0,0,-1,0,'','SMASALA','2026-01-01 00:00:00');"
    "INSERT INTO customer_options (id, isForeign, option_1, option_5) VALUES ('0101302989',1,1,3);\n"
    "DELIMITER $$\n"
    "CREATE TRIGGER refuse_options BEFORE INSERT ON customer_options FOR EACH ROW\n"
    "BEGIN IF NEW.id = 'FAILOPT' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'options refused'; END IF; END$$\n"
    "DELIMITER ;\n";

// m_db is the name TestDb::runSql and TestDb::connect take. Rows changed through runSql therefore
// go by database name rather than through m_conn, the connection the records load and save
// through.
class TestCustomer : public QObject {
    Q_OBJECT

    QString m_db;
    std::unique_ptr<DbConnection> m_conn;

    // Runs a one-value query and returns its first column as an integer, or -1 when the query
    // yields no row.
    int count(const QString &sql)
    {
        SqlQuery q(*m_conn, sql);
        q.exec();
        return q.next() ? q.asInteger(0) : -1;
    }

    // Every column of the customer and its options row, as one text.
    QString rowText(const QString &id)
    {
        // The left join keeps a customer without an options row; its three option columns then
        // come back null. This whole-row text is the before-and-after snapshot for
        // updateWithoutChangesLeavesRows and textLongerThanItsColumn.
        SqlQuery q(*m_conn, QStringLiteral(
            "select c.*, o.isForeign, o.option_1, o.option_5 from customers c "
            "left join customer_options o on o.id = c.id where c.id = :id"));
        q.bind(QStringLiteral("id"), id);
        q.exec();
        // An unknown number gives an empty string, which is what the snapshot of the
        // not-yet-inserted NEWLONG looks like.
        if (!q.next())
            return QString();
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i)
            cells << q.columnName(i) + QLatin1Char('=') + q.value(i).toString();
        return cells.join(QLatin1Char('|'));
    }

    // Every field is set away from its default so a round trip shows each one. The name carries a
    // quote, a semicolon, a comment marker and double quotes, and insertWithOptions checks that it
    // comes back unchanged.
    static TCustomer newCustomer(const QString &id)
    {
        TCustomer c;
        c.id = id;
        c.name = QStringLiteral("Jón O'Brien; DROP TABLE customers; -- \"ehf\"");
        c.address = QStringLiteral("Hafnarstræti 99");
        c.postCode = QStringLiteral("600");
        c.city = QStringLiteral("Akureyri");
        c.country = QStringLiteral("Ísland");
        c.ssn = QStringLiteral("1203894569");
        c.phoneNo = QStringLiteral("4621234");
        c.faxNo = QStringLiteral("4621235");
        c.mobileNo = QStringLiteral("8671234");
        c.email = QStringLiteral("jon@example.is");
        c.contactName = QStringLiteral("Sigríður");
        c.discount = QStringLiteral("15");
        c.creditLimit = 500000;
        c.isHeildsali = 1;
        c.allowCredit = 1;
        c.discountClubMember = 1;
        // Points of 50 and an exchange rate of 7 show what an insert leaves out: insertWithOptions
        // reads back 0 for both. An update does write the exchange rate, and
        // updateWritesEveryColumnButPointsAndNumber reads back 7.
        c.discountClubPoints = 50;
        c.contactLocation = QStringLiteral("Háskólinn á Akureyri");
        c.note = QStringLiteral("Athugasemd með þ, ð og æ");
        c.utkeyrsla = 1;
        c.utibu = 1;
        c.PaymentRuleID = 1;
        c.useKrofupott = 1;
        c.customerDiscountGroup = QStringLiteral("STARFSM");
        c.customerPriceGroup = QStringLiteral("SMASALA");
        c.isForeign = true;
        c.sendInvoiceToEmail = true;
        c.exchangeRate = 7;
        return c;
    }

private slots:
    void initTestCase()
    {
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Viðskiptamenn ehf."));
        TestDb::runSql(m_db, QString::fromUtf8(kFixture));
        // Connected only after the fixture has been loaded.
        m_conn = TestDb::connect(m_db);
    }

    void cleanupTestCase()
    {
        m_conn.reset();
        // Puts the clock back to an invalid QDateTime, the same reset newRecordDefaults makes
        // after pinning it.
        Clock::set(QDateTime());
    }

    void newRecordDefaults()
    {
        const QDateTime now(QDate(2026, 12, 17), QTime(10, 30));
        // With the clock pinned, a fresh record's modified equals now exactly.
        Clock::set(now);
        const TCustomer c;
        // The default constructor starts discount at "0", unlike the loading constructor, which
        // leaves it empty when nothing is found.
        QCOMPARE(c.discount, QStringLiteral("0"));
        QCOMPARE(c.modified, now);
        QVERIFY(!c.Found);
        QVERIFY(c.id.isEmpty());
        QVERIFY(c.name.isEmpty());
        QCOMPARE(c.discountClubMember, 0);
        QCOMPARE(c.utkeyrsla, 0);
        QCOMPARE(c.PaymentRuleID, 0);
        QCOMPARE(c.useKrofupott, 0);
        QCOMPARE(c.creditLimit, 0);
        QCOMPARE(c.discountClubPoints, 0.0);
        QVERIFY(!c.isForeign);
        QVERIFY(!c.sendInvoiceToEmail);
        QCOMPARE(c.exchangeRate, 0);
        Clock::set(QDateTime());
    }

    void loadEveryColumn()
    {
        // The loading constructor reads both tables; the last three values checked come from the
        // options row.
        const TCustomer c(QStringLiteral("0101302989"), *m_conn);
        QVERIFY(c.Found);
        QCOMPARE(c.id, QStringLiteral("0101302989"));
        QCOMPARE(c.name, QStringLiteral("Þórður Ásgeirsson"));
        QCOMPARE(c.address, QStringLiteral("Laugavegur 12"));
        QCOMPARE(c.postCode, QStringLiteral("101"));
        QCOMPARE(c.city, QStringLiteral("Reykjavík"));
        QCOMPARE(c.country, QStringLiteral("Ísland"));
        QCOMPARE(c.ssn, QStringLiteral("0101302989"));
        QCOMPARE(c.phoneNo, QStringLiteral("5551234"));
        QCOMPARE(c.faxNo, QStringLiteral("5551235"));
        QCOMPARE(c.mobileNo, QStringLiteral("8961234"));
        QCOMPARE(c.email, QStringLiteral("thordur@example.is"));
        QCOMPARE(c.contactName, QStringLiteral("Guðrún"));
        QCOMPARE(c.discount, QStringLiteral("10"));
        QCOMPARE(c.creditLimit, 250000);
        QCOMPARE(c.isHeildsali, 1);
        QCOMPARE(c.allowCredit, 1);
        QCOMPARE(c.discountClubMember, 1);
        // discountClubPoints is read as a fraction, 42.5.
        QCOMPARE(c.discountClubPoints, 42.5);
        QCOMPARE(c.contactLocation, QStringLiteral("Ölgerðin"));
        QCOMPARE(c.note, QStringLiteral("Góður \"kúnni\""));
        QCOMPARE(c.utkeyrsla, 1);
        QCOMPARE(c.utibu, 1);
        QCOMPARE(c.PaymentRuleID, 1);
        QCOMPARE(c.useKrofupott, 1);
        QCOMPARE(c.customerDiscountGroup, QStringLiteral("STARFSM"));
        QCOMPARE(c.customerPriceGroup, QStringLiteral("HEILDSALA"));
        QCOMPARE(c.modified, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        QVERIFY(c.isForeign);
        QVERIFY(c.sendInvoiceToEmail);
        // Comes from option_5 = 3 in the fixture's options row.
        QCOMPARE(c.exchangeRate, 3);
    }

    void loadWithoutOptionsRow()
    {
        // Options values are set before the load to show that a customer without an options row
        // resets them rather than keeping them.
        TCustomer c;
        c.isForeign = true;
        c.sendInvoiceToEmail = true;
        c.exchangeRate = 9;
        c.getCustomerByID(QStringLiteral("5501692829"), *m_conn);
        QVERIFY(c.Found);
        // The fixture's -1 is read back as -1.
        QCOMPARE(c.PaymentRuleID, -1);
        QVERIFY(!c.isForeign);
        QVERIFY(!c.sendInvoiceToEmail);
        QCOMPARE(c.exchangeRate, 0);
    }

    void unknownCustomerLoadsNothing_data()
    {
        QTest::addColumn<QString>("number");
        // The rows are a number absent from the table, an empty number, and a text shaped as an
        // SQL condition; each must find nothing.
        QTest::newRow("no such number") << QStringLiteral("9999999999");
        QTest::newRow("empty number") << QString();
        QTest::newRow("quote") << QStringLiteral("' or '1'='1");
    }
    void unknownCustomerLoadsNothing()
    {
        QFETCH(QString, number);
        // Found stays false and every field stays empty.
        const TCustomer empty(number, *m_conn);
        QVERIFY(!empty.Found);
        QVERIFY(empty.id.isEmpty());
        QVERIFY(empty.name.isEmpty());
        QVERIFY(empty.discount.isEmpty()); // the loading constructor starts from an all-empty record
        QVERIFY(!empty.modified.isValid());

        // A record that already holds values keeps them.
        TCustomer kept;
        // A default-constructed record keeps its own values, name "Áður" and discount "0", when
        // the load finds nothing.
        kept.name = QStringLiteral("Áður");
        kept.getCustomerByID(number, *m_conn);
        QVERIFY(!kept.Found);
        QCOMPARE(kept.name, QStringLiteral("Áður"));
        QCOMPARE(kept.discount, QStringLiteral("0"));
    }

    void insertWithOptions()
    {
        TCustomer c = newCustomer(QStringLiteral("1203894569"));
        // Writes a customers row and, from isForeign and the other option fields, an options row.
        c.CreateNewToDB(*m_conn);

        const TCustomer back(QStringLiteral("1203894569"), *m_conn);
        QVERIFY(back.Found);
        QCOMPARE(back.name, c.name);
        QCOMPARE(back.address, c.address);
        QCOMPARE(back.postCode, c.postCode);
        QCOMPARE(back.city, c.city);
        QCOMPARE(back.country, c.country);
        QCOMPARE(back.ssn, c.ssn);
        QCOMPARE(back.phoneNo, c.phoneNo);
        QCOMPARE(back.faxNo, c.faxNo);
        QCOMPARE(back.mobileNo, c.mobileNo);
        QCOMPARE(back.email, c.email);
        QCOMPARE(back.contactName, c.contactName);
        QCOMPARE(back.discount, c.discount);
        QCOMPARE(back.creditLimit, c.creditLimit);
        QCOMPARE(back.isHeildsali, 1);
        QCOMPARE(back.allowCredit, 1);
        QCOMPARE(back.discountClubMember, 1);
        QCOMPARE(back.discountClubPoints, 0.0); // a new customer starts without points
        QCOMPARE(back.contactLocation, c.contactLocation);
        QCOMPARE(back.note, c.note);
        QCOMPARE(back.utkeyrsla, 1);
        QCOMPARE(back.utibu, 1);
        QCOMPARE(back.PaymentRuleID, 1);
        QCOMPARE(back.useKrofupott, 1);
        QCOMPARE(back.customerDiscountGroup, c.customerDiscountGroup);
        QCOMPARE(back.customerPriceGroup, c.customerPriceGroup);
        QVERIFY(back.modified.isValid());
        QVERIFY(back.isForeign);
        QVERIFY(back.sendInvoiceToEmail);
        QCOMPARE(back.exchangeRate, 0); // option_5 is not written by an insert
        // The count is the fixture's two customers plus this one, so it relies on no earlier slot
        // having added a row.
        QCOMPARE(count(QStringLiteral("select count(*) from customers")), 3);
    }

    void insertOfNewEmptyRecord()
    {
        // A record straight from the constructor has null texts; they are
        // stored as empty text, not refused as NULL.
        TCustomer c;
        // Only the number is set; every other field keeps the default constructor's value.
        c.id = QStringLiteral("0000000001");
        c.CreateNewToDB(*m_conn);
        const TCustomer back(QStringLiteral("0000000001"), *m_conn);
        QVERIFY(back.Found);
        // The default discount "0" is written and read back.
        QCOMPARE(back.discount, QStringLiteral("0"));
        QVERIFY(back.name.isEmpty());
        QVERIFY(!back.isForeign);
    }

    void insertExistingNumberFails()
    {
        // The fixture's number is taken, so the insert throws DbError.
        TCustomer c = newCustomer(QStringLiteral("0101302989"));
        QVERIFY_THROWS_EXCEPTION(DbError, c.CreateNewToDB(*m_conn));
        const TCustomer back(QStringLiteral("0101302989"), *m_conn);
        // The fixture row keeps its name, and its options row keeps the exchange rate of 3.
        QCOMPARE(back.name, QStringLiteral("Þórður Ásgeirsson"));
        QCOMPARE(back.exchangeRate, 3);
    }

    void insertIsAllOrNothing()
    {
        const int before = count(QStringLiteral("select count(*) from customers"));
        // The trigger refuses the FAILOPT options row after the customers insert has run. Finding
        // no FAILOPT row in either table shows that the first statement was undone too.
        TCustomer c = newCustomer(QStringLiteral("FAILOPT"));
        QVERIFY_THROWS_EXCEPTION(DbError, c.CreateNewToDB(*m_conn));
        QCOMPARE(count(QStringLiteral("select count(*) from customers where id = 'FAILOPT'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from customer_options where id = 'FAILOPT'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from customers")), before);
        // The connection is usable afterwards and not left inside a transaction.
        TCustomer next = newCustomer(QStringLiteral("2802772219"));
        // A following insert succeeds and reads back through the same connection.
        next.CreateNewToDB(*m_conn);
        QVERIFY(TCustomer(QStringLiteral("2802772219"), *m_conn).Found);
    }

    void updateCreatesThenChangesOptions()
    {
        // This fixture customer has no options row yet, so the first update must create one.
        TCustomer c(QStringLiteral("5501692829"), *m_conn);
        QVERIFY(c.Found);
        QCOMPARE(count(QStringLiteral("select count(*) from customer_options where id = '5501692829'")), 0);
        c.name = QStringLiteral("Bílaverkstæði Ægis hf.");
        c.discount = QStringLiteral("12");
        c.isForeign = true;
        c.sendInvoiceToEmail = false;
        c.exchangeRate = 4;
        c.UpdateToDB(*m_conn);
        QCOMPARE(count(QStringLiteral("select count(*) from customer_options where id = '5501692829'")), 1);
        TCustomer back(QStringLiteral("5501692829"), *m_conn);
        QCOMPARE(back.name, QStringLiteral("Bílaverkstæði Ægis hf."));
        QCOMPARE(back.discount, QStringLiteral("12"));
        // PaymentRuleID -1 was loaded and written back unchanged.
        QCOMPARE(back.PaymentRuleID, -1);
        QVERIFY(back.isForeign);
        QVERIFY(!back.sendInvoiceToEmail);
        QCOMPARE(back.exchangeRate, 4);

        // The second update finds the options row present and changes it in place: still one row,
        // now with the new values.
        back.isForeign = false;
        back.sendInvoiceToEmail = true;
        back.exchangeRate = 5;
        back.UpdateToDB(*m_conn);
        QCOMPARE(count(QStringLiteral("select count(*) from customer_options where id = '5501692829'")), 1);
        const TCustomer again(QStringLiteral("5501692829"), *m_conn);
        QVERIFY(!again.isForeign);
        QVERIFY(again.sendInvoiceToEmail);
        QCOMPARE(again.exchangeRate, 5);
    }

    void updateWritesEveryColumnButPointsAndNumber()
    {
        // A fully filled record under the fixture's number overwrites every written column of that
        // row.
        TCustomer c = newCustomer(QStringLiteral("0101302989"));
        c.discountClubPoints = 999;
        c.PaymentRuleID = -1;
        c.UpdateToDB(*m_conn);
        const TCustomer back(QStringLiteral("0101302989"), *m_conn);
        QCOMPARE(back.name, c.name);
        QCOMPARE(back.note, c.note);
        QCOMPARE(back.faxNo, c.faxNo);
        QCOMPARE(back.mobileNo, c.mobileNo);
        QCOMPARE(back.contactLocation, c.contactLocation);
        // The fixture's HEILDSALA is replaced by newCustomer's SMASALA.
        QCOMPARE(back.customerPriceGroup, QStringLiteral("SMASALA"));
        QCOMPARE(back.PaymentRuleID, -1);
        QCOMPARE(back.discountClubPoints, 42.5); // points are not written by an update
        // The update writes exchange rate 7, which an insert leaves out.
        QCOMPARE(back.exchangeRate, 7);
    }

    void updateWithoutChangesLeavesRows()
    {
        // The snapshot covers every customers column, modified included, and the three option
        // columns. An update with the loaded values must leave all of them as they were.
        const QString before = rowText(QStringLiteral("5501692829"));
        QVERIFY(!before.isEmpty());
        TCustomer c(QStringLiteral("5501692829"), *m_conn);
        c.UpdateToDB(*m_conn);
        QCOMPARE(rowText(QStringLiteral("5501692829")), before);
    }

    void updateIsAllOrNothing()
    {
        // FAILOPT gets a customers row without an options row, so UpdateToDB must insert one. The
        // trigger refuses that after the customers update has run. insertIsAllOrNothing left no
        // FAILOPT row, so this insert does not clash.
        TestDb::runSql(m_db, QStringLiteral(
            "INSERT INTO customers (id, name) VALUES ('FAILOPT', 'Fyrir');"));
        TCustomer c(QStringLiteral("FAILOPT"), *m_conn);
        QVERIFY(c.Found);
        c.name = QStringLiteral("Eftir");
        QVERIFY_THROWS_EXCEPTION(DbError, c.UpdateToDB(*m_conn));
        // The name still reads Fyrir, so the customers update was undone along with the failed
        // options insert.
        QCOMPARE(TCustomer(QStringLiteral("FAILOPT"), *m_conn).name, QStringLiteral("Fyrir"));
    }

    // A customer deleted by another user meanwhile: the save fails and
    // writes nothing, not even an options row.
    void updateOfADeletedCustomerFails_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("optionsRows"); // of that number, before and after
        // With an options row left behind, the failed save must not change it; without one, it
        // must not create one.
        QTest::newRow("deleted, its options row left") << "DEL1"
            << "INSERT INTO customers (id, name) VALUES ('DEL1', 'Eytt');"
               "INSERT INTO customer_options (id, isForeign) VALUES ('DEL1', 0);" << 1;
        QTest::newRow("deleted, no options row") << "DEL2"
            << "INSERT INTO customers (id, name) VALUES ('DEL2', 'Eytt');" << 0;
    }
    void updateOfADeletedCustomerFails()
    {
        QFETCH(QString, id);
        QFETCH(QString, setup);
        QFETCH(int, optionsRows);
        TestDb::runSql(m_db, setup);
        TCustomer c(id, *m_conn);
        QVERIFY(c.Found);
        // The row is deleted through runSql after the record was loaded, so m_conn's record is now
        // stale.
        TestDb::runSql(m_db, QStringLiteral("DELETE FROM customers WHERE id = '%1';").arg(id));
        c.name = QStringLiteral("Breytt");
        // Options values are changed so that any write to customer_options would show in the
        // counts below.
        c.isForeign = true;
        c.exchangeRate = 9;
        try {
            c.UpdateToDB(*m_conn);
            QFAIL("a deleted customer was saved");
        } catch (const DbError &e) {
            // The message must name the number and contain "ekki lengur til".
            QVERIFY2(e.message().contains(id) && e.message().contains(QStringLiteral("ekki lengur til")),
                     qPrintable(e.message()));
        }
        QCOMPARE(count(QStringLiteral("select count(*) from customers where id = '%1'").arg(id)), 0);
        // The options count is the same as before the save, and no options row holds the new
        // exchange rate of 9.
        QCOMPARE(count(QStringLiteral("select count(*) from customer_options where id = '%1'").arg(id)), optionsRows);
        QCOMPARE(count(QStringLiteral("select count(*) from customer_options where id = '%1' and option_5 = 9").arg(id)), 0);
    }

    // Text longer than its column is refused, naming the field, before
    // anything is written; text that fits exactly is stored whole.
    void textLongerThanItsColumn_data()
    {
        // Each row tries one column in one mode; refusedAs is the field label expected in the
        // error message.
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusedAs"); // "" = fits
        // One emoji is one character, but two UTF-16 units in a QString and four bytes in UTF-8.
        const QString emoji = QStringLiteral("\U0001F600");
        for (const bool update : {false, true}) {
            const char *how = update ? "update" : "insert";
            // Names each row "insert: …" or "update: …" and fills in the update column first.
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(how), QLatin1String(name)))) << update; };
            // The name limit counts characters. 150 Þ and 150 emoji (600 UTF-8 bytes, 300 UTF-16
            // units) both fit, while 160 Þ and 151 emoji are refused.
            row("name of 160 letters") << "name" << QString(160, QChar(0x00DE)) << "Nafn";
            row("name of 150 letters") << "name" << QString(150, QChar(0x00DE)) << "";
            row("name of 151 four-byte letters") << "name" << emoji.repeated(151) << "Nafn";
            row("name of 150 four-byte letters") << "name" << emoji.repeated(150) << "";
            // Both notes have 40,000 characters, but 40,000 ð take 80,000 UTF-8 bytes and are
            // refused, while 40,000 plain a take 40,000 bytes and fit. So this limit is not
            // counted in characters.
            row("note of 40,000 Icelandic letters") << "note" << QString(40000, QChar(0x00F0)) << "Athugasemdir";
            row("note of 40,000 plain letters") << "note" << QString(40000, QLatin1Char('a')) << "";
            row("e-mail of 151") << "email" << QString(151, QLatin1Char('e')) << "Tölvupóstur";
            row("price group of 31") << "customerPriceGroup" << QString(31, QLatin1Char('P')) << "Verðflokkur";
        }
        // The number is tried on insert only.
        QTest::newRow("insert: number of 51") << false << "id" << QString(51, QLatin1Char('9')) << "Númer";
    }
    void textLongerThanItsColumn()
    {
        QFETCH(bool, update);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, refusedAs);
        const QString id = update ? QStringLiteral("LONG") : QStringLiteral("NEWLONG");
        // Resets both numbers before each row. LONG exists without an options row for the update
        // cases; NEWLONG is absent for the insert cases.
        TestDb::runSql(m_db, QStringLiteral("DELETE FROM customers WHERE id IN ('LONG','NEWLONG');"
                                            "DELETE FROM customer_options WHERE id IN ('LONG','NEWLONG');"
                                            "INSERT INTO customers (id, name, note) VALUES ('LONG', 'Fyrir', 'Fyrir');"));
        // An update starts from the loaded LONG row; an insert starts from newCustomer's fully
        // filled record.
        TCustomer c = update ? TCustomer(id, *m_conn) : newCustomer(id);
        const QString before = rowText(id);
        if (column == QLatin1String("name"))
            c.name = text;
        else if (column == QLatin1String("note"))
            c.note = text;
        else if (column == QLatin1String("email"))
            c.email = text;
        else if (column == QLatin1String("customerPriceGroup"))
            c.customerPriceGroup = text;
        else if (column == QLatin1String("id"))
            c.id = text;
        else
            QFAIL("unknown column");

        auto save = [&] { update ? c.UpdateToDB(*m_conn) : c.CreateNewToDB(*m_conn); };
        // A text that fits must come back from its column exactly as given.
        if (refusedAs.isEmpty()) {
            save();
            SqlQuery q(*m_conn, QStringLiteral("select %1 from customers where id = :id").arg(column));
            q.bind(QStringLiteral("id"), c.id);
            q.exec();
            QVERIFY(q.next());
            QCOMPARE(q.asString(0), text);
            return;
        }
        try {
            save();
            QFAIL("a text longer than its column was saved");
        } catch (const DbError &e) {
            // The message names the field by its label between „ and “ and says it is too long
            // ("of langur").
            QVERIFY2(e.message().contains(QStringLiteral("„") + refusedAs + QStringLiteral("“")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("of langur")), qPrintable(e.message()));
        }
        // The snapshot is unchanged, so nothing was written; for an insert there is still no row.
        QCOMPARE(rowText(id), before);
        // An update leaves the one LONG row; an insert leaves no NEWLONG row.
        QCOMPARE(count(QStringLiteral("select count(*) from customers where id = '%1'").arg(c.id.left(60))),
                 update ? 1 : 0);
        // No options row exists for either number, so the refusal also came before the options
        // statement.
        QCOMPARE(count(QStringLiteral("select count(*) from customer_options where id in ('LONG','NEWLONG')")), 0);
    }
};

ZZ_TEST_MAIN(TestCustomer)
#include "tst_customer.moc"
