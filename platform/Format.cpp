#include "platform/Format.h"

#include <QRegularExpression>

#include <cmath>

namespace Format {

double roundHalfAway(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    // A small nudge keeps values such as 2.675 (stored as 2.67499..) from
    // rounding the wrong way.
    const double scaled = value * f;
    const double r = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
    return r / f;
}

static QString group(qint64 whole)
{
    const bool neg = whole < 0;
    QString digits = QString::number(neg ? -whole : whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return neg ? QLatin1Char('-') + digits : digits;
}

QString amount(double value)
{
    const qint64 whole = static_cast<qint64>(roundHalfAway(value, 0));
    return group(whole);
}

QString amount2(double value)
{
    const double r = roundHalfAway(value, 2);
    const qint64 cents = static_cast<qint64>(std::llround(std::fabs(r) * 100.0));
    QString s = group(cents / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return r < 0 && cents != 0 ? QLatin1Char('-') + s : s;
}

QString date(const QDate &d)
{
    if (!d.isValid() || d.year() < 1900)
        return QString();
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString date(const QDateTime &dt)
{
    return dt.isValid() ? date(dt.date()) : QString();
}

QString dateTime(const QDateTime &dt)
{
    if (!dt.isValid() || dt.date().year() < 1900)
        return QString();
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QDateTime dayStart(const QDate &d) { return d.startOfDay(); }
QDateTime dayAfter(const QDate &d) { return d.addDays(1).startOfDay(); }

double parseNumber(const QString &text, bool *ok)
{
    static const QRegularExpression icelandic(QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    static const QRegularExpression point(QStringLiteral("^([+-]?)(\\d*)\\.(\\d+)$"));
    const QString t = text.trimmed();
    QString sign, whole, fraction;
    QRegularExpressionMatch m = icelandic.match(t);
    if (!m.hasMatch())
        m = point.match(t);
    if (m.hasMatch()) {
        sign = m.captured(1);
        whole = m.captured(2).remove(QLatin1Char('.'));
        fraction = m.captured(3);
    }
    if (whole.isEmpty() && fraction.isEmpty()) {
        if (ok)
            *ok = false;
        return 0;
    }
    bool converted = false;
    const double value = QString(sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.')
                                 + (fraction.isEmpty() ? QStringLiteral("0") : fraction))
                             .toDouble(&converted);
    converted = converted && std::isfinite(value);
    if (ok)
        *ok = converted;
    return converted ? value : 0;
}

} // namespace Format
