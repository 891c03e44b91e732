/*
 * Holds table rows as packed bytes. Each cell is a length prefix followed by its value in text
 * form, and each row's cells lie in one contiguous run. Runs are packed into blocks, and a 32-bit
 * entry per row stores the block number and the row's offset in that block. Values come in as
 * QVariants, raw C strings or rows of another store, and they are turned into text once by
 * textForm. Reads parse them back according to the column type. All columns must be added before
 * the first row, and copying between stores assumes both have the same columns.
 */
#include "platform/RowStore.h"

#include "platform/DataSet.h"

#include <QTime>
#include <charconv>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

namespace {

// Reads exactly n decimal digits and returns -1 if any character is not a digit. For example, "07"
// gives 7 and "7a" gives -1.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

} // namespace

void RowStore::addColumn(const QString &name, Type type, const QString &displayLabel)
{
    // Every stored row has exactly one cell per column, so columns cannot change once rows exist.
    // The check is an assertion only.
    Q_ASSERT(isEmpty());
    m_columns.append(Column{name, type, displayLabel});
}

int RowStore::columnIndex(const QString &name) const
{
    // Column names match case-insensitively; the first match wins, and -1 means no match.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList RowStore::columnNames() const
{
    QStringList out;
    for (const auto &c : m_columns)
        out << c.name;
    return out;
}

RowStore::Type RowStore::typeOf(QMetaType::Type type)
{
    // Every integral type, bool included, is stored as Integer. Any type not listed here falls
    // back to Text.
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Type::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Type::Float;
    case QMetaType::QDate:
        return Type::Date;
    case QMetaType::QDateTime:
        return Type::DateTime;
    case QMetaType::QTime:
        return Type::Time;
    case QMetaType::QByteArray:
        return Type::Bytes;
    default:
        return Type::Text;
    }
}

void RowStore::reserveRows(int rows)
{
    // A negative count is treated as 0.
    m_rowStart.reserve(size_t(std::max(rows, 0)));
}

const unsigned char *RowStore::skip(const unsigned char *p)
{
    const unsigned char *data;
    const size_t n = payload(p, &data);
    return data + n;
}

// Decodes a cell prefix. A byte below NullMark is the length itself, and NullMark marks a null
// cell with zero length. A marker byte is followed by a little-endian length of 2, 3 or 8 bytes.
// For example, Length16 followed by 2C 01 assembles to 0x012C = 300. Any marker that is neither
// Length16 nor Length24 is read as an 8-byte length.
size_t RowStore::payload(const unsigned char *p, const unsigned char **data)
{
    const unsigned char b = *p;
    if (b < NullMark) {
        *data = p + 1;
        return b;
    }
    if (b == NullMark) {
        *data = p + 1;
        return 0;
    }
    const int width = b == Length16 ? 2 : b == Length24 ? 3 : 8;
    quint64 n = 0;
    for (int i = width - 1; i >= 0; --i)
        n = (n << 8) | p[1 + i];
    *data = p + 1 + width;
    return size_t(n);
}

// A list's first block is ordinary memory: most lists fit in it, and the
// allocator hands it out again warm. The blocks of a longer list are whole
// huge pages, which the kernel is asked to back with 2 MB pages, so a
// million rows touch their memory in a few hundred faults rather than in
// tens of thousands.
constexpr size_t HugePage = size_t(2) << 20;

// A huge block's capacity is rounded up to whole 2 MB pages, for example 3 MB becomes 4 MB, which
// aligned_alloc needs as a multiple of its alignment. An ordinary block gets at least 1 byte, so
// malloc is never asked for zero bytes.
RowStore::Block::Block(size_t wanted, bool huge)
    : capacity(huge ? (wanted + HugePage - 1) / HugePage * HugePage : std::max<size_t>(wanted, 1))
    , hugePages(huge)
{
    bytes.reset(static_cast<char *>(huge ? std::aligned_alloc(HugePage, capacity) : std::malloc(capacity)));
    if (!bytes)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // This is advice only; the block is usable whether or not huge pages back it.
    if (huge)
        madvise(bytes.get(), capacity, MADV_HUGEPAGE);
#endif
}

void RowStore::Block::Free::operator()(char *p) const { std::free(p); }

// The copy allocates only the source's used bytes, so the copied block is full.
RowStore::Block::Block(const Block &other)
    : Block(other.used, other.hugePages)
{
    used = other.used;
    if (used)
        std::memcpy(bytes.get(), other.bytes.get(), used);
}

