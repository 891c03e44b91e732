/*
 * Keeps the factories and the web-store check in function-local statics that are made on first
 * use, so registrations that run at start-up find them ready. Adding a class name again replaces
 * its earlier factory.
 */
#include "shell/ScreenRegistry.h"

#include <QHash>

namespace {
QHash<QString, ScreenRegistry::Factory> &table()
{
    static QHash<QString, ScreenRegistry::Factory> t;
    return t;
}
ScreenRegistry::WebStoreCheck &webStore()
{
    static ScreenRegistry::WebStoreCheck check;
    return check;
}
} // namespace

namespace ScreenRegistry {

void add(const QString &formClass, Factory factory) { table().insert(formClass, std::move(factory)); }
bool has(const QString &formClass) { return table().contains(formClass); }

QWidget *create(const QString &formClass)
{
    const auto it = table().constFind(formClass);
    // An unregistered class gives nullptr. A registered one calls its factory anew, so each call
    // makes a new instance.
    return it == table().constEnd() ? nullptr : (*it)();
}

QStringList formClasses() { return table().keys(); }

void setWebStoreCheck(WebStoreCheck check) { webStore() = std::move(check); }
WebStoreCheck webStoreCheck() { return webStore(); }

} // namespace ScreenRegistry
