/*
 * Registers each screen of the sales folder with ScreenRegistry under its class name. Each name is
 * paired with a factory lambda that builds a fresh instance on every call. The call also installs
 * the two hooks through which the customer-invoice list opens its details and new-invoice dialogs.
 * These names become known to the registry through this call.
 */
#include "sales/SalesForms.h"

#include "sales/UCustomerInvoiceForm.h"
#include "sales/U_AccessCard_Access.h"
#include "sales/U_AccessCardsList.h"
#include "sales/I_UnpaidInvoices.h"
#include "sales/U_Analyctics.h"
#include "sales/U_ExportSalesToExcel.h"
#include "sales/U_Subscriptions.h"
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
        // The dialog lives on the stack and exec blocks until it closes, so it is destroyed when
        // the lambda returns. The invoice is only borrowed through the pointer and stays owned by
        // the caller.
        TFCustomerInvoiceForm form(parent);
        form.CustomerInvoice = &invoice;
        form.exec();
    });
    TF_CustomerInvoices::setNewInvoiceScreen([](QWidget *parent) {
        // Same pattern: the dialog is built, run modally and destroyed when the lambda returns; it
        // takes no invoice.
        TFCustomerInvoiceNew form(parent);
        form.exec();
    });
    ScreenRegistry::add(QStringLiteral("TF_SalesJournal"), [] { return new TF_SalesJournal; });
    ScreenRegistry::add(QStringLiteral("TFEndOfDayReportsList"), [] { return new TFEndOfDayReportsList; });
    ScreenRegistry::add(QStringLiteral("TF_WorkingHoursList"), [] { return new TF_WorkingHoursList; });
    ScreenRegistry::add(QStringLiteral("TF_AccessCardsList"), [] { return new TF_AccessCardsList; });
    ScreenRegistry::add(QStringLiteral("TF_UnpaidInvoices"), [] { return new TF_UnpaidInvoices; });
    ScreenRegistry::add(QStringLiteral("TF_Analyctics"), [] { return new TF_Analyctics; });
    ScreenRegistry::add(QStringLiteral("TF_ExportSalesToExcel"), [] { return new TF_ExportSalesToExcel; });
    // The saved-filter picker, the new-customer card and the document editor
    // reach the list through TF_Subscriptions::set...Hook/Screen.
    ScreenRegistry::add(QStringLiteral("TF_Subscriptions"), [] { return new TF_Subscriptions; });
    ScreenRegistry::add(QStringLiteral("TF_AccessCard_Access"), [] { return new TF_AccessCard_Access; });
}
