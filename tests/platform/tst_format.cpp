/*
 * Pins the text forms of the Format helpers: amounts with a point between thousands and a comma
 * before decimals, rounded half away from zero; numbers and dates read as users type them; and
 * dates and moments shown as day, month and year. Each data function lists inputs with the exact
 * text or value expected, and the slot after it runs one row. Rows for refused input expect a zero
 * or invalid result as well as the flag.
 */
#include "TestMain.h"
#include "platform/Format.h"

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void amounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("thousands") << 1234567.0 << "1.234.567";
        // Halves round away from zero: 1234.5 gives 1.235 and -2.5 gives -3, not -2.
        QTest::newRow("half up") << 1234.5 << "1.235";
        QTest::newRow("half away negative") << -2.5 << "-3";
        QTest::newRow("below half") << 999.49 << "999";
        QTest::newRow("negative thousands") << -1500.0 << "-1.500";
    }
    void amounts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Format::amount(value), text);
    }
    // Amounts beyond the range of a 64-bit integer keep their own digits
    // and their sign instead of wrapping.
    void bigAmounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("twoDecimals");
        // 2^63 is one past the largest 64-bit integer, so a conversion through int64 would wrap,
        // and the expected digits are the value's exact decimal form.
        QTest::newRow("2^63") << 9223372036854775808.0 << "9.223.372.036.854.775.808"
                              << "9.223.372.036.854.775.808,00";
        QTest::newRow("-2^63") << -9223372036854775808.0 << "-9.223.372.036.854.775.808"
                               << "-9.223.372.036.854.775.808,00";
        QTest::newRow("2^64") << 18446744073709551616.0 << "18.446.744.073.709.551.616"
                              << "18.446.744.073.709.551.616,00";
        // 1e20 is a whole double exactly, so all 21 digits are expected, and 2^53 - 1 below is the
        // largest integer up to which every integer is exact.
        QTest::newRow("1e20") << 1e20 << "100.000.000.000.000.000.000" << "100.000.000.000.000.000.000,00";
        QTest::newRow("just below 2^53") << 9007199254740991.0 << "9.007.199.254.740.991"
                                         << "9.007.199.254.740.991,00";
        // Infinity has no digits, so both forms are empty.
        QTest::newRow("infinity") << qInf() << "" << "";
    }
    void bigAmounts()
    {
        QFETCH(double, value);
        QFETCH(QString, whole);
        QFETCH(QString, twoDecimals);
        QCOMPARE(Format::amount(value), whole);
        QCOMPARE(Format::amount2(value), twoDecimals);
    }
    void amountsWithDecimals()
    {
        // amount2 rounds to two decimals, and -0.5 keeps its sign and a leading 0.
        QCOMPARE(Format::amount2(1234.565), QString("1.234,57"));
        QCOMPARE(Format::amount2(-0.5), QString("-0,50"));
    }
    // Numbers typed by users: Icelandic separators, a lone decimal point,
    // and everything else refused.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "2" << true << 2.0;
        QTest::newRow("spaces around") << " 50 " << true << 50.0;
        QTest::newRow("decimal comma") << "2,5" << true << 2.5;
        // A point followed by exactly three digits groups thousands, so 1.000 is 1000, while 2.5
        // and 1.2345 read the point as a decimal point.
        QTest::newRow("thousands") << "1.000" << true << 1000.0;
        QTest::newRow("thousands and decimals") << "1.234.567,25" << true << 1234567.25;
        QTest::newRow("decimal point") << "2.5" << true << 2.5;
        QTest::newRow("point before four digits") << "1.2345" << true << 1.2345;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("leading comma") << ",5" << true << 0.5;
        QTest::newRow("trailing comma") << "7," << true << 7.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("digits and letters") << "12a" << false << 0.0;
        QTest::newRow("exponent") << "1e5" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        // Once a comma marks the decimals, points must group three digits, so 1.23,5 is refused.
        QTest::newRow("bad grouping with comma") << "1.23,5" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
    }
    void typedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        // ok starts opposite to the expected flag, so the check passes only if parseNumber sets
        // it, and refused text must also give 0.
        bool ok = !valid;
        QCOMPARE(Format::parseNumber(text, &ok), value);
        QCOMPARE(ok, valid);
    }

    void dates()
    {
        QCOMPARE(Format::date(QDate(2026, 2, 3)), QString("03.02.2026"));
        QCOMPARE(Format::date(QDate()), QString());
        QCOMPARE(Format::date(QDateTime()), QString());
        // This date is shown as empty text, like an invalid date.
        QCOMPARE(Format::date(QDate(1899, 12, 30)), QString());
        // dayAfter gives midnight of the next day, and since 2024 is a leap year, 29 February
        // follows 28 February.
        QCOMPARE(Format::dayAfter(QDate(2024, 2, 28)), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    }

    // A moment in running text: no leading zeros in day and month, whatever
    // the default locale says.
    void dateTimeTexts_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("text");
        // Day and month lose leading zeros, but the hour keeps two digits and seconds are always
        // shown, as 09:05:07 shows.
        QTest::newRow("single digits") << QDateTime(QDate(2020, 3, 5), QTime(10, 0)) << "5.3.2020 10:00:00";
        QTest::newRow("double digits") << QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7)) << "17.12.2026 09:05:07";
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void dateTimeTexts()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, text);
        QCOMPARE(Format::dateTimeText(at), text);
    }

    // Dates typed by users: with or without leading zeros, two- or four-digit
    // years, the digits alone; anything that is no date of the calendar gives
    // an invalid date.
    void typedDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        const QDate none;
        QTest::newRow("leading zeros") << "01.11.2026" << QDate(2026, 11, 1);
        QTest::newRow("no leading zeros") << "1.11.2026" << QDate(2026, 11, 1);
        QTest::newRow("single digits") << "5.3.2026" << QDate(2026, 3, 5);
        // A two-digit year 26 reads as 2026.
        QTest::newRow("two-digit year") << "1.1.26" << QDate(2026, 1, 1);
        QTest::newRow("comma of the number pad") << "17,12,2026" << QDate(2026, 12, 17);
        QTest::newRow("dashes and slashes") << "17-12/2026" << QDate(2026, 12, 17);
        // A missing year is taken from the reference date, 30 June 2031, even though March lies
        // before June.
        QTest::newRow("no year") << "5.3" << QDate(2031, 3, 5);
        QTest::newRow("no year, trailing point") << "5.3." << QDate(2031, 3, 5);
        // Digits alone read as ddmmyyyy or ddmmyy, so eight and six digits work and seven are
        // refused.
        QTest::newRow("eight digits") << "01112026" << QDate(2026, 11, 1);
        QTest::newRow("six digits") << "011126" << QDate(2026, 11, 1);
        QTest::newRow("blanks around") << " 1.11.2026 " << QDate(2026, 11, 1);
        QTest::newRow("leap day") << "29.2.2028" << QDate(2028, 2, 29);
        QTest::newRow("no leap day") << "29.2.2026" << none;
        QTest::newRow("day 31 of November") << "31.11.2026" << none;
        QTest::newRow("month 13") << "1.13.2026" << none;
        QTest::newRow("day 0") << "0.1.2026" << none;
        QTest::newRow("three-digit year") << "1.11.202" << none;
        QTest::newRow("day only") << "17" << none;
        QTest::newRow("two separators") << "1..2026" << none;
        QTest::newRow("year 0") << "1.1.0000" << none;
        QTest::newRow("seven digits") << "0111202" << none;
        QTest::newRow("letters") << "1.nóv.2026" << none;
        QTest::newRow("empty") << "" << none;
    }
    void typedDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(Format::parseDate(text, QDate(2031, 6, 30)), date);
    }
};

ZZ_TEST_MAIN(TestFormat)
#include "tst_format.moc"
