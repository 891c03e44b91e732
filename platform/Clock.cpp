/*
 * Gives the moment fixed by set() while it is valid, otherwise the real local time.
 */
#include "platform/Clock.h"

namespace {
QDateTime g_fixed;
}

namespace Clock {

QDateTime now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void set(const QDateTime &fixed)
{
    g_fixed = fixed;
}

} // namespace Clock
