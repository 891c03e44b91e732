#pragma once
// A main window (Form2) for tests of the shell and of screens: a program
// folder of its own (a temporary folder, set as $ZUZIDUZOVOZI_HOME) holding a
// settings file that connects to a fresh company database on the test server.
// The window is created in local mode but not shown, so no sign-in runs.

#include "platform/TabHost.h"
#include "shell/Unit2.h"

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace TestShell {

struct Shell {
    QTemporaryDir folder;        // the program folder
    QString companyId;           // the company's id
    QString database;            // "m" + companyId
    std::unique_ptr<TForm2> form; // also the global Form2

    ~Shell();
    QString path(const QString &name) const { return folder.filePath(name); }
};

/// Settings of a local-mode settings file for `database` on the test server,
/// as "Section/Key" -> value; `overrides` replace or add keys.
QMap<QString, QString> settingsFor(const QString &database, const QMap<QString, QString> &overrides = {});
/// Writes a settings file (passwords given usable are stored in EnDeCrypt form).
void writeSettings(const QString &fileName, const QMap<QString, QString> &values);

/// The environment scripts/demo.sh runs in under a test: nothing built,
/// `home` its program folder, `program` (made executable here) the program
/// it starts, no display to open.
QProcessEnvironment demoScriptEnvironment(const QString &home, const QString &program);

/// Makes a company database named `companyName`, a program folder with
/// "test.ini" (and "setup.json" when `menuJson` is not empty) and the main window.
std::unique_ptr<Shell> start(const QString &companyName, const QMap<QString, QString> &overrides = {},
                             const QString &menuJson = QString());

/// As start(), but the window is in cloud mode, as the cloud sign-in leaves
/// it: the settings read from "configOnline.ini" and the company connected
/// (no cloud database is asked).
std::unique_ptr<Shell> startCloud(const QString &companyName, const QMap<QString, QString> &overrides = {});

/// Shows the main window and signs in through its till-password dialog as a
/// staff member of access level 3 (added to the company when missing), so
/// docked screens are shown as in the program.
void showSignedIn(Shell &shell);

/// A main window on an existing program folder (for start-up tests).
std::unique_ptr<TForm2> createMainWindow(const QString &programFolder, const QString &settingsFile);

/// Closes the tab of `screen` with the close button on the tab, as the user
/// does; false when it has no tab (or no close button).
bool clickTabClose(Shell &shell, QWidget *screen);

/// Runs a menu action of the main window, as a click in the navigation bar
/// does, and returns the screen it docked as a new tab; nullptr when no tab
/// of that class was added.
template <typename Screen>
Screen *openFromMenu(Shell &shell, void (TForm2::*action)())
{
    TabHost *tabs = shell.form->cxPageControl1;
    const int before = tabs->count();
    (shell.form.get()->*action)();
    if (tabs->count() != before + 1)
        return nullptr;
    return qobject_cast<Screen *>(tabs->widget(before));
}

} // namespace TestShell
