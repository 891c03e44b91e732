#include "catalog/CatalogForms.h"

#include "shell/ScreenRegistry.h"

void registerCatalogForms()
{
}
