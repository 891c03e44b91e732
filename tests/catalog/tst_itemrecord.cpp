// The item record behind the item card: prices with and without VAT, saving
// a new item and an existing one, renaming, barcodes, and that a failed save
// or rename leaves the database exactly as it was.
#include "TestDb.h"
#include "TestMain.h"

#include "catalog/UItemRecord.h"
#include "platform/Db.h"

#include <cmath>

// Item 1001 has a retail, a cost and a customer-group price but no wholesale
// price, and two extra barcodes; item 2002 one barcode. Triggers refuse a
// price row for the item "FAILPRICE", a retail price of 666 and moving a
// barcode to the item "FAILMOVE", so a later statement of a save or a rename
// fails after the earlier ones have run.
static const char *kFixture =
    "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra þrep',11),(3,'Undanþegið',0);"
    "INSERT INTO birgi (id, company) VALUES ('0000000001','Innnes ehf.');"
    "INSERT INTO voruflokkar (nr, heiti, yfirflokkur) VALUES ('b','Matvara','a'),('baaa','Kaffi og te','b');"
    "INSERT INTO items (id, name, birgi, voruflokkur1, VSK, qty) VALUES"
    " ('1001','Kaffi','0000000001','baaa',1,12),('2002','Te','0000000001','baaa',2,3);"
    "INSERT INTO salesprice (itemId, salesType, salesCode, unitPrice) VALUES"
    " ('1001',1,'SMASALA',1490),('1001',1,'KOSTNVERD',900),('1001',1,'STARFSM',1200),('2002',1,'SMASALA',500);"
    "INSERT INTO barcodes (itemId, barcode) VALUES ('1001','5690000000011'),('1001','5690000000028'),"
    " ('2002','5690000000035');\n"
    "DELIMITER $$\n"
    "CREATE TRIGGER refuse_price BEFORE INSERT ON salesprice FOR EACH ROW\n"
    "BEGIN IF NEW.itemId = 'FAILPRICE' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Verðskrá læst'; END IF; END$$\n"
    "CREATE TRIGGER refuse_price_change BEFORE UPDATE ON salesprice FOR EACH ROW\n"
    "BEGIN IF NEW.unitPrice = 666 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Verð 666 bannað'; END IF; END$$\n"
    "CREATE TRIGGER refuse_move BEFORE UPDATE ON barcodes FOR EACH ROW\n"
    "BEGIN IF NEW.itemId = 'FAILMOVE' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Strikamerki læst'; END IF; END$$\n"
    "DELIMITER ;\n";

// Each test gets a new company database from init(), filled with kFixture's rows and triggers, and
// dropped by cleanup(), so no test sees another's writes.
class TestItemRecord : public QObject {
    Q_OBJECT

    QString m_db;
    // The connection that TItemRecord and the helpers below share. It is closed before the
    // database is dropped.
    std::unique_ptr<DbConnection> m_conn;

