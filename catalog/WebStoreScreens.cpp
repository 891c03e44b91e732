/*
 * Gives the web-store screens a client set from Form2->Settings, a connection test that turns
 * every outcome into a line of text, and the single path that opens the web item card, which a
 * stored opener can replace.
 */
#include "catalog/WebStoreScreens.h"

#include "catalog/U_WebStoreItemCard.h"
#include "platform/Dialogs.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QLineEdit>
#include <QTextEdit>

namespace WebStoreScreens {

namespace {

// One opener for the program's whole run; an empty one means the real card.
CardOpener &replacement()
{
    static CardOpener opener;
    return opener;
}

// The card lives on the stack, so exec returns once it has closed and it is destroyed with this
// call. For a new item the suggested SKU and name are set after PrepareForNewItem, which clears
// those boxes.
void openRealCard(const CardRequest &request)
{
    // The card talks to the store from its first moment: without a usable
    // address it would only fail, once per request.
    const QString problem = TWooCommerceAPI::addressProblem(Form2 && Form2->Settings ? Form2->Settings->ApiPath : QString());
    if (!problem.isEmpty()) {
        Dialogs::error(problem);
        return;
    }
    TF_WebStoreItemCard card(Form2);
    if (request.newItem) {
        card.PrepareForNewItem();
        card.edSku->setText(request.sku);
        card.edName->setText(request.name);
        if (!request.descriptionHtml.isEmpty())
            card.reDescription->insertHtml(request.descriptionHtml);
    } else {
        card.HeadItemID = request.headItemId;
        card.PrepareForCreatedItem();
    }
    card.exec();
}

} // namespace

// Without Form2 or its Settings, the client comes back with no address, key or secret.
std::unique_ptr<TWooCommerceAPI> newClient()
{
    auto api = std::make_unique<TWooCommerceAPI>();
    if (Form2 && Form2->Settings) {
        api->ApiURL = Form2->Settings->ApiPath;
        api->ConsumerKey = Form2->Settings->ApiConsumerKey;
        api->ConsumerSecret = Form2->Settings->ApiConsumerSecret;
    }
    return api;
}

QString checkConnection(const QString &address, const QString &key, const QString &secret)
{
    TWooCommerceAPI api;
    api.ApiURL = address.trimmed();
    api.ConsumerKey = key;
    api.ConsumerSecret = secret;
    api.TimeoutMs = 15000; // the operator waits for it
    const QString failed = QStringLiteral("Tenging tókst ekki: ");
    // A refusal and a thrown WebStoreError both become the failure line.
    try {
        return api.CheckConnection() ? QStringLiteral("Tenging tókst") : failed + api.LastErrorText();
    } catch (const u_WooCommerceAPI::WebStoreError &e) {
        return failed + e.message();
    }
}

void openCard(const CardRequest &request)
{
    // A non-empty replacement gets the request instead of the real card.
    if (replacement())
        replacement()(request);
    else
        openRealCard(request);
}

void setCardOpener(CardOpener opener)
{
    replacement() = std::move(opener);
}

} // namespace WebStoreScreens
