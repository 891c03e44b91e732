#include "sales/SalesForms.h"

#include "shell/ScreenRegistry.h"

void registerSalesForms()
{
}
