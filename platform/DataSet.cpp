/*
 * Keeps an in-memory table as a list of fields and a list of rows, and keeps every row as wide as
 * the field list: adding a field pads existing rows, and appended rows are sized to the fields.
 * Lookups by name scan the fields without regard to case. The accessors that take a name throw
 * through requireField, while those that take an index go straight to the row. loadFrom replaces
 * the whole table with a query's columns and rows.
 */
#include "platform/DataSet.h"

#include "platform/Db.h"

#include <QSqlField>
#include <QSqlRecord>
#include <functional>
#include <stdexcept>

void DataSet::addField(const QString &name, QMetaType::Type type, const QString &displayLabel)
{
    m_fields.append(Field{name, type, displayLabel});
    // Gives each existing row a null for the new field, so rows and fields stay the same width.
    for (auto &row : m_rows)
        row.append(QVariant());
}

int DataSet::fieldIndex(const QString &name) const
{
    // The first match wins when two names differ only in case.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f.name;
    return out;
}

int DataSet::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw std::out_of_range(QStringLiteral("Field '%1' not found").arg(name).toStdString());
    return i;
}

int DataSet::appendRow()
{
    m_rows.append(QVector<QVariant>(m_fields.size()));
    return m_rows.size() - 1;
}

void DataSet::appendRow(const QVector<QVariant> &values)
{
    QVector<QVariant> row = values;
    // Extra values are dropped and missing ones become nulls; with 3 fields, 5 values keep the
    // first 3.
    row.resize(m_fields.size());
    m_rows.append(std::move(row));
}

void DataSet::setValue(int row, int field, const QVariant &value) { m_rows[row][field] = value; }
void DataSet::setValue(int row, const QString &field, const QVariant &value) { m_rows[row][requireField(field)] = value; }
QVariant DataSet::value(int row, int field) const { return m_rows[row][field]; }
QVariant DataSet::value(int row, const QString &field) const { return m_rows[row][requireField(field)]; }

QString DataSet::asString(int row, const QString &field) const
{
    const QVariant v = value(row, field);
    return v.isNull() ? QString() : v.toString();
}

double DataSet::asFloat(int row, const QString &field) const
{
    const QVariant v = value(row, field);
    return v.isNull() ? 0.0 : v.toDouble();
}

void DataSet::removeRow(int row) { m_rows.removeAt(row); }

void DataSet::clear()
{
    m_rows.clear();
    m_fields.clear();
}

void DataSet::loadFrom(SqlQuery &query, int blockSize, const std::function<void(int)> &onBlock)
{
    // Drops the old fields too, so the columns come only from the query's record.
    clear();
    const QSqlRecord rec = query.raw().record();
    for (int i = 0; i < rec.count(); ++i)
        addField(rec.fieldName(i), static_cast<QMetaType::Type>(rec.field(i).metaType().id()));
    const int n = rec.count();
    while (query.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = query.value(i);
        m_rows.append(std::move(row));
        // With blockSize 100 and 200 rows, this reports 100 and 200, and the call after the loop
        // reports 200 again.
        if (blockSize > 0 && onBlock && m_rows.size() % blockSize == 0)
            onBlock(m_rows.size());
    }
    // Runs even when no rows came, reporting 0.
    if (onBlock)
        onBlock(m_rows.size());
}
