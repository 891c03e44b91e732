/*
 * Gives the form loader one factory per class name that a layout may name; each factory builds the
 * component with the parent widget the loader passes in. The names are the exact text a layout
 * uses, and each call of a factory makes a new widget. The QDateEdit name is mapped to the
 * program's own DateEdit, so a layout naming the standard Qt class gets that subclass without
 * being changed.
 */
#include "platform/LayoutClasses.h"

#include "platform/CurrencyEdit.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/FormLoader.h"
#include "platform/NavBar.h"
#include "platform/PickBox.h"
#include "platform/Report.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"

namespace LayoutClasses {

void registerAll()
{
    // The lambdas capture nothing; the parent comes from the loader on every call.
    FormLoader::registerClass(QStringLiteral("NavBar"), [](QWidget *p) { return new NavBar(p); });
    FormLoader::registerClass(QStringLiteral("TabHost"), [](QWidget *p) { return new TabHost(p); });
    FormLoader::registerClass(QStringLiteral("StatusPanels"), [](QWidget *p) { return new StatusPanels(p); });
    FormLoader::registerClass(QStringLiteral("DataGrid"), [](QWidget *p) { return new DataGrid(p); });
    FormLoader::registerClass(QStringLiteral("PickBox"), [](QWidget *p) { return new PickBox(p); });
    FormLoader::registerClass(QStringLiteral("CurrencyEdit"), [](QWidget *p) { return new CurrencyEdit(p); });
    // Every date box of a layout takes typed dates whole.
    FormLoader::registerClass(QStringLiteral("QDateEdit"), [](QWidget *p) { return new DateEdit(p); });
    // Report layouts: bands and the elements on them.
    FormLoader::registerClass(QStringLiteral("ReportBand"), [](QWidget *p) { return new ReportBand(p); });
    // The report element classes follow the band class; each is built with the parent it is given,
    // in the same way as the components above.
    FormLoader::registerClass(QStringLiteral("ReportLabel"), [](QWidget *p) { return new ReportLabel(p); });
    FormLoader::registerClass(QStringLiteral("ReportField"), [](QWidget *p) { return new ReportField(p); });
    FormLoader::registerClass(QStringLiteral("ReportMemo"), [](QWidget *p) { return new ReportMemo(p); });
    FormLoader::registerClass(QStringLiteral("ReportSysData"), [](QWidget *p) { return new ReportSysData(p); });
    FormLoader::registerClass(QStringLiteral("ReportShape"), [](QWidget *p) { return new ReportShape(p); });
    FormLoader::registerClass(QStringLiteral("ReportImage"), [](QWidget *p) { return new ReportImage(p); });
}

} // namespace LayoutClasses
