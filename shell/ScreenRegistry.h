#pragma once
// Form classes of the sales and catalog folders, by their class names, and
// the few services of theirs that shell screens use. The main window opens
// screens and creates the start-up report forms through this table, so the
// shell does not depend on the folders that depend on it. The program file
// fills it at start (registerSalesForms, registerCatalogForms).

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

/// Tries the web store at `address` with a consumer key and secret through
/// the web-store client, and returns the line that tells how it went.
using WebStoreCheck = std::function<QString(const QString &address, const QString &key, const QString &secret)>;
void setWebStoreCheck(WebStoreCheck check);
/// Empty when the catalog is not part of the program.
WebStoreCheck webStoreCheck();

} // namespace ScreenRegistry