    QString one(const QString &sql, const QString &bindId = QString())
    {
        SqlQuery q(*m_conn, sql);
        if (!bindId.isNull())
            q.bind(QStringLiteral("id"), bindId);
        q.exec();
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    int count(const QString &sql, const QString &bindId = QString()) { return one(sql, bindId).toInt(); }

    // Every row of the item tables, so a test can see that nothing changed.
    QString snapshot()
    {
        QStringList out;
        // The ordering makes the same rows always give the same text. Cells are joined with '|'
        // and rows with newlines, so any insert, update or delete in these three tables changes
        // the result.
        for (const char *sql : {"select * from items order by id", "select * from salesprice order by id",
                                "select * from barcodes order by barcode"}) {
            SqlQuery q(*m_conn, QString::fromLatin1(sql));
            q.exec();
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.columnCount(); ++i)
                    cells << q.value(i).toString();
                out << cells.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

private slots:
    void init()
    {
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Vörur ehf."));
        // The fixture runs before the test's connection opens, so every test starts from the same
        // rows and triggers.
        TestDb::runSql(m_db, QString::fromUtf8(kFixture));
        m_conn = TestDb::connect(m_db);
    }
    void cleanup()
    {
        // The connection is closed before its database is dropped.
        m_conn.reset();
        TestDb::dropDatabase(m_db);
    }

    void pricesWithAndWithoutVat_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("withVat");
        QTest::addColumn<double>("withoutVat");
        // 1000 / 1.24 = 806.4516129032258. The next row goes the other way: 806.45 × 1.24 =
        // 999.998.
        QTest::newRow("24 %, typed with VAT") << 24.0 << 1000.0 << 806.4516129032258;
        QTest::newRow("24 %, typed without VAT") << 24.0 << 999.998 << 806.45;
        // 1110 / 1.11 = 1000 exactly, and at 0 % both directions give the price back unchanged.
        QTest::newRow("11 %") << 11.0 << 1110.0 << 1000.0;
        QTest::newRow("0 %: both sides equal") << 0.0 << 500.0 << 500.0;
        // 1490 / 1.24 = 1201.6129032258063, and multiplied back it gives 1490 within the
        // tolerance.
        QTest::newRow("a whole krónur price") << 24.0 << 1490.0 << 1201.6129032258063;
        QTest::newRow("zero") << 24.0 << 0.0 << 0.0;
    }
    void pricesWithAndWithoutVat()
    {
        QFETCH(double, rate);
        QFETCH(double, withVat);
        QFETCH(double, withoutVat);
        // Checked both ways within 1e-9 rather than for exact equality. The message prints 17
        // significant digits so a miss shows in full.
        QVERIFY2(std::fabs(ItemPrices::withoutVat(withVat, rate) - withoutVat) < 1e-9,
                 qPrintable(QString::number(ItemPrices::withoutVat(withVat, rate), 'g', 17)));
        QVERIFY2(std::fabs(ItemPrices::withVat(withoutVat, rate) - withVat) < 1e-9,
                 qPrintable(QString::number(ItemPrices::withVat(withoutVat, rate), 'g', 17)));
    }

    void newItemIsSavedAndReadBackColumnByColumn()
    {
        TItemRecord rec(*m_conn);
        rec.newItem();
        // An apostrophe, double quotes, a backslash and curly quotes must all round-trip through
        // the database unchanged.
        const QString name = QStringLiteral("Þórður's \"Kaffi\" \\ ð æ ö ‘’");
        QMap<QString, QVariant> typed = {
            {"id", QStringLiteral("K-1'\\")},
            {"name", name},
            {"birgi", QStringLiteral("0000000001")},
            {"birgi_vorunr", QStringLiteral("E-77")},
            {"birgi_voruheiti", QStringLiteral("KAFFI \"GULL\"")},
            {"e_Innkost", 1234.5},
            {"EAN", QStringLiteral("5690000009999")},
            {"discount", 5},
            {"discount_locked", 1},
            {"qty_status", 24},
            {"qty_order", 6},
            {"placement", QStringLiteral("Hilla 3\\B")},
            {"voruflokkur1", QStringLiteral("b")},
            {"VSK", 2},
            {"Ovirk", 1},
            {"gjafabref", 0},
            {"Description", QStringLiteral("<p>Lína 1</p>\nLína 2 \\n 'ð'")},
            {"AskForPrice", 1},
        };
        // typed must name every card column: a column added to cardColumns() fails this check
        // until the test is given a value for it.
        QCOMPARE(QStringList(typed.keys()).size(), TItemRecord::cardColumns().size());
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            rec.setValue(it.key(), it.value());
        rec.setPrice(TItemRecord::Retail, 1490);
        // 999.998 comes back as 999.998 in the price rows below, so the cost price is not rounded
        // to two decimals.
        rec.setPrice(TItemRecord::Cost, 999.998);
        // Saving a new item inserts it. Afterwards it is no longer new, and storedId() gives the
        // number now in the table.
        rec.save();
        QVERIFY(!rec.isNew());
        QCOMPARE(rec.storedId(), QStringLiteral("K-1'\\"));

        SqlQuery q(*m_conn, QStringLiteral("select * from items where id = :id"));
        q.bind(QStringLiteral("id"), QStringLiteral("K-1'\\"));
        q.exec();
        QVERIFY(q.next());
        // Strings are compared as text and numbers as doubles, so 5 and 5.0 count as equal.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            if (it.value().typeId() == QMetaType::QString)
                QCOMPARE(q.asString(it.key()), it.value().toString());
            else
                QCOMPARE(q.asFloat(it.key()), it.value().toDouble());
        }
        // qty is not a card column: the new row holds 0, and modified is stamped by the save.
        QCOMPARE(q.asFloat(QStringLiteral("qty")), 0.0);
        QVERIFY(q.asDateTime(QStringLiteral("modified")).isValid());

        // The dates are fetched to show they stay empty: each row's text ends with a space
        // followed by two empty strings.
        SqlQuery p(*m_conn, QStringLiteral("select salesCode, salesType, unitPrice, startingDate, endingDate "
                                           "from salesprice where itemId = :id order by salesCode"));
        p.bind(QStringLiteral("id"), QStringLiteral("K-1'\\"));
        p.exec();
        QStringList rows;
        while (p.next())
            rows << QStringLiteral("%1 %2 %3 %4%5").arg(p.asString(0)).arg(p.asInteger(1)).arg(p.asFloat(2))
                        .arg(p.asString(3), p.asString(4));
        // The wholesale row is created at 0 although no wholesale price was typed, so a new item
        // gets one row for each of the three price codes.
        QCOMPARE(rows, (QStringList{"HEILDSALA 1 0 ", "KOSTNVERD 1 999.998 ", "SMASALA 1 1490 "}));
        // After the save every price exists and none is marked changed, so the next save has
        // nothing of these to write.
        for (int c = 0; c < TItemRecord::PriceCodes; ++c) {
            QVERIFY(rec.price(TItemRecord::PriceCode(c)).exists);
            QVERIFY(!rec.price(TItemRecord::PriceCode(c)).changed);
        }
    }

