/*
 * Formats grid numbers and dates from display patterns and translates the same patterns into XLSX
 * number formats and Qt date formats. A number pattern has up to three sections separated by ';':
 * positive, negative and zero. parseSection splits a section into literal prefix, digit run and
 * suffix. number keeps parsed patterns in a per-thread cache and passes the absolute value to
 * digitsOf. Date patterns go through dateParts, which tells month from minute by whether an hour
 * came just before.
 */
#include "platform/GridFormat.h"

#include "platform/Format.h"

#include <QHash>
#include <QStringList>
#include <QVector>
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
        // The digit run starts at the first # or 0, or at a ',' directly followed by one, so in a
        // suffix such as ", kr" the comma stays text.
        if (c == QLatin1Char('#') || c == QLatin1Char('0')
            || (c == QLatin1Char(',') && i + 1 < s.size()
                && (s[i + 1] == QLatin1Char('#') || s[i + 1] == QLatin1Char('0')))) {
            start = i;
            break;
        }
    }
    // A section with no digits stays invalid, and number and excelNumberFormat print its text as
    // it is.
    if (start < 0) {
        out.prefix = s; // a section of text only
        return out;
    }
    int end = start;
    // For "#,##0.00 kr" the run is "#,##0.00", the prefix is empty and the suffix is " kr".
    while (end < s.size() && isPatternChar(s[end]))
        ++end;
    const QString run = s.mid(start, end - start);
    out.prefix = s.left(start);
    out.suffix = s.mid(end);
    out.grouping = run.contains(QLatin1Char(','));
    const int dot = run.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // After the point, each 0 is a decimal that is always shown and each # is one shown only
        // when it is not zero. So ".0#" gives minDecimals 1 and maxDecimals 2.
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

