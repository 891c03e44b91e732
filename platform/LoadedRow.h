#pragma once
// One row of a table as a card read it. Two people may have the same row
// open: a card remembers the values it loaded and its save writes only the
// columns whose values it changed, and only while each of them still holds
// the value the card read. So a save never overwrites a change made meanwhile
// with an out-of-date copy, and two changes of different columns both stand.
//
// The save locks the row first (SELECT ... FOR UPDATE inside a transaction)
// and compares there, instead of reading MariaDB's "rows affected", which
// counts only rows whose bytes changed. It tells apart:
//  - a column someone else changed meanwhile (Conflict, nothing written);
//  - a column someone else changed to the very value this card wants (no
//    conflict: it needs no writing);
//  - a row that is not there any more (Gone, nothing written).
// Texts are compared byte for byte (BINARY), so a change of letter case or of
// trailing blanks made by someone else counts as a change; NULL safely (<=>).
//
// The table, key and column names are the program's own, never user text.
// The key must name one row (a primary or unique key).

#include "platform/Db.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <utility>

/// Column values in the order they are written.
using ColumnValues = QVector<std::pair<QString, QVariant>>;

/// A save refused because its row changed or went away after it was read;
/// the message names the row for the user. Nothing was written.
class StaleRowError : public DbError {
public:
    enum class Reason { Changed, Gone };
    StaleRowError(Reason reason, const QString &message, const QStringList &columns = {})
        : DbError(message)
        , m_reason(reason)
        , m_columns(columns)
    {
    }
    Reason reason() const { return m_reason; }
    /// The columns changed meanwhile (Changed).
    QStringList columns() const { return m_columns; }

private:
    Reason m_reason;
    QStringList m_columns;
};

class LoadedRow {
public:
    enum class Outcome {
        Saved,          // the changed columns were written
        NothingChanged, // the row is there; no column needed writing
        Conflict,       // a changed column holds another value now; nothing written
        Gone,           // no row has the key now; nothing written
    };
    struct Result {
        Outcome outcome = Outcome::NothingChanged;
        QStringList written;     // Saved: the columns written
        QStringList conflicting; // Conflict: the columns changed meanwhile
        bool ok() const { return outcome == Outcome::Saved || outcome == Outcome::NothingChanged; }
    };

    LoadedRow() = default;
    LoadedRow(const QString &table, const ColumnValues &key);

    QString table() const { return m_table; }
    ColumnValues key() const { return m_key; }
    /// A new key (after the row was renumbered).
    void setKey(const ColumnValues &key) { m_key = key; }

    /// Remembers what the card read, in the form it is bound in: a NULL text
    /// as empty text, an invalid date as NULL, any other NULL as NULL.
    void remember(const QString &column, const QVariant &value);
    void remember(const ColumnValues &values);
    /// Forgets every remembered value (the key stays).
    void forget() { m_loaded.clear(); }
    bool remembers(const QString &column) const { return m_loaded.contains(column.toLower()); }
    /// The value read, as remembered; an invalid QVariant for NULL or a
    /// column not remembered.
    QVariant loaded(const QString &column) const { return m_loaded.value(column.toLower()); }

    /// The columns of `values` whose value differs from the one read.
    /// Throws DbError for a column that was not remembered.
    QStringList changedColumns(const ColumnValues &values) const;

    /// Inside the caller's transaction: locks the row, then writes the
    /// columns of `values` that changed since they were read, refusing
    /// (Conflict, nothing written) when one of them holds another value now.
    /// The row stays locked until the transaction ends. The remembered values
    /// stay as they were: call adopt() once the transaction is committed.
    /// A card's save runs it in a DbTransaction of LockWait::Brief, so a row
    /// another session holds is not waited for long.
    Result write(DbConnection &db, const ColumnValues &values);
    /// As write(), in a transaction of its own (LockWait::Brief); on success
    /// the written values become the remembered ones.
    Result save(DbConnection &db, const ColumnValues &values);
    /// Inside the caller's transaction: deletes the row, refusing (Conflict)
    /// when a remembered column holds another value now, or (Gone) when it
    /// is not there.
    Result remove(DbConnection &db);
    /// The values written by a committed save are now the ones read.
    void adopt(const ColumnValues &values) { remember(values); }

    /// Whether two values are the same for a card: NULL and empty text are
    /// (a box cannot tell them apart), numbers by value, dates and times as
    /// instants, texts exactly.
    static bool sameValue(const QVariant &a, const QVariant &b);
    /// Whether values of the Qt type `typeId` are numbers (compared by value).
    static bool isNumberType(int typeId);

private:
    QString keyCondition() const;
    void bindKey(SqlQuery &q) const;
    static QString checked(const QString &identifier);

    QString m_table;
    ColumnValues m_key;
    QHash<QString, QVariant> m_loaded; // by lower-case column name, as bound
};
