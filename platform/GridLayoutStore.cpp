/*
 * Keeps each grid's column layout between runs in its own INI file under the user's generic
 * configuration folder, one section per column. path turns a storage name into that file. read
 * fills a GridColumnLayout from the keys of each requested column that has a section. write puts
 * every field of each layout into that column's section and saves the file once at the end.
 */
#include "platform/GridLayoutStore.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace GridLayoutStore {

QString path(const QString &storageName)
{
    // Slashes, backslashes and colons become underscores, so a name such as "a/b" gives the file
    // "a_b.ini" in the folder rather than a subfolder.
    QString name = storageName;
    // The storage name is ours, but keep it a plain file name all the same.
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ZuziduZovozi/")
        + name + QStringLiteral(".ini");
}

QVector<GridColumnLayout> read(const QString &storageName, const QStringList &columns)
{
    QVector<GridColumnLayout> out;
    const QString file = path(storageName);
    // No file means no stored layout: the result is empty and the caller keeps the columns as the
    // screen set them.
    if (!QFileInfo::exists(file))
        return out;
    const IniFile ini(file);
    const QStringList sections = ini.sections();
    // The result follows the order of `columns`, not the order of the file, and a section counts
    // whatever the case of its name.
    for (const QString &column : columns) {
        bool present = false;
        for (const QString &s : sections)
            present = present || s.compare(column, Qt::CaseInsensitive) == 0;
        if (!present)
            continue;
        GridColumnLayout l;
        l.name = column;
        l.caption = ini.readString(column, QStringLiteral("Caption"), QString());
        l.visible = ini.readBool(column, QStringLiteral("Visible"), true);
        // Missing keys fall back to the same defaults as GridColumnLayout, so a width or index of
        // -1 means nothing was stored.
        l.width = ini.readInteger(column, QStringLiteral("Width"), -1);
        l.index = ini.readInteger(column, QStringLiteral("Index"), -1);
        l.sortIndex = ini.readInteger(column, QStringLiteral("SortIndex"), -1);
        l.sortOrder = ini.readInteger(column, QStringLiteral("SortOrder"), 0);
        l.groupIndex = ini.readInteger(column, QStringLiteral("GroupIndex"), -1);
        out << l;
    }
    return out;
}

void write(const QString &storageName, const QVector<GridColumnLayout> &layouts)
{
    const QString file = path(storageName);
    // The folder is created first, because the configuration folder need not contain it yet.
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini(file);
    for (const auto &l : layouts) {
        ini.writeString(l.name, QStringLiteral("Caption"), l.caption);
        ini.writeBool(l.name, QStringLiteral("Visible"), l.visible);
        ini.writeInteger(l.name, QStringLiteral("Width"), l.width);
        ini.writeInteger(l.name, QStringLiteral("Index"), l.index);
        ini.writeInteger(l.name, QStringLiteral("SortIndex"), l.sortIndex);
        ini.writeInteger(l.name, QStringLiteral("SortOrder"), l.sortOrder);
        ini.writeInteger(l.name, QStringLiteral("GroupIndex"), l.groupIndex);
    }
    // Nothing reaches the disk until this call; every key of every layout has been set before it.
    ini.save();
}

} // namespace GridLayoutStore