constexpr int MaxFastDecimals = 9;
constexpr qint64 Pow10[MaxFastDecimals + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The digits of a value that is not negative: "." between thousands when
// asked, "," before the decimals; halves away from zero. Built by hand, since
// a grid formats every shown (and every filtered) cell.
QString digitsOf(double absValue, const NumberSection &sec)
{
    const int dec = sec.maxDecimals;
    const double scaled = dec <= MaxFastDecimals ? absValue * double(Pow10[dec]) : 0.0;
    // The integer path needs `scaled` below 9e15, which stays under 2^53 and fits in qint64. NaN
    // also fails this test and takes the slower path.
    if (dec > MaxFastDecimals || !(scaled < 9.0e15)) {
        // Rare: very large values or many decimals.
        const double r = Format::roundHalfAway(absValue, dec);
        QString s = QString::number(r, 'f', dec);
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
    // floor(x + 0.5) rounds halves away from zero for a value that is not negative. For example,
    // 2.675 at 2 decimals gives n 268, whole 2 and frac 68.
    const qint64 n = qint64(std::floor(scaled + 0.5 + 1e-9));
    qint64 whole = n / Pow10[dec];
    qint64 frac = n % Pow10[dec];
    char buf[48];
    int len = 0;
    char rev[24];
    int digits = 0;
    // The whole part's digits are collected in reverse order; the do-while still gives "0" for
    // zero.
    do {
        rev[digits++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    for (int i = digits - 1; i >= 0; --i) {
        buf[len++] = rev[i];
        if (sec.grouping && i > 0 && i % 3 == 0)
            buf[len++] = '.';
    }
    int shown = dec;
    // Trailing zero decimals are dropped down to minDecimals. With "0.0#", 2.50 shows "2,5" and
    // 2.00 shows "2,0".
    while (shown > sec.minDecimals && frac % 10 == 0) {
        frac /= 10;
        --shown;
    }
    if (shown > 0) {
        buf[len++] = ',';
        for (int i = shown - 1; i >= 0; --i)
            buf[len + i] = char('0' + frac % 10), frac /= 10;
        len += shown;
    }
    return QString::fromLatin1(buf, len);
}

// Whether `value` shows as zero with this many decimals.
bool showsZero(double value, int decimals)
{
    const double a = std::fabs(value);
    if (decimals <= MaxFastDecimals)
        return std::floor(a * double(Pow10[decimals]) + 0.5 + 1e-9) == 0.0;
    return Format::roundHalfAway(a, decimals) == 0.0;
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
    // A grid formats the same pattern for every cell: parse it once.
    struct Parsed {
        QVector<NumberSection> sections;
    };
    // Each thread has its own cache, and the cache is emptied once it holds more than 256
    // patterns.
    static thread_local QHash<QString, Parsed> cache;
    auto it = cache.constFind(pattern);
    if (it == cache.constEnd()) {
        Parsed p;
        for (const QString &part : pattern.split(QLatin1Char(';')))
            p.sections << parseSection(part);
        if (cache.size() > 256)
            cache.clear();
        it = cache.insert(pattern, p);
    }
    const QVector<NumberSection> &parts = it->sections;
    const NumberSection &pos = parts[0];
    if (!pos.valid)
        return pos.prefix;
    const bool zero = showsZero(value, pos.maxDecimals);
    // The zero section is used for any value that shows as zero at the first section's decimals,
    // small negatives included. With "0;(0);-", the value -0.3 prints "-".
    if (zero && parts.size() > 2) {
        const NumberSection &z = parts[2];
        return z.valid ? z.prefix + digitsOf(0, z) + z.suffix : z.prefix;
    }
    // A negative that shows as zero prints through the positive section without a sign. With no
    // negative section, the minus goes after the prefix.
    if (value < 0 && !zero) {
        if (parts.size() > 1) {
            const NumberSection &neg = parts[1];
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
        // Any grouping becomes "#,##0". Shown decimals become 0s and optional ones become #s.
        // Quotes are removed from literal text before it is wrapped in quotes.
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
    // "dd.mm.yyyy hh:nn" becomes "dd.mm.yyyy hh:mm"; the spreadsheet reads "mm" after an hour as
    // minutes.
    p.replace(QLatin1String("nn"), QLatin1String("mm"));
    return p;
}

QVector<DatePart> dateParts(const QString &pattern)
{
    QVector<DatePart> parts;
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        int n = 1;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        DatePart::Kind kind = DatePart::Text;
        if (c == QLatin1Char('m')) {
            // An "m" run after an hour is minutes; otherwise it is a month. Text such as ":"
            // leaves the flag as it is, so "hh:mm" gives minutes, while "m", "d" and "y" clear it.
            kind = afterHour ? DatePart::Minute : DatePart::Month;
            afterHour = false;
        } else if (c == QLatin1Char('n')) {
            kind = DatePart::Minute;
        } else if (c == QLatin1Char('h')) {
            kind = DatePart::Hour;
            afterHour = true;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y')) {
            kind = c == QLatin1Char('d') ? DatePart::Day : DatePart::Year;
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            kind = DatePart::Second;
        } else if (c == QLatin1Char('z')) {
            kind = DatePart::Millisecond;
        } else if (c.isLetter()) {
            kind = DatePart::Letters;
        }
        parts.append({kind, n, pattern.mid(i, n)});
        i += n;
    }
    return parts;
}

QString qtDatePattern(const QString &pattern)
{
    // Qt's letter of each field, in the order of DatePart::Kind.
    static const char qtLetter[] = {'d', 'M', 'y', 'H', 'm', 's', 'z'};
    // Letters must equal the table's size, so qtLetter[p.kind] is in range for each field kind.
    static_assert(sizeof(qtLetter) == DatePart::Letters, "a letter for each field");
    QString out;
    for (const DatePart &p : dateParts(pattern)) {
        if (p.kind == DatePart::Text)
            out += p.text;
        else if (p.kind == DatePart::Letters)
            out += QLatin1Char('\'') + p.text + QLatin1Char('\''); // literal text
        else
            out += QString(p.count, QLatin1Char(qtLetter[p.kind]));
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
    // With no pattern, a date-time shows to the second in dd.mm.yyyy form.
    return dt.toString(qtDatePattern(pattern.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:nn:ss") : pattern));
}

QString plainText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace GridFormat
