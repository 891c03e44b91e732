// The filter row on date columns decides on the dates' fields, and finds the
// same rows as matching what the grid shows (and the stored form) as text:
// a part of it without regard to case, or a "like" pattern of the whole.

#include "TestMain.h"
#include "platform/DataGrid.h"
#include "platform/DateFilter.h"
#include "platform/GridFormat.h"
#include "platform/RowStore.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimeZone>
#include <ctime>

namespace {

// Stored date-times around the bounds that matter: midnight, the end of a
// day, month and year, a leap day, one-digit days and months, repeated
// digits, the first year the grid shows and the one before, an impossible
// day, the zero date, a fraction of a second, and NULL (nullptr).
const char *const kStamps[] = {
    "2025-12-03 14:30:00", "2025-12-31 23:59:59", "2026-01-01 00:00:00", "2025-03-12 12:25:20",
    "2024-02-29 00:00:01", "2020-12-20 20:20:20", "1999-12-31 23:59:59", "1900-01-01 00:00:00",
    "1899-12-31 12:00:00", "2025-02-30 10:00:00", "2025-12-03 14:30:00.500", "2001-01-10 01:01:01",
    "2012-12-12 12:12:12", "2025-11-30 03:12:25", nullptr, "2025-12-03 00:00:00",
    "2203-12-25 18:05:09", "0000-00-00 00:00:00", "2026-03-29 02:30:00", "2025-10-05 09:09:09",
};

RowStore stampsStore(RowStore::Type type, const std::vector<const char *> &stamps)
{
    RowStore store;
    store.addColumn(QStringLiteral("id"), RowStore::Type::Text);
    store.addColumn(QStringLiteral("stamp"), type);
    for (size_t i = 0; i < stamps.size(); ++i) {
        const QByteArray id = QByteArray::number(qulonglong(i));
        QByteArray stamp = stamps[i] ? QByteArray(stamps[i]) : QByteArray();
        if (type == RowStore::Type::Date)
            stamp.truncate(10);
        const char *cells[] = {id.constData(), stamps[i] ? stamp.constData() : nullptr};
        const unsigned long lengths[] = {static_cast<unsigned long>(id.size()), static_cast<unsigned long>(stamp.size())};
        store.appendRaw(cells, lengths);
    }
    return store;
}

std::vector<const char *> allStamps() { return {std::begin(kStamps), std::end(kStamps)}; }

// What the filter row means on any column: the typed text found in the shown
// text or in the stored text, without regard to case; with "%" or "_" a
// "like" pattern of either whole text.
bool matchesAsText(const QString &typed, const QString &shown, const QString &stored)
{
    if (typed.contains(QLatin1Char('%')) || typed.contains(QLatin1Char('_'))) {
        QString re;
        for (const QChar ch : typed)
            re += ch == QLatin1Char('%') ? QStringLiteral(".*")
                : ch == QLatin1Char('_') ? QStringLiteral(".")
                                         : QRegularExpression::escape(QString(ch));
        const QRegularExpression like(QRegularExpression::anchoredPattern(re),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        return like.match(shown).hasMatch() || like.match(stored).hasMatch();
    }
    return shown.contains(typed, Qt::CaseInsensitive) || stored.contains(typed, Qt::CaseInsensitive);
}

QStringList filteredIds(const DataGrid &g)
{
    QStringList out;
    for (int r = 0; r < g.proxy()->rowCount(); ++r)
        out << g.displayText(g.proxy()->sourceRow(r), QStringLiteral("id"));
    return out;
}

// The rows a grid shows for `typed`, and the rows matching it as text.
void compareWithText(RowStore::Type type, const QString &format, const QString &typed,
                     const std::vector<const char *> &stamps, QStringList *found, QStringList *expected)
{
    DataGrid g;
    g.addColumn(QStringLiteral("id"));
    g.addColumn(QStringLiteral("stamp"));
    g.setColumnDisplayFormat(QStringLiteral("stamp"), format);
    g.setRows(stampsStore(type, stamps));
    const int s = g.rows().columnIndex(QStringLiteral("stamp"));
    for (int r = 0; r < g.rows().rowCount(); ++r)
        if (matchesAsText(typed, g.displayText(r, QStringLiteral("stamp")), g.rows().text(r, s)))
            *expected << g.displayText(r, QStringLiteral("id"));
    g.setFilterText(QStringLiteral("stamp"), typed);
    *found = filteredIds(g);
}

const char *const kTyped[] = {
    // parts of the text
    "12.2025", "3.12.2025", "03.12.2025", "1.2", "2025", "25", "12", "2", "0", "1", "2025-12", "2025-12-03",
    "12-03 14", ".12.", "14:3", "14:30", "23:59", "00:00", " 0", ".", ":", "-", " ", "3.12.2025 14:30",
    "31.12.2025 23:59:59", "20.20", "abc", "12,2025", "1.1.2026", "99", "29.02", "1899", "30.02", ".500",
    "2025-12-03 14:30:00", "02:30", "29.03.2026", "0.1", "9 0", "2026-03-29 02",
    // "like" patterns of the whole text
    "%2025", "%.12.%", "03.%", "_3.12.2025%", "%:5_", "2025%", "%", "__.__.____ __:__", "%2_2_%", "2025-__-03%",
    "%-12-%", "_", "%3", "%0_:%", "%%12%%", "__.__.____", "%:__", "1%1"};

const char *const kDateTimeFormats[] = {"dd.mm.yyyy hh:nn", "dd.mm.yyyy hh:nn:ss", "", "dd.mm.yyyy", "yyyy-mm-dd",
                                        "dd/mm/yy hh:mm", "DD.MM.YYYY HH:NN", "d.m.yyyy", "dd.mm.yyyy 'kl.' hh:nn"};
const char *const kDateFormats[] = {"dd.mm.yyyy", "", "yyyy", "mm.yyyy", "d.m.yyyy"};

} // namespace

class TestDateFilter : public QObject {
    Q_OBJECT
private slots:
    // Typical texts and patterns on date-time and date columns in the formats
    // the screens use (and a few they do not, left to the shown text): the
    // same rows as matching the text.
    void sameRowsAsMatchingTheText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        for (const char *format : kDateTimeFormats)
            for (const char *typed : kTyped)
                QTest::addRow("date-time \"%s\" \"%s\"", format, typed)
                    << int(RowStore::Type::DateTime) << QString::fromLatin1(format) << QString::fromLatin1(typed);
        for (const char *format : kDateFormats)
            for (const char *typed : kTyped)
                QTest::addRow("date \"%s\" \"%s\"", format, typed)
                    << int(RowStore::Type::Date) << QString::fromLatin1(format) << QString::fromLatin1(typed);
    }
    void sameRowsAsMatchingTheText()
    {
        QFETCH(int, type);
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QStringList found, expected;
        compareWithText(RowStore::Type(type), format, typed, allStamps(), &found, &expected);
        QCOMPARE(found, expected);
    }

