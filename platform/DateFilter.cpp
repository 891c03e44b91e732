#include "platform/DateFilter.h"

#include "platform/GridFormat.h"

#include <QDate>
#include <QDateTime>
#include <QMutex>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <memory>
#include <set>

namespace {

// The digits of a date in the order "yyyymmddhhnnss": where each field's
// digits start and how many it has.
constexpr int DigitCount = 14;
constexpr int FieldStart[DateFilter::FieldCount] = {0, 4, 6, 8, 10, 12};
constexpr int FieldWidth[DateFilter::FieldCount] = {4, 2, 2, 2, 2, 2};

// One character of a form: a fixed character, or a digit of the date.
struct Slot {
    QChar literal;
    int digit = -1; // index into "yyyymmddhhnnss"; -1 for a fixed character
};
using Layout = std::vector<Slot>;

void addDigits(Layout &layout, DateFilter::Field field, int from = 0)
{
    for (int i = from; i < FieldWidth[field]; ++i)
        layout.push_back({QChar(), FieldStart[field] + i});
}

void addLiteral(Layout &layout, QChar c) { layout.push_back({c, -1}); }

// The stored form, as the server sends a DATE or a DATETIME.
Layout storedLayout(bool withTime)
{
    Layout l;
    addDigits(l, DateFilter::Year);
    addLiteral(l, QLatin1Char('-'));
    addDigits(l, DateFilter::Month);
    addLiteral(l, QLatin1Char('-'));
    addDigits(l, DateFilter::Day);
    if (withTime) {
        addLiteral(l, QLatin1Char(' '));
        addDigits(l, DateFilter::Hour);
        addLiteral(l, QLatin1Char(':'));
        addDigits(l, DateFilter::Minute);
        addLiteral(l, QLatin1Char(':'));
        addDigits(l, DateFilter::Second);
    }
    return l;
}

// The shown form, the pattern read as GridFormat reads it. Nothing for what
// is not a fixed-width number: names, one-digit days, milliseconds, quoted
// or other letters, and times on a column of dates.
std::optional<Layout> shownLayout(const QString &format, bool withTime)
{
    const QString pattern = !format.isEmpty() ? format
        : withTime                            ? QStringLiteral("dd.mm.yyyy hh:nn:ss")
                                              : QStringLiteral("dd.mm.yyyy");
    Layout l;
    for (const GridFormat::DatePart &part : GridFormat::dateParts(pattern)) {
        using P = GridFormat::DatePart;
        const bool time = part.kind == P::Hour || part.kind == P::Minute || part.kind == P::Second;
        if (time && !withTime)
            return std::nullopt;
        switch (part.kind) {
        case P::Text:
            if (part.text.contains(QLatin1Char('\''))) // Qt's quoting
                return std::nullopt;
            for (const QChar c : part.text)
                addLiteral(l, c);
            continue;
        case P::Year:
            if (part.count != 4 && part.count != 2)
                return std::nullopt;
            addDigits(l, DateFilter::Year, 4 - part.count);
            continue;
        case P::Day:
        case P::Month:
        case P::Hour:
        case P::Minute:
        case P::Second:
            if (part.count != 2)
                return std::nullopt;
            addDigits(l, part.kind == P::Day     ? DateFilter::Day
                             : part.kind == P::Month ? DateFilter::Month
                             : part.kind == P::Hour  ? DateFilter::Hour
                             : part.kind == P::Minute ? DateFilter::Minute
                                                      : DateFilter::Second);
            continue;
        case P::Millisecond:
        case P::Letters:
            return std::nullopt;
        }
    }
    return l;
}

struct Token {
    enum Kind { Char, One, Any } kind;
    QChar c;
};

// What the typed text asks: a part of the text is "like" %text%.
std::vector<Token> tokensOf(const QString &typed, bool pattern)
{
    std::vector<Token> tokens;
    auto add = [&tokens](Token::Kind kind, QChar c = QChar()) {
        if (kind == Token::Any && !tokens.empty() && tokens.back().kind == Token::Any)
            return; // "%%" is "%"
        tokens.push_back({kind, c});
    };
    if (!pattern)
        add(Token::Any);
    for (const QChar c : typed) {
        if (pattern && c == QLatin1Char('%'))
            add(Token::Any);
        else if (pattern && c == QLatin1Char('_'))
            add(Token::One);
        else
            add(Token::Char, c);
    }
    if (!pattern)
        add(Token::Any);
    return tokens;
}

// The digits a way of fitting requires (-1: any digit).
using Digits = std::array<qint8, DigitCount>;

// Lays the tokens over the layout in every way they fit, gathering what each
// way requires of the digits. False when it takes too many steps.
class Fitter {
public:
    Fitter(const std::vector<Token> &tokens, const Layout &layout, std::set<Digits> &found)
        : m_tokens(tokens)
        , m_layout(layout)
        , m_found(found)
    {
        m_digits.fill(-1);
    }
    bool run() { return fit(0, 0); }

private:
    static constexpr int StepLimit = 200000;
    static constexpr size_t WayLimit = 2000;

