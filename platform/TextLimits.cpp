/*
 * Finds the first text that will not fit its column of a table, measuring each text the way the
 * server does, and turns that into a refusal for the user. firstOverflow reads the table's text
 * column sizes from information_schema. It then measures each given text in code points for
 * character types, or in UTF-8 bytes for the text and blob kinds. refuseOverflow chains
 * firstOverflow, a caption lookup and refusal, and throws DbError only when something overflows.
 */
#include "platform/TextLimits.h"

#include "platform/Db.h"
#include "platform/Format.h"

#include <QHash>

namespace TextLimits {

qsizetype characters(QStringView text)
{
    qsizetype n = 0;
    // A low surrogate right after a high surrogate is the second half of one character and is not
    // counted: "a😀" has size 3 but counts 2, while a lone surrogate counts as one.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++n;
    return n;
}

TextOverflow firstOverflow(DbConnection &connection, const QString &table,
                           const QVector<std::pair<QString, QString>> &texts)
{
    struct Limit {
        qint64 characters = -1;
        qint64 bytes = -1;
        bool countsBytes = false;
    };
    QHash<QString, Limit> limits; // by column name, lower case
    SqlQuery q(connection, QStringLiteral(
        "select COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH "
        "from information_schema.COLUMNS "
        "where TABLE_SCHEMA = DATABASE() and lower(TABLE_NAME) = lower(:table) "
        "and CHARACTER_MAXIMUM_LENGTH is not null"));
    q.bind(QStringLiteral("table"), table);
    q.exec();
    while (q.next()) {
        const QString type = q.asString(1).toLower();
        Limit l;
        l.characters = q.asLargeInt(2);
        l.bytes = q.asLargeInt(3);
        // Types ending in "text" or "blob" (tinytext, mediumblob, longtext and so on) are measured
        // in bytes; every other type with a maximum length is measured in characters.
        l.countsBytes = type.endsWith(QLatin1String("text")) || type.endsWith(QLatin1String("blob"));
        // Both this key and the lookup below are lower-cased, so a caller's "Name" matches the
        // server's "name".
        limits.insert(q.asString(0).toLower(), l);
    }

    for (const auto &[column, text] : texts) {
        const auto it = limits.constFind(column.toLower());
        if (it == limits.constEnd())
            continue;
        TextOverflow o;
        o.characters = characters(text);
        o.bytes = it->countsBytes;
        // For example "þú" is 2 characters but 4 bytes of UTF-8, so it fits a text column of 4
        // bytes and a VARCHAR(2), but not a text column of 3 bytes.
        o.length = o.bytes ? text.toUtf8().size() : o.characters;
        o.limit = o.bytes ? it->bytes : it->characters;
        // A negative limit leaves the text unchecked; the texts are checked in the caller's order
        // and the first overflow wins.
        if (o.limit >= 0 && o.length > o.limit) {
            o.column = column;
            return o;
        }
    }
    return {};
}

QString refusal(const TextOverflow &o, const QString &caption)
{
    // For byte-measured columns only the character count is shown, because a byte limit does not
    // correspond to a fixed number of characters.
    const QString size = o.bytes
        ? QStringLiteral("%1 stafir, of margir fyrir reitinn").arg(Format::amount(double(o.characters)))
        : QStringLiteral("%1 stafir en reiturinn rúmar %2").arg(Format::amount(double(o.length)), Format::amount(double(o.limit)));
    return QStringLiteral("Textinn í „%1“ er of langur (%2). Ekkert var vistað.").arg(caption, size);
}

void refuseOverflow(DbConnection &connection, const QString &table,
                    const QVector<std::pair<QString, QString>> &texts,
                    const QVector<std::pair<QString, QString>> &captions)
{
    const TextOverflow o = firstOverflow(connection, table, texts);
    if (!o)
        return;
    QString caption = o.column;
    // Captions are matched case-sensitively against the caller's column name; when a column
    // appears more than once, the last caption wins, and with no match the raw column name is
    // used.
    for (const auto &[column, name] : captions)
        if (column == o.column)
            caption = name;
    throw DbError(refusal(o, caption));
}

} // namespace TextLimits
