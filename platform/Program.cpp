#include "platform/Program.h"

#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/ScreenWork.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {
bool g_endRequested = false;
int g_exitCode = 0;
bool g_inLoop = false;
} // namespace

namespace Program {

QString folder()
{
    const QString home = qEnvironmentVariable("ZUZIDUZOVOZI_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void enterFolder()
{
    QDir::setCurrent(folder());
}

QString localFileName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n;
}

void end(int code)
{
    if (!g_endRequested) {
        g_endRequested = true;
        g_exitCode = code;
    }
    // Close modal dialogs, innermost first, so no nested loop keeps running.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dlg = qobject_cast<QDialog *>(modal))
            dlg->done(QDialog::Rejected);
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
    }
    if (g_inLoop)
        QCoreApplication::exit(g_exitCode);
}

bool endRequested() { return g_endRequested; }
int exitCode() { return g_exitCode; }

void resetEnd()
{
    g_endRequested = false;
    g_exitCode = 0;
}

int exec()
{
    if (g_endRequested)
        return g_exitCode;
    g_inLoop = true;
    const int rc = QApplication::exec();
    g_inLoop = false;
    return g_endRequested ? g_exitCode : rc;
}

} // namespace Program

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Calendars, month and day names are Icelandic; the program's own dates
    // and numbers keep their fixed forms (Format.h) whatever the locale.
    QLocale::setDefault(QLocale(QLocale::Icelandic, QLocale::Iceland));
    // Qt's own dialogs and menus in Icelandic: our translation, built in.
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral(":/translations/qt_is.qm")))
        installTranslator(qtTexts);
    else
        delete qtTexts;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ScreenWork::Closed &) {
        // A screen's work stopped because its tab was closed: nothing to report.
    } catch (const std::exception &e) {
        showException(e);
    } catch (...) {
        Dialogs::error(QStringLiteral("Unknown error"));
    }
    return false;
}

void Application::showException(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        Dialogs::error(db->message());
    else
        Dialogs::error(QString::fromUtf8(e.what()));
}
