/*
 * Keeps registry-style values in one INI file in the user's generic configuration folder. Each
 * read opens the file anew through IniFile; a write makes sure the folder exists, sets the one
 * value and saves the file.
 */
#include "platform/Registry.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Registry {

QString storeFile()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                        + QStringLiteral("/ZuziduZovozi");
    return dir + QStringLiteral("/registry.ini");
}

QString readString(const QString &keyPath, const QString &valueName, const QString &def)
{
    return IniFile(storeFile()).readString(keyPath, valueName, def);
}

bool valueExists(const QString &keyPath, const QString &valueName)
{
    return IniFile(storeFile()).hasKey(keyPath, valueName);
}

void writeString(const QString &keyPath, const QString &valueName, const QString &value)
{
    // Creates the ZuziduZovozi folder on the first write so that saving has somewhere to go; reads
    // never create it.
    QDir().mkpath(QFileInfo(storeFile()).absolutePath());
    IniFile ini(storeFile());
    ini.writeString(keyPath, valueName, value);
    ini.save();
}

} // namespace Registry
