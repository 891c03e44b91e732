#include "sales/UWorkingSheet.h"

#include "platform/Db.h"
#include "platform/Format.h"

#include <algorithm>

namespace {

constexpr int kDay = 86400;

// The whole days of the period, as the grid and the employee list both use them.
const char *const kSheetSql =
    "select timaskraning.id, timaskraning.salesperson, timaskraning.timi_in, timaskraning.timi_ut,"
    " timaskraning.ath, timaskraning.timi_sum, timaskraning.sentToPortal, solumenn.fullnafn"
    " from timaskraning inner join solumenn on timaskraning.salesperson = solumenn.name"
    " where timaskraning.timi_in >= :dagsFra and timaskraning.timi_in < :dagsTil"
    "%1"
    " order by timaskraning.timi_in, timaskraning.id";

const char *const kWindowsSql =
    "select DayOfTheWeekInNumber, StartTime, EndTime from timaskraningworkinghours order by DayOfTheWeekInNumber";

int secondsOfDay(const QTime &t)
{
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
    const QStringList parts = v.toString().split(QLatin1Char(':'));
    if (parts.size() < 2)
        return 0;
    const qint64 s = parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60 + (parts.size() > 2 ? parts[2].toLongLong() : 0);
    return int(std::clamp<qint64>(s, 0, kDay));
}

QString twoDigits(qint64 n)
{
    QString s = QString::number(n);
    if (s.size() < 2)
        s.prepend(QLatin1Char('0'));
    return s;
}

} // namespace

QString SecToTime64(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 secs = seconds - hours * 3600 - minutes * 60;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
}

QString IcelandicDayName(const QDate &date)
{
    static const char *const names[] = {"",           "mánudagur", "þriðjudagur", "miðvikudagur",
                                        "fimmtudagur", "föstudagur", "laugardagur", "sunnudagur"};
    return date.isValid() ? QString::fromUtf8(names[date.dayOfWeek()]) : QString();
}

// ---- windows ----------------------------------------------------------------

void WorkingHoursWindows::set(int dayOfWeek, const QTime &start, const QTime &end)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return;
    m_windows[size_t(dayOfWeek)] = Window{secondsOfDay(start), secondsOfDay(end)};
}

bool WorkingHoursWindows::isWeekend(const QDate &date)
{
    return date.dayOfWeek() >= 6;
}

qint64 WorkingHoursWindows::windowPart(const QDate &date, int from, int to) const
{
    if (isWeekend(date))
        return 0;
    const Window &w = m_windows[size_t(date.dayOfWeek())];
    if (w.end <= w.start)
        return 0;
    return std::max(0, std::min(to, w.end) - std::max(from, w.start));
}

WorkingHoursWindows WorkingHoursWindows::read(DbConnection &connection)
{
    WorkingHoursWindows windows;
    std::array<bool, 8> seen{};
    SqlQuery q(connection, QLatin1String(kWindowsSql));
    q.exec();
    while (q.next()) {
        const int mysqlDay = q.asInteger(0); // 1 Sunday ... 7 Saturday
        if (mysqlDay < 1 || mysqlDay > 7)
            continue;
        const int qtDay = mysqlDay == 1 ? 7 : mysqlDay - 1;
        if (seen[size_t(qtDay)])
            throw DbError(QStringLiteral("Vikudagur %1 er skráður oftar en einu sinni í timaskraningworkinghours. "
                                         "Lagaðu stillingar dagvinnutíma áður en tímaskráningar eru sóttar.")
                              .arg(mysqlDay));
        seen[size_t(qtDay)] = true;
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
    const qint64 inWindow = windows.windowPart(date, from, to);
    dayWork += inWindow;
    overtime += (to - from) - inWindow;
}

} // namespace

void addDays(const QDateTime &starttime, const QDateTime &endtime, const WorkingHoursWindows &windows,
             qint64 &yfirvinnut, qint64 &dagvinnut)
{
    const QDate first = starttime.date();
    const QDate last = endtime.date();
    for (QDate d = first.addDays(1); d < last; d = d.addDays(1))
        addStretch(d, 0, kDay, windows, yfirvinnut, dagvinnut);
    if (last > first)
        addStretch(last, 0, secondsOfDay(endtime.time()), windows, yfirvinnut, dagvinnut);
}

