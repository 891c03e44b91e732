#pragma once
// What the web-store screens share: a client configured from the settings,
// the connection test, and the one way they open the web item card (modal,
// freed when it closes). Tests replace the card opener to see what a screen
// asked for.

#include "catalog/u_WooCommerceAPI.h"

#include <QString>
#include <functional>
#include <memory>

namespace WebStoreScreens {

/// A client with ApiURL, ConsumerKey and ConsumerSecret from Form2->Settings.
std::unique_ptr<TWooCommerceAPI> newClient();

/// Asks the store at `address` for one product with the key and secret given
/// (the settings screen's "Prófa tengingu"); the line to show.
QString checkConnection(const QString &address, const QString &key, const QString &secret);

/// What a screen asks of the web item card.
struct CardRequest {
    bool newItem = false;    // PrepareForNewItem, else PrepareForCreatedItem
    QString headItemId;      // an existing web item's SKU
    QString sku;             // a new item's suggested SKU and name
    QString name;
    QString descriptionHtml; // a new item's description (HTML)
};
using CardOpener = std::function<void(const CardRequest &)>;

/// Shows the card modally and returns when it has closed; with no usable
/// store address it says where to set it and shows no card.
void openCard(const CardRequest &request);
/// Replaces the card (tests); a null opener restores it.
void setCardOpener(CardOpener opener);

} // namespace WebStoreScreens
