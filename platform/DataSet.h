#pragma once
// An in-memory table: named, typed fields and rows of values. Models fill it
// from SQL or by hand and give it out (a snapshot) to grids and reports.
// Field names are matched without regard to case.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class SqlQuery;

class DataSet {
public:
    struct Field {
        QString name;
        QMetaType::Type type = QMetaType::QString;
        QString displayLabel; // caption for grids; the name when empty
    };

    DataSet() = default;

    void addField(const QString &name, QMetaType::Type type, const QString &displayLabel = QString());
    int fieldCount() const { return m_fields.size(); }
    const Field &field(int index) const { return m_fields[index]; }
    /// -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    QStringList fieldNames() const;

    int rowCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    /// Appends a row of nulls and returns its index.
    int appendRow();
    void appendRow(const QVector<QVariant> &values);
    void setValue(int row, int field, const QVariant &value);
    void setValue(int row, const QString &field, const QVariant &value);
    QVariant value(int row, int field) const;
    /// Throws std::out_of_range naming the field when it does not exist.
    QVariant value(int row, const QString &field) const;
    QString asString(int row, const QString &field) const;
    double asFloat(int row, const QString &field) const;
    void removeRow(int row);
    void clearRows() { m_rows.clear(); }
    void clear();

    /// Takes the fields (names and Qt types) and all rows of an executed query.
    /// `onBlock` is called after each block of `blockSize` rows with the rows
    /// read so far.
    void loadFrom(SqlQuery &query, int blockSize = 0, const std::function<void(int)> &onBlock = {});

private:
    int requireField(const QString &name) const;

    QVector<Field> m_fields;
    QVector<QVector<QVariant>> m_rows;
};
