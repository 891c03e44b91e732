// The time sheet: SecToTime64, the split of each clock-in record into day
// work and overtime against a fixture of November 2026 (window 08:00-16:00
// on weekdays; the weekend rows say 08:00-16:00 too and must give nothing),
// the period's whole-day bounds, open and reversed records, per-day windows
// of a shift over several days, totals beyond 32 bits and a weekday given
// twice in the window table.

#include "TestDb.h"
#include "TestMain.h"

#include "platform/Db.h"
#include "sales/UWorkingSheet.h"

// 1 November 2026 is a Sunday.
static const char *kFixture =
    "INSERT INTO solumenn (name, fullnafn) VALUES ('anna','Anna Sigríður Jónsdóttir'),"
    " ('bjarni','Bjarni Þór Guðmundsson'), ('gudrun','Guðrún Ósk Helgadóttir'), ('dadi','Daði Már Ásgeirsson');"
    "INSERT INTO timaskraningworkinghours VALUES (1,'Sunnudagur','08:00','16:00'),(2,'Mánudagur','08:00','16:00'),"
    " (3,'Þriðjudagur','08:00','16:00'),(4,'Miðvikudagur','08:00','16:00'),(5,'Fimmtudagur','08:00','16:00'),"
    " (6,'Föstudagur','08:00','16:00'),(7,'Laugardagur','08:00','16:00');"
    "INSERT INTO timaskraning (id, salesperson, timi_in, timi_ut, ath) VALUES"
    " (1,'anna','2026-11-03 08:00:00','2026-11-03 16:00:00','Venjulegur dagur'),"
    " (2,'anna','2026-11-10 07:00:00','2026-11-10 08:00:00',''),"
    " (3,'anna','2026-11-10 17:00:00','2026-11-10 19:00:00',''),"
    " (4,'bjarni','2026-11-04 06:00:00','2026-11-04 18:00:00',"
    "  'Vörutalning með Guðrúnu, síðan frágangur á lager og þrif á búðinni'),"
    " (5,'bjarni','2026-11-07 10:00:00','2026-11-07 14:00:00',''),"
    " (6,'gudrun','2026-11-09 22:00:00','2026-11-10 06:00:00','Næturvakt'),"
    " (7,'gudrun','2026-11-12 09:00:00','2026-11-14 10:00:00',''),"
    " (8,'bjarni','2026-11-13 20:00:00','2026-11-14 04:00:00',''),"
    " (9,'anna','2026-11-16 08:00:00',NULL,''),"
    " (10,'anna','2026-11-17 16:00:00','2026-11-17 08:00:00',''),"
    " (11,'dadi','2026-11-01 00:00:00','2026-11-01 04:00:00',''),"
    " (12,'dadi','2026-12-01 08:00:00','2026-12-01 16:00:00',''),"
    " (13,'dadi','2026-10-31 23:00:00','2026-11-01 03:00:00',''),"
    " (14,'gudrun','2026-11-18 20:00:00','2026-11-19 00:00:00',''),"
    " (15,'draugur','2026-11-05 08:00:00','2026-11-05 16:00:00',''),"
    " (16,'anna','2026-11-30 22:00:00','2026-12-01 02:00:00','');";

static constexpr qint64 H = 3600;

// Test suite that shares one database and connection across all slots. Qt runs the slots in
// declaration order, so slots that change the tables put them back before returning. Later checks
// such as the 104 h total in weekdayGivenTwice depend on that.
class TestWorkingSheet : public QObject {
    Q_OBJECT

    QString m_db;
    // Opened in initTestCase and reset in cleanupTestCase before the database is dropped.
    std::unique_ptr<DbConnection> m_conn;

    // Loads all of November; an empty salesperson lists every employee, as the all-records checks
    // show.
    TWorkingSheet november(const QString &salesperson = QString())
    {
        TWorkingSheet sheet;
        // The bounds select on clock-in time and cover whole days. Record 11 at 00:00 on the 1st
        // and record 16 starting late on the 30th are listed, while record 13 (begun 31 October)
        // and record 12 (1 December) are not.
        sheet.Load(*m_conn, QDate(2026, 11, 1), QDate(2026, 11, 30), salesperson);
        return sheet;
    }

    // Linear search by the id column; -1 means the record is absent from the sheet.
    static int rowOf(const DataSet &t, int id)
    {
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.value(r, QStringLiteral("id")).toInt() == id)
                return r;
        return -1;
    }

