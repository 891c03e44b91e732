#pragma once
// Text the user types into a search box, made into a pattern for SQL "like".
// "%" (any text) and "_" (one character) stay the wildcards the user may
// type; every other character stands for itself, the backslash too: left to
// the server, a backslash would escape the character after it, and a number
// typed exactly as it is stored ("A\12") would not be found.
//
// Patterns from here have their own escape character, "!", so they do not
// depend on the server's sql_mode. The SQL must say so after each of them:
//
//     where items.id like :ItemID escape '!'

#include <QString>

namespace LikePattern {

/// The typed text as a pattern: "%" and "_" wildcards, the rest literal.
QString fromTyped(const QString &typed);
/// Values that begin with the typed text.
QString beginningWith(const QString &typed);
/// Values that hold the typed text anywhere.
QString containing(const QString &typed);

} // namespace LikePattern