    void newItemWithOnlyNumberAndNameGetsTheDefaults()
    {
        TItemRecord rec(*m_conn);
        rec.newItem();
        rec.setValue(QStringLiteral("id"), QStringLiteral("3003"));
        rec.setValue(QStringLiteral("name"), QStringLiteral("Sykur"));
        rec.save();
        QCOMPARE(one(QStringLiteral("select concat_ws('|', VSK, birgi, voruflokkur1, discount, EAN, Description) "
                                    "from items where id = :id"), QStringLiteral("3003")),
                 QStringLiteral("1|0000000000|baaa|0||"));
        // Three rows at price 0 with sales type 1, the same as a new item with typed values gets.
        QCOMPARE(one(QStringLiteral("select group_concat(concat_ws(' ', salesCode, salesType, unitPrice, itemId) "
                                    "order by salesCode) from salesprice where itemId = :id"), QStringLiteral("3003")),
                 QStringLiteral("HEILDSALA 1 0 3003,KOSTNVERD 1 0 3003,SMASALA 1 0 3003"));
    }

    void existingItemLoadsAndSavesOnlyChangedPrices()
    {
        TItemRecord rec(*m_conn);
        QVERIFY(rec.load(QStringLiteral("1001")));
        QCOMPARE(rec.text(QStringLiteral("name")), QStringLiteral("Kaffi"));
        QCOMPARE(rec.price(TItemRecord::Retail).unitPrice, 1490.0);
        QCOMPARE(rec.price(TItemRecord::Cost).unitPrice, 900.0);
        QVERIFY(!rec.price(TItemRecord::Wholesale).exists);

        // Saved untouched: no wholesale row appears.
        rec.save();
        // Saving an untouched record writes no price row for a price that was not there when it
        // loaded.
        QCOMPARE(count(QStringLiteral("select count(*) from salesprice where itemId = :id and salesCode = 'HEILDSALA'"),
                       QStringLiteral("1001")), 0);
        // A typed wholesale price creates it; a changed retail price is updated in place.
        const QString retailRow = one(QStringLiteral("select id from salesprice where itemId = :id and salesCode = 'SMASALA'"),
                                      QStringLiteral("1001"));
        // The new wholesale price is inserted, and the changed retail price updates its existing
        // row, keeping the row id read above.
        rec.setPrice(TItemRecord::Wholesale, 1100);
        rec.setPrice(TItemRecord::Retail, 1590);
        rec.save();
        QCOMPARE(one(QStringLiteral("select concat_ws(' ', salesType, unitPrice) from salesprice "
                                    "where itemId = :id and salesCode = 'HEILDSALA'"), QStringLiteral("1001")),
                 QStringLiteral("1 1100"));
        QCOMPARE(one(QStringLiteral("select concat_ws(' ', id, unitPrice) from salesprice "
                                    "where itemId = :id and salesCode = 'SMASALA'"), QStringLiteral("1001")),
                 retailRow + QStringLiteral(" 1590"));
        // Four rows: the fixture's SMASALA, KOSTNVERD and STARFSM plus the new HEILDSALA.
        QCOMPARE(count(QStringLiteral("select count(*) from salesprice where itemId = :id"), QStringLiteral("1001")), 4);
        // The stock figure is the tills': the card never writes it.
        TestDb::runSql(m_db, QStringLiteral("UPDATE items SET qty = 7 WHERE id = '1001';"));
        // The save changes only the name. The qty of 7, written behind the record's back,
        // survives.
        rec.setValue(QStringLiteral("name"), QStringLiteral("Kaffi gull"));
        rec.save();
        QCOMPARE(one(QStringLiteral("select concat_ws(' ', qty, name) from items where id = :id"), QStringLiteral("1001")),
                 QStringLiteral("7 Kaffi gull"));
    }

