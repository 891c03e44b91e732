/*
 * Builds a main window for tests on a fresh company database. A temporary program folder gets a
 * settings file that points at the test server, and TForm2 is then created with that folder as its
 * home. start() uses local mode with test.ini. startCloud() writes configOnline.ini but creates
 * the window without a settings file, then sets the settings object and connects afterwards. Other
 * helpers sign in through the login dialog and click a tab's close button.
 */
#include "TestShell.h"

#include "DialogRecorder.h"
#include "TestDb.h"
#include "platform/IniFile.h"
#include "shell/U_Login.h"
#include "shell/u_PortalIniFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace TestShell {

Shell::~Shell()
{
    // The window is reset before the members go, so it is gone before the temporary folder is
    // deleted.
    form.reset();
}

QProcessEnvironment demoScriptEnvironment(const QString &home, const QString &program)
{
    // Only the owner may read, write and run the program; all other permission bits are cleared.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZZ_DEMO_NO_BUILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("ZZ_DEMO_HOME"), home);
    env.insert(QStringLiteral("ZZ_DEMO_PROGRAM"), program);
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":zz-none"));
    return env;
}

QMap<QString, QString> settingsFor(const QString &database, const QMap<QString, QString> &overrides)
{
    QMap<QString, QString> v;
    v["General/ConnectToLocalDB"] = "1";
    v["LocalServerConnection/ConnectionName"] = "Prófun";
    v["LocalServerConnection/Servername"] = TestDb::host();
    v["LocalServerConnection/Portnumber"] = QString::number(TestDb::port());
    v["LocalServerConnection/Username"] = TestDb::user();
    v["LocalServerConnection/Password"] = TestDb::password();
    v["LocalServerConnection/Database"] = database;
    // Overrides are applied last, so a key such as LocalServerConnection/Database given in
    // overrides replaces the default.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        v[it.key()] = it.value();
    return v;
}

void writeSettings(const QString &fileName, const QMap<QString, QString> &values)
{
    // Removing the old file first keeps keys from an earlier write from surviving.
    QFile::remove(fileName);
    IniFile ini(fileName);
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Text before the first '/' is the section and the rest is the key. For example,
        // LocalServerConnection/Password splits into that section and the key Password, whose
        // value is passed through EnDeCrypt.
        const QString section = it.key().section('/', 0, 0);
        const QString key = it.key().section('/', 1);
        const bool password = key.compare("Password", Qt::CaseInsensitive) == 0;
        ini.writeString(section, key, password ? TPortalClientSetting::EnDeCrypt(it.value()) : it.value());
    }
    ini.save();
}

std::unique_ptr<TForm2> createMainWindow(const QString &programFolder, const QString &settingsFile)
{
    // Set for the whole process before the window is constructed, so any later window sees it too.
    qputenv("ZUZIDUZOVOZI_HOME", programFolder.toUtf8());
    TForm2::StartOptions options;
    // An empty settings file name means the window is not in local mode, which is how startCloud
    // calls this.
    options.localMode = !settingsFile.isEmpty();
    options.settingsFile = settingsFile;
    return std::make_unique<TForm2>(options);
}

std::unique_ptr<Shell> start(const QString &companyName, const QMap<QString, QString> &overrides,
                             const QString &menuJson)
{
    auto shell = std::make_unique<Shell>();
    shell->companyId = TestDb::createCompany(companyName);
    shell->database = QStringLiteral("m") + shell->companyId;
    writeSettings(shell->path("test.ini"), settingsFor(shell->database, overrides));
    if (!menuJson.isEmpty()) {
        QFile f(shell->path("setup.json"));
        f.open(QIODevice::WriteOnly);
        f.write("\xEF\xBB\xBF" + menuJson.toUtf8()); // UTF-8, marked as such
    }
    // Only the file name is passed; the file itself was written into the program folder above.
    shell->form = createMainWindow(shell->folder.path(), QStringLiteral("test.ini"));
    return shell;
}

std::unique_ptr<Shell> startCloud(const QString &companyName, const QMap<QString, QString> &overrides)
{
    auto shell = std::make_unique<Shell>();
    shell->companyId = TestDb::createCompany(companyName);
    shell->database = QStringLiteral("m") + shell->companyId;
    const QString settings = shell->path(QStringLiteral("configOnline.ini"));
    writeSettings(settings, settingsFor(shell->database, overrides));
    shell->form = createMainWindow(shell->folder.path(), QString());
    shell->form->Settings = std::make_unique<TPortalClientSetting>(settings);
    shell->form->ConnectToLocalDB();
    return shell;
}

void showSignedIn(Shell &shell)
{
    // The INSERT is skipped when a staff row with this password already exists, so repeated calls
    // add at most one row.
    TestDb::runSql(shell.database, QStringLiteral(
        "INSERT INTO solumenn (name, fullnafn, passw, adgangur) SELECT 'profun', 'Prófun Prófsdóttir', '97531', 3 "
        "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM solumenn WHERE passw = '97531');"));
    bool signedIn = false;
    // Registered before show(), so a dialog that opens while the window is shown is answered.
    whenModal([&signedIn](QDialog *dlg) {
        if (auto *login = qobject_cast<TF_Login *>(dlg)) {
            login->ePassw->setText(QStringLiteral("97531"));
            login->Button11Click();
            signedIn = login->LoginOK;
        }
    });
    shell.form->show();
    (void)QTest::qWaitFor([&] { return signedIn && !QApplication::activeModalWidget(); }, 5000);
}

bool clickTabClose(Shell &shell, QWidget *screen)
{
    TabHost *tabs = shell.form->cxPageControl1;
    const int index = tabs->indexOf(screen);
    if (index < 0)
        return false;
    QTabBar *bar = tabs->tabBar();
    // Depending on the style, the close button sits on either side, so the right side is tried
    // first and then the left.
    QWidget *button = bar->tabButton(index, QTabBar::RightSide);
    if (!button)
        button = bar->tabButton(index, QTabBar::LeftSide);
    if (!button)
        return false;
    // QTest::mouseClick sends the press and the release back to back, unlike MouseInput::click.
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

} // namespace TestShell