RowStore::Block &RowStore::Block::operator=(const Block &other)
{
    // The copy is built first, so a failed allocation throws before this block is touched.
    if (this != &other)
        *this = Block(other);
    return *this;
}

// Reserves space for one whole row and records where it starts, so each call adds exactly one row
// index entry.
char *RowStore::room(size_t bytes)
{
    // A row never spans two blocks, so a cell is one run of bytes; a row
    // longer than a block gets a block of its own. A row starts below
    // BlockBytes, where its place can be written.
    const bool fits = !m_blocks.empty() && m_blocks.back().used < BlockBytes
        && m_blocks.back().capacity - m_blocks.back().used >= bytes;
    if (!fits) {
        if (m_blocks.size() >= MaxBlocks)
            throw std::length_error("The list is too large to hold (over 4 GB of text)");
        // The first block is ordinary memory and every later block is huge. A new block is at
        // least BlockBytes, or the row's size if that is larger.
        m_blocks.emplace_back(std::max(bytes, BlockBytes), !m_blocks.empty());
    }
    Block &block = m_blocks.back();
    const size_t at = block.used;
    block.used += bytes;
    // The block number goes in the high bits and the offset in the low OffsetBits bits. This is
    // why a row may only start below BlockBytes and why the block count is capped.
    m_rowStart.push_back(quint32((m_blocks.size() - 1) << OffsetBits) | quint32(at));
    return block.bytes.get() + at;
}

void RowStore::appendRaw(const char *const *cells, const unsigned long *lengths)
{
    const int n = m_columns.size();
    // The per-column date flags are rebuilt whenever the column count differs from the cached one.
    if (m_dateColumn.size() != size_t(n)) {
        m_dateColumn.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i)
            m_dateColumn[i] = m_columns[i].type == Type::Date || m_columns[i].type == Type::DateTime;
    }
    // The zero date of the database means no date.
    auto present = [&](int i) {
        // A cell is null when its pointer is null or, in a Date or DateTime column, when its text
        // starts with "0000-00-00", including "0000-00-00 00:00:00".
        return cells[i] && !(m_dateColumn[i] && lengths[i] >= 10 && std::memcmp(cells[i], "0000-00-00", 10) == 0);
    };
    auto prefixBytes = [](unsigned long len) { return len < NullMark ? 1 : len <= 0xFFFF ? 3 : len <= 0xFFFFFF ? 4 : 9; };
    // The first pass sizes the whole row so that room() can place it in one run; the second pass
    // writes into that run.
    size_t total = 0;
    for (int i = 0; i < n; ++i)
        total += present(i) ? prefixBytes(lengths[i]) + lengths[i] : 1;
    unsigned char *out = reinterpret_cast<unsigned char *>(room(total));
    for (int i = 0; i < n; ++i) {
        if (!present(i)) {
            *out++ = NullMark;
            continue;
        }
        const unsigned long len = lengths[i];
        if (len < NullMark) {
            *out++ = static_cast<unsigned char>(len);
        } else {
            // The encoding mirrors payload(). A length of 70000 exceeds 0xFFFF, so it takes
            // Length24 plus 3 bytes, a 4-byte prefix.
            const int width = len <= 0xFFFF ? 2 : len <= 0xFFFFFF ? 3 : 8;
            *out++ = width == 2 ? Length16 : width == 3 ? Length24 : Length64;
            quint64 v = len;
            for (int k = 0; k < width; ++k, v >>= 8)
                *out++ = static_cast<unsigned char>(v & 0xFF);
        }
        if (len)
            std::memcpy(out, cells[i], len);
        out += len;
        // m_textBytes counts only payload bytes of present cells, not prefixes.
        m_textBytes += qint64(len);
    }
}

void RowStore::appendRow(const QVector<QVariant> &values)
{
    const int n = m_columns.size();
    QVector<QByteArray> texts(n);
    std::vector<const char *> cells(n, nullptr);
    std::vector<unsigned long> lengths(n, 0);
    // Values beyond the column count are ignored, and missing trailing values are stored as null.
    for (int i = 0; i < n && i < values.size(); ++i) {
        const QVariant &v = values[i];
        if (v.isNull())
            continue;
        const Type t = m_columns[i].type;
        if ((t == Type::Date && !v.toDate().isValid()) || (t == Type::DateTime && !v.toDateTime().isValid()))
            continue; // an invalid date is shown empty, like NULL
        // The texts buffer keeps each converted value alive until appendRaw has copied it.
        texts[i] = textForm(v, t);
        cells[i] = texts[i].constData();
        lengths[i] = texts[i].size();
    }
    appendRaw(cells.data(), lengths.data());
}

