#include "sales/SalesForms.h"

#include "sales/UCustomerInvoiceForm.h"
#include "sales/U_AccessCard_Access.h"
#include "sales/U_AccessCardsList.h"
#include "sales/UCustomerInvoiceNew.h"
#include "sales/UEndOfDayReportsList.h"
#include "sales/UInvoice.h"
#include "sales/UQ_Bokunarblad.h"
#include "sales/UQ_Reikningur_A4_2.h"
#include "sales/U_CustomerInvoices.h"
#include "sales/U_SalesJournal.h"
#include "sales/U_WorkingHoursList.h"
#include "shell/ScreenRegistry.h"

void registerSalesForms()
{
    ScreenRegistry::add(QStringLiteral("TQ_Bokunarblad"), [] { return new TQ_Bokunarblad; });
    ScreenRegistry::add(QStringLiteral("TQ_Reikningur_A4_2"), [] { return new TQ_Reikningur_A4_2; });
    ScreenRegistry::add(QStringLiteral("TF_CustomerInvoices"), [] { return new TF_CustomerInvoices; });
    // The invoice list's "Nánar" and "Nýr reikningur": modal, released when closed.
    TF_CustomerInvoices::setDetailsScreen([](TCustomerInvoice &invoice, QWidget *parent) {
        TFCustomerInvoiceForm form(parent);
        form.CustomerInvoice = &invoice;
        form.exec();
    });
    TF_CustomerInvoices::setNewInvoiceScreen([](QWidget *parent) {
        TFCustomerInvoiceNew form(parent);
        form.exec();
    });
    ScreenRegistry::add(QStringLiteral("TF_SalesJournal"), [] { return new TF_SalesJournal; });
    ScreenRegistry::add(QStringLiteral("TFEndOfDayReportsList"), [] { return new TFEndOfDayReportsList; });
    ScreenRegistry::add(QStringLiteral("TF_WorkingHoursList"), [] { return new TF_WorkingHoursList; });
    ScreenRegistry::add(QStringLiteral("TF_AccessCardsList"), [] { return new TF_AccessCardsList; });
    ScreenRegistry::add(QStringLiteral("TF_AccessCard_Access"), [] { return new TF_AccessCard_Access; });
}
