/*
 * Tests how sales (TInvoice) and account invoices (TCustomerInvoice) are posted: receipt header,
 * lines, payments, stock movements, the INVOICE_SEQ counter, account invoice rows, small invoices
 * from MakeNotu, the invoice queue, and external IDs mapped through the extconnection tables. The
 * helpers text and rows read query results over the shared connection. footprint counts everything
 * a posting may write, so a refused posting is checked with one string comparison, and
 * verifyUnlocked checks that no locks or transaction are left behind. init calls reset before
 * every test, so each one starts from stock 10/5/0 and counter 41. The concurrency tests post from
 * two threads, each on its own connection, and check that every number is distinct.
 */
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Db.h"
#include "sales/UInvoice.h"

#include <atomic>
#include <set>
#include <thread>

// Items of the fixture: 100 with 10 in stock, 200 with 5, 300 with 0.
// 'INVOICE_SEQ' starts at 41. Payment type 3 is cash, 7 on account.
static const char *kFixture =
    "INSERT INTO items (id, name, qty, VSK) VALUES ('100','Kaffi',10,1),('200','Te',5,2),('300','Sykur',0,1);"
    "INSERT INTO constants VALUES ('INVOICE_SEQ',41),('OTHER',7);"
    "INSERT INTO extconnectionpaymenttable VALUES ('3','CASH-01'),('7','ACC-07');"
    "INSERT INTO extconnectionvattable VALUES ('1','S24'),('2','S11');"
    // Refuses a payment of -999 kr., so a test can fail a posting mid-way.
    "ALTER TABLE kvittanir_greidsla ADD CONSTRAINT refuse_payment CHECK (upphaed <> -999);";

class TestSalePosting : public QObject {
    Q_OBJECT

    QString m_db;
    std::unique_ptr<DbConnection> m_conn;

