#include "platform/LayoutClasses.h"

#include "platform/DataGrid.h"
#include "platform/FormLoader.h"
#include "platform/NavBar.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"

namespace LayoutClasses {

void registerAll()
{
    FormLoader::registerClass(QStringLiteral("NavBar"), [](QWidget *p) { return new NavBar(p); });
    FormLoader::registerClass(QStringLiteral("TabHost"), [](QWidget *p) { return new TabHost(p); });
    FormLoader::registerClass(QStringLiteral("StatusPanels"), [](QWidget *p) { return new StatusPanels(p); });
    FormLoader::registerClass(QStringLiteral("DataGrid"), [](QWidget *p) { return new DataGrid(p); });
}

} // namespace LayoutClasses
