#include "sales/SalesForms.h"

#include "sales/UEndOfDayReportsList.h"
#include "sales/UQ_Bokunarblad.h"
#include "sales/UQ_Reikningur_A4_2.h"
#include "sales/U_CustomerInvoices.h"
#include "sales/U_SalesJournal.h"
#include "shell/ScreenRegistry.h"

void registerSalesForms()
{
    ScreenRegistry::add(QStringLiteral("TQ_Bokunarblad"), [] { return new TQ_Bokunarblad; });
    ScreenRegistry::add(QStringLiteral("TQ_Reikningur_A4_2"), [] { return new TQ_Reikningur_A4_2; });
    ScreenRegistry::add(QStringLiteral("TF_CustomerInvoices"), [] { return new TF_CustomerInvoices; });
    ScreenRegistry::add(QStringLiteral("TF_SalesJournal"), [] { return new TF_SalesJournal; });
    ScreenRegistry::add(QStringLiteral("TFEndOfDayReportsList"), [] { return new TFEndOfDayReportsList; });
}
