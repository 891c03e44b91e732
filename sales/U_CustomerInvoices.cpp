#include "sales/U_CustomerInvoices.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/PdfBatch.h"
#include "platform/RowStore.h"
#include "platform/ScreenWork.h"
#include "platform/StatusPanels.h"
#include "sales/UInvoice.h"
#include "sales/UInvoiceReports.h"
#include "shell/Unit2.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>

namespace {

// The account invoices of a date range: invoice rows whose sale was paid on
// account (payment type 7), newest invoice row first.
//  - Whole days: from "Frá" at 00:00:00 up to, not including, the day after
//    "Til", so nothing stamped in the last second of a day is lost.
//  - A sale with two payments on account is still one invoice: the payments
//    are asked whether one exists, not joined row by row.
//  - An invoice whose customer row is missing is listed with an empty name.
const char *const SqlInvoices =
    "select reikningur.id, reikningur.reikn_nr, reikningur.date, reikningur.custid, reikningur.payment, "
    "reikningur.gironr, reikningur.gjalddagi, reikningur.eindagi, reikningur.greitt, reikningur.Athugasemd, "
    "reikningur.bakfaerdur, reikningur.SMAreikn_nr, reikningur.KvittunID, kvittanir.sum, kvittanir.id as kvittid, "
    "kvittanir.Sma_SEQ, 7 as greidslu_nr, coalesce(customers.name, '') as name "
    "from reikningur "
    "join kvittanir on reikningur.KvittunID = kvittanir.id "
    "left join customers on customers.id = reikningur.custid "
    "where reikningur.date >= :datefrom and reikningur.date < :dateto "
    "and exists (select 1 from kvittanir_greidsla "
    "where kvittanir_greidsla.kvittun_nr = kvittanir.id and kvittanir_greidsla.greidslu_nr = 7) "
    "order by reikningur.id desc";

const char *const AmountFormat = ",0. kr;-,0. kr";

std::function<void(TCustomerInvoice &, QWidget *)> &detailsScreen()
{
    static std::function<void(TCustomerInvoice &, QWidget *)> open;
    return open;
}

std::function<void(QWidget *)> &newInvoiceScreen()
{
    static std::function<void(QWidget *)> open;
    return open;
}

} // namespace

TF_CustomerInvoices::TF_CustomerInvoices(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_CustomerInvoices"));
    cxDateFrom = findChild<DateEdit *>(QStringLiteral("cxDateFrom"));
    cxDateTo = findChild<DateEdit *>(QStringLiteral("cxDateTo"));
    cxGrid1 = findChild<DataGrid *>(QStringLiteral("cxGrid1"));
    cxButton1 = findChild<QPushButton *>(QStringLiteral("cxButton1"));
    cxButton2 = findChild<QPushButton *>(QStringLiteral("cxButton2"));
    cxButton3 = findChild<QPushButton *>(QStringLiteral("cxButton3"));
    cxButton4 = findChild<QPushButton *>(QStringLiteral("cxButton4"));
    cxButton5 = findChild<QPushButton *>(QStringLiteral("cxButton5"));
    cxButton6 = findChild<QPushButton *>(QStringLiteral("cxButton6"));

    cxGrid1->addColumn(QStringLiteral("date"), QStringLiteral("Dagsetning"));
    cxGrid1->addColumn(QStringLiteral("Sma_SEQ"), QStringLiteral("Reikingur nr."));
    cxGrid1->addColumn(QStringLiteral("name"), QStringLiteral("Viðskiptavinur"));
    cxGrid1->addColumn(QStringLiteral("gironr"), QStringLiteral("gr Tilvísun"));
    cxGrid1->addColumn(QStringLiteral("eindagi"), QStringLiteral("Eindagi"));
    cxGrid1->addColumn(QStringLiteral("sum"), QStringLiteral("Samtals"));
    cxGrid1->setColumnDisplayFormat(QStringLiteral("date"), QStringLiteral("dd.mm.yyyy"));
    cxGrid1->setColumnDisplayFormat(QStringLiteral("eindagi"), QStringLiteral("dd.mm.yyyy"));
    cxGrid1->setColumnDisplayFormat(QStringLiteral("sum"), QString::fromUtf8(AmountFormat));
    cxGrid1->addFooterSummary(QStringLiteral("date"), SummaryKind::Count);
    cxGrid1->addFooterSummary(QStringLiteral("sum"), SummaryKind::Sum, QString(), QString::fromUtf8(AmountFormat));
    cxGrid1->setFilterRowVisible(true);
    cxGrid1->setMultiSelect(true);
    cxGrid1->setGroupingAllowed(false);
}

TF_CustomerInvoices::~TF_CustomerInvoices() = default;

void TF_CustomerInvoices::setDetailsScreen(std::function<void(TCustomerInvoice &, QWidget *)> open)
{
    detailsScreen() = std::move(open);
}

void TF_CustomerInvoices::setNewInvoiceScreen(std::function<void(QWidget *)> open)
{
    newInvoiceScreen() = std::move(open);
}

void TF_CustomerInvoices::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TF_CustomerInvoices::FormShow()
{
    const QDate today = Clock::today();
    cxDateFrom->setDate(QDate(today.year(), today.month(), 1));
    cxDateTo->setDate(today);
    GetInvoices();
}

void TF_CustomerInvoices::GetInvoices()
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlInvoices));
    q.bind(QStringLiteral("datefrom"), Format::dayStart(cxDateFrom->date()));
    q.bind(QStringLiteral("dateto"), Format::dayAfter(cxDateTo->date()));
    auto rows = std::make_shared<RowStore>();
    q.fetchAll(*rows);
    m_result = rows;
    cxGrid1->setRows(m_result);
    cxGrid1->bestFit();
    cxGrid1DBTableViewInvoicesSelectionChanged();
}

