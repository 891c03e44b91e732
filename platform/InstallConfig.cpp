/*
 * Finds the installation file, reads it into an InstallConfig after refusing a file that group or
 * others may access, and writes one out from scratch. Both directions go through IniFile, so
 * section and key names match without regard to case and a missing file reads as empty.
 */
#include "platform/InstallConfig.h"

#include "platform/IniFile.h"
#include "platform/Program.h"

#include <QFileInfo>

QString InstallConfig::fileName()
{
    // A variable that is set but empty counts as unset, and the program folder's file is used.
    const QString named = qEnvironmentVariable("ZUZIDUZOVOZI_INSTALLATION");
    if (!named.isEmpty())
        return named;
    return Program::folder() + QStringLiteral("/installation.ini");
}

InstallConfig InstallConfig::read()
{
    InstallConfig c;
    const QString path = fileName();
    const QFileInfo info(path);
    // No file gives the struct's defaults: empty server, port 3306, database "system".
    if (!info.exists())
        return c;
    // Any group or other bit counts, write and execute as well as read, so a 0640 file is refused
    // like a 0644 one. The check comes before the file is opened, so the password is never read
    // from such a file.
    const QFile::Permissions open = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                    | QFile::WriteOther | QFile::ExeOther;
    if (info.permissions() & open)
        throw InstallConfigError(
            QStringLiteral("The installation file %1 holds a password and may be readable by others; "
                           "make it readable by its owner only (chmod 600).")
                .arg(path));
    const IniFile ini(path);
    c.cloudServer = ini.readString(QStringLiteral("CloudDatabase"), QStringLiteral("Server"), QString());
    c.cloudPort = ini.readInteger(QStringLiteral("CloudDatabase"), QStringLiteral("Port"), 3306);
    // Text that is no number already gives 3306 through readInteger; a zero or negative port such
    // as -1 is replaced by 3306 here too.
    if (c.cloudPort <= 0)
        c.cloudPort = 3306;
    c.cloudUsername = ini.readString(QStringLiteral("CloudDatabase"), QStringLiteral("Username"), QString());
    c.cloudPassword = ini.readString(QStringLiteral("CloudDatabase"), QStringLiteral("Password"), QString());
    c.cloudDatabase = ini.readString(QStringLiteral("CloudDatabase"), QStringLiteral("Database"), QStringLiteral("system"));
    c.ipEchoUrl = ini.readString(QStringLiteral("IPEcho"), QStringLiteral("URL"), QString());
    c.supportEmail = ini.readString(QStringLiteral("Support"), QStringLiteral("Email"), QString());
    c.updateUrl = ini.readString(QStringLiteral("Update"), QStringLiteral("URL"), QString());
    c.updateLogFolder = ini.readString(QStringLiteral("Update"), QStringLiteral("LogFolder"), QString());
    return c;
}

void InstallConfig::save(const QString &path) const
{
    // With the old file gone, IniFile starts from an empty text, so the result holds only these
    // keys and nothing of an older file survives.
    QFile::remove(path);
    IniFile ini(path);
    // Set before save, so the written file is owner-only and a later read() does not refuse it.
    ini.setOwnerOnly(true);
    ini.writeString(QStringLiteral("CloudDatabase"), QStringLiteral("Server"), cloudServer);
    ini.writeInteger(QStringLiteral("CloudDatabase"), QStringLiteral("Port"), cloudPort);
    ini.writeString(QStringLiteral("CloudDatabase"), QStringLiteral("Username"), cloudUsername);
    ini.writeString(QStringLiteral("CloudDatabase"), QStringLiteral("Password"), cloudPassword);
    ini.writeString(QStringLiteral("CloudDatabase"), QStringLiteral("Database"), cloudDatabase);
    ini.writeString(QStringLiteral("IPEcho"), QStringLiteral("URL"), ipEchoUrl);
    ini.writeString(QStringLiteral("Support"), QStringLiteral("Email"), supportEmail);
    ini.writeString(QStringLiteral("Update"), QStringLiteral("URL"), updateUrl);
    ini.writeString(QStringLiteral("Update"), QStringLiteral("LogFolder"), updateLogFolder);
    ini.save();
}
