#pragma once
// The filter row's condition on a date column, decided on the stored date's
// fields (year, month, day, hour, minute, second) instead of on its shown
// text. What the user types keeps the meaning it has on any column: a part
// of the shown text ("12.2025", "3.12.2025 14:") or of the stored form
// ("2025-12-03"), without regard to case; with "%" or "_" a "like" pattern
// of either whole text. The typed text is laid once over the layouts of the
// two forms (say "dd.mm.yyyy hh:nn" and "yyyy-mm-dd hh:mm:ss"); every place
// where it fits becomes a few conditions on the fields ("the month is 12 and
// the year 2025"), and a row matches when one of them holds.
//
// Only formats of fixed-width numbers are laid out (dd, mm, yy, yyyy, hh,
// nn, ss and separators); other formats, and cells that are no date the
// grid would show (before 1900, impossible days, a local time that does not
// exist), are left to the shown text.

#include "platform/RowStore.h"

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DateFilter {
public:
    /// The fields of a date in the order of their digits in "yyyymmddhhnnss".
    enum Field : quint8 { Year, Month, Day, Hour, Minute, Second, FieldCount };

    /// `typed` on a column of `type` (Date or DateTime) shown in
    /// `displayFormat` (GridFormat's notation; empty: the natural form).
    /// `pattern`: the text is a "like" pattern ("%" any text, "_" one
    /// character) of the whole text rather than a part of it. Nothing when the
    /// format is not one of fixed-width numbers, or the text fits in too many
    /// ways to be worth it: the shown text decides then.
    static std::optional<DateFilter> compile(const QString &typed, bool pattern, RowStore::Type type,
                                             const QString &displayFormat);

    enum class Result { No, Yes, Unknown };
    /// Whether a stored cell (not NULL) matches; Unknown when the cell is not
    /// a date in the stored form this filter reads, or the grid would not show
    /// it as its digits (the caller then tests the shown text).
    Result test(QByteArrayView stored) const;

    /// The ways the text can fall on a date (for tests): each a list of
    /// conditions that hold together.
    struct Condition {
        Field field;
        int divisor; // the condition is (value / divisor) % modulus == expected
        int modulus;
        int expected;
    };
    const std::vector<std::vector<Condition>> &alternatives() const { return m_alternatives; }

private:
    DateFilter() = default;
    bool m_withTime = false; // stored as "yyyy-mm-dd hh:mm:ss" rather than "yyyy-mm-dd"
    // Local times that do not exist, as [first, end) of yyyymmddhhnnss numbers.
    std::shared_ptr<const std::vector<std::pair<qint64, qint64>>> m_gaps;
    std::vector<std::vector<Condition>> m_alternatives;
};