    bool fit(size_t t, size_t at)
    {
        if (++m_steps > StepLimit || m_found.size() > WayLimit)
            return false;
        if (t == m_tokens.size()) {
            if (at == m_layout.size())
                m_found.insert(m_digits);
            return true;
        }
        const Token &token = m_tokens[t];
        if (token.kind == Token::Any) {
            for (size_t next = at; next <= m_layout.size(); ++next)
                if (!fit(t + 1, next))
                    return false;
            return true;
        }
        if (at == m_layout.size())
            return true;
        if (token.kind == Token::One)
            return fit(t + 1, at + 1);
        const Slot &slot = m_layout[at];
        if (slot.digit < 0)
            return token.c.toCaseFolded() != slot.literal.toCaseFolded() || fit(t + 1, at + 1);
        if (token.c < QLatin1Char('0') || token.c > QLatin1Char('9'))
            return true;
        const qint8 wanted = qint8(token.c.unicode() - '0');
        qint8 &digit = m_digits[size_t(slot.digit)];
        if (digit >= 0)
            return digit != wanted || fit(t + 1, at + 1); // a field shown twice
        digit = wanted;
        const bool ok = fit(t + 1, at + 1);
        digit = -1;
        return ok;
    }

    const std::vector<Token> &m_tokens;
    const Layout &m_layout;
    std::set<Digits> &m_found;
    Digits m_digits;
    int m_steps = 0;
};

// A way that asks no more than another makes the other one needless.
bool asksNoMoreThan(const Digits &a, const Digits &b)
{
    for (int i = 0; i < DigitCount; ++i)
        if (a[size_t(i)] >= 0 && a[size_t(i)] != b[size_t(i)])
            return false;
    return true;
}

// The required digits of a way as conditions on whole fields: each run of
// neighbouring digits of a field is one division and remainder.
std::vector<DateFilter::Condition> conditionsOf(const Digits &digits)
{
    std::vector<DateFilter::Condition> out;
    for (int f = 0; f < DateFilter::FieldCount; ++f) {
        const int width = FieldWidth[f];
        for (int i = 0; i < width;) {
            if (digits[size_t(FieldStart[f] + i)] < 0) {
                ++i;
                continue;
            }
            int end = i, expected = 0;
            while (end < width && digits[size_t(FieldStart[f] + end)] >= 0)
                expected = expected * 10 + digits[size_t(FieldStart[f] + end++)];
            int divisor = 1, modulus = 1;
            for (int k = end; k < width; ++k)
                divisor *= 10;
            for (int k = i; k < end; ++k)
                modulus *= 10;
            out.push_back({DateFilter::Field(f), divisor, modulus, expected});
            i = end;
        }
    }
    return out;
}

// Local times that do not exist (the hour skipped when clocks go forward):
// the grid shows no date for them, so their rows are left to the shown text.
// Each gap is [first, end) in the packed form of packedTime().
using Gaps = std::vector<std::pair<qint64, qint64>>;

qint64 packedTime(int y, int mo, int d, int h, int mi, int s)
{
    return ((((qint64(y) * 100 + mo) * 100 + d) * 100 + h) * 100 + mi) * 100 + s;
}

qint64 packedTime(const QDateTime &wall)
{
    const QDate d = wall.date();
    const QTime t = wall.time();
    return packedTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

std::shared_ptr<const Gaps> localGaps()
{
    static QMutex mutex;
    static QByteArray zone;
    static std::shared_ptr<const Gaps> gaps;
    QMutexLocker lock(&mutex);
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (gaps && id == zone)
        return gaps;
    auto found = std::make_shared<Gaps>();
    const QTimeZone tz = QTimeZone::systemTimeZone();
    if (tz.isValid() && tz.hasTransitions()) {
        const QDateTime first(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime last(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC);
        for (const QTimeZone::OffsetData &t : tz.transitions(first, last)) {
            const int before = tz.offsetFromUtc(t.atUtc.addSecs(-1));
            if (t.offsetFromUtc > before)
                found->push_back({packedTime(t.atUtc.addSecs(before)), packedTime(t.atUtc.addSecs(t.offsetFromUtc))});
        }
        std::sort(found->begin(), found->end());
    }
    zone = id;
    gaps = found;
    return gaps;
}

bool inGap(const Gaps &gaps, qint64 wall)
{
    auto after = std::upper_bound(gaps.begin(), gaps.end(), wall, [](qint64 v, const auto &g) { return v < g.first; });
    return after != gaps.begin() && wall < std::prev(after)->second;
}

} // namespace

std::optional<DateFilter> DateFilter::compile(const QString &typed, bool pattern, RowStore::Type type,
                                              const QString &displayFormat)
{
    if (type != RowStore::Type::Date && type != RowStore::Type::DateTime)
        return std::nullopt;
    const bool withTime = type == RowStore::Type::DateTime;
    const std::optional<Layout> shown = shownLayout(displayFormat, withTime);
    if (!shown)
        return std::nullopt;
    const std::vector<Token> tokens = tokensOf(typed, pattern);
    std::set<Digits> ways;
    for (const Layout &layout : {*shown, storedLayout(withTime)})
        if (!Fitter(tokens, layout, ways).run())
            return std::nullopt;

    DateFilter filter;
    filter.m_withTime = withTime;
    const std::vector<Digits> all(ways.begin(), ways.end());
    for (size_t i = 0; i < all.size(); ++i) {
        bool needless = false;
        for (size_t j = 0; j < all.size() && !needless; ++j)
            needless = j != i && asksNoMoreThan(all[j], all[i]); // the ways differ
        if (!needless)
            filter.m_alternatives.push_back(conditionsOf(all[i]));
    }
    if (withTime)
        filter.m_gaps = localGaps();
    return filter;
}

DateFilter::Result DateFilter::test(QByteArrayView t) const
{
    if (t.size() != (m_withTime ? 19 : 10) || t[4] != '-' || t[7] != '-'
        || (m_withTime && (t[10] != ' ' || t[13] != ':' || t[16] != ':')))
        return Result::Unknown;
    int value[FieldCount] = {};
    constexpr int at[FieldCount] = {0, 5, 8, 11, 14, 17};
    for (int f = 0; f < (m_withTime ? int(FieldCount) : int(Hour)); ++f) {
        int v = 0;
        for (int i = at[f]; i < at[f] + FieldWidth[f]; ++i) {
            const char c = t[i];
            if (c < '0' || c > '9')
                return Result::Unknown;
            v = v * 10 + (c - '0');
        }
        value[f] = v;
    }
    // What the grid shows no date for.
    if (value[Year] < 1900 || !QDate::isValid(value[Year], value[Month], value[Day]))
        return Result::Unknown;
    if (m_withTime) {
        if (value[Hour] > 23 || value[Minute] > 59 || value[Second] > 59)
            return Result::Unknown;
        if (!m_gaps->empty()
            && inGap(*m_gaps, packedTime(value[Year], value[Month], value[Day], value[Hour], value[Minute], value[Second])))
            return Result::Unknown;
    }
    for (const std::vector<Condition> &way : m_alternatives) {
        bool holds = true;
        for (const Condition &c : way) {
            if ((value[c.field] / c.divisor) % c.modulus != c.expected) {
                holds = false;
                break;
            }
        }
        if (holds)
            return Result::Yes;
    }
    return Result::No;
}
