/*
 * Registers each catalog screen with the screen registry under its class name, as a factory that
 * builds a new instance whenever it is called, and then gives the registry the web store's
 * connection check.
 */
#include "catalog/CatalogForms.h"

#include "catalog/ItemsSelectionsFormU.h"
#include "catalog/U_Admin_Items.h"
#include "catalog/U_ItemSearchMultiLocation.h"
#include "catalog/U_PortalItems.h"
#include "catalog/U_StockValueReport.h"
#include "catalog/U_WebItemAttribute.h"
#include "catalog/U_WebStoreItem.h"
#include "catalog/UItemsList.h"
#include "catalog/U_WebStoreItemCard.h"
#include "catalog/WebStoreScreens.h"
#include "shell/ScreenRegistry.h"

void registerCatalogForms()
{
    // Each lambda builds a new screen with no parent on every call, and the quoted name is the key
    // it is added under, so that string and the class must be changed together.
    ScreenRegistry::add(QStringLiteral("TF_Admin_Items"), [] { return new TF_Admin_Items; });
    ScreenRegistry::add(QStringLiteral("TF_ItemSearchMultiLocation"), [] { return new TF_ItemSearchMultiLocation; });
    ScreenRegistry::add(QStringLiteral("TF_PortalItems"), [] { return new TF_PortalItems; });
    ScreenRegistry::add(QStringLiteral("TStockValueReport"), [] { return new TStockValueReport; });
    ScreenRegistry::add(QStringLiteral("TF_WebItemAttribute"), [] { return new TF_WebItemAttribute; });
    ScreenRegistry::add(QStringLiteral("TF_WebStoreItem"), [] { return new TF_WebStoreItem; });
    ScreenRegistry::add(QStringLiteral("TItemsList"), [] { return new TItemsList; });
    ScreenRegistry::add(QStringLiteral("TF_WebStoreItemCard"), [] { return new TF_WebStoreItemCard; });
    ScreenRegistry::add(QStringLiteral("TItemsSelectionsForm"), [] { return new TItemsSelectionsForm; });
    // The settings screen tries the store the one way the store is reached.
    ScreenRegistry::setWebStoreCheck(&WebStoreScreens::checkConnection);
}
