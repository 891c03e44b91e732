/*
 * Keeps the values a card read for one row, and saves or deletes that row only while the database
 * still agrees with them. remember stores values in their bound form, and changedColumns compares
 * new values against them with sameValue. write locks the row with one SELECT ... FOR UPDATE that
 * returns two flags per changed column: still as read, and already as wanted. It then updates only
 * the columns still as read. save wraps write in its own transaction and adopts the values after
 * the commit, and remove checks every remembered column the same way before deleting.
 */
#include "platform/LoadedRow.h"

#include "platform/RowStore.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

bool isText(const QVariant &v) { return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray; }

bool isTemporal(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QTime;
}

QDateTime instant(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(2000, 1, 1), v.toTime());
    return v.toDateTime();
}

// NULL, empty text, an invalid date: what an empty box shows.
bool isEmptyValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (isText(v))
        return v.toString().isEmpty();
    if (isTemporal(v))
        return !instant(v).isValid();
    // A number, even 0, is never empty: 0 and NULL differ.
    return false;
}

// The value as it is bound: an empty date is NULL; NULL text is empty text
// (texts are compared with NULL and '' alike).
QVariant boundValue(const QVariant &v)
{
    if (isTemporal(v) && !instant(v).isValid())
        return QVariant();
    // A null QString becomes "", matching the COALESCE(..., '') in sameAs.
    if (isText(v) && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    // Any other typed NULL becomes a plain invalid QVariant, so it binds as SQL NULL.
    if (v.isValid() && v.isNull() && !isText(v))
        return QVariant();
    return v;
}

// `column` holds the value bound to `param`: texts byte for byte with NULL
// and '' alike, everything else NULL-safely.
QString sameAs(const QString &column, const QString &param, bool text)
{
    // Example: a column holding 'abc' against 'ABC' gives 0 under BINARY. NULL against '' gives 1.
    // For non-texts, NULL <=> NULL gives 1, where = would give NULL.
    return text ? QStringLiteral("(BINARY COALESCE(%1, '') = BINARY COALESCE(%2, ''))").arg(column, param)
                : QStringLiteral("(%1 <=> %2)").arg(column, param);
}

} // namespace

bool LoadedRow::isNumberType(int typeId)
{
    const RowStore::Type type = RowStore::typeOf(QMetaType::Type(typeId));
    return type == RowStore::Type::Integer || type == RowStore::Type::Float;
}

LoadedRow::LoadedRow(const QString &table, const ColumnValues &key)
    : m_table(checked(table))
    , m_key(key)
{
    for (const auto &k : m_key)
        checked(k.first);
}

QString LoadedRow::checked(const QString &identifier)
{
    // Names are pasted into the SQL text, not bound, so only plain identifiers pass: "items" and
    // "_x1" do, "1x" or "a b" throws.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(identifier).hasMatch())
        throw DbError(QStringLiteral("Not a column or table name: %1").arg(identifier));
    return identifier;
}

void LoadedRow::remember(const QString &column, const QVariant &value)
{
    // Stored by lower-case name, so "Price" and "price" are one entry; a later call overwrites.
    m_loaded.insert(checked(column).toLower(), boundValue(value));
}

void LoadedRow::remember(const ColumnValues &values)
{
    for (const auto &v : values)
        remember(v.first, v.second);
}

