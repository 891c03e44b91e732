#pragma once
// The six two-month VAT periods of a year, as the Z-report list, the period
// dialog and the sales export offer them: "Janúar - Febrúar" to
// "Nóvember - Desember", always in the current year.

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace VatPeriods {

/// The item texts, index 0 = "Janúar - Febrúar".
QStringList items();
/// The first day of the period `index` (0-5) of `year`, at 00:00.
QDateTime from(int index, int year);
/// The last moment of the period: its second month's last day, 23:59:59.999.
QDateTime to(int index, int year);
/// The period that holds `date`.
int indexOf(const QDate &date);

} // namespace VatPeriods
