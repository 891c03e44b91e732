#pragma once
// Rows of a result held compactly for grids: the bytes of every cell, row
// after row, in the text form the server sends (numbers as digits, dates as
// "yyyy-mm-dd hh:mm:ss", text as UTF-8), each cell led by its length as the
// client protocol writes it (one byte below 251). Values are turned into
// numbers, dates or QStrings only when someone asks for them, so a list of a
// million rows of 40 columns costs little more than its text: the rows lie
// in blocks of a few megabytes that are filled and never moved, and the only
// index is one offset per row.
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
#include <memory>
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
    int rowCount() const { return int(m_rowStart.size()); }
    bool isEmpty() const { return rowCount() == 0; }
    /// Sizes the row index once when the row count is known beforehand.
    void reserveRows(int rows);
    /// Appends one row from the client library's form: a pointer per column
    /// (nullptr for NULL) and the byte length of each.
    void appendRaw(const char *const *cells, const unsigned long *lengths);
    /// Appends one row of values (missing values are NULL); each value is kept
    /// in the text form of its column's type.
    void appendRow(const QVector<QVariant> &values);
    /// Appends a copy of row `row` of `other`, whose columns are these.
    void appendRowOf(const RowStore &other, int row);
    void clearRows();

    // Cells.
    bool isNull(int row, int column) const { return *cell(row, column) == NullMark; }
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

    /// Bytes held (blocks and index), for the benchmark and for sizing.
    qint64 memoryBytes() const;
    /// The bytes of all cells' text (what the server sent), for the benchmark.
    qint64 textBytes() const { return m_textBytes; }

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
    // Length prefixes of a cell: below 251 the length itself; NullMark for
    // NULL; Length16, Length24 and Length64 lead a length of 2, 3 or 8
    // bytes (little endian).
    static constexpr unsigned char NullMark = 251, Length16 = 252, Length24 = 253, Length64 = 254;
    // A row's place is its block and its offset in the block in 32 bits:
    // 512 blocks of 8 MB (4 GB, far more than a list on screen holds).
    static constexpr int OffsetBits = 23;
    static constexpr size_t BlockBytes = size_t(1) << OffsetBits;
    static constexpr size_t MaxBlocks = size_t(1) << (32 - OffsetBits);

    /// The length prefix of cell `column` of `row`.
    const unsigned char *cell(int row, int column) const
    {
        const quint32 at = m_rowStart[size_t(row)];
        const unsigned char *p =
            reinterpret_cast<const unsigned char *>(m_blocks[size_t(at >> OffsetBits)].bytes.get()) + (at & (BlockBytes - 1));
        for (int i = 0; i < column; ++i)
            p = *p < NullMark ? p + 1 + *p : skip(p);
        return p;
    }
    static const unsigned char *skip(const unsigned char *p);
    static size_t payload(const unsigned char *p, const unsigned char **data);
    char *room(size_t bytes);

    QVector<Column> m_columns;
    // A block of rows, filled in order and never moved. Its bytes are
    // written once, by the rows themselves (no zero fill before).
    struct Block {
        /// At least `capacity` bytes; `hugePages`: whole 2 MB pages.
        Block(size_t capacity, bool hugePages);
        Block(const Block &other); // holds only the bytes used
        Block &operator=(const Block &other);
        Block(Block &&) = default;
        Block &operator=(Block &&) = default;

        struct Free {
            void operator()(char *p) const;
        };
        std::unique_ptr<char[], Free> bytes;
        size_t used = 0;
        size_t capacity = 0;
        bool hugePages = false;
    };
    std::vector<Block> m_blocks;
    std::vector<quint32> m_rowStart;         // per row: its block << OffsetBits | offset in the block
    std::vector<quint8> m_dateColumn;        // per column: a date kind (the zero date is kept as NULL)
    qint64 m_textBytes = 0;
};
