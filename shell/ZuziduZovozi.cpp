// The program file: start-up in local mode (a settings file named on the
// command line) or cloud mode (no argument).

#include "catalog/CatalogForms.h"
#include "platform/LayoutClasses.h"
#include "platform/Program.h"
#include "sales/SalesForms.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    LayoutClasses::registerAll();
    registerSalesForms();
    registerCatalogForms();
    return Program::exec();
}