int TF_CustomerInvoices::saleIdOf(int row) const
{
    return cxGrid1->rows().value(row, QStringLiteral("kvittid")).toInt();
}

QString TF_CustomerInvoices::smaSeqOf(int row) const
{
    return cxGrid1->rows().value(row, QStringLiteral("Sma_SEQ")).toString();
}

std::unique_ptr<TCustomerInvoice> TF_CustomerInvoices::loadInvoice(int row) const
{
    auto invoice = std::make_unique<TCustomerInvoice>();
    invoice->LoadCustomerInvoiceFromDB(*Form2->LocalDBConnection, saleIdOf(row));
    return invoice;
}

void TF_CustomerInvoices::cxButton1Click() { GetInvoices(); }

void TF_CustomerInvoices::cxButton2Click()
{
    // Without a focused row there is no invoice to show (not the empty sale 0).
    const int row = cxGrid1->focusedRow();
    if (row < 0)
        return;
    auto invoice = loadInvoice(row);
    TInvoiceReports(*Form2->LocalDBConnection).ExportInvoiceToPrinter(*invoice, true, true);
}

void TF_CustomerInvoices::cxButton3Click()
{
    const QList<int> selected = cxGrid1->selectedRows();
    if (selected.size() == 1) {
        const int row = selected.first();
        const QString fileName = Dialogs::saveFileName(QStringLiteral("Vista sem PDF"), QStringLiteral("PDF (*.pdf)"),
                                                       QStringLiteral("PDF"), InvoicePdfBaseName(smaSeqOf(row)));
        if (fileName.isEmpty())
            return;
        auto invoice = loadInvoice(row);
        TInvoiceReports(*Form2->LocalDBConnection).ExportInvoiceToPDF(*invoice, true, fileName);
        Dialogs::information(QStringLiteral("PDF skrá vistuð"));
        return;
    }

    const QString folder = Dialogs::folderName(QStringLiteral("Select a directory"));
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QStringList names = bulkPdfNames(selected);
    QStringList present;
    for (const QString &name : names)
        if (QFileInfo::exists(dir.filePath(name)))
            present << name;
    if (!present.isEmpty() && !Dialogs::confirm(replaceQuestion(present)))
        return;
    int written = 0;
    {
        // The list and its buttons stay as they are until the files are
        // written; a tab closed meanwhile stops the run: the files under way
        // are not put in place and no count is shown.
        ScreenWork work(this, {cxButton1, cxButton2, cxButton3, cxButton4, cxButton5});
        StatusProgress status(Form2->dxRibbonStatusBar1, QStringLiteral("Vista PDF skrár..."));
        status.bar()->setMaximum(int(selected.size()));
        // Each invoice is loaded and laid out here; the files are drawn and
        // written on other cores, each complete or absent, in row order.
        PdfBatch files;
        for (int i = 0; i < selected.size(); ++i) {
            auto invoice = loadInvoice(selected[i]);
            files.add(TInvoiceReports(*Form2->LocalDBConnection).PopulateReport(*invoice, true), dir.filePath(names[i]));
            ++written;
            status.bar()->setValue(written);
            work.yield();
        }
        files.finish(); // throws when a file could not be written: no count then
    }
    Dialogs::information(QString::number(written) + QStringLiteral(" PDF skrár vistaðar"));
}

QStringList TF_CustomerInvoices::bulkPdfNames(const QList<int> &rows) const
{
    // Two sale numbers can reduce to one file name ("12" and "1/2", "" and
    // "ÁÆ"); the later one gets "_2", "_3", ... so no invoice of the run
    // overwrites another. Compared without case: the folder may be on a disk
    // that ignores it.
    QStringList names;
    QSet<QString> taken;
    for (int row : rows) {
        const QString base = InvoicePdfBaseName(smaSeqOf(row));
        QString name = base + QStringLiteral(".PDF");
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
            name = base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".PDF");
        taken.insert(name.toCaseFolded());
        names << name;
    }
    return names;
}

QString TF_CustomerInvoices::replaceQuestion(const QStringList &present)
{
    constexpr int Listed = 5;
    QString list = present.mid(0, Listed).join(QStringLiteral(", "));
    if (present.size() > Listed)
        list += QStringLiteral(" og %1 til viðbótar").arg(present.size() - Listed);
    if (present.size() == 1)
        return QStringLiteral("Skráin %1 er þegar til í möppunni.\nViltu skipta henni út?").arg(list);
    return QStringLiteral("%1 skrár eru þegar til í möppunni: %2.\nViltu skipta þeim út?").arg(present.size()).arg(list);
}

void TF_CustomerInvoices::cxButton4Click()
{
    const int row = cxGrid1->focusedRow();
    if (row < 0)
        return;
    auto invoice = loadInvoice(row);
    if (detailsScreen())
        detailsScreen()(*invoice, this);
}

void TF_CustomerInvoices::cxButton5Click()
{
    if (newInvoiceScreen())
        newInvoiceScreen()(this);
    // The list shows its last result again; the query is not run anew.
    cxGrid1->setRows(m_result);
    cxGrid1DBTableViewInvoicesSelectionChanged();
}

void TF_CustomerInvoices::cxButton6Click() { close(); }

void TF_CustomerInvoices::cxGrid1DBTableViewInvoicesSelectionChanged()
{
    const int n = int(cxGrid1->selectedRows().size());
    cxButton3->setText(n == 1 ? QStringLiteral("Vista sem PDF")
                              : QStringLiteral("Vista (") + QString::number(n) + QStringLiteral(") sem PDF"));
}
