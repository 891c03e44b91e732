/*
 * Implements the report elements, bands, page lookups and form helpers, and the value formatting
 * that ReportField uses. formatValue treats a format holding '0' or '#' as a number mask, turns
 * layout date masks into Qt date-time formats, and otherwise prints the value's own text. Numbers
 * print with ',' decimals and '.' thousands groups. Elements and bands print only when enabled and
 * not hidden by an explicit setVisible(false), because the form itself is never shown. ReportPage
 * lookups walk its print-order lists and return the nth match.
 */
#include "platform/Report.h"

#include "platform/Format.h"
#include "platform/RowStore.h"

#include <QDateTime>
#include <cmath>

namespace {

// A widget hidden by setVisible(false) itself, not merely never shown (the
// form is never shown, so every widget in it counts as hidden to Qt).
bool explicitlyHidden(const QWidget *w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

// A figure printed as a number; a truth value keeps its own text.
bool isNumberType(const QVariant &v)
{
    const RowStore::Type type = RowStore::typeOf(QMetaType::Type(v.typeId()));
    return v.typeId() != QMetaType::Bool && (type == RowStore::Type::Integer || type == RowStore::Type::Float);
}

QString groupThousands(QString digits)
{
    // Inserts '.' every three digits from the right and stops before the first digit, so "1234567"
    // becomes "1.234.567" and "123" is unchanged. The input holds digits only, because the caller
    // passes a magnitude.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

// Number in its own form: whole numbers without decimals, others with ","
// and no grouping.
QString plainNumber(double v)
{
    // Whole values below 1e15 go through qint64 so that they print without an exponent or
    // decimals: 42.0 gives "42". Other values keep up to 15 significant digits, so 2.5 gives
    // "2,5".
    if (std::isfinite(v) && std::fabs(v) < 1e15 && v == std::trunc(v))
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString stripQuotes(const QString &s)
{
    // Removes every double and single quote but keeps the text between them, so "\" kr\"" becomes
    // " kr".
    QString out;
    for (QChar c : s)
        if (c != QLatin1Char('"') && c != QLatin1Char('\''))
            out += c;
    return out;
}

bool isNumberChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

QString formatNumberSection(double v, const QString &section, bool withSign)
{
    // Splits the section into a literal prefix, the run of '#0,.' characters and a literal suffix.
    // For example, '#,##0" kr"' gives an empty prefix, the number "#,##0" and the suffix " kr".
    int start = 0;
    while (start < section.size() && !isNumberChar(section[start]))
        ++start;
    int end = start;
    while (end < section.size() && isNumberChar(section[end]))
        ++end;
    const QString prefix = stripQuotes(section.left(start));
    const QString number = section.mid(start, end - start);
    const QString suffix = stripQuotes(section.mid(end));

    // With '#,##0.0#': grouping is on, minInt is 1 (one '0' before the point), decimals is 2 and
    // minDecimals is 1.
    const int dot = number.indexOf(QLatin1Char('.'));
    const QString intPattern = dot < 0 ? number : number.left(dot);
    const QString fracPattern = dot < 0 ? QString() : number.mid(dot + 1);
    const bool grouping = intPattern.contains(QLatin1Char(','));
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const int decimals = int(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    const int minDecimals = int(fracPattern.count(QLatin1Char('0')));

    // The digits come from the rounded value itself: an integer conversion
    // would wrap from 2^63 on.
    const double r = Format::roundHalfAway(v, decimals);
    // A rounded value that is infinite or NaN prints as an empty string.
    if (!std::isfinite(r))
        return QString();
    // Formats only the magnitude; the sign is added at the end. For -1234.5 under '#,##0.0#',
    // fixed is "1234.50".
    const QString fixed = QString::number(std::fabs(r), 'f', decimals);
    const int point = int(fixed.indexOf(QLatin1Char('.')));
    const QString whole = point < 0 ? fixed : fixed.left(point);
    QString fracStr = point < 0 ? QString() : fixed.mid(point + 1);
    // Records whether any printed digit is not zero; the minus sign is prepended only then, so
    // output that shows only zeros never gets a '-'.
    bool nonZero = false;
    for (const QChar c : fixed)
        nonZero = nonZero || (c.isDigit() && c != QLatin1Char('0'));

    // When the pattern has no '0' before the point, a lone zero integer part is dropped: 0.5 under
    // '#.00' prints ",50", while under '0.00' it prints "0,50".
    QString intStr = (whole == QLatin1String("0") && minInt == 0) ? QString() : whole;
    while (intStr.size() < minInt)
        intStr.prepend(QLatin1Char('0'));
    if (grouping)
        intStr = groupThousands(intStr);
    // Trims trailing zeros down to the number of '0' characters after the point: for 1234.5 under
    // '#,##0.0#', "50" becomes "5", which gives "1.234,5".
    while (fracStr.size() > minDecimals && fracStr.endsWith(QLatin1Char('0')))
        fracStr.chop(1);

    QString out = prefix + intStr;
    if (!fracStr.isEmpty())
        out += QLatin1Char(',') + fracStr;
    out += suffix;
    if (withSign && r < 0 && nonZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString formatNumber(double v, const QString &pattern)
{
    // These two common masks are handed to Format::amount and Format::amount2 instead of being
    // parsed here.
    if (pattern == QLatin1String("#,##0"))
        return Format::amount(v);
    if (pattern == QLatin1String("#,##0.00"))
        return Format::amount2(v);
    const QStringList sections = pattern.split(QLatin1Char(';'));
    if (sections.size() >= 3) {
        // The zero section applies to what rounds to zero under the first.
        const QString first = formatNumberSection(v, sections[0], true);
        // For example, 0.004 under '0.00;(0.00);nil' formats as "0,00" under the first section, so
        // no digit other than 0 is found and "nil" is returned.
        bool anyDigit = false;
        for (QChar c : first)
            if (c.isDigit() && c != QLatin1Char('0'))
                anyDigit = true;
        if (!anyDigit)
            return stripQuotes(sections[2]);
    }
    // The negative section gets the magnitude and no sign, so its literals must show that the
    // value is negative: -5 under '0;(0)' prints "(5)".
    if (v < 0 && sections.size() >= 2)
        return formatNumberSection(-v, sections[1], false);
    return formatNumberSection(v, sections[0], true);
}

// "dd.mm.yyyy hh:nn:ss" (the layouts' date masks) into Qt's date-time format.
QString qtDateFormat(const QString &pattern)
{
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        // Quoted text becomes a single Qt literal with inner apostrophes doubled; an unclosed
        // quote takes in the rest of the pattern.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int close = pattern.indexOf(c, i + 1);
            const QString lit = pattern.mid(i + 1, close < 0 ? -1 : close - i - 1);
            out += QLatin1Char('\'') + QString(lit).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
            i = close < 0 ? int(pattern.size()) : close + 1;
            continue;
        }
        const QChar lc = c.toLower();
        // Letters are compared without regard to case and consumed as a whole run, so "DD" and
        // "dd" both map to "dd".
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lc)
            ++run;
        if (lc == QLatin1Char('d')) {
            out += QString(run, QLatin1Char('d'));
            afterHour = false;
        } else if (lc == QLatin1Char('y')) {
            // Three or more 'y' give the four-digit year; one or two give the two-digit year.
            out += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
            afterHour = false;
        } else if (lc == QLatin1Char('m')) {
            // 'm' means minutes only after an 'h' run, and a 'd' or 'y' run resets that. So
            // "dd.mm.yyyy hh:mm" maps to "dd.MM.yyyy HH:mm"; 'n' always means minutes.
            out += QString(run, afterHour ? QLatin1Char('m') : QLatin1Char('M'));
        } else if (lc == QLatin1Char('n')) {
            out += QString(run, QLatin1Char('m'));
        } else if (lc == QLatin1Char('h')) {
            out += QString(run, QLatin1Char('H'));
            afterHour = true;
        } else if (lc == QLatin1Char('s')) {
            out += QString(run, QLatin1Char('s'));
        } else if (lc == QLatin1Char('z')) {
            out += QString(run, QLatin1Char('z'));
        } else if (c.isLetter()) {
            // Any other letter is quoted so that Qt prints it as it stands; non-letters are copied
            // unchanged.
            out += QLatin1Char('\'') + QString(run, c) + QLatin1Char('\'');
        } else {
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

QDateTime toDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        // A string is tried as an ISO date-time, then as an ISO date at midnight, then as
        // "yyyy-MM-dd HH:mm:ss"; other types give an invalid QDateTime.
        const QString s = value.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDate::fromString(s, Qt::ISODate).startOfDay();
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt;
    }
    default:
        return QDateTime();
    }
}

bool isDatePattern(const QString &pattern)
{
    for (QChar c : pattern) {
        // Any d, y, h, n or m in either case makes the format a date pattern, including such a
        // letter in literal text.
        const QChar lc = c.toLower();
        if (lc == QLatin1Char('d') || lc == QLatin1Char('y') || lc == QLatin1Char('h') || lc == QLatin1Char('n')
            || lc == QLatin1Char('m'))
            return true;
    }
    return false;
}

} // namespace

// --- elements -------------------------------------------------------------

ReportElement::ReportElement(QWidget *parent)
    : QWidget(parent)
{
}

// Only the element's own explicit hide is checked here; isEnabled() is already false when the band
// or form is disabled, because Qt carries the disabled state down to children.
bool ReportElement::isPrinted() const { return isEnabled() && !explicitlyHidden(this); }

ReportLabel::ReportLabel(QWidget *parent)
    : ReportElement(parent)
{
}

ReportField::ReportField(QWidget *parent)
    : ReportLabel(parent)
{
}

QString ReportField::formatValue(const QVariant &value, const QString &format)
{
    // Invalid and null values print empty before the format is looked at.
    if (!value.isValid() || value.isNull())
        return QString();
    const bool numericPattern = format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
    if (numericPattern) {
        bool ok = false;
        // Any '0' or '#' makes the format numeric; a value that does not convert to a double then
        // prints its own text, so "abc" under '0.00' prints "abc".
        const double v = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        return formatNumber(v, format);
    }
    const int type = value.typeId();
    if (type == QMetaType::QTime) {
        const QTime t = value.toTime();
        // Without a format a valid time prints as HH:mm:ss; an invalid time prints empty.
        return t.isValid() ? t.toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : qtDateFormat(format)) : QString();
    }
    // A string is treated as a date only when the format is a date pattern; QDate and QDateTime
    // values always are.
    if (type == QMetaType::QDate || type == QMetaType::QDateTime || (!format.isEmpty() && isDatePattern(format))) {
        const QDateTime dt = toDateTime(value);
        // Dates before 1900 print empty. A string that fails to parse prints as it stands, while
        // an invalid date value prints empty.
        if (!dt.isValid() || dt.date().year() < 1900)
            return type == QMetaType::QString && !dt.isValid() ? value.toString() : QString();
        if (!format.isEmpty())
            return dt.toString(qtDateFormat(format));
        // Without a format, a date, or a date-time at midnight, goes through Format::date; any
        // other date-time prints with seconds.
        if (type == QMetaType::QDate || dt.time() == QTime(0, 0))
            return Format::date(dt.date());
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    // Other numbers, booleans excluded, go through plainNumber; everything else prints its own
    // text.
    if (isNumberType(value))
        return plainNumber(value.toDouble());
    return value.toString();
}

ReportMemo::ReportMemo(QWidget *parent)
    : ReportLabel(parent)
{
    // These are only starting values; a later setWordWrap or setStretch overrides them.
    setWordWrap(true);
    setStretch(true);
}

QStringList ReportMemo::lines() const
{
    // An empty text gives no lines rather than one empty line; a text ending in '\n' gives a
    // trailing empty line.
    return text().isEmpty() ? QStringList() : text().split(QLatin1Char('\n'));
}

void ReportMemo::setLines(const QStringList &lines) { setText(lines.join(QLatin1Char('\n'))); }

void ReportMemo::addLine(const QString &line)
{
    // Each call splits the whole text into lines and joins it again.
    QStringList l = lines();
    l << line;
    setLines(l);
}

ReportSysData::ReportSysData(QWidget *parent)
    : ReportLabel(parent)
{
}

ReportShape::ReportShape(QWidget *parent)
    : ReportElement(parent)
{
}

ReportImage::ReportImage(QWidget *parent)
    : ReportElement(parent)
{
}

// --- bands ----------------------------------------------------------------

ReportBand::ReportBand(QWidget *parent)
    : QWidget(parent)
{
}

bool ReportBand::isPrinted() const { return isEnabled() && !explicitlyHidden(this); }

QList<ReportElement *> ReportBand::elements() const
{
    // Only direct children count, so widgets nested deeper inside an element are not collected.
    return findChildren<ReportElement *>(QString(), Qt::FindDirectChildrenOnly);
}

// --- page model -----------------------------------------------------------

const ReportItem *ReportPage::item(const QString &name, int nth) const
{
    // nth is decremented on each name match, so nth 0 returns the first match and nth 2 the third.
    for (const ReportItem &it : items)
        if (it.name == name && nth-- == 0)
            return &it;
    return nullptr;
}

const ReportBandPlacement *ReportPage::band(const QString &name, int nth) const
{
    for (const ReportBandPlacement &b : bands)
        if (b.name == name && nth-- == 0)
            return &b;
    return nullptr;
}

int ReportPage::bandCount(const QString &name) const
{
    int n = 0;
    for (const ReportBandPlacement &b : bands)
        if (b.name == name)
            ++n;
    return n;
}

QStringList ReportPage::texts() const
{
    QStringList out;
    for (const ReportItem &it : items)
        if (it.kind == ReportItem::Text)
            out << it.text();
    return out;
}

// A4 paper; width and height swap in landscape.
QSizeF ReportDocument::paperSizeMm() const { return m_landscape ? QSizeF(297, 210) : QSizeF(210, 297); }

// --- form -----------------------------------------------------------------

ReportForm::ReportForm(QWidget *parent)
    : QWidget(parent)
{
}

ReportForm::~ReportForm() = default;

QList<ReportBand *> ReportForm::bands() const
{
    return findChildren<ReportBand *>(QString(), Qt::FindDirectChildrenOnly);
}

double ReportForm::contentWidthMm() const
{
    // For portrait with the default 12.7 mm margins this is 210 - 25.4 = 184.6 mm.
    const double paper = m_landscape ? 297.0 : 210.0;
    return paper - m_margins.left() - m_margins.right();
}

void ReportForm::missingElement(const QString &name) const
{
    // Called by element() when findChild finds nothing of the requested class; the message names
    // the form's objectName and the missing name.
    throw std::runtime_error(
        QStringLiteral("The report %1 has no element %2").arg(objectName(), name).toStdString());
}
