/*
 * Checks the bookkeeping sheet: debit and credit lines by account key, built from the settlement
 * (Z report) tables. A sheet is built either for one Z report by number or for every Z report in a
 * span of days, and it can be exported to HTML. Two companies hold the same settlements. The first
 * has a fixed set of account keys. The second starts with no keys, so each test that uses it first
 * calls setKeys and does not depend on what another test left. The demo test builds a third
 * company of its own and drops it at the end.
 */
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Db.h"
#include "sales/UEndOfDayReports.h"
#include "sales/UEndOfDayV1.h"

#include <limits>

// A small company: nine account keys (six sales-side rows, then the cash,
// card and on-account payment rows) and Z reports of three tills.
//  Z1  plain: VAT A sales only, no counted payments
//  Z2  every kind of line, another till, a payment type with no account key
//  Z3  counted cash that the change money cancels out
//  Z4  change money but no counted cash row, last second of 29 February
//  Z5  stamped exactly at midnight on 1 March
//  Z6  fractions of krónur
//  Z7, Z8  a two-month period of a large shop (sums beyond 32 bits)
static const char *kKeys =
    "INSERT INTO bokhaldslyklar (id, lykill, Texti, greidslu_ID) VALUES "
    "(1,'1000','Sala VSK A',0),(2,'1010','Sala VSK B',0),(3,'1020','Sala VSK C',0),"
    "(4,'2500','Útgefin gjafabréf',0),(5,'1500','Innborganir á reikning',0),(6,'7900','Greitt úr kassa',0),"
    "(7,'7800','Peningar',3),(8,'7810','Kort & \"<debet>\"',4),(9,'1510','Reikningsviðskipti',7);";

// Signs decide the side of each line: a positive sales amount is booked as credit and a negative
// one as debit, so Z2's VskB of -3000 becomes a debit of 3000. Z2's payment type 9 has no account
// key, so its 500 is not booked. Z7 and Z8 together reach 3,100,000,000, which is above the
// largest signed 32-bit value, 2,147,483,647.
static const char *kSettlements =
    "INSERT INTO uppgjor (id, date, kassi_nr, Afgreidslur, HEILD_samt_mVsk, VskA_samt_mVsk, VskB_samt_mVsk,"
    " VskC_samt_mVsk, UtgGjafab_upph, InnbReikn_upph, PenUrKassa_upph, skiptimynt_talid, leidretting) VALUES "
    "(1,'2020-01-10 18:00:00',1,12,125000,125000,0,0,0,0,0,0,0),"
    "(2,'2020-01-15 19:30:00',2,40,102000,100000,-3000,5000,10000,20000,-7000,20000,450),"
    "(3,'2020-02-01 12:00:00',1,1,0,0,0,0,0,0,0,20000,0),"
    "(4,'2020-02-29 23:59:59',3,5,15000,15000,0,0,0,0,0,15000,0),"
    "(5,'2020-03-01 00:00:00',1,1,1000,0,1000,0,0,0,0,0,0),"
    "(6,'2020-04-10 17:00:00',2,3,997,999.5,-2.5,0,0,0,0,0,0),"
    "(7,'2022-01-05 18:00:00',1,9000,1500000000,1500000000,0,0,0,0,0,1200000000,0),"
    "(8,'2022-02-20 18:00:00',2,9500,1600000000,1600000000,0,0,0,0,0,1200000000,0);"
    "INSERT INTO uppgjor_greidsla (ZNumer, Greidsla_Tegund, Greidsla_talid) VALUES "
    "(2,3,80000),(2,4,40000),(2,7,-1500),(2,9,500),"
    "(3,3,-20000),(3,4,5000),"
    "(5,4,1000),"
    "(6,4,997.4),"
    "(7,3,300000000),(8,3,400000000);";

// One line as "text|key|debit|credit".
static QStringList linesOf(const TEndOfDayV1 &sheet)
{
    QStringList out;
    // Debet and Kredit are formatted as whole numbers, so a wrongly rounded fraction shows up in
    // the compared text.
    for (const TEndOfDayV1Lines &l : sheet.EndOfDayLines)
        out << QStringLiteral("%1|%2|%3|%4").arg(l.Text, l.AccountKey).arg(l.Debet).arg(l.Kredit);
    return out;
}

// The fixtures are written in UTF-8, and the Icelandic letters in the texts only survive if the
// fixtures are decoded that way.
static QString fixtureText(const char *s) { return QString::fromUtf8(s); }

class TestEndOfDay : public QObject {
    Q_OBJECT

    QString m_db;      // the company of the fixture; never changed by a test
    QString m_keysDb;  // the same settlements; tests change its account keys
    // Each company is opened under its own connection name, so both stay open side by side for the
    // whole run.
    std::unique_ptr<DbConnection> m_conn;
    std::unique_ptr<DbConnection> m_keysConn;

    // Clears the whole key table before inserting, so the table ends up with exactly the rows in
    // sql, whatever an earlier test did to it.
    void setKeys(const QString &sql)
    {
        TestDb::runSql(m_keysDb, QStringLiteral("DELETE FROM bokhaldslyklar;") + sql);
    }

private slots:
    // The keys company gets the settlements but no account keys. Any test that uses m_keysConn
    // must call setKeys first.
    void initTestCase()
    {
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Bókunarblað hf."));
        // Runs both fixtures as one batch, so the keys exist before any sheet is loaded.
        TestDb::runSql(m_db, fixtureText(kKeys) + fixtureText(kSettlements));
        m_conn = TestDb::connect(m_db);
        m_keysDb = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Lyklar ehf."));
        TestDb::runSql(m_keysDb, fixtureText(kSettlements));
        m_keysConn = TestDb::connect(m_keysDb, QStringLiteral("keys"));
    }

    // Closes the connections before dropping the databases they are opened on.
    void cleanupTestCase()
    {
        m_conn.reset();
        m_keysConn.reset();
        TestDb::dropDatabase(m_db);
        TestDb::dropDatabase(m_keysDb);
    }

    // Every expected sheet must balance its own lines. Lines whose amount is zero are left out, so
    // Z1 yields a single line even though it has nine keys.
    void singleSheet_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qint64>("sumDebet");
        QTest::addColumn<qint64>("sumKredit");