    QString text(const QString &sql)
    {
        SqlQuery q(*m_conn, sql);
        q.exec();
        return q.next() ? q.asString(0) : QStringLiteral("<none>");
    }
    // Each row becomes one string with its cells joined by '|', which lets a whole table be
    // compared against a QStringList in one QCOMPARE.
    QStringList rows(const QString &sql)
    {
        SqlQuery q(*m_conn, sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.columnCount(); ++c)
                cells << q.asString(c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Everything a posting may write, counted, so "nothing written" is one comparison.
    QString footprint()
    {
        // concat_ws joins the seven row counts, the stock of every item in id order and the
        // counter value. Right after reset this gives "0,0,0,0,0,0,0,10,5,0,41".
        return text(QStringLiteral(
            "select concat_ws(',', (select count(*) from kvittanir), (select count(*) from kvittanir_items),"
            " (select count(*) from kvittanir_greidsla), (select count(*) from items_INN),"
            " (select count(*) from reikningur), (select count(*) from reikninga_faerslur),"
            " (select count(*) from SMAReikn_seq), (select group_concat(qty order by id) from items),"
            " (select intvalue from constants where constant = 'INVOICE_SEQ'))"));
    }
    // A statement on a table outside the lock list fails while locks are held.
    void verifyUnlocked()
    {
        // count(*) >= 0 is always 1 once the statement runs, so only a failure can change the
        // result. An @@autocommit of 1 shows that the posting left autocommit switched back on.
        QCOMPARE(text(QStringLiteral("select count(*) >= 0 from solumenn")), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select @@autocommit")), QStringLiteral("1"));
    }
    void reset()
    {
        // Deletes every row a posting can write and restores the fixture's stock and counter. The
        // CHECK constraint and the mapping tables stay as they are, and a renamed table must be
        // renamed back by the test that renamed it.
        TestDb::runSql(m_db, QStringLiteral(
            "DELETE FROM kvittanir; DELETE FROM kvittanir_items; DELETE FROM kvittanir_greidsla; DELETE FROM items_INN;"
            "DELETE FROM reikningur; DELETE FROM reikninga_faerslur; DELETE FROM SMAReikn_seq;"
            "DELETE FROM sma_reikningur; DELETE FROM sma_reikninga_SEQ; DELETE FROM invoiceque;"
            "UPDATE items SET qty = CASE id WHEN '100' THEN 10 WHEN '200' THEN 5 ELSE 0 END;"
            "REPLACE INTO constants VALUES ('INVOICE_SEQ',41);"));
    }

private slots:
    void initTestCase()
    {
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Kaffihúsið ehf."));
        TestDb::runSql(m_db, QString::fromUtf8(kFixture));
        m_conn = TestDb::connect(m_db);
    }
    void cleanupTestCase() { m_conn.reset(); }
    // init runs before each test function and before each data row, so every posting below starts
    // from counter 41.
    void init() { reset(); }

    void cashSaleWritesEveryRow()
    {
        // This sale has no connection of its own; it is given one only at SaveToDB.
        TInvoice sale;
        sale.customerid = QStringLiteral("0101302989");
        sale.salesperson = QStringLiteral("anna");
        sale.NrKassa = 2;
        // The arguments are item number, name, unit price, quantity, line discount, VAT percentage
        // and VAT class, as the expected kvittanir_items row shows.
        sale.AddItemManual(QStringLiteral("100"), QStringLiteral("Kaffi"), 1000, 3, 0, 24, 1);
        // A quantity of -2 makes the line total 555 × -2 = -1110 and puts 2 back into stock,
        // taking 200 from 5 to 7.
        sale.AddItemManual(QStringLiteral("200"), QStringLiteral("Te"), 555, -2, 0, 11, 2);
        // Payment type 3 for 1890, which is 3000 - 1110, the sum of the two lines.
        sale.AddPaymentManual(QStringLiteral("3"), QString(), QString(), 1890);
        sale.SaveToDB(*m_conn);

        // The counter moves from 41 to 42, and the new value is both stored in constants and set
        // on the sale as Sma_SEQ.
        QCOMPARE(sale.Sma_SEQ, QStringLiteral("42"));
        QCOMPARE(text(QStringLiteral("select intvalue from constants where constant='INVOICE_SEQ'")), QStringLiteral("42"));
        QCOMPARE(rows(QStringLiteral("select id, customer, salesperson, sum, NrKassa, Sma_SEQ, isLokid, date is not null"
                                     " from kvittanir")),
                 QStringList{QStringLiteral("%1|0101302989|anna|1890|2|42|0|1").arg(sale.id)});
        QCOMPARE(rows(QStringLiteral("select id, kvitt_id, vorunr, voruheiti, verd, magn, vskflokkur, samtals, VSKProsenta"
                                     " from kvittanir_items order by id")),
                 (QStringList{QStringLiteral("%1|%2|100|Kaffi|1000|3|1|3000|24").arg(sale.InvoiceLines[0]->id).arg(sale.id),
                              QStringLiteral("%1|%2|200|Te|555|-2|2|-1110|11").arg(sale.InvoiceLines[1]->id).arg(sale.id)}));
        // The posting writes the new receipt id back into each line and payment object.
        QCOMPARE(sale.InvoiceLines[0]->InvoiceID, sale.id);
        QCOMPARE(sale.InvoiceLines[1]->InvoiceID, sale.id);
        QCOMPARE(rows(QStringLiteral("select id, kvittun_nr, greidslu_nr, upphaed from kvittanir_greidsla")),
                 QStringList{QStringLiteral("%1|%2|3|1890").arg(sale.InvoicePaymentLines[0]->id).arg(sale.id)});
        QCOMPARE(sale.InvoicePaymentLines[0]->kvittun_nr, sale.id);
        // Stock movements: before, after, type 4 and the sale number.
        QCOMPARE(rows(QStringLiteral("select vorunr, magn, fyrir, eftir, tegund, pontun, dags is not null from items_INN"
                                     " order by id")),
                 (QStringList{QStringLiteral("100|3|10|7|4|42|1"), QStringLiteral("200|-2|5|7|4|42|1")}));
        // Item 100 goes from 10 - 3 = 7 and item 200 from 5 + 2 = 7, while 300 is untouched.
        QCOMPARE(text(QStringLiteral("select group_concat(qty order by id) from items")), QStringLiteral("7,7,0"));
        // A cash sale creates no account invoice.
        QCOMPARE(text(QStringLiteral("select count(*) from reikningur")), QStringLiteral("0"));
        verifyUnlocked();

        // A second sale takes 43, showing the counter persisted after the first posting.
        TInvoice next;
        // Item 999 is not in items.
        next.AddItemManual(QStringLiteral("999"), QStringLiteral("Óþekkt"), 100, 1, 0, 24, 1);
        next.SaveToDB(*m_conn);
        QCOMPARE(next.Sma_SEQ, QStringLiteral("43"));
        // An item the register does not hold: movement from 0, no stock row changed.
        QCOMPARE(rows(QStringLiteral("select magn, fyrir, eftir from items_INN where vorunr='999'")),
                 QStringList{QStringLiteral("1|0|-1")});
        // The movement for 999 changed no stock row.
        QCOMPARE(text(QStringLiteral("select group_concat(qty order by id) from items")), QStringLiteral("7,7,0"));
    }

    // v2 chooses SaveToDB_V2 over SaveToDB, and account sets IsCustomerInvoice.
    void accountInvoice_data()
    {
        QTest::addColumn<bool>("v2");
        QTest::addColumn<bool>("account");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QStringList>("invoiceRows");
        QTest::addColumn<QStringList>("entryRows");
        // 12400 kr. on account; a credit note of the same; a plain sale via V2; an account sale via SaveToDB.
        QTest::newRow("account invoice") << true << true << 1.0
                                         << QStringList{QStringLiteral("5501692829|12400|G-77|2026-12-01|2026-12-15|0|0|0|Athugið")}
                                         << QStringList{QStringLiteral("-12400|5501692829")};
        // A quantity of -1 makes the payment -12400, and the ledger entry carries the opposite
        // sign, +12400.
        QTest::newRow("credit note") << true << true << -1.0
                                     << QStringList{QStringLiteral("5501692829|-12400|G-77|2026-12-01|2026-12-15|0|0|0|Athugið")}
                                     << QStringList{QStringLiteral("12400|5501692829")};
        // Without IsCustomerInvoice, SaveToDB_V2 writes no reikningur, reikninga_faerslur or
        // SMAReikn_seq row.
        QTest::newRow("plain sale through V2") << true << false << 1.0 << QStringList{} << QStringList{};
        // Even with IsCustomerInvoice set, SaveToDB writes no account invoice rows; only
        // SaveToDB_V2 does.
        QTest::newRow("account sale through SaveToDB") << false << true << 1.0 << QStringList{} << QStringList{};
    }
    void accountInvoice()
    {
        QFETCH(bool, v2);
        QFETCH(bool, account);
        QFETCH(double, qty);
        QFETCH(QStringList, invoiceRows);
        QFETCH(QStringList, entryRows);

        // TCustomerInvoice is given its connection when it is constructed.
        TCustomerInvoice invoice(*m_conn);
        invoice.IsCustomerInvoice = account;
        invoice.isReikningur = 1;
        invoice.customer.id = QStringLiteral("5501692829");
        invoice.customerid = QStringLiteral("5501692829");
        invoice.Gironr = QStringLiteral("G-77");
        invoice.Gjalddagi = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
        invoice.Eindagi = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        invoice.Memo = QStringLiteral("Athugið");
        invoice.AddItemManual(QStringLiteral("100"), QStringLiteral("Kaffi"), 12400, qty, 0, 24, 1);
        // 12400 × qty makes the payment match the line total, whatever the sign.
        invoice.AddPaymentManual(QStringLiteral("7"), QString(), QString(), 12400 * qty);
        if (v2)
            invoice.SaveToDB_V2(*m_conn);
        else
            invoice.SaveToDB(*m_conn);

        QCOMPARE(rows(QStringLiteral("select custid, payment, gironr, gjalddagi, eindagi, greitt, bakfaerdur, SMAreikn_nr,"
                                     " Athugasemd from reikningur")),
                 invoiceRows);
        QCOMPARE(rows(QStringLiteral("select upphaed, cust_id from reikninga_faerslur")), entryRows);
        // SMAReikn_seq gets exactly one row per account invoice written, and none otherwise.
        QCOMPARE(text(QStringLiteral("select count(*) from SMAReikn_seq")), QString::number(invoiceRows.size()));
        if (!invoiceRows.isEmpty()) {
            // The invoice row and its ledger entry both point at the receipt id, and the entry's
            // reikningsnr points at the invoice row's own id.
            QCOMPARE(text(QStringLiteral("select KvittunID from reikningur")), QString::number(invoice.id));
            QCOMPARE(text(QStringLiteral("select kvittun_nr from reikninga_faerslur")), QString::number(invoice.id));
            QCOMPARE(text(QStringLiteral("select reikningsnr = (select id from reikningur) from reikninga_faerslur")),
                     QStringLiteral("1"));
        }
        verifyUnlocked();
    }

    void discountAndTwoPayments()
    {
        TInvoice sale;
        sale.HAfslattur = 0.9;
        // The line discount 12.5 % turns 2000 × 2 = 4000 into a line total of 3500, and the header
        // sum is that 3500 with HAfslattur stored beside it.
        sale.AddItemManual(QStringLiteral("100"), QStringLiteral("Kaffi"), 2000, 2, 12.5, 24, 1);
        // The second argument is stored as the payment's gjafabref_nr; the cash payment leaves it
        // empty.
        sale.AddPaymentManual(QStringLiteral("4"), QStringLiteral("GB-15"), QString(), 1000);
        sale.AddPaymentManual(QStringLiteral("3"), QString(), QString(), 2150);
        sale.SaveToDB(*m_conn);
        QCOMPARE(rows(QStringLiteral("select sum, HAfslattur from kvittanir")), QStringList{QStringLiteral("3500|0.9")});
        QCOMPARE(rows(QStringLiteral("select afslattur, samtals from kvittanir_items")), QStringList{QStringLiteral("12.5|3500")});
        QCOMPARE(rows(QStringLiteral("select greidslu_nr, gjafabref_nr, upphaed from kvittanir_greidsla order by id")),
                 (QStringList{QStringLiteral("4|GB-15|1000"), QStringLiteral("3||2150")}));
    }

    // Each row gives SQL to run first, whether to post once before the measured attempt, and text
    // the error must contain.
    void refusedPostingsWriteNothing_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("postTwice");
        QTest::addColumn<QString>("message");
        // The -999 payment hits the refuse_payment CHECK, so the posting fails partway.
        QTest::newRow("payment row refused") << QString() << false << QStringLiteral("refuse_payment");
        // With no counter row, the posting fails and names INVOICE_SEQ. reset puts the row back
        // through REPLACE.
        QTest::newRow("counter missing") << QStringLiteral("DELETE FROM constants WHERE constant='INVOICE_SEQ'") << false
                                         << QStringLiteral("INVOICE_SEQ");
        // Renaming video_rent makes the posting fail with an error naming that table, as it is one
        // of the tables the posting locks.
        QTest::newRow("a locked table missing") << QStringLiteral("RENAME TABLE video_rent TO video_rent_x") << false
                                                << QStringLiteral("video_rent");
        // The first post succeeds, and the second on the same object is refused with a message
        // containing this text.
        QTest::newRow("posted twice") << QString() << true << QStringLiteral("þegar verið bókuð");
    }
    void refusedPostingsWriteNothing()
    {
        QFETCH(QString, setup);
        QFETCH(bool, postTwice);
        QFETCH(QString, message);
        if (!setup.isEmpty())
            TestDb::runSql(m_db, setup);

        TCustomerInvoice invoice(*m_conn);
        invoice.customer.id = QStringLiteral("5501692829");
        invoice.AddItemManual(QStringLiteral("100"), QStringLiteral("Kaffi"), 500, 2, 0, 24, 1);
        // -999 triggers the refusal; 1000 lets the first of the two postings through.
        invoice.AddPaymentManual(QStringLiteral("3"), QString(), QString(), postTwice ? 1000 : -999);
        if (postTwice)
            invoice.SaveToDB_V2(*m_conn);
        // Taken after any first posting, so only the refused attempt is measured.
        const QString before = footprint();
        const int idBefore = invoice.id;
        const QString numberBefore = invoice.Sma_SEQ;
        QString error;
        try {
            invoice.SaveToDB_V2(*m_conn);
        } catch (const DbError &e) {
            error = e.message();
        }
        // The table is renamed back before any check can end the test early, because reset does
        // not restore it and later tests need it.
        if (setup.startsWith(QLatin1String("RENAME")))
            TestDb::runSql(m_db, QStringLiteral("RENAME TABLE video_rent_x TO video_rent"));
        QVERIFY2(error.contains(message), qPrintable(error));
        // An unchanged footprint means no row, stock value or counter change survived the error,
        // and the object keeps its old id and number as well.
        QCOMPARE(footprint(), before);
        QCOMPARE(invoice.id, idBefore);
        QCOMPARE(invoice.Sma_SEQ, numberBefore);
        verifyUnlocked();
    }

    void concurrentPostingsGetDistinctNumbers()
    {
        // Two clients with 15 postings each make 30 postings, taking the counter from 41 to 71.
        constexpr int perClient = 15;
        std::atomic<int> failures{0};
        // Each thread appends only to its own list, so the lists are never shared between threads.
        QStringList numbers[2];
        auto client = [&](int n) {
            // Each thread opens its own named connection, so no connection is used by two threads.
            auto conn = TestDb::connect(m_db, QStringLiteral("client%1").arg(n));
            for (int i = 0; i < perClient; ++i) {
                TInvoice sale;
                sale.AddItemManual(QStringLiteral("100"), QStringLiteral("Kaffi"), 100, 1, 0, 24, 1);
                sale.AddPaymentManual(QStringLiteral("3"), QString(), QString(), 100);
                try {
                    sale.SaveToDB(*conn);
                    numbers[n] << sale.Sma_SEQ;
                } catch (const DbError &) {
                    ++failures;
                }
            }
        };
        std::thread a(client, 0), b(client, 1);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        const QStringList all = numbers[0] + numbers[1];
        // A set of 30 strings from 30 postings means no number was handed out twice.
        QCOMPARE(std::set<QString>(all.begin(), all.end()).size(), size_t(2 * perClient));
        QCOMPARE(text(QStringLiteral("select count(distinct Sma_SEQ) from kvittanir")), QString::number(2 * perClient));
        QCOMPARE(text(QStringLiteral("select intvalue from constants where constant='INVOICE_SEQ'")),
                 QString::number(41 + 2 * perClient));
        // Every movement saw the stock the previous one left.
        QCOMPARE(text(QStringLiteral("select qty from items where id='100'")), QString::number(10 - 2 * perClient));
        // The self-join counts pairs of movements with the same before-stock. 30 means each row
        // matches only itself, so no two movements read the same stock, which fits qty 10 - 30 =
        // -20.
        QCOMPARE(text(QStringLiteral("select count(*) from items_INN a join items_INN b on b.fyrir = a.fyrir")),
                 QString::number(2 * perClient));
    }

    void smallInvoices()
    {
        TInvoice sale;
        // The price 1001 with HAfslattur 0.5 gives 500.5, and the expected upphaed of 501 pins
        // down how the half is handled.
        sale.HAfslattur = 0.5;
        sale.AddItemManual(QStringLiteral("100"), QStringLiteral("Kaffi"), 1001, 1, 0, 24, 1);
        sale.SaveToDB(*m_conn);

        // MakeNotu takes the receipt's Sma_SEQ. With sma_reikninga_SEQ empty the first number is
        // T1, and the customer is also written onto the receipt.
        TInvoice::MakeNotu(sale.Sma_SEQ, QStringLiteral("0101302989"), QStringLiteral("Til greiðslu"), *m_conn);
        QCOMPARE(rows(QStringLiteral("select numer, custid, kvittun_id, upphaed, texti1, cast(dags1 as char), texti from sma_reikningur")),
                 QStringList{QStringLiteral("T1|0101302989|%1|501||0000-00-00|Til greiðslu").arg(sale.id)});
        QCOMPARE(text(QStringLiteral("select customer from kvittanir")), QStringLiteral("0101302989"));

        // After the rows 1, 2, 3 and 7, the next number is T8: one past the largest value, not one
        // past the row count.
        TestDb::runSql(m_db, QStringLiteral("INSERT INTO sma_reikninga_SEQ VALUES (2),(3),(7)"));
        TInvoice::MakeNotu(sale.Sma_SEQ, QStringLiteral("0101302989"), QString(), *m_conn);
        QCOMPARE(text(QStringLiteral("select numer from sma_reikningur order by id desc limit 1")), QStringLiteral("T8"));

        // An unknown receipt registers nothing.
        const QString before = text(QStringLiteral("select concat(count(*), '/', (select count(*) from sma_reikninga_SEQ))"
                                                   " from sma_reikningur"));
        // An unknown receipt throws DbError, and the before/after counts show that neither table
        // gained a row.
        QVERIFY_THROWS_EXCEPTION(DbError, TInvoice::MakeNotu(QStringLiteral("999999"), QStringLiteral("x"), QString(), *m_conn));
        QCOMPARE(text(QStringLiteral("select concat(count(*), '/', (select count(*) from sma_reikninga_SEQ))"
                                     " from sma_reikningur")),
                 before);
        verifyUnlocked();
    }

    void concurrentSmallInvoicesGetDistinctNumbers()
    {
        // One receipt takes all 40 small invoices from both threads.
        TInvoice sale;
        sale.AddItemManual(QStringLiteral("100"), QStringLiteral("Kaffi"), 100, 1, 0, 24, 1);
        sale.SaveToDB(*m_conn);
        std::atomic<int> failures{0};
        auto client = [&](int n) {
            auto conn = TestDb::connect(m_db, QStringLiteral("notu%1").arg(n));
            for (int i = 0; i < 20; ++i) {
                try {
                    TInvoice::MakeNotu(sale.Sma_SEQ, QStringLiteral("c%1").arg(n), QString(), *conn);
                } catch (const DbError &) {
                    ++failures;
                }
            }
        };
        std::thread a(client, 0), b(client, 1);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        // 40 distinct numbers from 40 calls means no number was handed out twice.
        QCOMPARE(text(QStringLiteral("select count(distinct numer) from sma_reikningur")), QStringLiteral("40"));
    }

    void invoiceQueue()
    {
        // Queues receipt 42, giving one invoiceque row with tegund, stada and texti all 1.
        TInvoice::AddToInvoiceQue(QStringLiteral("42"), *m_conn);
        QCOMPARE(rows(QStringLiteral("select tegund, stada, texti, kvittnr from invoiceque")),
                 QStringList{QStringLiteral("1|1|1|42")});
    }

    void externalIds()
    {
        // Built with a connection, so ExtPaymentID can read extconnectionpaymenttable before
        // anything is saved.
        TInvoice sale(*m_conn);
        QCOMPARE(sale.ExtPaymentID(), QString()); // no payment: empty, not out of range
        sale.AddItemManual(QStringLiteral("100"), QStringLiteral("Kaffi"), 100, 1, 0, 24, 1);
        // Class 3 has no row in extconnectionvattable, so this line's ExtVatID is empty.
        sale.AddItemManual(QStringLiteral("300"), QStringLiteral("Sykur"), 100, 1, 0, 0, 3);
        sale.AddPaymentManual(QStringLiteral("7"), QString(), QString(), 100);
        sale.AddPaymentManual(QStringLiteral("5"), QString(), QString(), 100);
        // The invoice-level ID comes from the first payment: type 7 maps to ACC-07. Type 5 has no
        // mapping.
        QCOMPARE(sale.ExtPaymentID(), QStringLiteral("ACC-07"));
        sale.SaveToDB(*m_conn);

        // Reloaded by receipt id, with lines and payments in the order they were saved.
        const TInvoice loaded(*m_conn, sale.id);
        QCOMPARE(loaded.InvoiceLines[0]->ExtVatID(), QStringLiteral("S24"));
        QCOMPARE(loaded.InvoiceLines[1]->ExtVatID(), QString());
        QCOMPARE(loaded.InvoicePaymentLines[0]->ExtPaymentID(), QStringLiteral("ACC-07"));
        QCOMPARE(loaded.InvoicePaymentLines[1]->ExtPaymentID(), QString());
    }
};

ZZ_TEST_MAIN(TestSalePosting)
#include "tst_saleposting.moc"