ShiftSplit splitShift(const QDateTime &timeIn, const QDateTime &timeOut, const WorkingHoursWindows &windows)
{
    ShiftSplit split;
    if (!timeIn.isValid() || !timeOut.isValid())
        return split;
    // Calendar arithmetic, not instants: a clock change must not add or take an hour.
    const QDate inDate = timeIn.date();
    const QDate outDate = timeOut.date();
    const int x = secondsOfDay(timeIn.time());
    const int y = secondsOfDay(timeOut.time());
    if (outDate < inDate || (outDate == inDate && y < x))
        return split; // reversed
    if (outDate == inDate) {
        addStretch(inDate, x, y, windows, split.overtime, split.dayWork);
        return split;
    }
    addStretch(inDate, x, kDay, windows, split.overtime, split.dayWork);
    addDays(timeIn, timeOut, windows, split.overtime, split.dayWork);
    return split;
}

// ---- the sheet ----------------------------------------------------------------

TWorkingSheet::TWorkingSheet()
{
    DataSet &t = CustMemTable;
    t.addField(QStringLiteral("id"), QMetaType::Int);
    t.addField(QStringLiteral("date"), QMetaType::QDateTime);
    t.addField(QStringLiteral("nameday"), QMetaType::QString);
    t.addField(QStringLiteral("TimeIn"), QMetaType::QTime);
    t.addField(QStringLiteral("TimeOut"), QMetaType::QTime);
    t.addField(QStringLiteral("DayWorkHours"), QMetaType::QString);
    t.addField(QStringLiteral("NightWorkHours"), QMetaType::QString);
    t.addField(QStringLiteral("TotalWorkHours"), QMetaType::QString);
    t.addField(QStringLiteral("Comments"), QMetaType::QString);
    t.addField(QStringLiteral("TotalWorkHoursInt"), QMetaType::Int);
    t.addField(QStringLiteral("DayWorkHoursInt"), QMetaType::Int);
    t.addField(QStringLiteral("NightWorkHoursInt"), QMetaType::Int);
    t.addField(QStringLiteral("Name"), QMetaType::QString);
    t.addField(QStringLiteral("StartDate"), QMetaType::QString);
    t.addField(QStringLiteral("EndDate"), QMetaType::QString);
}

void TWorkingSheet::setPeriod(const QDate &first, const QDate &last)
{
    m_startDate = Format::date(first);
    m_endDate = Format::date(last);
}

void TWorkingSheet::addRecord(int id, const QDateTime &timeIn, const QDateTime &timeOut, const QString &comment,
                              const QString &fullName, const WorkingHoursWindows &windows)
{
    const ShiftSplit split = splitShift(timeIn, timeOut, windows);
    QString nameday = IcelandicDayName(timeIn.date());
    if (timeOut.isValid() && timeOut.date() > timeIn.date())
        nameday += QStringLiteral(" - ") + IcelandicDayName(timeOut.date());

    CustMemTable.appendRow({id,
                            timeIn,
                            nameday,
                            timeIn.time(),
                            timeOut.isValid() ? QVariant(timeOut.time()) : QVariant(),
                            SecToTime64(split.dayWork),
                            SecToTime64(split.overtime),
                            SecToTime64(split.total()),
                            comment.left(50),
                            int(split.total()),
                            int(split.dayWork),
                            int(split.overtime),
                            fullName,
                            m_startDate,
                            m_endDate});

    m_dayWork += split.dayWork;
    m_overtime += split.overtime;
    TotalDayTime = SecToTime64(m_dayWork);
    TotalOverTime = SecToTime64(m_overtime);
    TotalTime = SecToTime64(m_dayWork + m_overtime);
}

void TWorkingSheet::Load(DbConnection &connection, const QDate &first, const QDate &last, const QString &salesperson)
{
    const WorkingHoursWindows windows = WorkingHoursWindows::read(connection);
    const bool single = !salesperson.isEmpty();
    SqlQuery q(connection, QString::fromLatin1(kSheetSql)
                               .arg(single ? QStringLiteral(" and timaskraning.salesperson = :SalesPerson") : QString()));
    q.bind(QStringLiteral("dagsFra"), Format::dayStart(first));
    q.bind(QStringLiteral("dagsTil"), Format::dayAfter(last));
    if (single)
        q.bind(QStringLiteral("SalesPerson"), salesperson);
    q.exec();

    setPeriod(first, last);
    while (q.next())
        addRecord(q.asInteger(0), q.asDateTime(2), q.asDateTime(3), q.asString(4), q.asString(7), windows);
}
