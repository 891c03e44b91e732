#include "platform/LikePattern.h"

namespace LikePattern {

QString fromTyped(const QString &typed)
{
    // Only the escape character itself needs escaping: a backslash is an
    // ordinary character under "escape '!'".
    QString pattern = typed;
    pattern.replace(QLatin1Char('!'), QStringLiteral("!!"));
    return pattern;
}

QString beginningWith(const QString &typed) { return fromTyped(typed) + QLatin1Char('%'); }

QString containing(const QString &typed) { return QLatin1Char('%') + fromTyped(typed) + QLatin1Char('%'); }

} // namespace LikePattern
