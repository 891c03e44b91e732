#pragma once
// Rows of a result held compactly for grids: the bytes of every cell in one
// buffer, row after row, in the text form the server sends (numbers as
// digits, dates as "yyyy-mm-dd hh:mm:ss", text as UTF-8). Values are turned
// into numbers, dates or QStrings only when someone asks for them, so a list
// of 100,000 rows of 40 columns costs little more than its text.
//
// Column names are matched without regard to case. NULL is kept apart from
// the empty text; the zero date "0000-00-00" is kept as NULL. The store only grows; a grid takes a finished store.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

class DataSet;

class RowStore {
public:
    /// How a column's text is read. Bytes is binary data (shown as text).
    enum class Type : quint8 { Text, Integer, Float, Date, DateTime, Time, Bytes };

    struct Column {
        QString name;
        Type type = Type::Text;
        QString displayLabel; // caption for grids; the name when empty
    };

    RowStore() = default;

    // Columns (set them before the first row).
    void addColumn(const QString &name, Type type, const QString &displayLabel = QString());
    int columnCount() const { return m_columns.size(); }
    const Column &column(int index) const { return m_columns[index]; }
    /// -1 when there is no such column.
    int columnIndex(const QString &name) const;
    QStringList columnNames() const;
    /// The store type of a Qt value type (int -> Integer, QDateTime -> DateTime ...).
    static Type typeOf(QMetaType::Type type);

    // Rows.
    int rowCount() const { return int(m_rowStart.size()) - 1; }
    bool isEmpty() const { return rowCount() == 0; }
    void reserveRows(int rows);
    /// Appends one row from the client library's form: a pointer per column
    /// (nullptr for NULL) and the byte length of each.
    void appendRaw(const char *const *cells, const unsigned long *lengths);
    /// Appends one row of values (missing values are NULL); each value is kept
    /// in the text form of its column's type.
    void appendRow(const QVector<QVariant> &values);
    void clearRows();

    // Cells.
    bool isNull(int row, int column) const { return cellEnd(row, column) & NullBit; }
    /// The stored bytes of a cell (empty for NULL).
    QByteArrayView raw(int row, int column) const;
    /// Text of the cell as stored (UTF-8 decoded); "" for NULL.
    QString text(int row, int column) const;
    /// The cell as a number; 0 for NULL or text that is no number.
    double number(int row, int column) const;
    qint64 integer(int row, int column) const;
    /// Invalid for NULL and for the zero date "0000-00-00".
    QDate date(int row, int column) const;
    QDateTime dateTime(int row, int column) const;
    /// The cell as a Qt value of its column's type; a null QVariant for NULL.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;

    /// Bytes held (buffer and index), for the benchmark and for sizing.
    qint64 memoryBytes() const;

    /// A store with the fields and rows of a DataSet.
    static RowStore fromDataSet(const DataSet &dataSet);
    /// A DataSet with the columns and rows of this store (values as value()).
    DataSet toDataSet() const;

    // Text forms, shared with whoever reads raw cells.
    static QByteArray textForm(const QVariant &value, Type type);
    static double parseNumber(QByteArrayView text);
    static qint64 parseInteger(QByteArrayView text);
    static QDate parseDate(QByteArrayView text);
    static QDateTime parseDateTime(QByteArrayView text);

private:
    static constexpr quint32 NullBit = 0x80000000u;
    quint32 cellEnd(int row, int column) const { return m_cellEnd[size_t(row) * m_columns.size() + column]; }
    quint32 cellStart(int row, int column) const
    {
        return column == 0 ? 0 : (cellEnd(row, column - 1) & ~NullBit);
    }

    QVector<Column> m_columns;
    std::vector<char> m_bytes;            // all cells, row after row
    std::vector<quint64> m_rowStart{0};   // offset of each row in m_bytes, plus the end
    std::vector<quint32> m_cellEnd;       // per cell: end within its row; NullBit marks NULL
    std::vector<quint8> m_dateColumn;     // per column: a date kind (the zero date is kept as NULL)
};