bool LoadedRow::sameValue(const QVariant &a, const QVariant &b)
{
    const bool emptyA = isEmptyValue(a), emptyB = isEmptyValue(b);
    // Both empty: same. Only one empty: different.
    if (emptyA || emptyB)
        return emptyA && emptyB;
    if (isTemporal(a) || isTemporal(b))
        return instant(a) == instant(b);
    // An int 3 and a double 3.0 are the same. A number and the text "3" fall through to toString
    // and are also the same.
    if (isNumberType(a.typeId()) && isNumberType(b.typeId()))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

QStringList LoadedRow::changedColumns(const ColumnValues &values) const
{
    QStringList changed;
    for (const auto &v : values) {
        const QString c = v.first.toLower();
        // Without a read value there is nothing to compare with, so this throws rather than
        // treating the column as changed.
        if (!m_loaded.contains(c))
            throw DbError(QStringLiteral("The value of %1.%2 was not read").arg(m_table, v.first));
        if (!sameValue(m_loaded.value(c), v.second))
            changed << v.first;
    }
    return changed;
}

QString LoadedRow::keyCondition() const
{
    QStringList parts;
    for (int i = 0; i < m_key.size(); ++i)
        parts << QStringLiteral("%1 = :k_%2").arg(m_key[i].first).arg(i);
    return parts.join(QStringLiteral(" and "));
}

void LoadedRow::bindKey(SqlQuery &q) const
{
    for (int i = 0; i < m_key.size(); ++i)
        q.bind(QStringLiteral("k_%1").arg(i), m_key[i].second);
}

LoadedRow::Result LoadedRow::write(DbConnection &db, const ColumnValues &values)
{
    Result result;
    const QStringList changed = changedColumns(values);
    QVector<std::pair<QString, QVariant>> wanted; // the changed columns with their new values
    for (const auto &v : values)
        if (changed.contains(v.first))
            wanted.append(v);

    // Lock the row, and see for each changed column whether it still holds
    // what was read, or already what is wanted.
    QStringList tests;
    for (int i = 0; i < wanted.size(); ++i) {
        const QVariant &old = m_loaded.value(wanted[i].first.toLower());
        const bool text = isText(old) || isText(wanted[i].second);
        // Per column i, result columns 2i and 2i+1: equals the old value, equals the new one.
        tests << sameAs(wanted[i].first, QStringLiteral(":o_%1").arg(i), text)
              << sameAs(wanted[i].first, QStringLiteral(":n_%1").arg(i), text);
    }
    // With no changed column this still locks the row and tells Gone from NothingChanged.
    SqlQuery lock(db, QStringLiteral("select %1 from %2 where %3 for update")
                          .arg(tests.isEmpty() ? QStringLiteral("1") : tests.join(QStringLiteral(", ")), m_table,
                               keyCondition()));
    for (int i = 0; i < wanted.size(); ++i) {
        lock.bind(QStringLiteral("o_%1").arg(i), m_loaded.value(wanted[i].first.toLower()));
        lock.bind(QStringLiteral("n_%1").arg(i), boundValue(wanted[i].second));
    }
    bindKey(lock);
    lock.exec();
    if (!lock.next()) {
        result.outcome = Outcome::Gone;
        return result;
    }
    QVector<int> toWrite;
    for (int i = 0; i < wanted.size(); ++i) {
        // Example: read 5, want 7. The row holds 5: written. It holds 7: skipped. It holds 6:
        // conflict.
        const bool stillAsRead = lock.asInteger(2 * i) != 0;
        const bool alreadyWanted = lock.asInteger(2 * i + 1) != 0;
        if (alreadyWanted)
            continue; // someone made the same change: nothing to write
        if (stillAsRead)
            toWrite << i;
        else
            result.conflicting << wanted[i].first;
    }
    // One conflicting column stops the whole save, even the columns that could be written.
    if (!result.conflicting.isEmpty()) {
        result.outcome = Outcome::Conflict;
        return result;
    }
    if (toWrite.isEmpty()) {
        result.outcome = Outcome::NothingChanged;
        return result;
    }

    QStringList sets;
    for (int i : toWrite)
        sets << QStringLiteral("%1 = :w_%2").arg(wanted[i].first).arg(i);
    SqlQuery update(db, QStringLiteral("update %1 set %2 where %3").arg(m_table, sets.join(QStringLiteral(", ")), keyCondition()));
    for (int i : toWrite) {
        update.bind(QStringLiteral("w_%1").arg(i), boundValue(wanted[i].second));
        result.written << wanted[i].first;
    }
    bindKey(update);
    update.exec();
    result.outcome = Outcome::Saved;
    return result;
}

LoadedRow::Result LoadedRow::save(DbConnection &db, const ColumnValues &values)
{
    DbTransaction transaction(db, DbTransaction::LockWait::Brief);
    const Result result = write(db, values);
    if (!result.ok())
        return result; // rolled back: nothing was written
    transaction.commit();
    // After the commit, every value of `values`, including those skipped as already wanted, is
    // what the row holds. If commit throws, adopt is not reached.
    adopt(values);
    return result;
}

LoadedRow::Result LoadedRow::remove(DbConnection &db)
{
    Result result;
    QStringList columns, tests;
    // Every remembered column is tested, not only changed ones. The text test follows the
    // remembered value alone; a NULL text was remembered as "" and counts as text.
    for (auto it = m_loaded.cbegin(); it != m_loaded.cend(); ++it) {
        tests << sameAs(it.key(), QStringLiteral(":o_%1").arg(columns.size()), isText(it.value()));
        columns << it.key();
    }
    SqlQuery lock(db, QStringLiteral("select %1 from %2 where %3 for update")
                          .arg(tests.isEmpty() ? QStringLiteral("1") : tests.join(QStringLiteral(", ")), m_table,
                               keyCondition()));
    for (int i = 0; i < columns.size(); ++i)
        lock.bind(QStringLiteral("o_%1").arg(i), m_loaded.value(columns[i]));
    bindKey(lock);
    lock.exec();
    if (!lock.next()) {
        result.outcome = Outcome::Gone;
        return result;
    }
    // The flags come back in the order of `columns`, which fixed the hash's iteration order for
    // binding.
    for (int i = 0; i < columns.size(); ++i)
        if (lock.asInteger(i) == 0)
            result.conflicting << columns[i];
    if (!result.conflicting.isEmpty()) {
        result.outcome = Outcome::Conflict;
        return result;
    }
    SqlQuery del(db, QStringLiteral("delete from %1 where %2").arg(m_table, keyCondition()));
    bindKey(del);
    del.exec();
    result.outcome = Outcome::Saved;
    return result;
}
