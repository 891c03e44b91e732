/*
 * Puts a factory for each shell screen into the screen registry under its form class name. Each
 * factory makes a new instance with no constructor arguments, so the main window can create these
 * screens by name without including their headers.
 */
#include "shell/ShellForms.h"

#include "shell/ScreenRegistry.h"
#include "shell/UNewUser.h"
#include "shell/UOnlineLogin.h"
#include "shell/UUpdateScripts.h"
#include "shell/UUpdateSoftware.h"
#include "shell/U_KestarHelp.h"
#include "shell/U_PortalClientLogs.h"
#include "shell/U_Settings.h"

// Has to run before the main window asks for one of these names, because create returns nullptr
// for a name that was never registered.
void registerShellForms()
{
    ScreenRegistry::add(QStringLiteral("TFUpdateSoftware"), [] { return new TFUpdateSoftware; });
    ScreenRegistry::add(QStringLiteral("TFNewUser"), [] { return new TFNewUser; });
    ScreenRegistry::add(QStringLiteral("TFOnlineLogin"), [] { return new TFOnlineLogin; });
    ScreenRegistry::add(QStringLiteral("TFUpdateScripts"), [] { return new TFUpdateScripts; });
    ScreenRegistry::add(QStringLiteral("TF_PortalClientLog"), [] { return new TF_PortalClientLog; });
    ScreenRegistry::add(QStringLiteral("TF_KestarHelp"), [] { return new TF_KestarHelp; });
    ScreenRegistry::add(QStringLiteral("TF_Settings"), [] { return new TF_Settings; });
}