void RowStore::appendRowOf(const RowStore &other, int row)
{
    const int n = m_columns.size();
    std::vector<const char *> cells(size_t(n), nullptr);
    std::vector<unsigned long> lengths(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        if (other.isNull(row, i))
            continue;
        // An empty but non-null cell still yields a pointer into the other store's block, so it
        // stays empty rather than becoming null.
        const QByteArrayView r = other.raw(row, i);
        cells[size_t(i)] = r.data();
        lengths[size_t(i)] = static_cast<unsigned long>(r.size());
    }
    appendRaw(cells.data(), lengths.data());
}

void RowStore::appendRowsOf(const RowStore &other)
{
    const int n = m_columns.size();
    // The whole row runs are copied unchanged, which relies on both stores having the same column
    // layout. Zero dates are not rechecked, because they were already stored as null.
    m_rowStart.reserve(m_rowStart.size() + other.m_rowStart.size());
    for (int row = 0; row < other.rowCount(); ++row) {
        const unsigned char *first = other.cell(row, 0);
        // cell(row, n) points just past the last cell, so the difference is the row's full byte
        // length.
        const size_t bytes = size_t(other.cell(row, n) - first); // to the end of its last cell
        std::memcpy(room(bytes), first, bytes);
    }
    m_textBytes += other.m_textBytes;
}

void RowStore::clearRows()
{
    // Columns are kept; only the rows are dropped, and shrink_to_fit returns their memory.
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_rowStart.clear();
    m_rowStart.shrink_to_fit();
    m_textBytes = 0;
}

QByteArrayView RowStore::raw(int row, int column) const
{
    const unsigned char *p = cell(row, column);
    const unsigned char *data;
    const size_t n = payload(p, &data);
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(n));
}

QString RowStore::text(int row, int column) const
{
    const QByteArrayView r = raw(row, column);
    // Null and empty cells both give a null QString.
    return r.isEmpty() ? QString() : QString::fromUtf8(r);
}

