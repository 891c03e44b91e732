#include "shell/ShellForms.h"

#include "shell/ScreenRegistry.h"
#include "shell/U_PortalClientLogs.h"

void registerShellForms()
{
    ScreenRegistry::add(QStringLiteral("TF_PortalClientLog"), [] { return new TF_PortalClientLog; });
}
