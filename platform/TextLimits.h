#pragma once
// How much text a column holds. The company servers run without strict mode,
// so text longer than its column is cut without a word; writers check their
// texts against the columns first and refuse what does not fit, before
// anything is written.

#include <QString>
#include <QVector>
#include <utility>

class DbConnection;

/// The first text that does not fit its column; empty (false) when all fit.
struct TextOverflow {
    QString column;     // as the caller named it
    qint64 length = 0;  // the text's length in the column's measure
    qint64 limit = 0;   // what the column holds in that measure
    bool bytes = false; // TEXT kinds count UTF-8 bytes, CHAR/VARCHAR characters
    qint64 characters = 0; // the text's length in characters
    explicit operator bool() const { return !column.isEmpty(); }
};

namespace TextLimits {

/// The length of a text in whole characters (code points, as the server
/// counts them): a character outside the basic plane (an emoji) is one,
/// not its two UTF-16 units.
qsizetype characters(QStringView text);

/// Checks each (column, text) of `table` in order against the column's size
/// as the server reports it: characters (code points, as the server counts
/// them) for CHAR and VARCHAR, bytes of UTF-8 for the TEXT kinds. Columns the
/// table does not have, and columns that are not text, are not checked.
/// Throws DbError when the server cannot be asked.
TextOverflow firstOverflow(DbConnection &connection, const QString &table,
                           const QVector<std::pair<QString, QString>> &texts);

/// The user's message for text that does not fit, naming the field by
/// `caption`: "Textinn í „Nafn“ er of langur (160 stafir en reiturinn rúmar
/// 150). Ekkert var vistað."
QString refusal(const TextOverflow &overflow, const QString &caption);

/// firstOverflow, then DbError with refusal() when a text does not fit;
/// `captions` names the columns for the user (a column without one is named
/// as it is).
void refuseOverflow(DbConnection &connection, const QString &table,
                    const QVector<std::pair<QString, QString>> &texts,
                    const QVector<std::pair<QString, QString>> &captions);

} // namespace TextLimits
