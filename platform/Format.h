#pragma once
// Number and date forms of printouts and screens (Icelandic conventions).

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Format {

/// Rounds half away from zero to `decimals` places.
double roundHalfAway(double value, int decimals = 0);
/// "#,##0": whole number, "." between thousands, halves away from zero (1234.5 -> "1.235").
QString amount(double value);
/// "#,##0.00": two decimals with "," as decimal separator and "." between thousands.
QString amount2(double value);
/// A number typed by the user, in the Icelandic form: "," before decimals
/// and "." between thousands ("1.234,5"); a single "." before other than
/// three digits is taken as a decimal point ("2.5"). `ok` is false (and the
/// result 0) for anything else, empty text included.
double parseNumber(const QString &text, bool *ok = nullptr);
/// "dd.mm.yyyy"; an invalid or zero date gives "".
QString date(const QDate &d);
QString date(const QDateTime &dt);
/// "dd.mm.yyyy hh:nn"; invalid gives "".
QString dateTime(const QDateTime &dt);
/// What a list cut by a row limit says beside its total: the rows shown,
/// which they are, and how many there are ("100 nýjustu af 681",
/// "1.000 fyrstu af 5.000"); empty when nothing was cut (`total` <= `shown`).
QString rowLimitNote(qint64 shown, qint64 total, const QString &which);
/// "d.m.yyyy hh:nn:ss", without leading zeros in day and month (5.3.2020
/// 10:00:00): a moment as a running text reads it; invalid gives "".
QString dateTimeText(const QDateTime &dt);
/// A date typed by the user: day, month and year apart by ".", ",", "-" or
/// "/", with or without leading zeros ("1.11.2026", "01.11.26"); a year of
/// two digits is 20yy, a date without a year falls in the year of `today`;
/// or the digits alone ("011126", "01112026"). An invalid QDate for anything
/// that is not a date of the calendar.
QDate parseDate(const QString &text, const QDate &today);
/// Whole-day bounds: [first day 00:00:00, the day after the last day 00:00:00).
QDateTime dayStart(const QDate &d);
QDateTime dayAfter(const QDate &d);

} // namespace Format
