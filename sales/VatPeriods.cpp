/*
 * Maps period index 0-5 to its two months by first month = 2*index+1, and maps a date back by
 * (month-1)/2, so June gives 2.
 */
#include "sales/VatPeriods.h"

namespace VatPeriods {

QStringList items()
{
    return {QStringLiteral("Janúar - Febrúar"),   QStringLiteral("Mars - April"),
            QStringLiteral("Maí - Júni"),         QStringLiteral("Júli - Ágúst"),
            QStringLiteral("September - Október"), QStringLiteral("Nóvember - Desember")};
}

QDateTime from(int index, int year)
{
    // Index 2 gives 1 May at 00:00 of that year.
    return QDateTime(QDate(year, 2 * index + 1, 1), QTime(0, 0));
}

QDateTime to(int index, int year)
{
    const QDate second(year, 2 * index + 2, 1);
    // The second month's length comes from QDate, so in a leap year index 0 ends on 29 February at
    // 23:59:59.999.
    return QDateTime(QDate(year, second.month(), second.daysInMonth()), QTime(23, 59, 59, 999));
}

int indexOf(const QDate &date)
{
    return (date.month() - 1) / 2;
}

} // namespace VatPeriods
