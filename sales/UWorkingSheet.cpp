/*
 * Builds the staff time sheet. Load reads the weekday windows and the period's clock-in rows, and
 * passes each row to append. append splits the shift with splitShift into day work and overtime,
 * and writes the row's 15 cells as text straight into the shared RowStore. splitShift works on
 * calendar dates and seconds of the day: it cuts a shift into one stretch per day, and addStretch
 * asks WorkingHoursWindows::windowPart how much of each stretch lies in that weekday's window; the
 * rest is overtime. append also keeps running second counts, which updateTotals turns into the
 * three total strings after each Load or addRecord.
 */
#include "sales/UWorkingSheet.h"

#include "platform/Db.h"
#include "platform/Format.h"
#include "platform/RowStore.h"
#include "platform/TextLimits.h"

#include <algorithm>
#include <cstring>

namespace {

// Seconds in a calendar day; a stretch that runs to midnight is [from, 86400].
constexpr int kDay = 86400;

// The whole days of the period, as the grid and the employee list both use them.
const char *const kSheetSql =
    "select timaskraning.id, timaskraning.salesperson, timaskraning.timi_in, timaskraning.timi_ut,"
    " timaskraning.ath, timaskraning.timi_sum, timaskraning.sentToPortal, solumenn.fullnafn"
    " from timaskraning inner join solumenn on timaskraning.salesperson = solumenn.name"
    " where timaskraning.timi_in >= :dagsFra and timaskraning.timi_in < :dagsTil"
    "%1"
    " order by timaskraning.timi_in, timaskraning.id";

// Rows use the server's weekday numbering (1 Sunday ... 7 Saturday), which read converts.
const char *const kWindowsSql =
    "select DayOfTheWeekInNumber, StartTime, EndTime from timaskraningworkinghours order by DayOfTheWeekInNumber";

int secondsOfDay(const QTime &t)
{
    // An invalid time, such as one from an invalid QDateTime, counts as midnight; milliseconds are
    // dropped.
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0;
}

// A TIME column may hold more than a day (or less than nothing); the window
// of a day lies within that day.
int clampToDay(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QTime)
        return secondsOfDay(v.toTime());
    // Text form h:m or h:m:s. For example "25:30" gives 91800 seconds, clamped to 86400, and
    // "-01:00" gives -3600, clamped to 0; fewer than two parts gives 0.
    const QStringList parts = v.toString().split(QLatin1Char(':'));
    if (parts.size() < 2)
        return 0;
    const qint64 s = parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60 + (parts.size() > 2 ? parts[2].toLongLong() : 0);
    return int(std::clamp<qint64>(s, 0, kDay));
}

QString twoDigits(qint64 n)
{
    QString s = QString::number(n);
    // Pads only up to two digits; longer hour counts such as 100 are kept whole.
    if (s.size() < 2)
        s.prepend(QLatin1Char('0'));
    return s;
}

} // namespace

QString SecToTime64(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    // Minutes within the hour: for 3725, hours is 1, minutes is 62 - 60 = 2 and seconds is 3725 -
    // 3600 - 120 = 5.
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 secs = seconds - hours * 3600 - minutes * 60;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
}

QString IcelandicDayName(const QDate &date)
{
    // Index 0 is empty so that QDate::dayOfWeek (1 Monday ... 7 Sunday) indexes the array
    // directly.
    static const char *const names[] = {"",           "mánudagur", "þriðjudagur", "miðvikudagur",
                                        "fimmtudagur", "föstudagur", "laugardagur", "sunnudagur"};
    return date.isValid() ? QString::fromUtf8(names[date.dayOfWeek()]) : QString();
}

// ---- windows ----------------------------------------------------------------

void WorkingHoursWindows::set(int dayOfWeek, const QTime &start, const QTime &end)
{
    // Days outside Qt's 1..7 are ignored, so slot 0 is never set.
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return;
    m_windows[size_t(dayOfWeek)] = Window{secondsOfDay(start), secondsOfDay(end)};
}

