#include "catalog/WebStoreScreens.h"

#include "platform/Dialogs.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

namespace WebStoreScreens {

namespace {

CardOpener &replacement()
{
    static CardOpener opener;
    return opener;
}

// The web item card is not part of this build yet; say so instead of
// pretending that something was opened.
void openRealCard(const CardRequest &)
{
    Dialogs::information(QStringLiteral("Vefvöruspjaldið er ekki til í þessari útgáfu."));
}

} // namespace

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

void openCard(const CardRequest &request)
{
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
