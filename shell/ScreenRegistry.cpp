#include "shell/ScreenRegistry.h"

#include <QHash>

namespace {
QHash<QString, ScreenRegistry::Factory> &table()
{
    static QHash<QString, ScreenRegistry::Factory> t;
    return t;
}
} // namespace

namespace ScreenRegistry {

void add(const QString &formClass, Factory factory) { table().insert(formClass, std::move(factory)); }
bool has(const QString &formClass) { return table().contains(formClass); }

QWidget *create(const QString &formClass)
{
    const auto it = table().constFind(formClass);
    return it == table().constEnd() ? nullptr : (*it)();
}

QStringList formClasses() { return table().keys(); }

} // namespace ScreenRegistry
