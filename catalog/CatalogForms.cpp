#include "catalog/CatalogForms.h"

#include "catalog/U_Admin_Items.h"
#include "shell/ScreenRegistry.h"

void registerCatalogForms()
{
    ScreenRegistry::add(QStringLiteral("TF_Admin_Items"), [] { return new TF_Admin_Items; });
}
