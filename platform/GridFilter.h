#pragma once
// A data grid's filter kept as text, so a screen can store it under a name
// and bring it back (saved filters). The text is our own small JSON document:
//   {"gridFilter": 1, "conditions": [{"column": "name", "text": "jón"}]}
// one condition per filtered column, the filter-row text as the user typed
// it. It is only ever handed back to the grid's filter row, never to SQL.
// Text read back is checked before the grid is touched: anything that is not
// such a document (a filter stored by an older program in a binary form,
// broken or foreign JSON, a column the grid does not have) is refused with a
// reason and the grid keeps its filter.

#include <QString>
#include <QVector>

class DataGrid;

namespace GridFilter {

struct Condition {
    QString column;
    QString text;
    bool operator==(const Condition &o) const { return column == o.column && text == o.text; }
};

struct Criteria {
    QVector<Condition> conditions;
    bool isEmpty() const { return conditions.isEmpty(); }
};

/// Longest filter text accepted, in characters (a grid filter is short).
constexpr int MaxTextLength = 64 * 1024;

/// The grid's present filter as a document.
QString save(const DataGrid &grid);
/// Why a document is too long to be read back (Icelandic, for the user);
/// empty when it is not. Checked before a filter is stored, so that what
/// is stored can be used.
QString lengthRefusal(const QString &text);
QString toText(const Criteria &criteria);

struct ReadResult {
    bool ok = false;
    Criteria criteria;
    /// Why the text was refused (Icelandic, for the user).
    QString error;
};
/// Reads a document; `columns` are the grid's column names (compared
/// without case; empty: any column name is taken).
ReadResult read(const QString &text, const QStringList &columns = {});

/// Replaces the grid's whole filter by `criteria`, applied at once.
void apply(DataGrid &grid, const Criteria &criteria);
/// Removes every condition: all rows show.
void clear(DataGrid &grid);

} // namespace GridFilter