        // Z1 has only VskA sales of 125000, which gives a single credit line. With no counted
        // payments there is nothing on the debit side.
        QTest::newRow("plain Z report") << "1" << QStringList{"Sala VSK A|1000|0|125000"} << qint64(0)
                                        << qint64(125000);
        // Debits: 3000 + 7000 + 100000 + 40000 = 150000. Credits: 100000 + 5000 + 450 + 10000 +
        // 20000 + 1500 = 136950. The cash line's 100000 is the counted 80000 plus the change money
        // of 20000. The correction line has no account key.
        QTest::newRow("every kind of line")
            << "2"
            << QStringList{"Sala VSK A|1000|0|100000",
                           "Sala VSK B|1010|3000|0",
                           "Sala VSK C|1020|0|5000",
                           "Mismunur til leiðréttingar á sölu||0|450",
                           "Útgefin gjafabréf|2500|0|10000",
                           "Innborganir á reikning|1500|0|20000",
                           "Greitt úr kassa|7900|7000|0",
                           "Peningar|7800|100000|0",
                           "Kort & \"<debet>\"|7810|40000|0",
                           "Reikningsviðskipti|1510|0|1500"}
            << qint64(150000) << qint64(136950);
        // Counted cash of -20000 plus change money of 20000 nets to 0, so there is no Peningar
        // line and only the card's 5000 remains.
        QTest::newRow("cash cancelled by change money")
            << "3" << QStringList{"Kort & \"<debet>\"|7810|5000|0"} << qint64(5000) << qint64(0);
        // With no counted cash row, the cash line is the change money alone, 15000.
        QTest::newRow("change money without counted cash")
            << "4" << QStringList{"Sala VSK A|1000|0|15000", "Peningar|7800|15000|0"} << qint64(15000)
            << qint64(15000);
        // VskA 999.5 gives 1000, VskB -2.5 gives a debit of 3, and the card's 997.4 gives 997.
        // Debits are 3 + 997 = 1000, equal to the credit of 1000.
        QTest::newRow("fractions rounded half away from zero")
            << "6" << QStringList{"Sala VSK A|1000|0|1000", "Sala VSK B|1010|3|0", "Kort & \"<debet>\"|7810|997|0"}
            << qint64(1000) << qint64(1000);
    }

    // The loader must set the report type and ID as well as the lines. The sums are checked
    // separately from the line texts.
    void singleSheet()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, lines);
        QFETCH(qint64, sumDebet);
        QFETCH(qint64, sumKredit);

        TEndOfDayV1 sheet(*m_conn);
        sheet.loadEndOfDayFromID(id);
        QCOMPARE(sheet.ReportType, tSingle);
        QCOMPARE(sheet.ID, id);
        QCOMPARE(linesOf(sheet), lines);
        QCOMPARE(sheet.SumDebet(), sumDebet);
        QCOMPARE(sheet.SumKredit(), sumKredit);
    }

    // CashInDrawerCount comes from the change money column, skiptimynt_talid: 20000 for Z2.
    void singleSheetHeader()
    {
        TEndOfDayV1 sheet(*m_conn);
        sheet.loadEndOfDayFromID(QStringLiteral("2"));
        QCOMPARE(sheet.tillno, 2);
        QCOMPARE(sheet.date, QDateTime(QDate(2020, 1, 15), QTime(19, 30, 0)));
        QCOMPARE(sheet.CashInDrawerCount, qint64(20000));
    }

    // The end date counts as a whole day: a Z report stamped in its last second is in, and one at
    // the next midnight is out. A Z report at the first midnight counts. CashInDrawer is the sum
    // of the change money over the period.
    void periodSheet_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qint64>("sumDebet");
        QTest::addColumn<qint64>("sumKredit");
        QTest::addColumn<qint64>("cashInDrawer");

        // Z1 plus Z2: VskA is 125000 + 100000 = 225000 and credits are 136950 + 125000 = 261950.
        // Only Z2 has change money, so the cash in the drawer is 20000.
        QTest::newRow("January across two tills")
            << QDateTime(QDate(2020, 1, 1), QTime(0, 0)) << QDateTime(QDate(2020, 1, 31), QTime(0, 0))
            << QStringList{"Sala VSK A|1000|0|225000",
                           "Sala VSK B|1010|3000|0",
                           "Sala VSK C|1020|0|5000",
                           "Mismunur til leiðréttingar á sölu||0|450",
                           "Útgefin gjafabréf|2500|0|10000",
                           "Innborganir á reikning|1500|0|20000",
                           "Greitt úr kassa|7900|7000|0",
                           "Peningar|7800|100000|0",
                           "Kort & \"<debet>\"|7810|40000|0",
                           "Reikningsviðskipti|1510|0|1500"}
            << qint64(150000) << qint64(261950) << qint64(20000);
        // The time parts passed in do not narrow the days.
        QTest::newRow("February, whole days whatever the times")
            << QDateTime(QDate(2020, 2, 1), QTime(13, 0)) << QDateTime(QDate(2020, 2, 29), QTime(6, 0))
            << QStringList{"Sala VSK A|1000|0|15000", "Peningar|7800|15000|0", "Kort & \"<debet>\"|7810|5000|0"}
            << qint64(20000) << qint64(15000) << qint64(35000);
        // A Z report at midnight counts in the sales and in the payments alike.
        QTest::newRow("Z report at midnight of the first day")
            << QDateTime(QDate(2020, 3, 1), QTime(0, 0)) << QDateTime(QDate(2020, 3, 31), QTime(0, 0))
            << QStringList{"Sala VSK B|1010|0|1000", "Kort & \"<debet>\"|7810|1000|0"} << qint64(1000)
            << qint64(1000) << qint64(0);
        // From and to are the same day. Z4, in that day's last second, is in, and Z5, at the
        // following midnight, is out.
        QTest::newRow("last second in, midnight after out")
            << QDateTime(QDate(2020, 2, 29), QTime(0, 0)) << QDateTime(QDate(2020, 2, 29), QTime(0, 0))
            << QStringList{"Sala VSK A|1000|0|15000", "Peningar|7800|15000|0"} << qint64(15000) << qint64(15000)
            << qint64(15000);
        // No Z reports in the span gives no lines and all sums zero, not an error.
        QTest::newRow("empty period") << QDateTime(QDate(2021, 6, 1), QTime(0, 0))
                                      << QDateTime(QDate(2021, 6, 30), QTime(0, 0)) << QStringList{} << qint64(0)
                                      << qint64(0) << qint64(0);
        // Cash is counted cash plus change money: 300,000,000 + 1,200,000,000 + 400,000,000 +
        // 1,200,000,000 = 3,100,000,000. The change money alone sums to 2,400,000,000.
        QTest::newRow("large shop, sums beyond 32 bits")
            << QDateTime(QDate(2022, 1, 1), QTime(0, 0)) << QDateTime(QDate(2022, 2, 28), QTime(0, 0))
            << QStringList{"Sala VSK A|1000|0|3100000000", "Peningar|7800|3100000000|0"} << qint64(3100000000LL)
            << qint64(3100000000LL) << qint64(2400000000LL);
    }

    // Builds one period sheet per data row on the fixed company and compares it with the expected
    // lines, sums and cash in the drawer.
    void periodSheet()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QStringList, lines);
        QFETCH(qint64, sumDebet);
        QFETCH(qint64, sumKredit);
        QFETCH(qint64, cashInDrawer);

        TEndOfDayV1 sheet(*m_conn);
        sheet.loadEndOfDayFromDates(from, to);
        QCOMPARE(sheet.ReportType, tPeriod);
        // DateFrom and DateTo keep the times exactly as passed, such as 13:00, even though the
        // selection widens them to whole days.
        QCOMPARE(sheet.DateFrom, from);
        QCOMPARE(sheet.DateTo, to);
        QCOMPARE(linesOf(sheet), lines);
        QCOMPARE(sheet.SumDebet(), sumDebet);
        QCOMPARE(sheet.SumKredit(), sumKredit);
        QCOMPARE(sheet.CashInDrawerCount, cashInDrawer);
        // A 32-bit wrap of 3,100,000,000 would give a negative credit sum, and this check would
        // then fail.
        QVERIFY(sheet.SumKredit() > std::numeric_limits<qint32>::min()); // sums never wrap negative
    }

    // A loader replaces what an earlier load left, it never appends to it.
    void reloadReplacesTheSheet()
    {
        // Loads single, then period, then single into one object, so fields left from the previous
        // kind of load would show.
        TEndOfDayV1 sheet(*m_conn);
        sheet.loadEndOfDayFromID(QStringLiteral("2"));
        // A period of one day holds only Z5, which has two lines.
        sheet.loadEndOfDayFromDates(QDateTime(QDate(2020, 3, 1), QTime()), QDateTime(QDate(2020, 3, 1), QTime()));
        QCOMPARE(sheet.ReportType, tPeriod);
        QCOMPARE(sheet.ID, QString());
        // The period load clears the single-report fields: ID empty, till number 0.
        QCOMPARE(sheet.tillno, 0);
        QCOMPARE(sheet.EndOfDayLines.size(), 2);
        sheet.loadEndOfDayFromID(QStringLiteral("1"));
        QCOMPARE(sheet.ReportType, tSingle);
        QCOMPARE(linesOf(sheet), QStringList{"Sala VSK A|1000|0|125000"});
        // The single load in turn clears the period's dates.
        QVERIFY(!sheet.DateFrom.isValid());
    }

    // Each ID matches no row, so the loader must throw instead of building an empty sheet.
    void unknownZReport_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("no such number") << "999";
        QTest::newRow("empty") << "";
        // The ID is compared as a value. The quotes must not change the query, so this ID matches
        // nothing, and the message quotes it back as given.
        QTest::newRow("quote in the number") << "0' OR 'a'='a";
    }

    // Expects EndOfDayError with the ID in the message. If the load returns normally, QFAIL ends
    // the row.
    void unknownZReport()
    {
        QFETCH(QString, id);
        TEndOfDayV1 sheet(*m_conn);
        try {
            sheet.loadEndOfDayFromID(id);
            QFAIL("an unknown Z report was accepted");
        } catch (const EndOfDayError &e) {
            QCOMPARE(e.message(), QStringLiteral("Uppgjör númer Z%1 fannst ekki.").arg(id));
        }
        // A failed load on a fresh sheet leaves no lines behind.
        QVERIFY(sheet.EndOfDayLines.isEmpty());
    }

    // The dataset carries four fields, texts as strings and amounts as doubles, one row per line
    // in the same order as EndOfDayLines.
    void dataSetOfTheLines()
    {
        TEndOfDayV1 sheet(*m_conn);
        sheet.loadEndOfDayFromID(QStringLiteral("2"));
        // Taken as a value. The check at the end relies on it not following later loads.
        const DataSet ds = sheet.DataSetEndOfDay();
        QCOMPARE(ds.fieldNames(), (QStringList{"texti", "lykill", "debet", "kredit"}));
        QCOMPARE(ds.field(0).type, QMetaType::QString);
        QCOMPARE(ds.field(2).type, QMetaType::Double);
        QCOMPARE(ds.rowCount(), sheet.EndOfDayLines.size());
        for (int r = 0; r < ds.rowCount(); ++r) {
            const TEndOfDayV1Lines &l = sheet.EndOfDayLines[r];
            QCOMPARE(ds.value(r, "texti").toString(), l.Text);
            QCOMPARE(ds.value(r, "lykill").toString(), l.AccountKey);
            QCOMPARE(ds.value(r, "debet").toDouble(), double(l.Debet));
            QCOMPARE(ds.value(r, "kredit").toDouble(), double(l.Kredit));
        }
        // Row 3 is Z2's correction line, with an empty key and a credit of 450.
        QCOMPARE(ds.value(3, "texti").toString(), QStringLiteral("Mismunur til leiðréttingar á sölu"));
        QCOMPARE(ds.value(3, "kredit").toDouble(), 450.0);
        // The caller owns a snapshot: a later load does not change it.
        sheet.loadEndOfDayFromID(QStringLiteral("1"));
        // Z1 has one line, yet the dataset taken from Z2 still has its 10 rows.
        QCOMPARE(ds.rowCount(), 10);
    }

    // Each count is below the six sales-side keys that a sheet needs, including zero keys.
    void tooFewAccountKeys_data()
    {
        QTest::addColumn<int>("keys");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("five") << 5;
    }

    // Fewer than six rows would book amounts to the wrong accounts: refused,
    // and a sheet loaded before stays as it was.
    void tooFewAccountKeys()
    {
        // Runs once for each key count from the data rows.
        QFETCH(int, keys);
        // Starts from the full nine keys, so Z2 loads with all 10 lines before the keys are cut.
        setKeys(fixtureText(kKeys));
        TEndOfDayV1 sheet(*m_keysConn);
        sheet.loadEndOfDayFromID(QStringLiteral("2"));
        const QStringList before = linesOf(sheet);
        // 10 lines: the 7 sales-side lines plus the 3 payment lines that have keys.
        QCOMPARE(before.size(), 10);

        // Restores the full table before deleting, so the number of rows left is exactly keys.
        setKeys(fixtureText(kKeys));
        // Deletes by id, so keys = 5 leaves ids 1 to 5 and the message must report 5.
        TestDb::runSql(m_keysDb, QStringLiteral("DELETE FROM bokhaldslyklar WHERE id > %1;").arg(keys));
        const QString expected =
            QStringLiteral("Ekki er hægt að gera bókunarblað: í töflunni bokhaldslyklar þurfa að vera að minnsta "
                           "kosti 6 bókhaldslyklar (fyrir VSK A, VSK B, VSK C, útgefin gjafabréf, innborganir á "
                           "reikning og greitt úr kassa) en þeir eru %1.")
                .arg(keys);
        try {
            sheet.loadEndOfDayFromID(QStringLiteral("1"));
            QFAIL("a single sheet was built with too few account keys");
        } catch (const EndOfDayError &e) {
            QCOMPARE(e.message(), expected);
        }
        try {
            sheet.loadEndOfDayFromDates(QDateTime(QDate(2021, 6, 1), QTime()), QDateTime(QDate(2021, 6, 30), QTime()));
            QFAIL("a period sheet was built with too few account keys");
        } catch (const EndOfDayError &e) {
            QCOMPARE(e.message(), expected);
        }
        // Both refusals happen before the sheet is touched, so it still holds Z2.
        QCOMPARE(sheet.ReportType, tSingle);
        QCOMPARE(sheet.ID, QStringLiteral("2"));
        QCOMPARE(linesOf(sheet), before);
    }

    // Amounts that a line cannot hold exactly (beyond 2^53, where the
    // dataset's doubles stop holding every whole number, up to and beyond
    // 2^63, where a 64-bit integer wraps) are refused with a message naming
    // them; nothing lands on the wrong side and the sheet stays as it was.
    void amountsBeyondExactRangeAreRefused_data()
    {
        // Z100 is written into the keys company. The limit is on magnitude, 2^53 inclusive,
        // whether or not a double could hold the value. For example, 2^53 + 2 is exact as a double
        // and is still refused.
        QTest::addColumn<QString>("settlement"); // the columns of Z100 that are not 0
        QTest::addColumn<QString>("payments");   // its uppgjor_greidsla rows
        QTest::addColumn<QString>("named");      // what the message names ("" = accepted)
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("2^63 VAT A sales") << "VskA_samt_mVsk=9223372036854775808" << "" << "VskA_samt_mVsk"
                                          << QStringList();
        QTest::newRow("-2^63 VAT B sales") << "VskB_samt_mVsk=-9223372036854775808" << "" << "VskB_samt_mVsk"
                                           << QStringList();
        QTest::newRow("1e19 gift certificates") << "UtgGjafab_upph=1e19" << "" << "UtgGjafab_upph" << QStringList();
        // 9007199254740994 is 2^53 + 2: a double holds it exactly, yet it is refused because it
        // lies past 2^53.
        QTest::newRow("2^53 + 2 correction") << "leidretting=9007199254740994" << "" << "leidretting"
                                             << QStringList();
        QTest::newRow("1e19 counted cash") << "" << "(100,3,1e19)" << "Greidsla_talid" << QStringList();
        // 2^53 of change money plus 2 counted gives a cash line of 2^53 + 2. Neither column is too
        // large alone, so the message names the Peningar line.
        QTest::newRow("change money tips the cash over")
            << "skiptimynt_talid=9007199254740992" << "(100,3,2)" << "Peningar" << QStringList();
        // Each amount is within the limit, but the credit total 2^53 + 2 is not, so the total
        // itself is named.
        QTest::newRow("credit total beyond 2^53")
            << "VskA_samt_mVsk=9007199254740992,VskB_samt_mVsk=2" << "" << "samtölu kredit" << QStringList();
        // Exactly 2^53 is accepted, so the bound is inclusive, and the same holds for the negative
        // side in the next row.
        QTest::newRow("2^53 itself is booked as credit")
            << "VskA_samt_mVsk=9007199254740992" << "" << ""
            << QStringList{"Sala VSK A|1000|0|9007199254740992"};
        QTest::newRow("-2^53 is booked as debit")
            << "VskA_samt_mVsk=-9007199254740992" << "" << ""
            << QStringList{"Sala VSK A|1000|9007199254740992|0"};
    }
    // The sheet first holds Z1. A refusal of Z100, whether loaded by number or by period, must
    // leave Z1's lines as they were.
    void amountsBeyondExactRangeAreRefused()
    {
        QFETCH(QString, settlement);
        QFETCH(QString, payments);
        QFETCH(QString, named);
        QFETCH(QStringList, lines);
        setKeys(fixtureText(kKeys));
        // Z100 is removed and rebuilt on each run, so data rows do not add to one another. Columns
        // not listed keep their defaults.
        QString sql = QStringLiteral("DELETE FROM uppgjor WHERE id = 100; DELETE FROM uppgjor_greidsla WHERE ZNumer = 100;"
                                     "INSERT INTO uppgjor (id, date, kassi_nr) VALUES (100, '2023-05-05 18:00:00', 1);");
        if (!settlement.isEmpty())
            sql += QStringLiteral("UPDATE uppgjor SET %1 WHERE id = 100;").arg(settlement);
        if (!payments.isEmpty())
            sql += QStringLiteral("INSERT INTO uppgjor_greidsla (ZNumer, Greidsla_Tegund, Greidsla_talid) VALUES %1;")
                       .arg(payments);
        TestDb::runSql(m_keysDb, sql);

        TEndOfDayV1 sheet(*m_keysConn);
        // Loads Z1 first, so the refusal checks below can show that the earlier sheet is kept.
        sheet.loadEndOfDayFromID(QStringLiteral("1"));
        const QStringList before = linesOf(sheet);
        // An empty name marks a row that must be accepted, with its lines compared instead.
        if (named.isEmpty()) {
            sheet.loadEndOfDayFromID(QStringLiteral("100"));
            QCOMPARE(linesOf(sheet), lines);
            return;
        }
        try {
            sheet.loadEndOfDayFromID(QStringLiteral("100"));
            QFAIL(qPrintable(QStringLiteral("booked: ") + linesOf(sheet).join(QLatin1Char(';'))));
        } catch (const EndOfDayError &e) {
            // The message must name the column or line in parentheses and state the limit. The
            // limit 2^53 is written with dot grouping, as in the HTML.
            QVERIFY2(e.message().contains(QStringLiteral("(") + named + QStringLiteral(")")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("of há")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("9.007.199.254.740.992")), qPrintable(e.message()));
        }
        QCOMPARE(sheet.ID, QStringLiteral("1"));
        QCOMPARE(linesOf(sheet), before);
        // The period that holds it is refused the same way.
        QVERIFY_THROWS_EXCEPTION(EndOfDayError, sheet.loadEndOfDayFromDates(QDateTime(QDate(2023, 5, 5), QTime()),
                                                                            QDateTime(QDate(2023, 5, 5), QTime())));
        QCOMPARE(linesOf(sheet), before);
    }

    // The six sales-side keys are the minimum: with ids 1 to 6 left, the sheet builds, and no
    // payment line has a key.
    void sixAccountKeysAreEnough()
    {
        setKeys(fixtureText(kKeys));
        TestDb::runSql(m_keysDb, QStringLiteral("DELETE FROM bokhaldslyklar WHERE id > 6;"));
        TEndOfDayV1 sheet(*m_keysConn);
        sheet.loadEndOfDayFromID(QStringLiteral("2"));
        // No payment rows: only the sales side.
        QCOMPARE(sheet.EndOfDayLines.size(), 7);
        // The debits are only VskB's 3000 plus the 7000 paid out of the till. The counted payments
        // have no keys and so are not booked.
        QCOMPARE(sheet.SumDebet(), qint64(10000));
    }

    // The stored order of the table, not the keys' values, says which
    // account each amount goes to.
    void accountKeysByStoredOrder()
    {
        // Renumbers VskA's key to id 20, so it sorts last and every sales-side amount shifts one
        // key along.
        setKeys(fixtureText(kKeys));
        TestDb::runSql(m_keysDb, QStringLiteral("UPDATE bokhaldslyklar SET id = 20 WHERE id = 1;"));
        TEndOfDayV1 sheet(*m_keysConn);
        sheet.loadEndOfDayFromID(QStringLiteral("2"));
        // VskA's 100000 lands on 1010 and the paid-out 7000 on 7800. The key 1000, now at id 20,
        // is past the first six and, with payment id 0, is never used. Cash still goes to 7800
        // through its payment id 3.
        QCOMPARE(linesOf(sheet), (QStringList{"Sala VSK B|1010|0|100000",
                                              "Sala VSK C|1020|3000|0",
                                              "Útgefin gjafabréf|2500|0|5000",
                                              "Mismunur til leiðréttingar á sölu||0|450",
                                              "Innborganir á reikning|1500|0|10000",
                                              "Greitt úr kassa|7900|0|20000",
                                              "Peningar|7800|7000|0",
                                              "Peningar|7800|100000|0",
                                              "Kort & \"<debet>\"|7810|40000|0",
                                              "Reikningsviðskipti|1510|0|1500"}));
    }

    // Amounts use dots as thousands separators and dates are written as dd.MM.yyyy. A period sheet
    // shows its span where a single sheet shows its Z number, till and time. Every table ends with
    // a SAMTALS row.
    void html_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("html");

        // The texts in the fixture's card key are written as HTML entities here, so the text is
        // escaped, not passed through.
        QTest::newRow("single sheet, every kind of line")
            << "2" << QDate() << QDate()
            << QString::fromUtf8(
                   "<h2>Bókunarblað</h2>"
                   "ZNúmer : 2 <br>Kassi nr : 2 <br>Dagsetning : 15.01.2020 19:30:00 <br>   <br>"
                   "<table style=\"width:700px\">   <tr>    <th align=\"left\">Texti</th>    <th align=\"left\">Lykill</th>"
                   "    <th align=\"right\">Debet</th>    <th align=\"right\">Kredit</th>  </tr> "
                   "  <tr>    <td align=\"left\"> Sala VSK A </td>    <td align=\"left\"> 1000 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 100.000 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Sala VSK B </td>    <td align=\"left\"> 1010 </td>"
                   "    <td align=\"right\"> 3.000 </td>    <td align=\"right\"> 0 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Sala VSK C </td>    <td align=\"left\"> 1020 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 5.000 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Mismunur til leiðréttingar á sölu </td>    <td align=\"left\">  </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 450 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Útgefin gjafabréf </td>    <td align=\"left\"> 2500 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 10.000 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Innborganir á reikning </td>    <td align=\"left\"> 1500 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 20.000 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Greitt úr kassa </td>    <td align=\"left\"> 7900 </td>"
                   "    <td align=\"right\"> 7.000 </td>    <td align=\"right\"> 0 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Peningar </td>    <td align=\"left\"> 7800 </td>"
                   "    <td align=\"right\"> 100.000 </td>    <td align=\"right\"> 0 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Kort &amp; &quot;&lt;debet&gt;&quot; </td>    <td align=\"left\"> 7810 </td>"
                   "    <td align=\"right\"> 40.000 </td>    <td align=\"right\"> 0 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Reikningsviðskipti </td>    <td align=\"left\"> 1510 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 1.500 </td>  </tr> "
                   "  <tr>    <td align=\"left\"><strong> SAMTALS </td>    <td align=\"left\"><strong> </td>"
                   "    <td align=\"right\"><strong> 150.000 </td>    <td align=\"right\"><strong> 136.950 </td>  </tr> "
                   "</table>");
        // January and February: VskA is 225000 + 15000 = 240000, the cash is 100000 + 15000 =
        // 115000, and the cards are 40000 + 5000 = 45000. Debits total 170000 and credits 276950.
        QTest::newRow("period sheet, two months")
            << "" << QDate(2020, 1, 1) << QDate(2020, 2, 29)
            << QString::fromUtf8(
                   "<h2>Bókunarblað</h2>"
                   "Tímabil : 01.01.2020 til 29.02.2020 <br>   <br>"
                   "<table style=\"width:700px\">   <tr>    <th align=\"left\">Texti</th>    <th align=\"left\">Lykill</th>"
                   "    <th align=\"right\">Debet</th>    <th align=\"right\">Kredit</th>  </tr> "
                   "  <tr>    <td align=\"left\"> Sala VSK A </td>    <td align=\"left\"> 1000 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 240.000 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Sala VSK B </td>    <td align=\"left\"> 1010 </td>"
                   "    <td align=\"right\"> 3.000 </td>    <td align=\"right\"> 0 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Sala VSK C </td>    <td align=\"left\"> 1020 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 5.000 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Mismunur til leiðréttingar á sölu </td>    <td align=\"left\">  </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 450 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Útgefin gjafabréf </td>    <td align=\"left\"> 2500 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 10.000 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Innborganir á reikning </td>    <td align=\"left\"> 1500 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 20.000 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Greitt úr kassa </td>    <td align=\"left\"> 7900 </td>"
                   "    <td align=\"right\"> 7.000 </td>    <td align=\"right\"> 0 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Peningar </td>    <td align=\"left\"> 7800 </td>"
                   "    <td align=\"right\"> 115.000 </td>    <td align=\"right\"> 0 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Kort &amp; &quot;&lt;debet&gt;&quot; </td>    <td align=\"left\"> 7810 </td>"
                   "    <td align=\"right\"> 45.000 </td>    <td align=\"right\"> 0 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Reikningsviðskipti </td>    <td align=\"left\"> 1510 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 1.500 </td>  </tr> "
                   "  <tr>    <td align=\"left\"><strong> SAMTALS </td>    <td align=\"left\"><strong> </td>"
                   "    <td align=\"right\"><strong> 170.000 </td>    <td align=\"right\"><strong> 276.950 </td>  </tr> "
                   "</table>");
        // With no lines, the table has only its header and a totals row of 0 and 0.
        QTest::newRow("empty period")
            << "" << QDate(2021, 6, 1) << QDate(2021, 6, 30)
            << QString::fromUtf8(
                   "<h2>Bókunarblað</h2>"
                   "Tímabil : 01.06.2021 til 30.06.2021 <br>   <br>"
                   "<table style=\"width:700px\">   <tr>    <th align=\"left\">Texti</th>    <th align=\"left\">Lykill</th>"
                   "    <th align=\"right\">Debet</th>    <th align=\"right\">Kredit</th>  </tr> "
                   "  <tr>    <td align=\"left\"><strong> SAMTALS </td>    <td align=\"left\"><strong> </td>"
                   "    <td align=\"right\"><strong> 0 </td>    <td align=\"right\"><strong> 0 </td>  </tr> "
                   "</table>");
        // Sums beyond 32 bits are printed in full with dot grouping, 3.100.000.000.
        QTest::newRow("large shop")
            << "" << QDate(2022, 1, 1) << QDate(2022, 2, 28)
            << QString::fromUtf8(
                   "<h2>Bókunarblað</h2>"
                   "Tímabil : 01.01.2022 til 28.02.2022 <br>   <br>"
                   "<table style=\"width:700px\">   <tr>    <th align=\"left\">Texti</th>    <th align=\"left\">Lykill</th>"
                   "    <th align=\"right\">Debet</th>    <th align=\"right\">Kredit</th>  </tr> "
                   "  <tr>    <td align=\"left\"> Sala VSK A </td>    <td align=\"left\"> 1000 </td>"
                   "    <td align=\"right\"> 0 </td>    <td align=\"right\"> 3.100.000.000 </td>  </tr> "
                   "  <tr>    <td align=\"left\"> Peningar </td>    <td align=\"left\"> 7800 </td>"
                   "    <td align=\"right\"> 3.100.000.000 </td>    <td align=\"right\"> 0 </td>  </tr> "
                   "  <tr>    <td align=\"left\"><strong> SAMTALS </td>    <td align=\"left\"><strong> </td>"
                   "    <td align=\"right\"><strong> 3.100.000.000 </td>    <td align=\"right\"><strong> 3.100.000.000 </td>  </tr> "
                   "</table>");
    }

    // An empty id selects the period loader. The dates are widened to the start of each day.
    void html()
    {
        QFETCH(QString, id);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, html);

        TEndOfDayV1 sheet(*m_conn);
        if (!id.isEmpty())
            sheet.loadEndOfDayFromID(id);
        else
            sheet.loadEndOfDayFromDates(from.startOfDay(), to.startOfDay());
        // The export reads the loaded sheet that is passed in.
        const TEndOfDayReports reports(*m_conn);
        QCOMPARE(reports.ExportToHTML(sheet), html);
    }

    // The Z number and the texts come from the database and are escaped too;
    // the till number is written as a plain number.
    void htmlEscapesDatabaseTexts()
    {
        // The connection is never used: the sheet is filled by hand, and the test expects the
        // export to work from the sheet's fields alone.
        DbConnection unused(QStringLiteral("unused"));
        TEndOfDayV1 sheet(unused);
        sheet.ReportType = tSingle;
        // Markup in the Z number must come out as entities, like the line texts.
        sheet.ID = QStringLiteral("<b>7</b>");
        sheet.tillno = 12;
        sheet.date = QDateTime(QDate(2020, 5, 4), QTime(9, 5, 7));
        TEndOfDayV1Lines line;
        line.Text = QStringLiteral("<script>alert(1)</script>");
        line.AccountKey = QStringLiteral("A&B");
        line.Kredit = 1234567;
        sheet.EndOfDayLines.append(line);
        const QString html = TEndOfDayReports(unused).ExportToHTML(sheet);
        QVERIFY(html.contains(QStringLiteral("ZNúmer : &lt;b&gt;7&lt;/b&gt; <br>Kassi nr : 12 <br>"
                                             "Dagsetning : 04.05.2020 09:05:07 <br>   <br>")));
        QVERIFY(html.contains(QStringLiteral("<td align=\"left\"> &lt;script&gt;alert(1)&lt;/script&gt; </td>")));
        QVERIFY(html.contains(QStringLiteral("<td align=\"left\"> A&amp;B </td>")));
        QVERIFY(html.contains(QStringLiteral("<td align=\"right\"> 1.234.567 </td>")));
        // None of the script tag survives unescaped anywhere in the output.
        QVERIFY(!html.contains(QStringLiteral("<script>")));
    }

    // The demo settlements are built from the demo sales; whatever the
    // numbering of the payment types, every Z report must balance and the
    // period must add up to the sales.
    void demoSettlements_data()
    {
        // The same demo sales are run with two numberings of the payment types, so the demo script
        // must find cash by its name, not by a fixed id.
        QTest::addColumn<QString>("paymentTypes");
        QTest::addColumn<QStringList>("periodLines");
        QTest::addColumn<QString>("cashChange"); // change money and counted cash of the first Z report
        // VAT classes 1, 2 and 3. Class 1: 800.4 + 25000 - 1500 + 7000 + 900 (receipt 7's 1000
        // after its 0.9 discount) = 32200.4, which gives 32200. Class 2: 200.4 + 5000 gives 5200.
        // Class 3: 5000.6 gives 5001. These credits total 42401. The debits are 42402, so the
        // correction line carries 1.
        const QStringList sales{"Sala með 24% VSK|3010|0|32200", "Sala með 11% VSK|3020|0|5200",
                                "Sala án VSK|3030|0|5001", "Mismunur til leiðréttingar á sölu||0|1"};
        // The non-cash type gets 5000.6 + 900, which gives 5901. Cash gets 1000.8 + 25000 - 1500,
        // which gives 24501. Reikningur, type 7, gets 12000. The first Z report's cash of 26001 is
        // split as 15000 of change money and 11001 counted.
        QTest::newRow("cash is type 3")
            << "(1,'Debetkort'),(3,'Peningar'),(7,'Reikningur')"
            << sales + QStringList{"Debetkort|7820|5901|0", "Peningar|7810|24501|0", "Reikningur|7600|12000|0"}
            << "15000 11001";
        // The same sums on other keys. Here all 26001 of the first Z report's cash is counted,
        // with no change money.
        QTest::newRow("cash is type 1")
            << "(1,'Peningar'),(3,'Kreditkort'),(7,'Reikningur')"
            << sales + QStringList{"Peningar|7810|24501|0", "Kreditkort|7830|5901|0", "Reikningur|7600|12000|0"}
            << "0 26001";
    }

    // Runs the demo settlement script on fresh sales for each payment-type numbering, then checks
    // every Z report and the period.
    void demoSettlements()
    {
        QFETCH(QString, paymentTypes);
        QFETCH(QStringList, periodLines);
        QFETCH(QString, cashChange);

        const QString db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Sýnigögn"));
        // The sales tables as the demo sales use them (no-ops where the schema has them).
        TestDb::runSql(db, QStringLiteral(
            "CREATE TABLE IF NOT EXISTS kvittanir (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, date DATETIME NULL,"
            " sum DOUBLE NOT NULL DEFAULT 0, isLokid INT NOT NULL DEFAULT 0, HAfslattur DOUBLE NOT NULL DEFAULT 1,"
            " NrKassa INT NOT NULL DEFAULT 0);"
            "CREATE TABLE IF NOT EXISTS kvittanir_items (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
            " date DATETIME NULL, kvitt_id INT NOT NULL DEFAULT 0, vskFlokkur INT NOT NULL DEFAULT 0,"
            " samtals DOUBLE NOT NULL DEFAULT 0, isLokid INT NOT NULL DEFAULT 0);"
            "CREATE TABLE IF NOT EXISTS kvittanir_greidsla (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
            " date DATETIME NULL, kvittun_nr INT NOT NULL DEFAULT 0, greidslu_nr INT NOT NULL DEFAULT 0,"
            " upphaed DOUBLE NOT NULL DEFAULT 0, isLokid INT NOT NULL DEFAULT 0);"
            "CREATE TABLE IF NOT EXISTS greidsluform (id INT NOT NULL PRIMARY KEY, Nafn VARCHAR(100) NOT NULL DEFAULT '');"));
        // Two tills over three days, one receipt with a whole-receipt discount;
        // the last day stays open. Payment types are named by their role here
        // and numbered by the data row.
        const int cash = paymentTypes.contains(QStringLiteral("(3,'Peningar')")) ? 3 : 1;
        // Cash takes whichever of ids 1 and 3 the data row names Peningar, and the other id takes
        // the remaining type. Type 7 is fixed in both rows.
        const int other = cash == 3 ? 1 : 3;
        // Receipt 6 is the only one on the last day, so it must stay open. Receipt 7's payment of
        // 900 matches its 1000 line after the 0.9 discount.
        TestDb::runSql(db, QStringLiteral(
            "INSERT INTO greidsluform (id, Nafn) VALUES %1;"
            "INSERT INTO kvittanir (id, date, NrKassa, sum, HAfslattur) VALUES"
            " (1,'2026-09-01 10:00:00',1,1000.8,1),(2,'2026-09-01 11:00:00',1,25000,1),(3,'2026-09-01 12:00:00',2,5000.6,1),"
            " (4,'2026-09-02 09:30:00',1,-1500,1),(5,'2026-09-02 16:00:00',2,12000,1),(6,'2026-09-03 10:00:00',1,3000,1),"
            " (7,'2026-09-02 17:00:00',2,1000,0.9);"
            "INSERT INTO kvittanir_items (date, kvitt_id, vskFlokkur, samtals) VALUES"
            " ('2026-09-01 10:00:00',1,1,800.4),('2026-09-01 10:00:00',1,2,200.4),('2026-09-01 11:00:00',2,1,25000),"
            " ('2026-09-01 12:00:00',3,3,5000.6),('2026-09-02 09:30:00',4,1,-1500),('2026-09-02 16:00:00',5,1,7000),"
            " ('2026-09-02 16:00:00',5,2,5000),('2026-09-03 10:00:00',6,1,3000),('2026-09-02 17:00:00',7,1,1000);"
            "INSERT INTO kvittanir_greidsla (date, kvittun_nr, greidslu_nr, upphaed) VALUES"
            " ('2026-09-01 10:00:00',1,%2,1000.8),('2026-09-01 11:00:00',2,%2,25000),('2026-09-01 12:00:00',3,%3,5000.6),"
            " ('2026-09-02 09:30:00',4,%2,-1500),('2026-09-02 16:00:00',5,7,12000),('2026-09-03 10:00:00',6,%3,3000),"
            " ('2026-09-02 17:00:00',7,%3,900);")
                                .arg(paymentTypes).arg(cash).arg(other));
        // The path is taken from the source tree, so the test runs the same demo script that ships
        // with the program.
        const QString demo = TestDb::sourceDir() + QStringLiteral("/db/demo/60_endofday.sql");
        TestDb::runSqlFile(db, demo);
        TestDb::runSqlFile(db, demo); // a second load adds nothing
        // Opened only after the script has run, under its own name, and closed before the database
        // is dropped.
        auto conn = TestDb::connect(db, QStringLiteral("demo"));

        // One Z report per till and day, the open day excluded; each closes
        // exactly its own receipts, lines and payments.
        SqlQuery zs(*conn, QStringLiteral("SELECT id, kassi_nr, DATE(date) AS d, Afgreidslur, skiptimynt_talid, "
                                          "(SELECT COUNT(*) FROM kvittanir k WHERE k.isLokid = u.id AND "
                                          " k.NrKassa = u.kassi_nr AND DATE(k.date) = DATE(u.date)) AS closed "
                                          "FROM uppgjor u ORDER BY id"));
        zs.exec();
        QStringList seen;
        // Each Z report must close as many receipts of its own till and day as it reports sales,
        // and its single sheet must balance.
        while (zs.next()) {
            seen << QStringLiteral("%1 %2 %3").arg(zs.asString("kassi_nr"), zs.asDateTime("d").date().toString(Qt::ISODate),
                                                    zs.asString("Afgreidslur"));
            // isLokid holds the number of the Z report that closed a receipt, so the count matches
            // on that number, the till and the day.
            QCOMPARE(zs.asInteger("closed"), zs.asInteger("Afgreidslur"));
            TEndOfDayV1 sheet(*conn);
            sheet.loadEndOfDayFromID(zs.asString("id"));
            QVERIFY2(!sheet.EndOfDayLines.isEmpty(), qPrintable(zs.asString("id")));
            QCOMPARE(sheet.SumDebet(), sheet.SumKredit());
        }
        // Two reports per open day, in id order. Receipt 6's day gets none.
        QCOMPARE(seen, (QStringList{"1 2026-09-01 2", "2 2026-09-01 1", "1 2026-09-02 1", "2 2026-09-02 2"}));
        // Column 0 counts the open receipts and column 1 lists their ids. Columns 2 and 3 count
        // the lines and payments whose closing Z number differs from their receipt's. Column 4
        // counts the payment rows of the Z reports.
        SqlQuery open(*conn, QStringLiteral("SELECT (SELECT COUNT(*) FROM kvittanir WHERE isLokid = 0), "
                                            "(SELECT GROUP_CONCAT(id) FROM kvittanir WHERE isLokid = 0), "
                                            "(SELECT COUNT(*) FROM kvittanir_items i JOIN kvittanir k ON k.id = i.kvitt_id "
                                            " WHERE i.isLokid <> k.isLokid), "
                                            "(SELECT COUNT(*) FROM kvittanir_greidsla g JOIN kvittanir k ON k.id = g.kvittun_nr "
                                            " WHERE g.isLokid <> k.isLokid), "
                                            "(SELECT COUNT(*) FROM uppgjor_greidsla)"));
        open.exec();
        QVERIFY(open.next());
        // Only receipt 6, on the open day, is left without a Z report.
        QCOMPARE(open.asString(1), QStringLiteral("6"));
        QCOMPARE(open.asInteger(2), 0);
        QCOMPARE(open.asInteger(3), 0);
        QCOMPARE(open.asInteger(4), 5); // one per Z report and payment type used

        // The cash row of the lowest-numbered Z report, found by the payment type's name,
        // whichever id it has.
        SqlQuery first(*conn, QStringLiteral("SELECT u.skiptimynt_talid, g.Greidsla_talid FROM uppgjor u "
                                             "JOIN uppgjor_greidsla g ON g.ZNumer = u.id "
                                             "JOIN greidsluform f ON f.id = g.Greidsla_Tegund AND f.Nafn = 'Peningar' "
                                             "WHERE u.id = (SELECT MIN(id) FROM uppgjor)"));
        first.exec();
        QVERIFY(first.next());
        // Printed as whole numbers. In both rows the two values sum to that report's cash of
        // 26001.
        QCOMPARE(QStringLiteral("%1 %2").arg(first.asLargeInt(0)).arg(first.asLargeInt(1)), cashChange);

        // The period covers all three days, but the open day's receipt 6 is in no Z report, so its
        // 3000 is not booked.
        TEndOfDayV1 period(*conn);
        period.loadEndOfDayFromDates(QDateTime(QDate(2026, 9, 1), QTime()), QDateTime(QDate(2026, 9, 3), QTime()));
        QCOMPARE(linesOf(period), periodLines);
        // Debits 5901 + 24501 + 12000 = 42402, equal to the credits.
        QCOMPARE(period.SumDebet(), qint64(42402));
        QCOMPARE(period.SumKredit(), qint64(42402));
        conn.reset();
        // The connection is closed first, so the database can be dropped while the test run goes
        // on.
        TestDb::dropDatabase(db);
    }
};

// Expands to the test program's entry point, which runs TestEndOfDay's slots.
ZZ_TEST_MAIN(TestEndOfDay)
#include "tst_endofday.moc"