    void renameMovesEveryPriceAndBarcodeRow()
    {
        TItemRecord rec(*m_conn);
        QVERIFY(rec.load(QStringLiteral("1001")));
        // Changing the id of a loaded item renames it on save. Its price and barcode rows follow
        // it, and the retail change is written in the same save.
        rec.setValue(QStringLiteral("id"), QStringLiteral("1001-Þ"));
        rec.setPrice(TItemRecord::Retail, 1590);
        rec.save();
        QCOMPARE(rec.storedId(), QStringLiteral("1001-Þ"));
        QCOMPARE(count(QStringLiteral("select count(*) from items where id = :id"), QStringLiteral("1001")), 0);
        QCOMPARE(one(QStringLiteral("select name from items where id = :id"), QStringLiteral("1001-Þ")), QStringLiteral("Kaffi"));
        QCOMPARE(count(QStringLiteral("select count(*) from salesprice where itemId = :id"), QStringLiteral("1001")), 0);
        // STARFSM, which a new item does not get, moves with the other rows and keeps its price of
        // 1200.
        QCOMPARE(one(QStringLiteral("select group_concat(concat(salesCode, '=', unitPrice) order by salesCode) "
                                    "from salesprice where itemId = :id"), QStringLiteral("1001-Þ")),
                 QStringLiteral("KOSTNVERD=900,SMASALA=1590,STARFSM=1200"));
        QCOMPARE(one(QStringLiteral("select group_concat(barcode order by barcode) from barcodes where itemId = :id"),
                     QStringLiteral("1001-Þ")),
                 QStringLiteral("5690000000011,5690000000028"));
        QCOMPARE(count(QStringLiteral("select count(*) from barcodes where itemId = :id"), QStringLiteral("1001")), 0);
        // Barcodes entered afterwards go to the new number.
        rec.addBarcode(QStringLiteral("5690000000042"));
        // Three rows: the two moved barcodes plus the new one, so the record's list already
        // belongs to the new number.
        QCOMPARE(rec.barcodes().rowCount(), 3);
    }

