#include "catalog/CatalogForms.h"

#include "catalog/U_Admin_Items.h"
#include "catalog/U_ItemSearchMultiLocation.h"
#include "catalog/U_PortalItems.h"
#include "catalog/U_StockValueReport.h"
#include "shell/ScreenRegistry.h"

void registerCatalogForms()
{
    ScreenRegistry::add(QStringLiteral("TF_Admin_Items"), [] { return new TF_Admin_Items; });
    ScreenRegistry::add(QStringLiteral("TF_ItemSearchMultiLocation"), [] { return new TF_ItemSearchMultiLocation; });
    ScreenRegistry::add(QStringLiteral("TF_PortalItems"), [] { return new TF_PortalItems; });
    ScreenRegistry::add(QStringLiteral("TStockValueReport"), [] { return new TStockValueReport; });
}
