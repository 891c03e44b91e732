/*
 * Turns a grid's filter-row texts into a small versioned JSON document and back again. save
 * collects the non-empty filter texts in column order, and toText serialises them. read checks, in
 * this order, the length, the leading brace, the JSON form, the version, the condition count, each
 * entry, the column names and any duplicates, and it returns the first refusal it finds. apply
 * gives the grid one object that maps each column to its text.
 */
#include "platform/GridFilter.h"

#include "platform/DataGrid.h"
#include "platform/TextLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace GridFilter {

namespace {

const QString kVersionKey = QStringLiteral("gridFilter");
const QString kConditions = QStringLiteral("conditions");
const QString kColumn = QStringLiteral("column");
const QString kText = QStringLiteral("text");
constexpr int kVersion = 1;
constexpr int kMaxConditions = 200;

ReadResult refused(const QString &why)
{
    ReadResult r;
    r.error = why;
    return r;
}

QString canonicalColumn(const QString &name, const QStringList &columns)
{
    for (const QString &c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

} // namespace

QString lengthRefusal(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A text of at most MaxTextLength UTF-16 units cannot hold more characters than that; only
    // longer texts are counted with TextLimits::characters.
    if (trimmed.size() <= MaxTextLength)
        return QString(); // a character is one or two units
    const qsizetype characters = TextLimits::characters(trimmed);
    if (characters <= MaxTextLength)
        return QString();
    return QStringLiteral("Sían er of löng (%1 stafir, mest %2).").arg(characters).arg(MaxTextLength);
}

QString toText(const Criteria &criteria)
{
    QJsonArray conditions;
    for (const Condition &c : criteria.conditions)
        conditions.append(QJsonObject{{kColumn, c.column}, {kText, c.text}});
    const QJsonObject doc{{kVersionKey, kVersion}, {kConditions, conditions}};
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

QString save(const DataGrid &grid)
{
    Criteria criteria;
    // In the grid's column order, so equal filters give equal text.
    for (const QString &column : grid.columnNames()) {
        const QString text = grid.filterText(column);
        if (!text.isEmpty())
            criteria.conditions.append({column, text});
    }
    return toText(criteria);
}

ReadResult read(const QString &text, const QStringList &columns)
{
    const QString tooLong = lengthRefusal(text);
    if (!tooLong.isEmpty())
        return refused(tooLong);
    const QString trimmed = text.trimmed();
    // Filters stored by the older program are the grid component's binary
    // stream carried as text; they never start a JSON object.
    if (!trimmed.startsWith(QLatin1Char('{')))
        return refused(QStringLiteral("Sían er vistuð á eldra sniði sem þetta forrit les ekki. "
                                      "Hún er óbreytt; vistið síuna aftur."));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return refused(QStringLiteral("Sían er skemmd og er ekki hægt að nota hana."));
    const QJsonObject o = doc.object();
    // toInt(-1) makes a missing or non-numeric version fail this check, just as any version other
    // than kVersion does.
    if (o.value(kVersionKey).toInt(-1) != kVersion)
        return refused(QStringLiteral("Sían er á óþekktu sniði og er ekki hægt að nota hana."));
    const QJsonValue list = o.value(kConditions);
    if (!list.isArray())
        return refused(QStringLiteral("Sían er skemmd og er ekki hægt að nota hana."));
    const QJsonArray conditions = list.toArray();
    // The count is checked before any entry is read, so an oversized list is refused without going
    // through its entries.
    if (conditions.size() > kMaxConditions)
        return refused(QStringLiteral("Sían hefur of mörg skilyrði."));

    ReadResult result;
    for (const QJsonValue &v : conditions) {
        const QJsonObject c = v.toObject();
        // toObject gives an empty object for an entry that is not an object, so the isObject test
        // is what refuses numbers or strings in the list. A column or text of any other JSON type
        // is refused too.
        if (!v.isObject() || !c.value(kColumn).isString() || !c.value(kText).isString())
            return refused(QStringLiteral("Sían er skemmd og er ekki hægt að nota hana."));
        QString column = c.value(kColumn).toString();
        if (!columns.isEmpty()) {
            // Names are matched without case and replaced by the grid's own spelling, so with
            // columns ["Nafn"] the name "nafn" becomes "Nafn". The name quoted in the refusal is
            // cut to 60 characters.
            column = canonicalColumn(column, columns);
            if (column.isEmpty())
                return refused(QStringLiteral("Sían vísar í dálkinn „%1“ sem er ekki á þessum lista.")
                                   .arg(c.value(kColumn).toString().left(60)));
        }
        // A second condition on the same column, in any letter case, refuses the whole document
        // instead of letting one condition replace the other.
        for (const Condition &seen : result.criteria.conditions)
            if (seen.column.compare(column, Qt::CaseInsensitive) == 0)
                return refused(QStringLiteral("Sían er skemmd og er ekki hægt að nota hana."));
        result.criteria.conditions.append({column, c.value(kText).toString()});
    }
    result.ok = true;
    return result;
}

void apply(DataGrid &grid, const Criteria &criteria)
{
    // One document for the grid, so the rows are filtered once.
    QJsonObject state;
    // QJsonObject::insert replaces an existing key, so for a repeated column only the last text
    // reaches the grid.
    for (const Condition &c : criteria.conditions)
        state.insert(c.column, c.text);
    grid.setFilterState(QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
}

void clear(DataGrid &grid) { grid.clearFilter(); }

} // namespace GridFilter
