#include "sales/SalesForms.h"

#include "sales/UQ_Bokunarblad.h"
#include "shell/ScreenRegistry.h"

void registerSalesForms()
{
    ScreenRegistry::add(QStringLiteral("TQ_Bokunarblad"), [] { return new TQ_Bokunarblad; });
}
