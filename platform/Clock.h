#pragma once
// "Now" for the whole program; tests set it to a fixed moment.

#include <QDate>
#include <QDateTime>

namespace Clock {

QDateTime now();
inline QDate today() { return now().date(); }
/// Fixes "now" (tests); an invalid value returns to the real clock.
void set(const QDateTime &fixed);

} // namespace Clock