bool WorkingHoursWindows::isWeekend(const QDate &date)
{
    // Qt numbers Saturday 6 and Sunday 7.
    return date.dayOfWeek() >= 6;
}

qint64 WorkingHoursWindows::windowPart(const QDate &date, int from, int to) const
{
    // Weekend days give no day work, whatever window is stored for them.
    if (isWeekend(date))
        return 0;
    const Window &w = m_windows[size_t(date.dayOfWeek())];
    // A weekday that was never set keeps start = end = 0 and so has no window; an end that is not
    // after the start is treated the same way.
    if (w.end <= w.start)
        return 0;
    // The overlap of [from, to] with [start, end]. With a 08:00-16:00 window (28800-57600), the
    // stretch 07:00-17:00 gives min(61200, 57600) - max(25200, 28800) = 28800. No overlap gives 0
    // rather than a negative number.
    return std::max(0, std::min(to, w.end) - std::max(from, w.start));
}

WorkingHoursWindows WorkingHoursWindows::read(DbConnection &connection)
{
    WorkingHoursWindows windows;
    // Which Qt weekdays have already had a row, so that a weekday listed twice is caught.
    std::array<bool, 8> seen{};
    SqlQuery q(connection, QLatin1String(kWindowsSql));
    q.exec();
    while (q.next()) {
        const int mysqlDay = q.asInteger(0); // 1 Sunday ... 7 Saturday
        if (mysqlDay < 1 || mysqlDay > 7)
            continue;
        // Server 1 (Sunday) becomes Qt 7, and 2..7 become 1..6, so Monday is 1.
        const int qtDay = mysqlDay == 1 ? 7 : mysqlDay - 1;
        // A second row for the same weekday throws rather than letting the later row win, and
        // reading stops there.
        if (seen[size_t(qtDay)])
            throw DbError(QStringLiteral("Vikudagur %1 er skráður oftar en einu sinni í timaskraningworkinghours. "
                                         "Lagaðu stillingar dagvinnutíma áður en tímaskráningar eru sóttar.")
                              .arg(mysqlDay));
        seen[size_t(qtDay)] = true;
        // Both ends are clamped into the day, since windowPart compares them with seconds of the
        // day.
        windows.m_windows[size_t(qtDay)] = Window{clampToDay(q.value(1)), clampToDay(q.value(2))};
    }
    return windows;
}

// ---- splitting ----------------------------------------------------------------

namespace {

// One stretch [from, to] of a calendar day.
void addStretch(const QDate &date, int from, int to, const WorkingHoursWindows &windows, qint64 &overtime,
                qint64 &dayWork)
{
    // Callers pass from <= to. All time outside the window is overtime, so dayWork + overtime
    // grows by exactly to - from.
    const qint64 inWindow = windows.windowPart(date, from, to);
    dayWork += inWindow;
    overtime += (to - from) - inWindow;
}

} // namespace

namespace {

// The days after the clock-in date: each whole day between, then the
// clock-out day up to the clock-out.
void addDaysAfter(const QDate &first, const QDate &last, int y, const WorkingHoursWindows &windows, qint64 &overtime,
                  qint64 &dayWork)
{
    // Each day strictly between the clock-in and clock-out dates counts as a whole day, under its
    // own weekday's window.
    for (QDate d = first.addDays(1); d < last; d = d.addDays(1))
        addStretch(d, 0, kDay, windows, overtime, dayWork);
    // Runs only when the shift crosses midnight; a same-day shift adds nothing here.
    if (last > first)
        addStretch(last, 0, y, windows, overtime, dayWork);
}

} // namespace

// Adds only the days after the clock-in date; the clock-in day's own stretch is left to the
// caller.
void addDays(const QDateTime &starttime, const QDateTime &endtime, const WorkingHoursWindows &windows,
             qint64 &yfirvinnut, qint64 &dagvinnut)
{
    addDaysAfter(starttime.date(), endtime.date(), secondsOfDay(endtime.time()), windows, yfirvinnut, dagvinnut);
}