double RowStore::parseNumber(QByteArrayView text)
{
    double v = 0;
    const char *b = text.data();
    const char *e = b + text.size();
    // std::from_chars accepts neither leading spaces nor a plus sign, so they are skipped first.
    // Unparsable text gives 0, and trailing text is ignored, so "12abc" gives 12.
    while (b < e && *b == ' ')
        ++b;
    if (b < e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() ? v : 0.0;
}

qint64 RowStore::parseInteger(QByteArrayView text)
{
    qint64 v = 0;
    const char *b = text.data();
    const char *e = b + text.size();
    const auto r = std::from_chars(b, e, v);
    // Only text that is entirely an integer is taken directly. Otherwise the value is parsed as a
    // double and truncated: "12.7" gives 12, and "+5" gives 5.
    if (r.ec == std::errc() && r.ptr == e)
        return v;
    return qint64(parseNumber(text));
}

QDate RowStore::parseDate(QByteArrayView t)
{
    // Only the positions of the "YYYY-MM-DD" prefix are checked; any text after it is ignored. A
    // zero or non-digit field gives an invalid date, and QDate itself rejects values such as month
    // 13.
    if (t.size() < 10 || t[4] != '-' || t[7] != '-')
        return {};
    const int y = digits(t.data(), 4), m = digits(t.data() + 5, 2), d = digits(t.data() + 8, 2);
    if (y <= 0 || m <= 0 || d <= 0)
        return {}; // "0000-00-00" and broken text
    return QDate(y, m, d);
}

QDateTime RowStore::parseDateTime(QByteArrayView t)
{
    const QDate d = parseDate(t);
    if (!d.isValid())
        return {};
    int h = 0, mi = 0, s = 0, ms = 0;
    // The time part is optional. Without one, or with a separator other than space or 'T', the
    // value is midnight of that date.
    if (t.size() >= 19 && (t[10] == ' ' || t[10] == 'T')) {
        h = digits(t.data() + 11, 2);
        mi = digits(t.data() + 14, 2);
        s = digits(t.data() + 17, 2);
        if (h < 0 || mi < 0 || s < 0)
            return {};
        if (t.size() >= 21 && t[19] == '.') {
            // Up to three fraction digits are read and scaled to milliseconds: ".5" gives 500,
            // ".12" gives 120, and ".123456" gives 123. A broken fraction counts as 0.
            const int n = int(std::min<qsizetype>(3, t.size() - 20));
            ms = digits(t.data() + 20, n);
            for (int i = n; i < 3; ++i)
                ms *= 10;
            if (ms < 0)
                ms = 0;
        }
    }
    return QDateTime(d, QTime(h, mi, s, ms));
}

double RowStore::number(int row, int column) const
{
    // A null cell reads as 0 rather than a parse failure.
    return isNull(row, column) ? 0.0 : parseNumber(raw(row, column));
}

qint64 RowStore::integer(int row, int column) const
{
    return isNull(row, column) ? 0 : parseInteger(raw(row, column));
}

// A null cell gives empty text, which parseDate rejects as shorter than 10 characters, so it
// returns an invalid date.
QDate RowStore::date(int row, int column) const { return parseDate(raw(row, column)); }
QDateTime RowStore::dateTime(int row, int column) const { return parseDateTime(raw(row, column)); }

QVariant RowStore::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    switch (m_columns[column].type) {
    case Type::Integer:
        return QVariant(parseInteger(raw(row, column)));
    case Type::Float:
        return QVariant(parseNumber(raw(row, column)));
    case Type::Date: {
        const QDate d = date(row, column);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case Type::DateTime: {
        const QDateTime d = dateTime(row, column);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case Type::Time:
        // Time cells are written as "HH:mm:ss" by textForm and parsed back as ISO times.
        return QVariant(QTime::fromString(text(row, column), Qt::ISODate));
    case Type::Bytes:
        return QVariant(raw(row, column).toByteArray());
    case Type::Text:
        break;
    }
    return QVariant(text(row, column));
}

QVariant RowStore::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    // An unknown column name gives a null QVariant.
    return c < 0 ? QVariant() : value(row, c);
}

qint64 RowStore::memoryBytes() const
{
    // This counts allocated capacity rather than used bytes, including unused room in blocks and
    // in the row index.
    qint64 bytes = qint64(m_rowStart.capacity() * sizeof(quint32));
    for (const Block &b : m_blocks)
        bytes += qint64(b.capacity);
    return bytes;
}

QByteArray RowStore::textForm(const QVariant &v, Type type)
{
    switch (type) {
    case Type::Integer:
        // A bool is stored as "1" or "0", and a double is truncated toward zero, so 3.9 gives "3".
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? "1" : "0";
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return QByteArray::number(qint64(v.toDouble()));
        return QByteArray::number(v.toLongLong());
    case Type::Float: {
        char buf[64];
        // std::to_chars writes the shortest text that reads back to the same double, so 0.1 stays
        // "0.1".
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
        return QByteArray(buf, int(r.ptr - buf));
    }
    case Type::Date:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case Type::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Milliseconds are written only when nonzero, and parseDateTime accepts either form.
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            .toLatin1();
    }
    case Type::Time:
        // Time cells keep whole seconds only; milliseconds are dropped.
        return v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    case Type::Bytes:
        return v.toByteArray();
    case Type::Text:
        break;
    }
    return v.toString().toUtf8();
}

RowStore RowStore::fromDataSet(const DataSet &ds)
{
    RowStore s;
    for (int i = 0; i < ds.fieldCount(); ++i)
        s.addColumn(ds.field(i).name, typeOf(ds.field(i).type), ds.field(i).displayLabel);
    // Reserving the row index avoids regrowing it once per appended row.
    s.reserveRows(ds.rowCount());
    QVector<QVariant> row(ds.fieldCount());
    for (int r = 0; r < ds.rowCount(); ++r) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            row[i] = ds.value(r, i);
        s.appendRow(row);
    }
    return s;
}

DataSet RowStore::toDataSet() const
{
    DataSet ds;
    for (const auto &c : m_columns) {
        QMetaType::Type t = QMetaType::QString;
        switch (c.type) {
        // Integer becomes LongLong, so bool and smaller integer fields come back as 64-bit
        // integers.
        case Type::Integer: t = QMetaType::LongLong; break;
        case Type::Float: t = QMetaType::Double; break;
        case Type::Date: t = QMetaType::QDate; break;
        case Type::DateTime: t = QMetaType::QDateTime; break;
        case Type::Time: t = QMetaType::QTime; break;
        case Type::Bytes: t = QMetaType::QByteArray; break;
        case Type::Text: break;
        }
        ds.addField(c.name, t, c.displayLabel);
    }
    QVector<QVariant> row(m_columns.size());
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < m_columns.size(); ++c)
            row[c] = value(r, c);
        ds.appendRow(row);
    }
    return ds;
}
