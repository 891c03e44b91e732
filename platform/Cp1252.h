#pragma once
// The Windows "ANSI code page" of the till's files: Windows-1252, with the five
// bytes that code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) mapped
// one to one onto the same code points, so that every byte string round-trips.

#include <QByteArray>
#include <QString>

namespace Cp1252 {

/// Bytes to text; every one of the 256 byte values has a character.
QString decode(const QByteArray &bytes);

/// Text to bytes. A character the code page cannot hold becomes '?', and
/// `exact` (when given) is set to false.
QByteArray encode(const QString &text, bool *exact = nullptr);

/// True when every character of `text` has a byte in the code page.
bool canEncode(const QString &text);

} // namespace Cp1252