ShiftSplit splitShift(const QDate &inDate, int x, const QDate &outDate, int y, const WorkingHoursWindows &windows)
{
    ShiftSplit split;
    // Calendar arithmetic, not instants: a clock change must not add or take an hour.
    if (!inDate.isValid() || !outDate.isValid())
        return split; // still open
    // A clock-out earlier than the clock-in gives zero durations, and one equal to the clock-in
    // gives zero through addStretch.
    if (outDate < inDate || (outDate == inDate && y < x))
        return split; // reversed
    if (outDate == inDate) {
        addStretch(inDate, x, y, windows, split.overtime, split.dayWork);
        return split;
    }
    // The shift crosses midnight: the clock-in day counts up to midnight, then the later days
    // follow. Friday 22:00 to Saturday 06:00, with a window ending at 16:00, gives 7200 s of
    // Friday overtime plus 21600 s of Saturday (weekend) overtime, 28800 in all.
    addStretch(inDate, x, kDay, windows, split.overtime, split.dayWork);
    addDaysAfter(inDate, outDate, y, windows, split.overtime, split.dayWork);
    return split;
}

ShiftSplit splitShift(const QDateTime &timeIn, const QDateTime &timeOut, const WorkingHoursWindows &windows)
{
    // An invalid clock-in or clock-out gives zero durations.
    if (!timeIn.isValid() || !timeOut.isValid())
        return ShiftSplit();
    return splitShift(timeIn.date(), secondsOfDay(timeIn.time()), timeOut.date(), secondsOfDay(timeOut.time()), windows);
}

// ---- the sheet ----------------------------------------------------------------

namespace {

// The sheet's rows are written in the store's text form straight away: no
// Qt value per cell for the tens of thousands of rows of a year.
QByteArray dayNameUtf8(const QDate &date)
{
    // The names are built once as UTF-8, from seven consecutive days starting on a Monday, so each
    // row copies bytes instead of converting text.
    static const QByteArray names[] = {QByteArray(), IcelandicDayName(QDate(2024, 1, 1)).toUtf8(),
                                       IcelandicDayName(QDate(2024, 1, 2)).toUtf8(), IcelandicDayName(QDate(2024, 1, 3)).toUtf8(),
                                       IcelandicDayName(QDate(2024, 1, 4)).toUtf8(), IcelandicDayName(QDate(2024, 1, 5)).toUtf8(),
                                       IcelandicDayName(QDate(2024, 1, 6)).toUtf8(), IcelandicDayName(QDate(2024, 1, 7)).toUtf8()};
    return names[date.dayOfWeek()];
}

// Digits written by hand: this runs for every row of a year's sheet.
char *putDigits(char *out, qint64 value, int width)
{
    // Digits are produced lowest first into tmp and copied out reversed. With width 2, 7 becomes
    // "07", while 123 stays "123"; the do/while gives zero the single digit "0".
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n < width)
        tmp[n++] = '0';
    while (n > 0)
        *out++ = tmp[--n];
    return out;
}

// hh:mm:ss of a number of seconds, hours not wrapped (as SecToTime64).
QByteArray hoursText(qint64 seconds)
{
    // Hours are not capped: 90061 seconds gives "25:01:01".
    char buf[40];
    char *p = putDigits(buf, seconds / 3600, 2);
    *p++ = ':';
    p = putDigits(p, seconds / 60 % 60, 2);
    *p++ = ':';
    p = putDigits(p, seconds % 60, 2);
    return QByteArray(buf, int(p - buf));
}

QByteArray timeText(int seconds)
{
    return hoursText(seconds);
}

QByteArray dateTimeText(const QDate &d, int seconds)
{
    char buf[40];
    // The same "yyyy-mm-dd hh:mm:ss" layout that parseStamp reads.
    char *p = putDigits(buf, d.year(), 4);
    *p++ = '-';
    p = putDigits(p, d.month(), 2);
    *p++ = '-';
    p = putDigits(p, d.day(), 2);
    *p++ = ' ';
    const QByteArray t = hoursText(seconds);
    std::memcpy(p, t.constData(), size_t(t.size()));
    p += t.size();
    return QByteArray(buf, int(p - buf));
}

