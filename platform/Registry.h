#pragma once
// Stand-in for the current user's registry: one INI-format store file in the
// user's configuration folder, with the key path as section
// ("\Software\Kestar") and the value names as keys.

#include <QString>

namespace Registry {

/// The store file ($XDG_CONFIG_HOME/ZuziduZovozi/registry.ini by default).
QString storeFile();
QString readString(const QString &keyPath, const QString &valueName, const QString &def = QString());
bool valueExists(const QString &keyPath, const QString &valueName);
void writeString(const QString &keyPath, const QString &valueName, const QString &value);

} // namespace Registry
