#include "sales/SalesForms.h"

#include "sales/UQ_Bokunarblad.h"
#include "sales/UQ_Reikningur_A4_2.h"
#include "sales/U_CustomerInvoices.h"
#include "shell/ScreenRegistry.h"

void registerSalesForms()
{
    ScreenRegistry::add(QStringLiteral("TQ_Bokunarblad"), [] { return new TQ_Bokunarblad; });
    ScreenRegistry::add(QStringLiteral("TQ_Reikningur_A4_2"), [] { return new TQ_Reikningur_A4_2; });
    ScreenRegistry::add(QStringLiteral("TF_CustomerInvoices"), [] { return new TF_CustomerInvoices; });
}