// "yyyy-mm-dd hh:mm:ss" as the server sends a DATETIME; false for NULL or
// the zero date.
bool parseStamp(QByteArrayView text, QDate *date, int *seconds)
{
    // Shorter text, such as a NULL or empty cell, is not a stamp. The characters are not checked
    // to be digits; the zero date gives an invalid QDate and so returns false.
    if (text.size() < 19)
        return false;
    const auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    *date = QDate(num(0, 4), num(5, 2), num(8, 2));
    *seconds = num(11, 2) * 3600 + num(14, 2) * 60 + num(17, 2);
    return date->isValid();
}

// Column names in the order of the cells that append writes; the constructor's types follow the
// same order.
const char *const kFields[] = {"id", "date", "nameday", "TimeIn", "TimeOut", "DayWorkHours", "NightWorkHours",
                               "TotalWorkHours", "Comments", "TotalWorkHoursInt", "DayWorkHoursInt",
                               "NightWorkHoursInt", "Name", "StartDate", "EndDate"};

} // namespace

TWorkingSheet::TWorkingSheet()
    : m_rows(std::make_shared<RowStore>())
{
    using T = RowStore::Type;
    // One type per entry of kFields. The hour totals stay text because they can exceed 24 hours.
    const T types[] = {T::Integer, T::DateTime, T::Text, T::Time, T::Time, T::Text, T::Text, T::Text,
                       T::Text, T::Integer, T::Integer, T::Integer, T::Text, T::Text, T::Text};
    for (int i = 0; i < 15; ++i)
        m_rows->addColumn(QLatin1String(kFields[i]), types[i]);
}

TWorkingSheet::~TWorkingSheet() = default;

DataSet TWorkingSheet::CustMemTable() const
{
    // Copies the compact rows into a new DataSet on each call.
    return m_rows->toDataSet();
}

int TWorkingSheet::rowCount() const
{
    return m_rows->rowCount();
}

void TWorkingSheet::setPeriod(const QDate &first, const QDate &last)
{
    // Kept as text because append copies them into the StartDate and EndDate cells of every row.
    m_startDate = Format::date(first).toLatin1();
    m_endDate = Format::date(last).toLatin1();
}

void TWorkingSheet::append(int id, const QDate &inDate, int x, const QDate &outDate, int y, QByteArrayView comment,
                           QByteArrayView fullName, const WorkingHoursWindows &windows)
{
    const ShiftSplit split = splitShift(inDate, x, outDate, y, windows);
    QByteArray nameday = dayNameUtf8(inDate);
    // A shift that ends on a later day shows both day names.
    if (outDate.isValid() && outDate > inDate)
        nameday += " - " + dayNameUtf8(outDate);
    // Comments are cut to 50 characters (not bytes).
    QByteArray cut;
    // A byte length over 50 is only a first check: 30 two-byte letters are 60 bytes, yet they stay
    // whole, since leftCharacters counts characters.
    if (comment.size() > 50) {
        cut = TextLimits::leftCharacters(QString::fromUtf8(comment), 50).toUtf8();
        // comment now points into cut, which lives until the row is appended.
        comment = cut;
    }
    // The order must match kFields. Comments and Name are left empty here and are pointed at the
    // views below, so their bytes are not copied first.
    const QByteArray cells[15] = {QByteArray::number(id),
                                  dateTimeText(inDate, x),
                                  nameday,
                                  timeText(x),
                                  outDate.isValid() ? timeText(y) : QByteArray(),
                                  hoursText(split.dayWork),
                                  hoursText(split.overtime),
                                  hoursText(split.total()),
                                  QByteArray(),
                                  QByteArray::number(split.total()),
                                  QByteArray::number(split.dayWork),
                                  QByteArray::number(split.overtime),
                                  QByteArray(),
                                  m_startDate,
                                  m_endDate};
    const char *data[15];
    unsigned long lengths[15];
    for (int i = 0; i < 15; ++i) {
        data[i] = cells[i].constData();
        lengths[i] = static_cast<unsigned long>(cells[i].size());
    }
    // An open shift stores a null TimeOut rather than an empty string.
    data[4] = outDate.isValid() ? data[4] : nullptr;
    // A null view becomes an empty cell that is not null.
    data[8] = comment.data() ? comment.data() : "";
    lengths[8] = static_cast<unsigned long>(comment.size());
    data[12] = fullName.data() ? fullName.data() : "";
    lengths[12] = static_cast<unsigned long>(fullName.size());
    m_rows->appendRaw(data, lengths);

    // Open and reversed shifts add zero here.
    m_dayWork += split.dayWork;
    m_overtime += split.overtime;
}

