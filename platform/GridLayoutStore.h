#pragma once
// The column layout of a grid kept between runs, in an INI file named by the
// screen ("ItemsList" -> <config>/ZuziduZovozi/ItemsList.ini, the user's
// configuration folder). One section per column, named by the column's name,
// with the keys Caption, Visible, Width, Index (position on screen),
// SortIndex and GroupIndex (-1 when not sorted or grouped) and SortOrder
// (0 none, 1 ascending, 2 descending). Columns the file does not name keep
// what the screen gave them; sections of columns the grid no longer has are
// left alone. Captions are written for the reader's sake and not read back,
// so a caption changed in the program is not undone by an old file.

#include <QString>
#include <QVector>

struct GridColumnLayout {
    QString name;
    QString caption;
    bool visible = true;
    int width = -1;
    int index = -1;
    int sortIndex = -1;
    int sortOrder = 0;
    int groupIndex = -1;
};

namespace GridLayoutStore {

/// The file of a storage name.
QString path(const QString &storageName);
/// The layouts the file holds for `columns` (by name); columns it does not
/// name are left out. A missing file gives none.
QVector<GridColumnLayout> read(const QString &storageName, const QStringList &columns);
/// Writes the layouts; throws IniFileError (std::runtime_error) when the
/// file cannot be written.
void write(const QString &storageName, const QVector<GridColumnLayout> &layouts);

} // namespace GridLayoutStore
