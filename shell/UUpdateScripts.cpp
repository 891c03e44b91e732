/*
 * Drives the update-scripts screen. On the first show it connects the cloud database with the
 * values from the installation file. Each button press builds a TUpdateSoftware for the version
 * Form2 reports and writes every version and script to the on-screen log. Checking and committing
 * share one path, checkVersions, which runs scripts only when committing. press catches any
 * exception, so a failing script ends the run and the log keeps what was written. Local mode, read
 * from Form2, disables both action buttons on show and stops each check before it reaches the
 * database.
 */
#include "shell/UUpdateScripts.h"

#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/InstallConfig.h"
#include "platform/Program.h"
#include "shell/UUpdateScriptsClass.h"
#include "shell/Unit2.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The scripts are published in the cloud database for the version that the
// cloud sign-in reports; local mode has neither.
// Two lines: the log does not wrap.
const char *const kCloudOnly = "Uppfærsluskriftur eru aðeins í boði í skýjaham.\n"
                               "Ræstu forritið án stillingaskrár og skráðu þig inn í skýið til að sækja þær og keyra.";

// False when Form2 does not exist yet, so the screen then goes the cloud way.
bool localMode()
{
    return Form2 && Form2->localMode();
}
} // namespace

TFUpdateScripts::TFUpdateScripts(QWidget *parent)
    : QWidget(parent)
    , MyConnection1(new DbConnection(QStringLiteral("MyConnection1"), this))
{
    FormLoader::load(this, QStringLiteral("UUpdateScripts"));
    cxMemo1 = FormLoader::child<QPlainTextEdit>(this, "cxMemo1");
}

void TFUpdateScripts::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent runs on every show; the flag limits the connect to the first one.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFUpdateScripts::FormShow()
{
    if (localMode()) {
        log(QString::fromUtf8(kCloudOnly));
        // Both action buttons would reach the cloud, so both are disabled; cxButton3 (close) stays
        // usable.
        for (const char *button : {"cxButton1", "cxButton2"})
            FormLoader::child<QPushButton>(this, button)->setEnabled(false);
        return;
    }
    try {
        const InstallConfig config = InstallConfig::read();
        // Field order is server, port, user name, password, database, all from the installation
        // file's cloud entries.
        MyConnection1->params = {config.cloudServer, config.cloudPort, config.cloudUsername, config.cloudPassword,
                                 config.cloudDatabase};
        MyConnection1->Connect();
    } catch (const std::exception &e) {
        // A failed connect is shown, not rethrown; checkVersions tries the connect again on each
        // press.
        Application::showException(e);
    }
}

void TFUpdateScripts::log(const QString &line)
{
    cxMemo1->appendPlainText(line);
}

void TFUpdateScripts::checkVersions(bool commit)
{
    if (localMode()) {
        log(QString::fromUtf8(kCloudOnly));
        return;
    }
    // A missing Form2 gives an empty version, which the check below turns into a message.
    const QString version = Form2 ? Form2->SoftwareVersion : QString();
    log(QStringLiteral("You have version : ") + version);
    log(QStringLiteral("   "));
    if (version.isEmpty()) {
        // Local mode knows no program version: say so rather than "no updates".
        log(QStringLiteral("The program's version is not known, so nothing was checked."));
        return;
    }
    // Connects again when the first show's connect failed or the connection is otherwise not up.
    if (!MyConnection1->Connected())
        MyConnection1->Connect();
    // Form2 exists here, because the version was not empty. The version lists come from the cloud
    // connection, while each script's condition and run go to Form2's company connection.
    TUpdateSoftware software(version, Form2->LocalDBConnection, MyConnection1);
    if (software.VersionList.empty()) {
        log(QStringLiteral("You don\u00B4t need any updates"));
        return;
    }
    for (const auto &v : software.VersionList) {
        log(QString(83, QLatin1Char('-')));
        log(QStringLiteral("Version : ") + v->version);
        log(QStringLiteral("Title   : ") + v->title);
        log(QStringLiteral("Desc    : ") + v->description);
        log(QStringLiteral("Updates : ") + QString::number(v->UpdateSQLList.size()));
        log(QString());
        for (const auto &s : v->UpdateSQLList) {
            log(QStringLiteral("Script ID : ") + QString::number(s->id));
            log(QStringLiteral("Condition : ") + s->sqlcondition);
            log(QStringLiteral("SQLScript : ") + s->sqlscript);
            // A script counts as needed when its condition query finds no rows; with commit false
            // the log only reports Yes or No.
            if (s->AreConditionsMeet()) {
                log(QStringLiteral("Update    : Yes"));
                if (commit) {
                    log(QStringLiteral("Cond Meet : Running script........."));
                    // Scripts run in list order: versions by key, then scripts by executeOrder and
                    // id. A throw here ends the whole press, and earlier scripts stay applied.
                    s->RunTheScript();
                    log(QStringLiteral("Cond Meet : Running script DONE"));
                }
            } else {
                log(QStringLiteral("Update    : No"));
            }
            log(QString());
        }
    }
}

void TFUpdateScripts::press(bool commit)
{
    try {
        checkVersions(commit);
    } catch (const std::exception &e) {
        // The press stops here; the log keeps what was written, and scripts
        // already run stay applied.
        Application::showException(e);
    }
}

// Check Versions: logs what would run and changes nothing.
void TFUpdateScripts::cxButton1Click() { press(false); }
// Commit Changes: the same walk, running each needed script.
void TFUpdateScripts::cxButton2Click() { press(true); }
void TFUpdateScripts::cxButton3Click() { close(); }