    void failedSaveOrRenameLeavesTheDatabaseAsItWas_data()
    {
        QTest::addColumn<QString>("load");   // "" for a new item
        QTest::addColumn<QString>("newId");
        QTest::addColumn<double>("retail");
        QTest::addColumn<QString>("message");
        // The unique key on items refuses the rename itself.
        QTest::newRow("rename onto an existing number") << "1001" << "2002" << 1490.0 << "Duplicate entry";
        // kFixture's trigger refuses moving barcodes to FAILMOVE after earlier statements of the
        // rename have run. Those must be undone as well.
        QTest::newRow("rename fails while moving barcodes") << "1001" << "FAILMOVE" << 1490.0 << "Strikamerki læst";
        // Same number, so there is no rename: the name update runs, then the trigger refuses the
        // retail price of 666.
        QTest::newRow("price refused after the item row") << "1001" << "1001" << 666.0 << "Verð 666 bannað";
        // The new item row is inserted first, then the trigger refuses its price row.
        QTest::newRow("new item whose price is refused") << "" << "FAILPRICE" << 10.0 << "Verðskrá læst";
        // Here the insert of the item row itself fails on the unique key.
        QTest::newRow("new item with a number in use") << "" << "2002" << 10.0 << "Duplicate entry";
    }
    void failedSaveOrRenameLeavesTheDatabaseAsItWas()
    {
        QFETCH(QString, load);
        QFETCH(QString, newId);
        QFETCH(double, retail);
        QFETCH(QString, message);
        // A snapshot that matches after the failure shows every statement of the save was rolled
        // back, not only the failing one.
        const QString before = snapshot();
        TItemRecord rec(*m_conn);
        if (load.isEmpty())
            rec.newItem();
        else
            QVERIFY(rec.load(load));
        rec.setValue(QStringLiteral("id"), newId);
        rec.setValue(QStringLiteral("name"), QStringLiteral("Breytt nafn"));
        rec.setPrice(TItemRecord::Retail, retail);
        try {
            rec.save();
            QFAIL("the save went through");
        } catch (const DbError &e) {
            // DbError carries the server's text, so a trigger's MESSAGE_TEXT appears in it as
            // written.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(snapshot(), before);
        // The record is as before the save, so it can be mended and saved again.
        QCOMPARE(rec.isNew(), load.isEmpty());
        QCOMPARE(rec.storedId(), load);
        QVERIFY(rec.price(TItemRecord::Retail).changed);
        // Saving again under the free number 4004 succeeds, which shows the failed attempt left
        // nothing that blocks a retry.
        rec.setValue(QStringLiteral("id"), QStringLiteral("4004"));
        rec.setPrice(TItemRecord::Retail, 10);
        rec.save();
        QCOMPARE(one(QStringLiteral("select name from items where id = :id"), QStringLiteral("4004")),
                 QStringLiteral("Breytt nafn"));
        QCOMPARE(one(QStringLiteral("select unitPrice from salesprice where itemId = :id and salesCode = 'SMASALA'"),
                     QStringLiteral("4004")),
                 QStringLiteral("10"));
    }

    void refusedInputWritesNothing_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no item number") << "" << "id" << "" << "Vörunúmer vantar.";
        QTest::newRow("blank item number") << "" << "id" << "   " << "Vörunúmer vantar.";
        // Thirty-one two-byte characters, against 31 one-byte digits in the next row. Both get the
        // same message, with a limit of 30.
        QTest::newRow("item number longer than its prices hold")
            << "" << "id" << QString(31, QChar(0x00DE)) << "Vörunúmer má ekki vera lengra en 30 stafir.";
        QTest::newRow("renamed to a long number")
            << "1001" << "id" << QString(31, QLatin1Char('9')) << "Vörunúmer má ekki vera lengra en 30 stafir.";
        QTest::newRow("name too long") << "1001" << "name" << QString(151, QLatin1Char('x'))
                                       << "„Vöruheiti“ má ekki vera lengra en 150 stafir.";
        QTest::newRow("placement too long") << "1001" << "placement" << QString(56, QChar(0x00F0))
                                            << "„Staðsetning“ má ekki vera lengra en 55 stafir.";
    }
    // Input the record refuses raises ItemRecordError with the exact message, and the snapshot
    // shows nothing was written.
    void refusedInputWritesNothing()
    {
        QFETCH(QString, load);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        const QString before = snapshot();
        TItemRecord rec(*m_conn);
        if (load.isEmpty()) {
            rec.newItem();
            // A new item gets a valid number first, so the only fault is the column under test;
            // the id rows overwrite it with their own value.
            rec.setValue(QStringLiteral("id"), QStringLiteral("5005"));
        } else {
            QVERIFY(rec.load(load));
        }
        rec.setValue(column, value);
        try {
            rec.save();
            QFAIL("the save went through");
        } catch (const ItemRecordError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(snapshot(), before);
    }

    void anItemDeletedMeanwhileIsNotWrittenAgain()
    {
        TItemRecord rec(*m_conn);
        QVERIFY(rec.load(QStringLiteral("2002")));
        // The item row is deleted on another connection after load. Its price and barcode rows
        // stay.
        TestDb::runSql(m_db, QStringLiteral("DELETE FROM items WHERE id = '2002';"));
        rec.setPrice(TItemRecord::Retail, 700);
        // The snapshot is taken after the deletion, so only the save's effect is compared.
        const QString before = snapshot();
        try {
            rec.save();
            QFAIL("the save went through");
        } catch (const ItemRecordError &e) {
            // The save refuses rather than writing the item again under its old number.
            QCOMPARE(e.message(), QStringLiteral("Varan 2002 er ekki lengur til."));
        }
        QCOMPARE(snapshot(), before);
    }

    void barcodes()
    {
        TItemRecord rec(*m_conn);
        QVERIFY(rec.load(QStringLiteral("2002")));
        QCOMPARE(rec.barcodes().rowCount(), 1);
        // Barcodes are written at once, without a save. Quotes, a backslash and non-ASCII letters
        // are stored as given.
        rec.addBarcode(QStringLiteral("ÞÆ-'\\\"1"));
        QCOMPARE(one(QStringLiteral("select group_concat(barcode order by barcode) from barcodes where itemId = :id"),
                     QStringLiteral("2002")),
                 QStringLiteral("5690000000035,ÞÆ-'\\\"1"));
        // A barcode of another item: the server's own message.
        const QString before = snapshot();
        try {
            // A barcode belonging to item 1001 is refused by the server's unique key, and the
            // record passes that error on unchanged.
            rec.addBarcode(QStringLiteral("5690000000011"));
            QFAIL("a barcode in use was stored");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Duplicate entry '5690000000011'")), qPrintable(e.message()));
        }
        try {
            // Changing a barcode into one that item 1001 already has is refused the same way.
            rec.changeBarcode(QStringLiteral("5690000000035"), QStringLiteral("5690000000028"));
            QFAIL("a barcode in use was stored");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Duplicate entry")), qPrintable(e.message()));
        }
        try {
            // Adding a barcode the item itself already has is also a duplicate.
            rec.addBarcode(QStringLiteral("ÞÆ-'\\\"1"));
            QFAIL("a barcode in use was stored");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Duplicate entry 'ÞÆ-'\\\"1'")), qPrintable(e.message()));
        }
        // None of the three refusals wrote anything.
        QCOMPARE(snapshot(), before);
        // Changing a barcode replaces it in place, and removing one deletes its row. Item 1001's
        // two barcodes stay untouched.
        rec.changeBarcode(QStringLiteral("5690000000035"), QStringLiteral("5690000000059"));
        rec.removeBarcode(QStringLiteral("ÞÆ-'\\\"1"));
        QCOMPARE(one(QStringLiteral("select group_concat(barcode order by barcode) from barcodes where itemId = :id"),
                     QStringLiteral("2002")),
                 QStringLiteral("5690000000059"));
        QCOMPARE(count(QStringLiteral("select count(*) from barcodes where itemId = '1001'")), 2);
    }

    void noBarcodeForAnItemNotStoredYet()
    {
        TItemRecord rec(*m_conn);
        rec.newItem();
        rec.setValue(QStringLiteral("id"), QStringLiteral("6006"));
        // The item is not stored yet, so the record refuses the barcode before anything is
        // written.
        QVERIFY_THROWS_EXCEPTION(ItemRecordError, rec.addBarcode(QStringLiteral("5690000000066")));
        QCOMPARE(count(QStringLiteral("select count(*) from barcodes where barcode = '5690000000066'")), 0);
        rec.save();
        // Once the item is saved, the same barcode is stored under its number.
        rec.addBarcode(QStringLiteral("5690000000066"));
        QCOMPARE(one(QStringLiteral("select itemId from barcodes where barcode = '5690000000066'")), QStringLiteral("6006"));
    }
};

ZZ_TEST_MAIN(TestItemRecord)
#include "tst_itemrecord.moc"
