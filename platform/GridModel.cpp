/*
 * Serves a row store to Qt views through two layers. GridModel maps each configured column to a
 * store column (a field, or a look-up's key field) or to a computing function, and turns the
 * stored bytes into shown text, typed values, numbers and display roles; resolve must run again
 * whenever the columns or the rows change. GridProxy sits on top: sortAll orders all store rows by
 * group and sort keys built once per column, filterRows keeps the rows that pass every applied
 * filter, and buildVisible lays out group header rows and the rows of open groups, which is the
 * list the views see. A model reset drops the proxy's cached keys and runs those three steps
 * again, in that order.
 */
#include "platform/GridModel.h"

#include "platform/DateFilter.h"
#include "platform/GridFormat.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringMatcher>
#include <QThread>
#include <algorithm>
#include <thread>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <numeric>
#include <optional>

namespace {

// value() and isNull() look the stored key up after case folding, so lookupValues must be keyed by
// folded text or its entries never match.
QString foldKey(const QString &key) { return key.toCaseFolded(); }

bool isNumberType(RowStore::Type t) { return t == RowStore::Type::Integer || t == RowStore::Type::Float; }

bool isDateType(RowStore::Type t) { return t == RowStore::Type::Date || t == RowStore::Type::DateTime; }

// The common date forms of a grid cell straight from the stored text
// ("yyyy-mm-dd[ hh:mm:ss]"), as GridFormat writes them: "dd.mm.yyyy" and
// "dd.mm.yyyy hh:nn:ss" (a date-time's natural form). False for any other
// pattern or text, which then goes through GridFormat.
bool quickDateText(QByteArrayView t, RowStore::Type type, const QString &pattern, QString *out)
{
    static const QString dateOnly = QStringLiteral("dd.mm.yyyy");
    static const QString withTime = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    bool time;
    if (pattern == dateOnly)
        time = false;
    else if (pattern == withTime || (pattern.isEmpty() && type == RowStore::Type::DateTime))
        time = true;
    else if (pattern.isEmpty() && type == RowStore::Type::Date)
        time = false;
    else
        return false;
    // Needs the "yyyy-mm-dd" separators at bytes 4 and 7 and, with a time, at least 19 bytes with
    // a space at byte 10; any other layout goes the slow way through GridFormat.
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || (time && (t.size() < 19 || t[10] != ' ')))
        return false;
    auto num = [&t](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    // num gives -1 for any non-digit, which QDate::isValid rejects; years before 1900 are also
    // left to GridFormat.
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    if (y < 1900 || !QDate::isValid(y, m, d))
        return false;
    if (time && (num(11, 2) < 0 || num(14, 2) < 0 || num(17, 2) < 0 || t[13] != ':' || t[16] != ':'))
        return false;
    const char *p = t.data();
    // Builds "dd.mm.yyyy" by moving byte groups: day from bytes 8-9, month from 5-6, year from
    // 0-3. The time "hh:mm:ss" is copied as stored from bytes 11-18, so any fraction after byte 19
    // is dropped; 19 bytes hold exactly date, space and time.
    char buf[19] = {p[8], p[9], '.', p[5], p[6], '.', p[0], p[1], p[2], p[3]};
    int n = 10;
    if (time) {
        buf[n++] = ' ';
        std::memcpy(buf + n, p + 11, 8);
        n += 8;
    }
    *out = QString::fromLatin1(buf, n);
    return true;
}

// A stored date or date-time ("yyyy-mm-dd[ hh:mm:ss[.fff]]") as milliseconds
// from a fixed day, exact in a double; NaN when it is no date.
double dateSortKey(QByteArrayView t)
{
    // Unlike the helper in quickDateText, this one also checks the length and gives -1 past the
    // end of the text.
    auto num = [&t](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i) {
            if (i >= t.size() || t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    if (t.size() < 10 || t[4] != '-' || t[7] != '-')
        return qQNaN();
    int y = num(0, 4);
    const int m = num(5, 2), d = num(8, 2);
    // Zero or negative fields, and the -1 of a non-digit, give NaN, which keyColumn counts as an
    // empty value.
    if (y <= 0 || m <= 0 || d <= 0)
        return qQNaN();
    // Days from civil (proleptic Gregorian).
    y -= m <= 2;
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // An era is 400 years of 146097 days; day 0 is 1 March of year 0. y is never negative here, so
    // the integer divisions need no rounding toward minus infinity.
    const qint64 days = qint64(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    qint64 ms = 0;
    // A time part that fails to parse leaves the time at midnight but keeps the date.
    if (t.size() >= 19) {
        const int h = num(11, 2), mi = num(14, 2), sec = num(17, 2);
        if (h >= 0 && mi >= 0 && sec >= 0)
            ms = ((qint64(h) * 60 + mi) * 60 + sec) * 1000;
        // More than three fraction digits are ignored and fewer are padded: ".5" gives 500 ms,
        // ".25" gives 250 ms.
        if (t.size() >= 21 && t[19] == '.') {
            int frac = 0, digits = 0;
            for (int i = 20; i < t.size() && digits < 3 && t[i] >= '0' && t[i] <= '9'; ++i, ++digits)
                frac = frac * 10 + (t[i] - '0');
            for (; digits < 3; ++digits)
                frac *= 10;
            ms += frac;
        }
    }
    // Even year 9999 stays far below 2^53 milliseconds, so the double is exact and equal instants
    // compare equal.
    return double(days * 86400000 + ms);
}

// Case folding of the filter row on UTF-8 bytes, for the characters of
// Icelandic and other Latin-1 text: ASCII letters and U+00C0..U+00DE are
// folded as QString folds them. Anything else (other scripts, the micro
// sign) is left to the QString path.
bool foldLatin1(QByteArrayView in, std::string &out)
{
    out.resize(size_t(in.size())); // folding never lengthens the text
    char *o = out.data();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(in.data());
    const unsigned char *const end = p + in.size();
    while (p < end) {
        const unsigned char b = *p++;
        // unsigned(b - 'A') < 26 holds only for 'A'..'Z', which become lower case by adding 32;
        // every other ASCII byte is copied unchanged.
        if (b < 0x80) {
            *o++ = char(unsigned(b - 'A') < 26u ? b + 32 : b);
            continue;
        }
        // Only two-byte sequences led by 0xC2 or 0xC3 (U+0080..U+00FF) are handled; any other lead
        // byte, or a lead byte at the very end, fails so the caller falls back to QString folding.
        if ((b != 0xC2 && b != 0xC3) || p >= end)
            return false;
        unsigned char c = *p++;
        if (b == 0xC2 && c == 0xB5)
            return false;
        // After lead 0xC3, second bytes 0x80..0x9E are the capitals U+00C0..U+00DE, whose
        // lower-case forms lie 0x20 higher; 0x97 is the one code point there with no lower-case
        // form and is copied as it is.
        if (b == 0xC3 && c >= 0x80 && c <= 0x9E && c != 0x97)
            c += 0x20;
        *o++ = char(b);
        *o++ = char(c);
    }
    out.resize(size_t(o - out.data()));
    return true;
}

// Null values show as empty text. An Integer is reformatted only by a number pattern (one holding
// "0" or "#") and otherwise shown by toString; a Float always goes through GridFormat, so an empty
// format gives its natural form.
QString formatValue(const QVariant &v, RowStore::Type type, const QString &format)
{
    if (v.isNull())
        return QString();
    switch (type) {
    case RowStore::Type::Integer:
        return GridFormat::isNumberPattern(format) ? GridFormat::number(v.toDouble(), format) : v.toString();
    case RowStore::Type::Float:
        return GridFormat::number(v.toDouble(), format);
    case RowStore::Type::Date:
        return GridFormat::date(v.toDate(), format);
    case RowStore::Type::DateTime:
        return GridFormat::dateTime(v.toDateTime(), format);
    default:
        return v.toString();
    }
}

// A filter text with "%" (any text) and "_" (one character) as a pattern of
// the whole text. The text between them is escaped in one piece, so that a
// character of two UTF-16 units (an emoji) stays one character.
QRegularExpression likeExpression(const QString &text)
{
    // Example: "a%b_" becomes the anchored, case-insensitive pattern "a.*b.", so the whole text
    // must start with "a" and end with "b" plus one more character. DotMatchesEverything lets "%"
    // span line breaks too.
    QString re;
    qsizetype literal = 0; // where the text not yet written starts
    // The loop runs one step past the end so that the last literal piece is written out.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != QLatin1Char('%') && text[i] != QLatin1Char('_'))
            continue;
        re += QRegularExpression::escape(QStringView(text).mid(literal, i - literal));
        if (!end)
            re += text[i] == QLatin1Char('%') ? QStringLiteral(".*") : QStringLiteral(".");
        literal = i + 1;
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

// ---------------------------------------------------------------------------
// GridModel

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::make_shared<RowStore>())
{
}

// resolve runs inside the reset so that views never see store indices belonging to the old
// columns.
void GridModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolve();
    endResetModel();
}

// index must be a valid column; nothing checks it. For textOf and calculate only whether one is
// set is compared, so swapping one function for another triggers no reset here.
void GridModel::updateColumn(int index, const std::function<void(GridColumn &)> &change)
{
    GridColumn before = m_columns[index];
    change(m_columns[index]);
    const GridColumn &after = m_columns[index];
    // Any change to what cells show or how they map to the store resets the whole model, and
    // through the reset the proxy's sorting, filtering and groups; a caption-only change just
    // repaints that header section.
    const bool cellsChange = before.kind != after.kind || before.name != after.name
        || before.displayFormat != after.displayFormat || before.checkBox != after.checkBox
        || before.keyField != after.keyField || before.lookupValues != after.lookupValues
        || before.resultType != after.resultType || bool(before.textOf) != bool(after.textOf)
        || bool(before.calculate) != bool(after.calculate) || before.groupInterval != after.groupInterval;
    if (cellsChange) {
        beginResetModel();
        resolve();
        endResetModel();
    } else if (before.caption != after.caption) {
        emit headerDataChanged(Qt::Horizontal, index, index);
    }
}

// Gives the first column whose name matches case-insensitively, or -1 when none does.
int GridModel::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GridModel::setRows(std::shared_ptr<const RowStore> rows)
{
    beginResetModel();
    // A null pointer is replaced by an empty store, so m_rows can always be dereferenced.
    m_rows = rows ? std::move(rows) : std::make_shared<RowStore>();
    resolve();
    endResetModel();
}

void GridModel::cellsChanged(int column, int first, int last)
{
    // Out-of-range or reversed ranges are ignored without a signal; the signal that is sent
    // reaches GridProxy::onSourceDataChanged.
    if (column < 0 || column >= m_columns.size() || first > last || first < 0 || last >= m_rows->rowCount())
        return;
    emit dataChanged(index(first, column), index(last, column));
}

void GridModel::resolve()
{
    // Calculated columns keep -1; a field or key field the store lacks also gives -1, and such a
    // column shows empty cells.
    m_storeIndex.fill(-1, m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        const GridColumn &c = m_columns[i];
        if (c.kind == GridColumn::Kind::Field)
            m_storeIndex[i] = m_rows->columnIndex(c.name);
        else if (c.kind == GridColumn::Kind::Lookup)
            m_storeIndex[i] = m_rows->columnIndex(c.keyField);
    }
}

RowStore::Type GridModel::valueType(int column) const
{
    const GridColumn &c = m_columns[column];
    // Field columns take the type from the store (Text when the field is missing); look-ups and
    // computed columns use the resultType declared on the column.
    if (c.kind == GridColumn::Kind::Field) {
        const int s = m_storeIndex[column];
        return s < 0 ? RowStore::Type::Text : m_rows->column(s).type;
    }
    return c.resultType;
}

bool GridModel::isNumeric(int column) const { return isNumberType(valueType(column)); }

bool GridModel::isNull(int row, int column) const
{
    const GridColumn &c = m_columns[column];
    const int s = m_storeIndex[column];
    switch (c.kind) {
    case GridColumn::Kind::Field:
        // A date cell whose stored text fails parseDate counts as empty, so it sorts, filters and
        // summarises like a NULL.
        if (s < 0 || m_rows->isNull(row, s))
            return true;
        if (isDateType(m_rows->column(s).type))
            return !RowStore::parseDate(m_rows->raw(row, s)).isValid();
        return false;
    case GridColumn::Kind::Lookup:
        // A key with no entry in lookupValues also counts as empty.
        return s < 0 || m_rows->isNull(row, s) || !c.lookupValues.contains(foldKey(m_rows->text(row, s)));
    case GridColumn::Kind::Calculated:
        // Calls the function, so each call costs one full calculation of the cell.
        return !c.calculate || c.calculate(*m_rows, row).isNull();
    }
    return true;
}

QVariant GridModel::value(int row, int column) const
{
    const GridColumn &c = m_columns[column];
    const int s = m_storeIndex[column];
    switch (c.kind) {
    case GridColumn::Kind::Field:
        return s < 0 ? QVariant() : m_rows->value(row, s);
    case GridColumn::Kind::Lookup:
        if (s < 0 || m_rows->isNull(row, s))
            return QVariant();
        // A key missing from lookupValues gives an invalid QVariant.
        return c.lookupValues.value(foldKey(m_rows->text(row, s)));
    case GridColumn::Kind::Calculated:
        return c.calculate ? c.calculate(*m_rows, row) : QVariant();
    }
    return QVariant();
}

// Field numbers come straight from the store; other kinds convert value(), so a look-up or
// computed text that is no number gives 0.
double GridModel::number(int row, int column) const
{
    const int s = m_storeIndex[column];
    if (m_columns[column].kind == GridColumn::Kind::Field)
        return s < 0 ? 0.0 : m_rows->number(row, s);
    return value(row, column).toDouble();
}

QByteArrayView GridModel::raw(int row, int column) const
{
    const int s = m_storeIndex[column];
    // Only field columns have stored bytes; look-ups and computed columns give an empty view.
    if (m_columns[column].kind != GridColumn::Kind::Field || s < 0)
        return {};
    return m_rows->raw(row, s);
}

QString GridModel::displayText(int row, int column) const
{
    const GridColumn &c = m_columns[column];
    if (c.kind != GridColumn::Kind::Field) {
        const QVariant v = value(row, column);
        // Non-field columns format their value by the declared resultType unless a textOf function
        // takes over.
        return c.textOf ? c.textOf(v) : formatValue(v, c.resultType, c.displayFormat);
    }
    const int s = m_storeIndex[column];
    if (s < 0)
        return QString();
    // textOf is called before the NULL check, so it also receives the value of empty cells.
    if (c.textOf)
        return c.textOf(m_rows->value(row, s));
    if (m_rows->isNull(row, s))
        return QString();
    const QByteArrayView r = m_rows->raw(row, s);
    switch (m_rows->column(s).type) {
    case RowStore::Type::Integer:
        // Integer bytes are shown as stored unless the column has a number pattern and is not a
        // check box.
        if (!c.checkBox && GridFormat::isNumberPattern(c.displayFormat))
            return GridFormat::number(RowStore::parseNumber(r), c.displayFormat);
        return QString::fromLatin1(r.data(), r.size());
    case RowStore::Type::Float:
        return GridFormat::number(RowStore::parseNumber(r), c.displayFormat);
    case RowStore::Type::Date:
    case RowStore::Type::DateTime: {
        QString quick;
        // Common patterns are answered by reordering the stored bytes; anything else is parsed and
        // formatted by GridFormat.
        if (quickDateText(r, m_rows->column(s).type, c.displayFormat, &quick))
            return quick;
        if (m_rows->column(s).type == RowStore::Type::Date)
            return GridFormat::date(RowStore::parseDate(r), c.displayFormat);
        return GridFormat::dateTime(RowStore::parseDateTime(r), c.displayFormat);
    }
    default:
        return QString::fromUtf8(r);
    }
}

QString GridModel::captionOf(int column) const
{
    const GridColumn &c = m_columns[column];
    // Caption order: the column's own caption, then the store's display label (field columns
    // only), then the column name.
    if (!c.caption.isEmpty())
        return c.caption;
    const int s = c.kind == GridColumn::Kind::Field ? m_storeIndex[column] : -1;
    if (s >= 0 && !m_rows->column(s).displayLabel.isEmpty())
        return m_rows->column(s).displayLabel;
    return c.name;
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows->rowCount(); }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns.size(); }

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const int col = index.column();
    const GridColumn &c = m_columns[col];
    switch (role) {
    case Qt::DisplayRole:
        // Check-box columns show no text; their state comes through CheckStateRole, where any
        // nonzero number is checked.
        return c.checkBox ? QVariant() : QVariant(displayText(row, col));
    case Qt::CheckStateRole:
        if (!c.checkBox)
            return QVariant();
        return number(row, col) != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // An explicit alignment wins; otherwise check boxes are centred and numeric columns
        // right-aligned.
        if (c.alignment)
            return int(c.alignment);
        if (c.checkBox)
            return int(Qt::AlignCenter);
        return int((isNumeric(col) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::EditRole:
    case Qt::UserRole:
        // Edit and user roles give the typed value rather than the shown text.
        return value(row, col);
    case Qt::BackgroundRole: {
        const QColor colour = rowBackground(row);
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default:
        return QVariant();
    }
}

void GridModel::setRowBackground(std::function<QColor(const RowStore &, int)> colourOf)
{
    // The reset makes every visible row repaint with the new colours.
    beginResetModel();
    m_rowBackground = std::move(colourOf);
    endResetModel();
}

QColor GridModel::rowBackground(int row) const
{
    // No colour function, or a row outside the store, gives an invalid colour and so no background
    // brush.
    if (!m_rowBackground || !m_rows || row < 0 || row >= m_rows->rowCount())
        return QColor();
    return m_rowBackground(*m_rows, row);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return captionOf(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A cell is editable exactly when its column names an editor.
    if (m_columns[index.column()].editor != CellEditor::None)
        f |= Qt::ItemIsEditable;
    return f;
}

// ---------------------------------------------------------------------------
// GridProxy

struct GridProxy::KeyColumn {
    // One column's values prepared for comparing rows by store row index: each kind fills only its
    // own vector, and null covers every row.
    enum Kind { Number, Bytes, Collated } kind = Number;
    std::vector<double> numbers;
    std::vector<QByteArray> bytes;
    std::vector<int> collated; // rank of the text among the column's distinct texts
    std::vector<quint8> null;

    // Three-way result for rows a and b: empty values equal each other and come before any value
    // in ascending order.
    int compare(int a, int b) const
    {
        if (null[a] != null[b])
            return null[a] ? -1 : 1; // empty values first, as the database sorts NULL
        if (null[a])
            return 0;
        switch (kind) {
        case Number:
            return numbers[a] < numbers[b] ? -1 : (numbers[a] > numbers[b] ? 1 : 0);
        case Bytes:
            return bytes[a].compare(bytes[b]);
        case Collated:
            return collated[a] < collated[b] ? -1 : (collated[a] > collated[b] ? 1 : 0);
        }
        return 0;
    }
};

GridProxy::GridProxy(GridModel *model, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_model(model)
{
    QAbstractProxyModel::setSourceModel(model);
    // The proxy's reset spans the model's, so views never see proxy rows built on the old store.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // Cached keys describe the old rows and are dropped; filters, sort keys and group columns
        // past the new column count are removed, pending filters are set back to the applied ones,
        // and the view is rebuilt in the same order as rebuildAll.
        m_keys.clear();
        const int columns = m_model->columnCount();
        auto valid = [columns](int c) { return c >= 0 && c < columns; };
        for (auto it = m_filters.begin(); it != m_filters.end();)
            it = valid(it.key()) ? std::next(it) : m_filters.erase(it);
        m_pendingFilters = m_filters;
        m_sortKeys.erase(std::remove_if(m_sortKeys.begin(), m_sortKeys.end(), [&](const SortKey &k) { return !valid(k.column); }),
                         m_sortKeys.end());
        m_groupColumns.erase(std::remove_if(m_groupColumns.begin(), m_groupColumns.end(), [&](int c) { return !valid(c); }),
                             m_groupColumns.end());
        sortAll();
        filterRows();
        buildVisible();
        endResetModel();
        emit rowsRebuilt();
    });
    connect(model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, &GridProxy::onSourceDataChanged);
    // Builds the first view from whatever the model already holds.
    rebuildAll();
}

void GridProxy::onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const int left = topLeft.column(), right = bottomRight.column();
    bool ordering = false;
    auto within = [&](int c) { return c >= left && c <= right; };
    for (int c = left; c <= right; ++c) {
        // The keys of changed columns are dropped in every case so the next sort rebuilds them. If
        // a changed column takes part in filtering, grouping, sorting or any summary, the whole
        // view is rebuilt, since rows may move, vanish or change totals.
        m_keys.remove(c);
        ordering = ordering || m_filters.contains(c) || m_groupColumns.contains(c);
    }
    for (const SortKey &k : m_sortKeys)
        ordering = ordering || within(k.column);
    for (const GridSummary &s : m_footer)
        ordering = ordering || within(s.column);
    for (const GridSummary &s : m_groupSummaries)
        ordering = ordering || within(s.column);
    if (ordering) {
        rebuildAll();
        return;
    }
    // One row is repainted at its proxy row, if it is shown at all; several rows repaint the
    // changed columns over all proxy rows, because rows do not map one to one.
    if (topLeft.row() == bottomRight.row()) {
        const QModelIndex at = mapFromSource(m_model->index(topLeft.row(), left));
        if (at.isValid())
            emit dataChanged(at, index(at.row(), right));
    } else if (rowCount() > 0) {
        emit dataChanged(index(0, left), index(rowCount() - 1, right));
    }
}

void GridProxy::rebuildAll()
{
    beginResetModel();
    // The order matters: filterRows reads m_sortedAll, and buildVisible reads the m_ordered that
    // filterRows fills.
    sortAll();
    filterRows();
    buildVisible();
    endResetModel();
    emit rowsRebuilt();
}

void GridProxy::setFilterText(int column, const QString &text)
{
    // Only the pending set changes; nothing is filtered until applyFilters. An empty text removes
    // the column's filter.
    if (text.isEmpty())
        m_pendingFilters.remove(column);
    else
        m_pendingFilters.insert(column, text);
}

void GridProxy::clearFilters()
{
    m_pendingFilters.clear();
    applyFilters();
}

void GridProxy::applyFilters()
{
    // Unchanged filters cost nothing. Sorting is kept, since filters only decide which rows pass,
    // not their order.
    if (m_pendingFilters == m_filters)
        return;
    m_filters = m_pendingFilters;
    beginResetModel();
    filterRows();
    buildVisible();
    endResetModel();
    emit rowsRebuilt();
}

void GridProxy::setSortKeys(const QVector<SortKey> &keys)
{
    m_sortKeys = keys;
    rebuildAll();
}

void GridProxy::setGroupColumns(const QVector<int> &columns)
{
    m_groupColumns = columns;
    // Collapse state is keyed by the paths of the old grouping, so it is cleared.
    m_collapsed.clear();
    rebuildAll();
}

void GridProxy::setGroupTextColumn(int column)
{
    if (column == m_groupTextColumn)
        return;
    m_groupTextColumn = column;
    // Only group rows use this column, so cells are repainted only when groups exist.
    if (!m_groups.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridProxy::setFooterSummaries(const QVector<GridSummary> &summaries)
{
    m_footer = summaries;
    m_footerValues.clear();
    for (const auto &s : m_footer)
        m_footerValues << summaryValue(s, 0, int(m_ordered.size()));
    // Emitted although no row changed, as this is the signal here that accompanies new footer
    // values.
    emit rowsRebuilt();
}

void GridProxy::setGroupSummaries(const QVector<GridSummary> &summaries)
{
    m_groupSummaries = summaries;
    // Group summaries are computed on demand in data(), so a repaint is enough.
    if (!m_groups.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant GridProxy::footerValue(int i) const { return i >= 0 && i < m_footerValues.size() ? m_footerValues[i] : QVariant(); }

QString GridProxy::footerText(int i) const
{
    return i >= 0 && i < m_footer.size() ? summaryText(m_footer[i], footerValue(i)) : QString();
}

const GridProxy::KeyColumn &GridProxy::keyColumn(int column) const
{
    // Keys are built on first use and kept until a model reset or a change to that column's data.
    auto it = m_keys.constFind(column);
    if (it != m_keys.constEnd())
        return **it;
    // Held through shared_ptr, so a returned reference stays valid while later columns are added
    // to the hash, as sortAll keeps several at once.
    auto k = std::make_shared<KeyColumn>();
    const RowStore &rows = m_model->rows();
    const int n = rows.rowCount();
    const GridColumn &c = m_model->column(column);
    const RowStore::Type type = m_model->valueType(column);
    const int s = m_model->storeColumn(column);
    k->null.resize(size_t(n));
    // A field whose stored values can be compared directly: it has a store column and no textOf.
    const bool field = c.kind == GridColumn::Kind::Field && s >= 0 && !c.textOf;
    // Any numeric value type not shown through textOf, look-ups and computed columns included
    // through number().
    if (isNumberType(type) && !c.textOf) {
        k->kind = KeyColumn::Number;
        k->numbers.resize(size_t(n));
        for (int r = 0; r < n; ++r) {
            k->null[r] = m_model->isNull(r, column);
            k->numbers[r] = k->null[r] ? 0.0 : m_model->number(r, column);
        }
    } else if (field && isDateType(type)) {
        // Milliseconds from the stored text, no date object per row.
        k->kind = KeyColumn::Number;
        k->numbers.resize(size_t(n));
        for (int r = 0; r < n; ++r) {
            // Stored text that is no date gives NaN and so counts as empty.
            const double key = rows.isNull(r, s) ? qQNaN() : dateSortKey(rows.raw(r, s));
            k->null[r] = qIsNaN(key);
            k->numbers[r] = k->null[r] ? 0.0 : key;
        }
    } else if (field && type == RowStore::Type::Time) {
        // ISO text sorts as the times do.
        k->kind = KeyColumn::Bytes;
        k->bytes.resize(size_t(n));
        for (int r = 0; r < n; ++r) {
            k->null[r] = rows.isNull(r, s);
            // Times compare bytewise on their stored text.
            k->bytes[r] = rows.raw(r, s).toByteArray();
        }
    } else {
        // Columns repeat their texts (names, groups): each distinct text is
        // collated once and the rows compare by its rank.
        k->kind = KeyColumn::Collated;
        // Icelandic collation, case-insensitive. Non-field columns collate their shown text, so
        // look-ups and computed columns sort as they are shown.
        QCollator collator(QLocale(QLocale::Icelandic, QLocale::Iceland));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QHash<QString, int> index;
        QStringList distinct;
        k->collated.resize(size_t(n));
        for (int r = 0; r < n; ++r) {
            k->null[r] = field ? rows.isNull(r, s) : m_model->isNull(r, column);
            const QString text = field ? rows.text(r, s) : m_model->displayText(r, column);
            auto it = index.constFind(text);
            if (it == index.constEnd()) {
                // Each new text gets the next distinct index; rows keep that index until it is
                // turned into a rank below.
                it = index.insert(text, int(distinct.size()));
                distinct << text;
            }
            k->collated[size_t(r)] = *it;
        }
        std::vector<QCollatorSortKey> sortKeys;
        sortKeys.reserve(size_t(distinct.size()));
        for (const QString &text : distinct)
            sortKeys.push_back(collator.sortKey(text));
        std::vector<int> order(size_t(distinct.size()));
        std::iota(order.begin(), order.end(), 0);
        // Distinct texts are ordered by collation key; ties keep their first-seen order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sortKeys[size_t(a)].compare(sortKeys[size_t(b)]) < 0; });
        std::vector<int> rank(order.size());
        // A text equal under collation to the one before shares its rank, so such rows tie and the
        // stable row sort keeps their store order. Example: distinct "b", "a", "B" (indices 0, 1,
        // 2) sort to 1, 0, 2 and get ranks a=0, b=1, B=1.
        for (size_t i = 0; i < order.size(); ++i)
            rank[size_t(order[i])] = i > 0 && sortKeys[size_t(order[i - 1])].compare(sortKeys[size_t(order[i])]) == 0
                                         ? rank[size_t(order[i - 1])]
                                         : int(i);
        // Every row's distinct index is replaced by its rank.
        for (int &value : k->collated)
            value = rank[size_t(value)];
    }
    m_keys.insert(column, k);
    return *k;
}

void GridProxy::sortAll()
{
    // An empty m_sortedAll means store order; rowAt in filterRows reads it as row i.
    m_sortedAll.clear();
    if (m_sortKeys.isEmpty() && m_groupColumns.isEmpty())
        return;
    struct Key {
        const KeyColumn *keys;
        bool descending;
    };
    std::vector<Key> keys;
    // Group columns lead the sort, so each group's rows lie together, which collectGroups relies
    // on. A group column sorts descending only when a sort key on the same column asks for it, the
    // last such key deciding; sort keys on group columns are not added again.
    for (int g : m_groupColumns) {
        bool desc = false;
        for (const auto &s : m_sortKeys)
            if (s.column == g)
                desc = s.order == Qt::DescendingOrder;
        keys.push_back({&keyColumn(g), desc});
    }
    for (const auto &s : m_sortKeys)
        if (!m_groupColumns.contains(s.column))
            keys.push_back({&keyColumn(s.column), s.order == Qt::DescendingOrder});
    const int n = m_model->rows().rowCount();
    // With one key, a single pass checks whether the store is already ordered one way or the
    // other.
    if (keys.size() == 1) {
        // Lists mostly come sorted by the server already: keep that order, or
        // turn it round (runs of equal keys stay in their order), without
        // sorting.
        const KeyColumn &k = *keys.front().keys;
        bool ascending = true, descending = true;
        // The pass stops once neither direction holds; with n <= 1 or all keys equal both stay
        // true and store order is kept.
        for (int r = 1; r < n && (ascending || descending); ++r) {
            const int c = k.compare(r - 1, r);
            ascending = ascending && c <= 0;
            descending = descending && c >= 0;
        }
        if (keys.front().descending ? descending : ascending)
            return; // store order
        // Reversal walks runs of equal keys from the end, pushing each run in store order.
        // Example: keys 1, 1, 2, 3 wanted descending give rows 3, 2, 0, 1.
        if (keys.front().descending ? ascending : descending) {
            m_sortedAll.reserve(size_t(n));
            int runEnd = n;
            while (runEnd > 0) {
                int runStart = runEnd - 1;
                while (runStart > 0 && k.compare(runStart - 1, runStart) == 0)
                    --runStart;
                for (int r = runStart; r < runEnd; ++r)
                    m_sortedAll.push_back(r);
                runEnd = runStart;
            }
            return;
        }
    }
    // The general case stable-sorts row numbers by each key in turn, so rows equal on every key
    // keep store order.
    m_sortedAll.resize(size_t(n));
    std::iota(m_sortedAll.begin(), m_sortedAll.end(), 0);
    std::stable_sort(m_sortedAll.begin(), m_sortedAll.end(), [&keys](int a, int b) {
        for (const Key &k : keys) {
            const int c = k.keys->compare(a, b);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

void GridProxy::filterRows()
{
    // Fills m_ordered with the store rows, in sorted order, that pass every applied filter, then
    // refreshes the footer values.
    const int n = m_model->rows().rowCount();
    const RowStore &store = m_model->rows();
    m_ordered.clear();
    // How a condition is tested on a row, fastest first:
    //  - Bytes: a text field, matched on its stored UTF-8 bytes folded in
    //    place (no QString per row);
    //  - DateValue: a date field shown in numbers, decided on the date's
    //    fields (DateFilter);
    //  - Memo: a field or look-up whose shown text depends on the stored
    //    bytes alone (numbers, look-up keys), tested once per distinct value;
    //  - Shown: the shown text of each row (computed columns, patterns).
    enum class Path { Bytes, DateValue, Memo, Shown };
    struct Condition {
        int column = -1;
        bool pattern = false;
        QStringMatcher matcher;
        QRegularExpression re;
        bool alsoRaw = false;
        Path path = Path::Shown;
        int storeColumn = -1;
        std::string needle; // folded, for Bytes
        std::optional<DateFilter> date;
        // The memo lives only for this call and maps stored bytes to a result.
        std::unordered_map<std::string_view, bool> memo;
        int nullResult = -1; // -1 unknown, else the result for a NULL cell
    };
    // Each thread builds its own conditions (a regular expression or a memo
    // is not shared between threads).
    bool threadSafe = true;
    auto makeConditions = [&] {
        std::vector<Condition> conditions;
        for (auto it = m_filters.constBegin(); it != m_filters.constEnd(); ++it) {
            const GridColumn &column = m_model->column(it.key());
            // Empty texts and columns that are not filterable are skipped; their filters stay
            // stored but do not apply.
            if (it.value().isEmpty() || !column.filterable)
                continue;
            Condition c;
            c.column = it.key();
            // A plain filter is a case-insensitive substring test on the shown text; with "%" or
            // "_" the whole text must match the pattern.
            c.matcher = QStringMatcher(it.value(), Qt::CaseInsensitive);
            if (it.value().contains(QLatin1Char('%')) || it.value().contains(QLatin1Char('_'))) {
                c.pattern = true;
                c.re = likeExpression(it.value());
            }
            const RowStore::Type type = m_model->valueType(it.key());
            // Numbers and dates also match their stored form ("1234" finds "1.234").
            c.alsoRaw = column.kind == GridColumn::Kind::Field && type != RowStore::Type::Text;
            c.storeColumn = m_model->storeColumn(it.key());
            // The fast paths need stored bytes and no textOf function.
            if (c.storeColumn >= 0 && !column.textOf) {
                const QByteArray needle = it.value().toUtf8();
                const bool field = column.kind == GridColumn::Kind::Field && !column.checkBox;
                // The byte path serves only plain text fields without a pattern, and only when the
                // filter text folds within foldLatin1's range.
                if (field && !c.pattern && type == RowStore::Type::Text && foldLatin1(needle, c.needle))
                    c.path = Path::Bytes;
                else if (field && isDateType(type)
                         && (c.date = DateFilter::compile(it.value(), c.pattern, type, column.displayFormat)))
                    c.path = Path::DateValue;
                else if (column.kind == GridColumn::Kind::Field || column.kind == GridColumn::Kind::Lookup)
                    c.path = Path::Memo;
            }
            // Computed columns and shown-text functions belong to the screen:
            // they are called on this thread only.
            if (column.kind == GridColumn::Kind::Calculated || column.textOf)
                threadSafe = false;
            conditions.push_back(std::move(c));
        }
        return conditions;
    };
    std::vector<Condition> conditions = makeConditions();
    auto rowAt = [this](int i) { return m_sortedAll.empty() ? i : m_sortedAll[size_t(i)]; };
    // Without conditions every row passes, in sorted order.
    if (conditions.empty()) {
        m_ordered.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m_ordered[size_t(i)] = rowAt(i);
    } else {
        auto shownMatches = [this](const Condition &c, int row) {
            // Tried first on the shown text, then, for non-text field columns, on the stored text.
            auto matches = [&c](const QString &s) { return c.pattern ? c.re.match(s).hasMatch() : c.matcher.indexIn(s) >= 0; };
            if (matches(m_model->displayText(row, c.column)))
                return true;
            return c.alsoRaw && matches(QString::fromUtf8(m_model->raw(row, c.column)));
        };
        // Every NULL cell of a column is shown alike: tested once.
        auto nullMatches = [&shownMatches](Condition &c, int row) {
            // The first NULL row's result stands for every NULL row of the column.
            if (c.nullResult < 0)
                c.nullResult = shownMatches(c, row) ? 1 : 0;
            return c.nullResult == 1;
        };
        // Distinct values remembered per filter; a column of (nearly) all
        // distinct values stops remembering and tests each row.
        constexpr size_t MemoLimit = 100000;
        auto rowMatches = [&](Condition &c, int row, std::string &folded) {
            switch (c.path) {
            case Path::Bytes:
                // A row whose bytes fall outside foldLatin1's range is tested on its shown text
                // instead.
                if (!foldLatin1(store.raw(row, c.storeColumn), folded))
                    return shownMatches(c, row);
                // Both sides are folded the same way, so a byte search is a case-insensitive
                // substring test; folded is reused across rows.
                return folded.find(c.needle) != std::string::npos;
            case Path::DateValue:
                if (store.isNull(row, c.storeColumn))
                    return nullMatches(c, row);
                switch (c.date->test(store.raw(row, c.storeColumn))) {
                case DateFilter::Result::Yes:
                    return true;
                case DateFilter::Result::No:
                    return false;
                case DateFilter::Result::Unknown:
                    // When the date's fields cannot decide, the shown text does.
                    return shownMatches(c, row);
                }
                return false;
            case Path::Memo: {
                if (store.isNull(row, c.storeColumn))
                    return nullMatches(c, row);
                const QByteArrayView raw = store.raw(row, c.storeColumn);
                const std::string_view key(raw.data(), size_t(raw.size()));
                const auto found = c.memo.find(key);
                if (found != c.memo.end())
                    return found->second;
                const bool result = shownMatches(c, row);
                // Past MemoLimit entries new values are tested on each row and not stored; values
                // already stored still answer.
                if (c.memo.size() < MemoLimit)
                    c.memo.emplace(key, result);
                return result;
            }
            case Path::Shown:
                break;
            }
            return shownMatches(c, row);
        };
        // Walks sorted positions begin..end; all conditions must hold and testing stops at the
        // first that fails.
        auto scan = [&](std::vector<Condition> &conds, int begin, int end, std::vector<int> &out) {
            std::string folded;
            for (int i = begin; i < end; ++i) {
                const int row = rowAt(i);
                bool ok = true;
                for (Condition &c : conds) {
                    if (!rowMatches(c, row, folded)) {
                        ok = false;
                        break;
                    }
                }
                if (ok)
                    out.push_back(row);
            }
        };
        // Large lists are scanned in parts on several cores; the parts are
        // joined in order.
        const int parts = threadSafe && n >= 50000 ? qBound(1, QThread::idealThreadCount(), 4) : 1;
        if (parts == 1) {
            scan(conditions, 0, n, m_ordered);
        } else {
            std::vector<std::vector<int>> found{size_t(parts)};
            std::vector<std::vector<Condition>> own{size_t(parts)};
            // Each extra thread gets freshly built conditions; this thread keeps the first set.
            for (int p = 1; p < parts; ++p)
                own[size_t(p)] = makeConditions();
            own[0] = std::move(conditions);
            std::vector<std::thread> threads;
            for (int p = 1; p < parts; ++p)
                threads.emplace_back([&, p] { scan(own[size_t(p)], int(qint64(n) * p / parts), int(qint64(n) * (p + 1) / parts), found[size_t(p)]); });
            scan(own[0], 0, int(qint64(n) / parts), found[0]);
            for (std::thread &t : threads)
                t.join();
            size_t total = 0;
            for (const auto &f : found)
                total += f.size();
            m_ordered.reserve(total);
            // Parts are appended in order, so the result keeps the sorted order.
            for (const auto &f : found)
                m_ordered.insert(m_ordered.end(), f.begin(), f.end());
        }
    }
    m_footerValues.clear();
    // Footers are taken over the rows that passed.
    for (const auto &s : m_footer)
        m_footerValues << summaryValue(s, 0, int(m_ordered.size()));
}

bool GridProxy::sameGroup(int column, int a, int b) const
{
    const GridColumn &c = m_model->column(column);
    const int s = m_model->storeColumn(column);
    // Dates grouped by an interval compare the leading stored characters: 13 for an hour
    // ("yyyy-mm-dd hh"), 10 for a day, 7 for a month and 4 for any other interval. Shorter texts
    // are compared as they are.
    if (c.kind == GridColumn::Kind::Field && s >= 0 && isDateType(m_model->valueType(column))
        && c.groupInterval != GroupInterval::Value) {
        const int len = c.groupInterval == GroupInterval::Hour ? 13
            : c.groupInterval == GroupInterval::Day            ? 10
            : c.groupInterval == GroupInterval::Month          ? 7
                                                               : 4;
        const RowStore &rows = m_model->rows();
        const QByteArrayView x = rows.raw(a, s);
        const QByteArrayView y = rows.raw(b, s);
        return x.first(std::min<qsizetype>(len, x.size())) == y.first(std::min<qsizetype>(len, y.size()));
    }
    // Everything else compares through the sort keys, so rows that tie in sorting share a group.
    return keyColumn(column).compare(a, b) == 0;
}

QString GridProxy::groupValueText(int column, int row) const
{
    const GridColumn &c = m_model->column(column);
    // A date interval's header text comes from the value, formatted by the interval; an invalid
    // date gives empty text. Otherwise the first row's shown text is used.
    if (isDateType(m_model->valueType(column)) && c.groupInterval != GroupInterval::Value) {
        const QDateTime dt = m_model->value(row, column).toDateTime();
        if (!dt.isValid())
            return QString();
        switch (c.groupInterval) {
        case GroupInterval::Hour:
            return dt.toString(QStringLiteral("dd.MM.yyyy HH:00"));
        case GroupInterval::Day:
            return dt.toString(QStringLiteral("dd.MM.yyyy"));
        case GroupInterval::Month:
            return dt.toString(QStringLiteral("MM.yyyy"));
        default:
            return dt.toString(QStringLiteral("yyyy"));
        }
    }
    return m_model->displayText(row, column);
}

void GridProxy::collectGroups(int level, int first, int end, const QString &parentPath, bool honourCollapsed,
                              std::vector<int> &rows, std::vector<Group> &groups) const
{
    // Past the last group column the rows of the range are added. Positions first..end index
    // m_ordered, not the store.
    if (level >= m_groupColumns.size()) {
        for (int i = first; i < end; ++i)
            rows.push_back(m_ordered[size_t(i)]);
        return;
    }
    const int column = m_groupColumns[level];
    int runStart = first;
    while (runStart < end) {
        // Each run of consecutive equal rows becomes one group.
        int runEnd = runStart + 1;
        while (runEnd < end && sameGroup(column, m_ordered[size_t(runStart)], m_ordered[size_t(runEnd)]))
            ++runEnd;
        const QString value = groupValueText(column, m_ordered[size_t(runStart)]);
        // The path, the parent's path plus a control character and the value, names the group
        // across rebuilds, so collapse state survives re-sorting and refiltering.
        Group g{level, runStart, runEnd, m_model->captionOf(column) + QStringLiteral(" : ") + value,
                parentPath + QLatin1Char('\x1f') + value};
        groups.push_back(g);
        // A group is stored in the row list as -(its index + 1), followed by its children unless
        // it is collapsed and collapse is honoured.
        rows.push_back(-int(groups.size()));
        if (!honourCollapsed || !m_collapsed.contains(g.path))
            collectGroups(level + 1, runStart, runEnd, g.path, honourCollapsed, rows, groups);
        runStart = runEnd;
    }
}

GridProxy::ExpandedView GridProxy::expandedView() const
{
    ExpandedView view;
    // Every group is open here whatever the collapse state.
    if (m_groupColumns.isEmpty())
        view.rows = m_ordered;
    else
        collectGroups(0, 0, int(m_ordered.size()), QString(), false, view.rows, view.groups);
    return view;
}

void GridProxy::buildVisible()
{
    m_groups.clear();
    m_visible.clear();
    // m_proxyOfSource is built again on demand by mapFromSource.
    m_proxyOfSource.clear();
    // Without groups the view's rows are the ordered rows themselves.
    m_visibleIsOrdered = m_groupColumns.isEmpty();
    if (!m_visibleIsOrdered)
        collectGroups(0, 0, int(m_ordered.size()), QString(), true, m_visible, m_groups);
}

int GridProxy::sourceRow(int proxyRow) const
{
    if (proxyRow < 0 || size_t(proxyRow) >= visible().size())
        return -1;
    const int v = visible()[size_t(proxyRow)];
    // Group rows, and rows past the visible ones such as the new-item row, give -1.
    return v < 0 ? -1 : v;
}

int GridProxy::groupLevel(int proxyRow) const
{
    if (!isGroupRow(proxyRow))
        return -1;
    const int v = visible()[size_t(proxyRow)];
    // A group row's index in m_groups is -v - 1.
    return v < 0 ? m_groups[size_t(-v - 1)].level : -1;
}

QString GridProxy::groupText(int proxyRow) const
{
    if (!isGroupRow(proxyRow))
        return QString();
    const int v = visible()[size_t(proxyRow)];
    return v < 0 ? m_groups[size_t(-v - 1)].text : QString();
}

bool GridProxy::isCollapsed(int proxyRow) const
{
    if (!isGroupRow(proxyRow))
        return false;
    const int v = visible()[size_t(proxyRow)];
    return v < 0 && m_collapsed.contains(m_groups[size_t(-v - 1)].path);
}

void GridProxy::setCollapsed(int proxyRow, bool collapsed)
{
    if (!isGroupRow(proxyRow))
        return;
    const int v = visible()[size_t(proxyRow)];
    if (v >= 0)
        return;
    const QString path = m_groups[size_t(-v - 1)].path;
    // Nothing happens when the state is unchanged; otherwise the whole view is rebuilt.
    if (collapsed == m_collapsed.contains(path))
        return;
    if (collapsed)
        m_collapsed.insert(path);
    else
        m_collapsed.remove(path);
    beginResetModel();
    buildVisible();
    endResetModel();
    emit rowsRebuilt();
}

void GridProxy::expandAll()
{
    if (m_collapsed.isEmpty())
        return;
    m_collapsed.clear();
    beginResetModel();
    buildVisible();
    endResetModel();
    emit rowsRebuilt();
}

// Runs over positions first..end of m_ordered and skips empty cells. Example: 2, NULL, 4 gives
// count 2, sum 6, min 2, max 4, average 3. With no values Count and Sum give 0 while Min, Max and
// Average give null.
QVariant GridProxy::summaryValue(const GridSummary &s, int first, int end) const
{
    if (s.kind == SummaryKind::None || s.column < 0 || s.column >= m_model->columnCount())
        return QVariant();
    qint64 count = 0;
    double sum = 0, min = 0, max = 0;
    for (int i = first; i < end; ++i) {
        const int row = m_ordered[size_t(i)];
        if (m_model->isNull(row, s.column))
            continue;
        if (s.kind != SummaryKind::Count) {
            const double v = m_model->number(row, s.column);
            if (count == 0 || v < min)
                min = v;
            if (count == 0 || v > max)
                max = v;
            sum += v;
        }
        ++count;
    }
    switch (s.kind) {
    case SummaryKind::Count:
        return QVariant(count);
    case SummaryKind::Sum:
        return QVariant(sum);
    case SummaryKind::Min:
        return count ? QVariant(min) : QVariant();
    case SummaryKind::Max:
        return count ? QVariant(max) : QVariant();
    case SummaryKind::Average:
        return count ? QVariant(sum / double(count)) : QVariant();
    case SummaryKind::None:
        break;
    }
    return QVariant();
}

QString GridProxy::summaryText(const GridSummary &s, const QVariant &v) const
{
    // A null value shows the caption alone.
    if (v.isNull())
        return s.caption;
    QString text;
    if (s.textOf) {
        text = s.textOf(v);
        // An empty result from textOf hides the whole summary, caption included.
        if (text.isEmpty())
            return QString();
    } else if (s.kind == SummaryKind::Count)
        text = s.format.isEmpty() ? QString::number(v.toLongLong()) : GridFormat::number(v.toDouble(), s.format);
    else
        text = GridFormat::number(v.toDouble(), s.format.isEmpty() ? m_model->column(s.column).displayFormat : s.format);
    return s.caption.isEmpty() ? text : s.caption + QStringLiteral(": ") + text;
}

QString GridProxy::groupSummaryText(int proxyRow, int column) const
{
    // Only group rows have summaries; ordinary rows give empty text. proxyRow is not
    // range-checked.
    const int v = visible()[size_t(proxyRow)];
    return v < 0 ? groupSummaryText(m_groups[size_t(-v - 1)], column) : QString();
}

QString GridProxy::groupSummaryText(const Group &g, int column) const
{
    QStringList parts;
    for (const auto &s : m_groupSummaries)
        if (s.column == column)
            parts << summaryText(s, summaryValue(s, g.first, g.end));
    // Several summaries on one column are joined with spaces.
    return parts.join(QLatin1Char(' '));
}

QModelIndex GridProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GridProxy::parent(const QModelIndex &) const { return QModelIndex(); }
int GridProxy::rowCount(const QModelIndex &parent) const
{
    // One row more at the end while the new-item row is on.
    return parent.isValid() ? 0 : int(visible().size()) + (m_newItemRow ? 1 : 0);
}

void GridProxy::setNewItemRow(bool on)
{
    if (on == m_newItemRow)
        return;
    beginResetModel();
    m_newItemRow = on;
    endResetModel();
}
int GridProxy::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_model->columnCount(); }

QModelIndex GridProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return QModelIndex();
    const int src = sourceRow(proxyIndex.row());
    return src < 0 ? QModelIndex() : m_model->index(src, proxyIndex.column());
}

QModelIndex GridProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    // Every row in store order (no sort, filter or groups): row for row.
    if (m_visibleIsOrdered && m_sortedAll.empty() && int(m_ordered.size()) == m_model->rows().rowCount()) {
        const int r = sourceIndex.row();
        return r >= 0 && r < int(m_ordered.size()) ? index(r, sourceIndex.column()) : QModelIndex();
    }
    // Otherwise a reverse table is built on the first call after each rebuild; rows filtered out
    // or inside collapsed groups map to an invalid index.
    if (m_proxyOfSource.empty()) {
        m_proxyOfSource.assign(size_t(m_model->rows().rowCount()), -1);
        for (size_t i = 0; i < visible().size(); ++i)
            if (visible()[i] >= 0)
                m_proxyOfSource[size_t(visible()[i])] = int(i);
    }
    const int r = sourceIndex.row();
    if (r < 0 || size_t(r) >= m_proxyOfSource.size() || m_proxyOfSource[size_t(r)] < 0)
        return QModelIndex();
    return index(m_proxyOfSource[size_t(r)], sourceIndex.column());
}

QVariant GridProxy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The new-item row has only a tinted background and is no group row.
    if (isNewItemRow(index.row())) {
        switch (role) {
        case Qt::BackgroundRole:
            return QBrush(QColor(0xF4, 0xF7, 0xFB));
        case GroupRowRole:
            return false;
        default:
            return QVariant();
        }
    }
    const int v = visible()[size_t(index.row())];
    if (v >= 0)
        return role == GroupRowRole ? QVariant(false) : m_model->data(m_model->index(v, index.column()), role);
    const Group &g = m_groups[size_t(-v - 1)];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == m_groupTextColumn) {
            const QString marker = m_collapsed.contains(g.path) ? QStringLiteral("\u25B8 ") : QStringLiteral("\u25BE ");
            // Indented 4 spaces per level, with a triangle marking the group as collapsed or open.
            return QString(g.level * 4, QLatin1Char(' ')) + marker + g.text;
        }
        // The other columns show the group's summaries for that column.
        return groupSummaryText(index.row(), index.column());
    case Qt::FontRole: {
        QFont f;
        f.setBold(true);
        return f;
    }
    case Qt::BackgroundRole:
        return QBrush(QColor(0xEE, 0xEE, 0xEE));
    case Qt::TextAlignmentRole:
        return int((index.column() == m_groupTextColumn ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case GroupRowRole:
        return true;
    case GroupLevelRole:
        return g.level;
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridProxy::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Group rows are never editable.
    if (!isGroupRow(index.row()) && m_model->column(index.column()).editor != CellEditor::None)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Nothing is written here: cellCommitted carries the store row (-1 for a row past the visible
    // ones, such as the new-item row), the column and the value to connected code, and true is
    // returned in any case.
    emit cellCommitted(sourceRow(index.row()), index.column(), value);
    return true;
}

QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return m_model->headerData(section, orientation, role);
    // Vertical headers number proxy rows from 1, group rows included.
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
}