    // The formats of numbers are decided on the fields for every date the
    // grid shows; the text is not needed.
    void decidedOnTheFields_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        for (const char *format : {"dd.mm.yyyy hh:nn", "dd.mm.yyyy hh:nn:ss", "", "yyyy-mm-dd", "dd/mm/yy hh:mm"})
            QTest::addRow("date-time \"%s\"", format) << int(RowStore::Type::DateTime) << QString::fromLatin1(format);
        for (const char *format : {"dd.mm.yyyy", "", "mm.yyyy"})
            QTest::addRow("date \"%s\"", format) << int(RowStore::Type::Date) << QString::fromLatin1(format);
    }
    void decidedOnTheFields()
    {
        QFETCH(int, type);
        QFETCH(QString, format);
        const bool withTime = RowStore::Type(type) == RowStore::Type::DateTime;
        for (const char *text : kTyped) {
            const QString typed = QString::fromLatin1(text);
            const bool pattern = typed.contains(QLatin1Char('%')) || typed.contains(QLatin1Char('_'));
            const std::optional<DateFilter> filter = DateFilter::compile(typed, pattern, RowStore::Type(type), format);
            QVERIFY2(filter, text);
            for (const QDateTime &stamp : {QDateTime(QDate(2025, 12, 3), QTime(14, 30)),
                                           QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)),
                                           QDateTime(QDate(2001, 1, 10), QTime(1, 1, 1)),
                                           QDateTime(QDate(1900, 1, 1), QTime(0, 0))}) {
                const QByteArray stored =
                    stamp.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd")).toLatin1();
                const QString shown = withTime ? GridFormat::dateTime(stamp, format) : GridFormat::date(stamp.date(), format);
                const DateFilter::Result expected =
                    matchesAsText(typed, shown, QString::fromLatin1(stored)) ? DateFilter::Result::Yes : DateFilter::Result::No;
                QVERIFY2(filter->test(stored) == expected, qPrintable(typed + QLatin1String(" on ") + QString::fromLatin1(stored)));
            }
        }
    }

    // A month and a year typed become two conditions on the fields.
    void monthAndYearAreValues()
    {
        const std::optional<DateFilter> f =
            DateFilter::compile(QStringLiteral("12.2025"), false, RowStore::Type::DateTime, QStringLiteral("dd.mm.yyyy hh:nn"));
        QVERIFY(f);
        QCOMPARE(f->alternatives().size(), size_t(1));
        const std::vector<DateFilter::Condition> &way = f->alternatives().front();
        QCOMPARE(way.size(), size_t(2));
        QCOMPARE(int(way[0].field), int(DateFilter::Year));
        QCOMPARE(way[0].expected, 2025);
        QCOMPARE(int(way[1].field), int(DateFilter::Month));
        QCOMPARE(way[1].expected, 12);
        QCOMPARE(way[1].divisor, 1);
        QCOMPARE(way[1].modulus, 100);
        // "3.12.2025": the day ends in 3.
        const std::optional<DateFilter> d =
            DateFilter::compile(QStringLiteral("3.12.2025"), false, RowStore::Type::DateTime, QStringLiteral("dd.mm.yyyy hh:nn"));
        QVERIFY(d);
        QCOMPARE(d->alternatives().size(), size_t(1));
        QCOMPARE(d->alternatives().front().size(), size_t(3));
        QCOMPARE(d->test("2025-12-03 08:00:00"), DateFilter::Result::Yes);
        QCOMPARE(d->test("2025-12-13 08:00:00"), DateFilter::Result::Yes);
        QCOMPARE(d->test("2025-12-04 08:00:00"), DateFilter::Result::No);
        QCOMPARE(d->test("2025-11-03 08:00:00"), DateFilter::Result::No);
    }

    // Formats that are not fixed-width numbers are left to the shown text.
    void otherFormatsAreLeftToTheText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        QTest::newRow("one-digit day") << int(RowStore::Type::DateTime) << "d.m.yyyy";
        QTest::newRow("month name") << int(RowStore::Type::DateTime) << "dd. mmmm yyyy";
        QTest::newRow("day name") << int(RowStore::Type::DateTime) << "dddd dd.mm";
        QTest::newRow("quoted") << int(RowStore::Type::DateTime) << "dd.mm.yyyy 'kl.' hh:nn";
        QTest::newRow("letters") << int(RowStore::Type::DateTime) << "dd.mm.yyyy kl hh:nn";
        QTest::newRow("milliseconds") << int(RowStore::Type::DateTime) << "hh:nn:ss.zzz";
        QTest::newRow("time of a date") << int(RowStore::Type::Date) << "dd.mm.yyyy hh:nn";
        QTest::newRow("three-digit year") << int(RowStore::Type::Date) << "yyy";
        QTest::newRow("not a date") << int(RowStore::Type::Text) << "";
    }
    void otherFormatsAreLeftToTheText()
    {
        QFETCH(int, type);
        QFETCH(QString, format);
        QVERIFY(!DateFilter::compile(QStringLiteral("12"), false, RowStore::Type(type), format));
    }

    // Cells the grid shows no date for are not decided on their fields.
    void cellsWithoutAShownDate()
    {
        const std::optional<DateFilter> f =
            DateFilter::compile(QStringLiteral("12"), false, RowStore::Type::DateTime, QStringLiteral("dd.mm.yyyy hh:nn"));
        QVERIFY(f);
        for (const char *stored : {"1899-12-31 12:00:00", "2025-02-30 12:00:00", "2025-12-03 24:00:00",
                                   "2025-12-03 14:30:00.500", "2025-12-03T14:30:00", "2025-12-03", "12.12.2012 12:12"})
            QVERIFY2(f->test(stored) == DateFilter::Result::Unknown, stored);
        QCOMPARE(f->test("2012-12-12 12:12:12"), DateFilter::Result::Yes);
    }

    // A pattern that fits in too many ways is left to the text.
    void tooManyWaysIsLeftToTheText()
    {
        QVERIFY(!DateFilter::compile(QStringLiteral("%1%2%1%2%1%2%"), true, RowStore::Type::DateTime,
                                     QStringLiteral("dd.mm.yyyy hh:nn:ss")));
        QStringList found, expected;
        compareWithText(RowStore::Type::DateTime, QStringLiteral("dd.mm.yyyy hh:nn:ss"), QStringLiteral("%2%0%2%5%"),
                        allStamps(), &found, &expected);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(found, expected);
    }

    // Where clocks go forward, the skipped local hour does not exist: the
    // grid shows such a stamp empty, and the filter agrees.
    void aLocalTimeThatDoesNotExist()
    {
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        auto restore = qScopeGuard([&before] {
            if (before.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", before);
            tzset();
        });
        if (QDateTime(QDate(2026, 3, 29), QTime(2, 30)).isValid())
            QSKIP("No time zone data for Europe/Berlin here");
        const std::optional<DateFilter> f =
            DateFilter::compile(QStringLiteral("29.03"), false, RowStore::Type::DateTime, QStringLiteral("dd.mm.yyyy hh:nn"));
        QVERIFY(f);
        QCOMPARE(f->test("2026-03-29 02:30:00"), DateFilter::Result::Unknown);
        QCOMPARE(f->test("2026-03-29 03:00:00"), DateFilter::Result::Yes);
        QCOMPARE(f->test("2026-03-29 01:59:59"), DateFilter::Result::Yes);
        QCOMPARE(f->test("2026-10-25 02:30:00"), DateFilter::Result::No);
        for (const char *typed : {"29.03", "02:30", "2026-03-29 02", "%2026%"}) {
            QStringList found, expected;
            compareWithText(RowStore::Type::DateTime, QStringLiteral("dd.mm.yyyy hh:nn"), QString::fromLatin1(typed),
                            {"2026-03-29 01:59:59", "2026-03-29 02:30:00", "2026-03-29 03:00:00", "2026-10-25 02:30:00"},
                            &found, &expected);
            QCOMPARE(found, expected);
        }
    }
};

ZZ_TEST_MAIN(TestDateFilter)
#include "tst_datefilter.moc"