private slots:
    // Fixture rows go in before the connection is opened, so every slot sees them.
    void initTestCase()
    {
        m_db = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Tímar ehf."));
        TestDb::runSql(m_db, QString::fromUtf8(kFixture));
        m_conn = TestDb::connect(m_db);
    }

    // Hours are never wrapped at 24 or cut to two digits. For 3000000000 s: 833333 h take
    // 2999998800 s, leaving 1200 s, which is 20 min.
    void secToTime64_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("59 s") << qint64(59) << "00:00:59";
        QTest::newRow("1 h 2 min 5 s") << qint64(3725) << "01:02:05";
        QTest::newRow("a day is not wrapped") << qint64(86400) << "24:00:00";
        QTest::newRow("100 h") << qint64(360000) << "100:00:00";
        QTest::newRow("999:59:59") << qint64(999 * H + 59 * 60 + 59) << "999:59:59";
        QTest::newRow("beyond 32 bits") << qint64(3000000000LL) << "833333:20:00";
    }
    void secToTime64()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(SecToTime64(seconds), text);
    }

    // Every record of the fixture: in the sheet or not, and its split.
    void records_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<qint64>("dayWork");
        QTest::addColumn<qint64>("overtime");
        QTest::addColumn<QString>("nameday");
        QTest::addColumn<QString>("timeOut");
        QTest::newRow("plain day inside the window") << 1 << true << 8 * H << 0 * H << "þriðjudagur" << "16:00:00";
        QTest::newRow("before the window") << 2 << true << 0 * H << 1 * H << "þriðjudagur" << "08:00:00";
        QTest::newRow("after the window") << 3 << true << 0 * H << 2 * H << "þriðjudagur" << "19:00:00";
        QTest::newRow("before and after") << 4 << true << 8 * H << 4 * H << "miðvikudagur" << "18:00:00";
        QTest::newRow("Saturday") << 5 << true << 0 * H << 4 * H << "laugardagur" << "14:00:00";
        // Monday 22-24 and Tuesday 00-06 both lie outside the windows, so all 8 h are overtime.
        // The weekday text names the first and last day.
        QTest::newRow("night over two days") << 6 << true << 0 * H << 8 * H << "mánudagur - þriðjudagur" << "06:00:00";
        // Thursday 09-16 gives 7 h of day work and 16-24 gives 8 h of overtime. Friday gives 8 +
        // 16 h and Saturday gives 10 h of overtime, for 15 h of day work and 34 h of overtime.
        QTest::newRow("shift over three days") << 7 << true << 15 * H << 34 * H << "fimmtudagur - laugardagur"
                                               << "10:00:00";
        QTest::newRow("Friday night into Saturday") << 8 << true << 0 * H << 8 * H << "föstudagur - laugardagur"
                                                    << "04:00:00";
        // Without a clock-out nothing is counted and TimeOut is null. The weekday text names only
        // the start day.
        QTest::newRow("open clock-in") << 9 << true << 0 * H << 0 * H << "mánudagur" << "";
        // A clock-out before the clock-in counts nothing, yet its time is still shown.
        QTest::newRow("reversed record") << 10 << true << 0 * H << 0 * H << "þriðjudagur" << "08:00:00";
        QTest::newRow("exactly midnight on the 1st") << 11 << true << 0 * H << 4 * H << "sunnudagur" << "04:00:00";
        QTest::newRow("next month") << 12 << false << 0 * H << 0 * H << "" << "";
        QTest::newRow("began the month before") << 13 << false << 0 * H << 0 * H << "" << "";
        // Ends exactly at Thursday 00:00, yet Thursday still appears in the weekday text.
        QTest::newRow("clock-out at midnight") << 14 << true << 0 * H << 4 * H << "miðvikudagur - fimmtudagur"
                                               << "00:00:00";
        // A salesperson missing from the employee table is not listed.
        QTest::newRow("no such employee") << 15 << false << 0 * H << 0 * H << "" << "";
        // Only the start must fall in the period; 22:00 to 02:00 gives 4 h of overtime.
        QTest::newRow("last day, out next month") << 16 << true << 0 * H << 4 * H << "mánudagur - þriðjudagur"
                                                  << "02:00:00";
    }
    // The integer columns, their HH:mm:ss text and the total must agree with each other. Every row
    // carries the period bounds as dd.MM.yyyy.
    void records()
    {
        QFETCH(int, id);
        QFETCH(bool, listed);
        QFETCH(qint64, dayWork);
        QFETCH(qint64, overtime);
        QFETCH(QString, nameday);
        QFETCH(QString, timeOut);

        const TWorkingSheet sheet = november();
        const DataSet t = sheet.CustMemTable();
        const int r = rowOf(t, id);
        // Presence in the sheet must match the listed flag; unlisted rows stop the check here.
        QCOMPARE(r >= 0, listed);
        if (!listed)
            return;
        QCOMPARE(t.value(r, QStringLiteral("DayWorkHoursInt")).toLongLong(), dayWork);
        QCOMPARE(t.value(r, QStringLiteral("NightWorkHoursInt")).toLongLong(), overtime);
        QCOMPARE(t.value(r, QStringLiteral("TotalWorkHoursInt")).toLongLong(), dayWork + overtime);
        QCOMPARE(t.asString(r, QStringLiteral("DayWorkHours")), SecToTime64(dayWork));
        QCOMPARE(t.asString(r, QStringLiteral("NightWorkHours")), SecToTime64(overtime));
        QCOMPARE(t.asString(r, QStringLiteral("TotalWorkHours")), SecToTime64(dayWork + overtime));
        QCOMPARE(t.asString(r, QStringLiteral("nameday")), nameday);
        const QVariant out = t.value(r, QStringLiteral("TimeOut"));
        // A null TimeOut is compared as an empty string.
        QCOMPARE(out.isNull() ? QString() : out.toTime().toString(QStringLiteral("HH:mm:ss")), timeOut);
        QCOMPARE(t.asString(r, QStringLiteral("StartDate")), QStringLiteral("01.11.2026"));
        QCOMPARE(t.asString(r, QStringLiteral("EndDate")), QStringLiteral("30.11.2026"));
    }

    void orderNamesCommentsAndTotals()
    {
        const TWorkingSheet sheet = november();
        const DataSet t = sheet.CustMemTable();
        // The sheet has 15 columns.
        QCOMPARE(t.fieldCount(), 15);
        QStringList ids;
        for (int r = 0; r < t.rowCount(); ++r)
            ids << t.asString(r, QStringLiteral("id"));
        // Rows are ordered by clock-in time across employees, not by id or by employee.
        QCOMPARE(ids.join(QLatin1Char(',')), QStringLiteral("11,1,4,5,6,2,3,7,8,9,10,14,16"));

        const int bjarni = rowOf(t, 4);
        QCOMPARE(t.asString(bjarni, QStringLiteral("Name")), QStringLiteral("Bjarni Þór Guðmundsson"));
        // The stored comment is longer than this; the sheet keeps its first 50 characters.
        QCOMPARE(t.asString(bjarni, QStringLiteral("Comments")).size(), 50);
        QVERIFY(t.asString(bjarni, QStringLiteral("Comments")).startsWith(QStringLiteral("Vörutalning með Guðrúnu")));
        // The date column holds the full clock-in date and time.
        QCOMPARE(t.value(bjarni, QStringLiteral("date")).toDateTime(), QDateTime(QDate(2026, 11, 4), QTime(6, 0)));

        // Day work 8 + 8 + 15 h; overtime the rest; the open and reversed records add nothing.
        QCOMPARE(sheet.TotalDayTime, QStringLiteral("31:00:00"));
        // Overtime 73 h is 1+2+4+4+8+34+8+4+4+4 h from records 2, 3, 4, 5, 6, 7, 8, 11, 14 and 16.
        QCOMPARE(sheet.TotalOverTime, QStringLiteral("73:00:00"));
        QCOMPARE(sheet.TotalTime, QStringLiteral("104:00:00"));
        qint64 sum = 0;
        for (int r = 0; r < t.rowCount(); ++r)
            sum += t.value(r, QStringLiteral("TotalWorkHoursInt")).toLongLong();
        // Per-row totals must add up to the sheet's two running sums.
        QCOMPARE(sum, sheet.totalDaySeconds() + sheet.totalOverSeconds());
    }

    // The cut falls on whole characters: an emoji at the 50th stays whole.
    void commentCutByWholeCharacters()
    {
        // 49 letters and one emoji make 50 characters but 51 UTF-16 units. A cut by code units
        // would split the surrogate pair.
        const QString kept = QString(49, QLatin1Char('a')) + QStringLiteral("😀");
        TestDb::runSql(m_db, QStringLiteral("INSERT INTO timaskraning (id, salesperson, timi_in, timi_ut, ath) VALUES"
                                            " (17,'dadi','2026-11-20 08:00:00','2026-11-20 09:00:00','%1bbb');")
                                 .arg(kept));
        // Record 17 must not stay, since it would add 1 h of Friday day work to the 104 h checked
        // in weekdayGivenTwice.
        const TestDb::RunSqlAtExit remove{m_db, QStringLiteral("DELETE FROM timaskraning WHERE id = 17;")};
        const DataSet t = november(QStringLiteral("dadi")).CustMemTable();
        const int row = rowOf(t, 17);
        QVERIFY(row >= 0);
        QCOMPARE(t.asString(row, QStringLiteral("Comments")), kept);
    }

    void oneEmployee()
    {
        // Anna's total is 8+1+2+0+0+4 = 15 h, from records 1, 2, 3, 9, 10 and 16.
        const TWorkingSheet sheet = november(QStringLiteral("anna"));
        const DataSet t = sheet.CustMemTable();
        QStringList ids;
        for (int r = 0; r < t.rowCount(); ++r)
            ids << t.asString(r, QStringLiteral("id"));
        QCOMPARE(ids.join(QLatin1Char(',')), QStringLiteral("1,2,3,9,10,16"));
        QCOMPARE(sheet.TotalTime, QStringLiteral("15:00:00"));
    }

    // With no records in June the totals stay empty strings, not 00:00:00.
    void emptyPeriodHasEmptyTotals()
    {
        TWorkingSheet sheet;
        sheet.Load(*m_conn, QDate(2026, 6, 1), QDate(2026, 6, 30));
        QCOMPARE(sheet.rowCount(), 0);
        QVERIFY(sheet.TotalTime.isEmpty());
        QVERIFY(sheet.TotalDayTime.isEmpty());
        QVERIFY(sheet.TotalOverTime.isEmpty());
    }

    // addRecord updates the sums without any database. An empty window set gives no day work, so
    // every second is overtime.
    void totalsBeyond32Bits()
    {
        WorkingHoursWindows windows;
        TWorkingSheet sheet;
        const QDateTime in(QDate(2026, 1, 1), QTime(0, 0));
        // 2592000000 exceeds the largest signed 32-bit value, 2147483647.
        for (int i = 0; i < 300; ++i) // 300 shifts of 100 days: 2 592 000 000 s
            sheet.addRecord(i, in, in.addDays(100), QString(), QStringLiteral("X"), windows);
        QCOMPARE(sheet.totalOverSeconds(), 300LL * 100 * 86400);
        // 2592000000 / 3600 = 720000 h.
        QCOMPARE(sheet.TotalTime, QStringLiteral("720000:00:00"));
    }

    // Each calendar day of a shift takes its own weekday's window; a weekday
    // without a row has no day work.
    void windowOfEachDay()
    {
        // Window 6 (Friday) narrows to 10-14 and window 4 (Wednesday) is removed, so each day of a
        // shift must look up its own weekday.
        TestDb::runSql(m_db, QStringLiteral("UPDATE timaskraningworkinghours SET StartTime='10:00', EndTime='14:00'"
                                            " WHERE DayOfTheWeekInNumber=6;"
                                            "DELETE FROM timaskraningworkinghours WHERE DayOfTheWeekInNumber=4;"));
        const TWorkingSheet sheet = november();
        const DataSet t = sheet.CustMemTable();
        // Thursday 09-24: 7 h + 8 h; Friday: 4 h + 20 h; Saturday: 10 h overtime.
        const int r7 = rowOf(t, 7);
        QCOMPARE(t.value(r7, QStringLiteral("DayWorkHoursInt")).toLongLong(), 11 * H);
        QCOMPARE(t.value(r7, QStringLiteral("NightWorkHoursInt")).toLongLong(), 38 * H);
        // Wednesday has no window now.
        const int r4 = rowOf(t, 4);
        QCOMPARE(t.value(r4, QStringLiteral("DayWorkHoursInt")).toLongLong(), 0LL);
        QCOMPARE(t.value(r4, QStringLiteral("NightWorkHoursInt")).toLongLong(), 12 * H);
        // Restores the fixture windows so later slots see the original split.
        TestDb::runSql(m_db, QStringLiteral("UPDATE timaskraningworkinghours SET StartTime='08:00', EndTime='16:00'"
                                            " WHERE DayOfTheWeekInNumber=6;"
                                            "INSERT INTO timaskraningworkinghours VALUES (4,'Miðvikudagur','08:00','16:00');"));
    }

    // A second row for weekday 3 (Tuesday) must make Load throw a DbError naming the window table.
    // The sheet must be left with no rows.
    void weekdayGivenTwice()
    {
        TestDb::runSql(m_db, QStringLiteral("INSERT INTO timaskraningworkinghours VALUES (3,'Þriðjudagur','09:00','17:00');"));
        TWorkingSheet sheet;
        try {
            sheet.Load(*m_conn, QDate(2026, 11, 1), QDate(2026, 11, 30));
            QFAIL("a weekday given twice must stop the computation");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("timaskraningworkinghours")), qPrintable(e.message()));
        }
        QCOMPARE(sheet.rowCount(), 0);
        // Removes only the added row, picked by its start time; the fixture row for Tuesday stays.
        // The November total then returns to 104 h.
        TestDb::runSql(m_db, QStringLiteral("DELETE FROM timaskraningworkinghours WHERE DayOfTheWeekInNumber=3"
                                            " AND StartTime='09:00:00';"));
        QCOMPARE(november().TotalTime, QStringLiteral("104:00:00"));
    }

    void cleanupTestCase()
    {
        // The connection is released first so the database can be dropped.
        m_conn.reset();
        TestDb::dropDatabase(m_db);
    }
};

ZZ_TEST_MAIN(TestWorkingSheet)
#include "tst_workingsheet.moc"