void TWorkingSheet::updateTotals()
{
    // With no rows the totals keep their current values, which are empty for a new sheet.
    if (m_rows->isEmpty())
        return;
    TotalDayTime = SecToTime64(m_dayWork);
    TotalOverTime = SecToTime64(m_overtime);
    TotalTime = SecToTime64(m_dayWork + m_overtime);
}

void TWorkingSheet::addRecord(int id, const QDateTime &timeIn, const QDateTime &timeOut, const QString &comment,
                              const QString &fullName, const WorkingHoursWindows &windows)
{
    // A clock-out that is not valid is passed as an invalid date, so append treats the record as
    // open.
    append(id, timeIn.date(), secondsOfDay(timeIn.time()), timeOut.isValid() ? timeOut.date() : QDate(),
           secondsOfDay(timeOut.time()), comment.toUtf8(), fullName.toUtf8(), windows);
    // Totals are rebuilt after each record so they stay current between calls.
    updateTotals();
}

void TWorkingSheet::Load(DbConnection &connection, const QDate &first, const QDate &last, const QString &salesperson)
{
    // The windows are read first, so a duplicated weekday throws before any record is fetched.
    const WorkingHoursWindows windows = WorkingHoursWindows::read(connection);
    const bool single = !salesperson.isEmpty();
    // The salesperson condition is put in place of %1 only when a name is given.
    SqlQuery q(connection, QString::fromLatin1(kSheetSql)
                               .arg(single ? QStringLiteral(" and timaskraning.salesperson = :SalesPerson") : QString()));
    // The bounds as numbers (yyyymmddhhmmss), which the server compares with
    // a DATETIME as that moment; numeric parameters let the rows stream.
    const auto stamp = [](const QDate &d) { return qint64(d.year()) * 10000000000LL + d.month() * 100000000LL + d.day() * 1000000LL; };
    q.bind(QStringLiteral("dagsFra"), stamp(first));
    // The day after last is an exclusive bound, so all of last is included. y·10^10 + m·10^8 +
    // d·10^6 gives yyyymmdd000000.
    q.bind(QStringLiteral("dagsTil"), stamp(last.addDays(1)));
    if (single)
        q.bind(QStringLiteral("SalesPerson"), salesperson);
    RowStore records;
    q.fetchAll(records);

    // Must come before append, which copies the period into each row.
    setPeriod(first, last);
    m_rows->reserveRows(records.rowCount());
    for (int r = 0; r < records.rowCount(); ++r) {
        QDate inDate, outDate;
        int x = 0, y = 0;
        // Columns of kSheetSql by position: 0 id, 2 timi_in, 3 timi_ut, 4 ath, 7 fullnafn. A row
        // whose clock-in cannot be read is dropped.
        if (!parseStamp(records.raw(r, 2), &inDate, &x))
            continue;
        // A clock-out that cannot be read leaves the record open.
        if (!parseStamp(records.raw(r, 3), &outDate, &y))
            outDate = QDate();
        append(int(RowStore::parseInteger(records.raw(r, 0))), inDate, x, outDate, y, records.raw(r, 4), records.raw(r, 7),
               windows);
    }
    // Totals are computed once, after all rows are in.
    updateTotals();
}
