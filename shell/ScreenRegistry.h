#pragma once
// Form classes of the sales and catalog folders, by their class names. The
// main window opens screens and creates the start-up report forms through this
// table, so the shell does not depend on the folders that depend on it. The
// program file fills it at start (registerSalesForms, registerCatalogForms).

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ScreenRegistry {

using Factory = std::function<QWidget *()>;

void add(const QString &formClass, Factory factory);
bool has(const QString &formClass);
/// A new instance with no owner; nullptr when the class is not registered.
QWidget *create(const QString &formClass);
QStringList formClasses();

} // namespace ScreenRegistry
