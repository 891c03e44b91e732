// The program file: start-up in local mode (a settings file named on the
// command line, relative to the program folder) or cloud mode (no argument).

#include "catalog/CatalogForms.h"
#include "platform/Dialogs.h"
#include "platform/LayoutClasses.h"
#include "platform/Program.h"
#include "sales/SalesForms.h"
#include "shell/ShellForms.h"
#include "shell/USplashScreen.h"
#include "shell/Unit2.h"

#include <QStyle>
#include <QStyleFactory>
#include <memory>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("KestarPOS Cloud"));
    Program::enterFolder();
    LayoutClasses::registerAll();
    registerShellForms();
    registerSalesForms();
    registerCatalogForms();

    std::unique_ptr<TForm2> mainWindow;
    {
        auto splash = std::make_unique<TFSplashScreen>();
        splash->show();
        app.processEvents();

        // The built-in look of the program ("Windows10" on its first platform).
        if (!QStyleFactory::keys().contains(QStringLiteral("Fusion")))
            Dialogs::error(QStringLiteral("The visual style \"Windows10\" could not be applied"));
        else
            QApplication::setStyle(QStringLiteral("Fusion"));

        TForm2::StartOptions options;
        const QStringList args = QCoreApplication::arguments();
        options.localMode = args.size() > 1;
        options.settingsFile = args.value(1);
        mainWindow = std::make_unique<TForm2>(options);
        if (!Program::endRequested())
            mainWindow->createStartupForms();
    } // the splash is closed and freed here, also when a step failed

    if (Program::endRequested())
        return Program::exitCode();
    mainWindow->show();
    return Program::exec();
}
