#pragma once
// The time sheet of the staff: the clock-in records (`timaskraning`) of a
// period, each split into day work (the time inside its weekday's day-work
// window of `timaskraningworkinghours`) and overtime (all other time, and all
// of Saturday and Sunday), with the totals of the period. Durations are whole
// seconds, shown as hours:minutes:seconds by SecToTime64.
//
// A record still open (no clock-out) or reversed (clock-out before clock-in)
// is listed with zero durations and adds nothing to the totals. A shift over
// several days is split by calendar day, each day by its own weekday's window.

#include "platform/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>
#include <memory>

class DbConnection;

/// hours:minutes:seconds of a number of seconds, hours not wrapped at 24 and
/// each part at least two digits: 3725 -> "01:02:05", 360000 -> "100:00:00".
QString SecToTime64(qint64 seconds);

/// The long Icelandic name of a weekday ("mánudagur" ... "sunnudagur").
QString IcelandicDayName(const QDate &date);

/// The day-work window of each weekday. A weekday without a row has no
/// window (all of its time is overtime); Saturday and Sunday never give day
/// work, whatever their rows say.
class WorkingHoursWindows {
public:
    /// Sets the window of a weekday, Qt numbering (1 Monday ... 7 Sunday).
    void set(int dayOfWeek, const QTime &start, const QTime &end);
    /// Seconds of [from, to] (seconds of the day, 0..86400) inside the window
    /// of `date`'s weekday: 0 at weekends and when the window is empty.
    qint64 windowPart(const QDate &date, int from, int to) const;
    static bool isWeekend(const QDate &date);

    /// Reads `timaskraningworkinghours`. A weekday given twice throws
    /// DbError naming the table and the weekday, since it could not be told
    /// which window holds.
    static WorkingHoursWindows read(DbConnection &connection);

private:
    struct Window {
        int start = 0; // seconds of the day
        int end = 0;
    };
    std::array<Window, 8> m_windows{}; // index = Qt day of week
};

struct ShiftSplit {
    qint64 dayWork = 0;
    qint64 overtime = 0;
    qint64 total() const { return dayWork + overtime; }
};

/// Adds to `yfirvinnut` (overtime) and `dagvinnut` (day work) the parts of a
/// shift that fall on the calendar days after the clock-in date: each whole
/// day between, then the clock-out day up to the clock-out.
void addDays(const QDateTime &starttime, const QDateTime &endtime, const WorkingHoursWindows &windows,
             qint64 &yfirvinnut, qint64 &dagvinnut);

/// The day work and overtime of one shift; zero for an open (invalid
/// clock-out) or reversed shift.
ShiftSplit splitShift(const QDateTime &timeIn, const QDateTime &timeOut, const WorkingHoursWindows &windows);
/// The same from calendar dates and seconds of the day; an invalid `outDate`
/// is an open shift.
ShiftSplit splitShift(const QDate &inDate, int inSecond, const QDate &outDate, int outSecond,
                      const WorkingHoursWindows &windows);

class RowStore;

class TWorkingSheet {
public:
    /// An empty sheet with its 15 fields.
    TWorkingSheet();
    ~TWorkingSheet();

    /// One row per clock-in record: id, date, nameday, TimeIn, TimeOut,
    /// DayWorkHours, NightWorkHours, TotalWorkHours, Comments,
    /// TotalWorkHoursInt, DayWorkHoursInt, NightWorkHoursInt, Name,
    /// StartDate, EndDate; a copy as a DataSet (for reports and tests).
    DataSet CustMemTable() const;
    /// The same rows, held compactly, for the grid (shared, not copied).
    std::shared_ptr<const RowStore> rows() const { return m_rows; }
    int rowCount() const;

    /// The sheet's overtime, day work and their sum in SecToTime64 form;
    /// empty while the sheet has no row.
    QString TotalOverTime;
    QString TotalDayTime;
    QString TotalTime;
    qint64 totalOverSeconds() const { return m_overtime; }
    qint64 totalDaySeconds() const { return m_dayWork; }

    /// Fills the sheet with the records whose clock-in lies on the days
    /// `first` to `last` (whole days: from `first` 00:00:00 up to, not
    /// including, the day after `last`), of every employee or, when
    /// `salesperson` is not empty, of the employee of that `solumenn`.`name`;
    /// oldest first. Records of a name that no staff row has are left out.
    /// Throws DbError when the database fails.
    void Load(DbConnection &connection, const QDate &first, const QDate &last, const QString &salesperson = QString());

    /// Appends one record (the computation of Load, for callers that have
    /// the rows already). `timeOut` invalid: the record is still open.
    void addRecord(int id, const QDateTime &timeIn, const QDateTime &timeOut, const QString &comment,
                   const QString &fullName, const WorkingHoursWindows &windows);

    void setPeriod(const QDate &first, const QDate &last);

private:
    void append(int id, const QDate &inDate, int inSecond, const QDate &outDate, int outSecond, QByteArrayView comment,
                QByteArrayView fullName, const WorkingHoursWindows &windows);
    void updateTotals();

    std::shared_ptr<RowStore> m_rows;
    QByteArray m_startDate;
    QByteArray m_endDate;
    qint64 m_dayWork = 0;
    qint64 m_overtime = 0;
};
