/*
 * Rounds, formats and parses the numbers and dates of screens and printouts in Icelandic form.
 * amount and amount2 share digitsOf, which rounds with roundHalfAway and then reads the digits
 * from Qt's fixed-point text, so the size of the value is not limited by an integer type. The date
 * formatters treat years before 1900 as no date. Each parser tries one pattern and then a second,
 * and gives an invalid date or a false `ok` when neither matches.
 */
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
    // Example: 2.675 at 2 decimals scales to 267.4999..; the 1e-9 nudge lifts it past 267.5, so
    // the result is 2.68. The nudge follows the sign, so negatives round away from zero the same
    // way.
    const double r = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
    return r / f;
}

// "." between thousands of a run of digits.
static QString group(QString digits)
{
    // Points are inserted from the right in steps of three while the index is above 0: "1234567"
    // becomes "1.234.567", and a run of three digits or fewer is unchanged.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

// The digits of a value rounded to `decimals` places, taken from the value
// itself: a conversion to a 64-bit integer would wrap from 2^63 on and print
// a huge amount as a negative one. `whole` and `fraction` hold no sign;
// false for infinity and NaN.
static bool digitsOf(double value, int decimals, QString &whole, QString &fraction, bool &negative)
{
    const double r = roundHalfAway(value, decimals);
    if (!std::isfinite(r))
        return false;
    const QString fixed = QString::number(std::fabs(r), 'f', decimals);
    const int dot = int(fixed.indexOf(QLatin1Char('.')));
    whole = dot < 0 ? fixed : fixed.left(dot);
    fraction = dot < 0 ? QString() : fixed.mid(dot + 1);
    // The minus is kept only when some digit of the rounded text is not zero, so no result reads
    // "-0" or "-0,00".
    bool nonZero = false;
    for (const QChar c : fixed)
        nonZero = nonZero || (c.isDigit() && c != QLatin1Char('0'));
    negative = r < 0 && nonZero;
    return true;
}

QString amount(double value)
{
    QString whole, fraction;
    bool negative = false;
    if (!digitsOf(value, 0, whole, fraction, negative))
        return QString();
    return negative ? QLatin1Char('-') + group(whole) : group(whole);
}

QString amount2(double value)
{
    QString whole, fraction;
    bool negative = false;
    if (!digitsOf(value, 2, whole, fraction, negative))
        return QString();
    const QString s = group(whole) + QLatin1Char(',') + fraction;
    return negative ? QLatin1Char('-') + s : s;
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

QString dateTimeText(const QDateTime &dt)
{
    if (!dt.isValid() || dt.date().year() < 1900)
        return QString();
    return dt.toString(QStringLiteral("d.M.yyyy HH:mm:ss"));
}

QDate parseDate(const QString &text, const QDate &today)
{
    static const QRegularExpression apart(
        QStringLiteral("^(\\d{1,2})[.,/-](\\d{1,2})(?:[.,/-](\\d{4}|\\d{2})?)?$"));
    static const QRegularExpression together(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4}|\\d{2})?$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = apart.match(t);
    if (!m.hasMatch())
        m = together.match(t);
    if (!m.hasMatch())
        return QDate();
    const QString year = m.captured(3);
    int y = year.isEmpty() ? today.year() : year.toInt();
    if (year.size() == 2)
        y += 2000;
    // QDate takes year 0 as invalid, which is what a typed "0000" is.
    return QDate(y, m.captured(2).toInt(), m.captured(1).toInt());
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
    // A lone "," or "-" leaves both parts empty and is refused above; ",5" is read as "0.5" and
    // "12," as "12.0".
    const double value = QString(sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.')
                                 + (fraction.isEmpty() ? QStringLiteral("0") : fraction))
                             .toDouble(&converted);
    converted = converted && std::isfinite(value);
    if (ok)
        *ok = converted;
    return converted ? value : 0;
}

QString rowLimitNote(qint64 shown, qint64 total, const QString &which)
{
    if (total <= shown)
        return QString();
    return QStringLiteral("%1 %2 af %3").arg(amount(double(shown)), which, amount(double(total)));
}

} // namespace Format
