#include "platform/GridFormat.h"

#include "platform/Format.h"

#include <QStringList>
#include <cmath>

namespace {

struct NumberSection {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool valid = false;
};

bool isPatternChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

NumberSection parseSection(const QString &s)
{
    NumberSection out;
    int start = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('#') || c == QLatin1Char('0')
            || (c == QLatin1Char(',') && i + 1 < s.size()
                && (s[i + 1] == QLatin1Char('#') || s[i + 1] == QLatin1Char('0')))) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        out.prefix = s; // a section of text only
        return out;
    }
    int end = start;
    while (end < s.size() && isPatternChar(s[end]))
        ++end;
    const QString run = s.mid(start, end - start);
    out.prefix = s.left(start);
    out.suffix = s.mid(end);
    out.grouping = run.contains(QLatin1Char(','));
    const int dot = run.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        for (int i = dot + 1; i < run.size(); ++i) {
            if (run[i] == QLatin1Char('0')) {
                ++out.minDecimals;
                ++out.maxDecimals;
            } else if (run[i] == QLatin1Char('#')) {
                ++out.maxDecimals;
            }
        }
    }
    out.valid = true;
    return out;
}

QString digitsOf(double absValue, const NumberSection &sec)
{
    const double r = Format::roundHalfAway(absValue, sec.maxDecimals);
    QString s = QString::number(r, 'f', sec.maxDecimals);
    QString whole = s;
    QString frac;
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        whole = s.left(dot);
        frac = s.mid(dot + 1);
        while (frac.size() > sec.minDecimals && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    if (sec.grouping)
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    return frac.isEmpty() ? whole : whole + QLatin1Char(',') + frac;
}

} // namespace

namespace GridFormat {

bool isNumberPattern(const QString &pattern)
{
    return pattern.contains(QLatin1Char('0')) || pattern.contains(QLatin1Char('#'));
}

QString naturalNumber(double value)
{
    if (!std::isfinite(value))
        return QString();
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString number(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return naturalNumber(value);
    const QStringList parts = pattern.split(QLatin1Char(';'));
    const NumberSection pos = parseSection(parts[0]);
    if (!pos.valid)
        return pos.prefix;
    const double rounded = Format::roundHalfAway(value, pos.maxDecimals);
    if (rounded == 0 && parts.size() > 2) {
        const NumberSection zero = parseSection(parts[2]);
        return zero.valid ? zero.prefix + digitsOf(0, zero) + zero.suffix : zero.prefix;
    }
    if (value < 0 && rounded != 0) {
        if (parts.size() > 1) {
            const NumberSection neg = parseSection(parts[1]);
            return neg.valid ? neg.prefix + digitsOf(-value, neg) + neg.suffix : neg.prefix;
        }
        return pos.prefix + QLatin1Char('-') + digitsOf(-value, pos) + pos.suffix;
    }
    return pos.prefix + digitsOf(std::fabs(value), pos) + pos.suffix;
}

QString excelNumberFormat(const QString &pattern)
{
    QStringList out;
    for (const QString &part : pattern.split(QLatin1Char(';'))) {
        const NumberSection sec = parseSection(part);
        auto quoted = [](const QString &text) {
            if (text.isEmpty())
                return QString();
            QString t = text;
            t.replace(QLatin1Char('"'), QString());
            return QLatin1Char('"') + t + QLatin1Char('"');
        };
        if (!sec.valid) {
            out << quoted(sec.prefix);
            continue;
        }
        QString number = sec.grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (sec.maxDecimals > 0)
            number += QLatin1Char('.') + QString(sec.minDecimals, QLatin1Char('0'))
                + QString(sec.maxDecimals - sec.minDecimals, QLatin1Char('#'));
        out << quoted(sec.prefix) + number + quoted(sec.suffix);
    }
    return out.join(QLatin1Char(';'));
}

QString excelDatePattern(const QString &pattern)
{
    QString p = pattern.toLower();
    p.replace(QLatin1String("nn"), QLatin1String("mm"));
    return p;
}

QString qtDatePattern(const QString &pattern)
{
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        int n = 1;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        if (c == QLatin1Char('m')) {
            out += QString(n, afterHour ? QLatin1Char('m') : QLatin1Char('M'));
            afterHour = false;
        } else if (c == QLatin1Char('n')) {
            out += QString(n, QLatin1Char('m'));
        } else if (c == QLatin1Char('h')) {
            out += QString(n, QLatin1Char('H'));
            afterHour = true;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('s') || c == QLatin1Char('z')) {
            out += QString(n, c);
            if (c != QLatin1Char('s') && c != QLatin1Char('z'))
                afterHour = false;
        } else if (c.isLetter()) {
            out += QLatin1Char('\'') + pattern.mid(i, n) + QLatin1Char('\''); // literal text
        } else {
            out += pattern.mid(i, n);
        }
        i += n;
    }
    return out;
}

QString date(const QDate &d, const QString &pattern)
{
    if (!d.isValid() || d.year() < 1900)
        return QString();
    if (pattern.isEmpty())
        return Format::date(d);
    return d.toString(qtDatePattern(pattern));
}

QString dateTime(const QDateTime &dt, const QString &pattern)
{
    if (!dt.isValid() || dt.date().year() < 1900)
        return QString();
    return dt.toString(qtDatePattern(pattern.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:nn:ss") : pattern));
}

} // namespace GridFormat
