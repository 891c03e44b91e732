/*
 * Searches the stores ticked in the list for items matching a pattern, optionally with their sales
 * in a period, by handing the query and one connection description per store to a
 * MultiStoreSearch. The window owns that search in m_search and learns of it only through two
 * signals: storeAnswered swaps in the search's latest rows and redraws progress, and
 * searchFinished writes the outcome and reports failing stores. Starting a new search or closing
 * first destroys the previous one, so only the current search can reach the grid. The server list
 * is read on first show and kept in DBs, whose entries line up by index with the list's items.
 */
#include "catalog/U_ItemSearchMultiLocation.h"

#include "catalog/MultiStoreSearch.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/GridPrint.h"
#include "platform/TextLimits.h"
#include "shell/ExternalDBConnections.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

TF_ItemSearchMultiLocation::TF_ItemSearchMultiLocation(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_ItemSearchMultiLocation"));
    cxTextEdit1 = FormLoader::child<QLineEdit>(this, "cxTextEdit1");
    cxCheckBox1 = FormLoader::child<QCheckBox>(this, "cxCheckBox1");
    cxDateEdit1 = FormLoader::child<DateEdit>(this, "cxDateEdit1");
    cxDateEdit2 = FormLoader::child<DateEdit>(this, "cxDateEdit2");
    cxCheckListBox1 = FormLoader::child<QListWidget>(this, "cxCheckListBox1");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxSearchProgress = FormLoader::child<QProgressBar>(this, "cxSearchProgress");
    cxSearchStatus = FormLoader::child<QLabel>(this, "cxSearchStatus");
    cxSearchProgress->hide();

    // The date boxes start empty: their lowest date shows as a blank.
    for (DateEdit *d : {cxDateEdit1, cxDateEdit2}) {
        // search compares the boxes with emptyDate to tell an unset box from a chosen day, so the
        // minimum and the starting date must both be that same value.
        d->setMinimumDate(emptyDate());
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(emptyDate());
    }

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("lager"), QStringLiteral("Lagerstaðsetning"));
    g.addColumn(QStringLiteral("itemid"), QStringLiteral("Vörunúmer"));
    g.addColumn(QStringLiteral("itemName"), QStringLiteral("Vöruheiti"));
    g.addColumn(QStringLiteral("itemQty"), QStringLiteral("Lagerstaða"));
    g.addColumn(QStringLiteral("RetailPrice"), QStringLiteral("Smásöluverð"));
    g.setColumnDisplayFormat(QStringLiteral("RetailPrice"), QStringLiteral(",0. kr;-,0. kr"));
    g.addColumn(QStringLiteral("ItemsSold"), QStringLiteral("Selt á tímabili"));
}

TF_ItemSearchMultiLocation::~TF_ItemSearchMultiLocation() = default;

QDate TF_ItemSearchMultiLocation::emptyDate()
{
    return QDate(1900, 1, 1);
}

void TF_ItemSearchMultiLocation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        ReadServer();
    }
}

void TF_ItemSearchMultiLocation::ReadServer()
{
    // Clearing the list and replacing DBs together keeps item i of the list matched to
    // TConnectionData[i], which search relies on when it turns ticks into connections.
    cxCheckListBox1->clear();
    DBs = std::make_unique<TDBConnections>(*Form2->Settings);
    for (const Tconnections &entry : DBs->TConnectionData) {
        auto *item = new QListWidgetItem(entry.Name, cxCheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TF_ItemSearchMultiLocation::cxButton2Click()
{
    if (cxCheckBox1->isChecked())
        searchWithSoldItems();
    else
        searchItems();
}

void TF_ItemSearchMultiLocation::cxButton1Click()
{
    // The running search is dropped before closing, so no store's answer arrives at a window that
    // is going away.
    abandonSearch();
    close();
}

void TF_ItemSearchMultiLocation::searchItems()
{
    search(false);
}

void TF_ItemSearchMultiLocation::searchWithSoldItems()
{
    search(true);
}

bool TF_ItemSearchMultiLocation::searching() const
{
    // False before any search, after abandonSearch has dropped one, and once the current one
    // reports finished.
    return m_search && !m_search->finished();
}

void TF_ItemSearchMultiLocation::search(bool withSales)
{
    if (!DBs)
        ReadServer();
    QVector<int> ticked;
    // The loop stops at the shorter of the list and the connection data, so a tick never indexes
    // past the entries.
    for (int i = 0; i < cxCheckListBox1->count() && i < DBs->TConnectionData.size(); ++i)
        if (cxCheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked << i;
    if (ticked.isEmpty()) {
        Dialogs::information(QStringLiteral("Veldu lagerstaðsetningu til að leita í."));
        return;
    }
    const QDate from = cxDateEdit1->date();
    const QDate to = cxDateEdit2->date();
    // A stock-only search ignores the dates; a sales search needs both, since either box left at
    // emptyDate means unset.
    if (withSales && (from == emptyDate() || to == emptyDate())) {
        Dialogs::information(QStringLiteral("Veldu tímabil sölutalna (Frá og Til)."));
        return;
    }

    // A search still running is dropped, and the old result goes at once:
    // neither may look like the answer to this one.
    abandonSearch();
    cxGrid1->clearRows();
    cxGrid1->setColumnVisible(QStringLiteral("ItemsSold"), withSales);

    StoreItemSearch query;
    query.pattern = cxTextEdit1->text();
    query.withSales = withSales;
    if (withSales) {
        // With Frá and Til on the same day, the window runs from that day's start to the next
        // day's start, covering the whole day.
        query.soldFrom = Format::dayStart(from);
        query.soldUntil = Format::dayAfter(to);
    }
    QVector<MultiStoreSearch::Store> stores;
    for (int i : ticked) {
        const Tconnections &entry = DBs->TConnectionData[i];
        // Each store gets its full name, the name cut to StoreNameWidth (30) characters for the
        // store column, and its connection parameters, with the stored password passed through
        // TPortalClientSetting::EnDeCrypt first.
        stores.append({entry.Name, TextLimits::leftCharacters(entry.Name, StoreNameWidth),
                       {entry.IP, 0, entry.UN, TPortalClientSetting::EnDeCrypt(entry.PW), entry.DB}, entry.PORT});
    }
    m_search = std::make_unique<MultiStoreSearch>(query, stores);
    m_search->connectTimeoutSeconds = storeConnectTimeoutSeconds;
    m_search->readWriteTimeoutSeconds = storeReadWriteTimeoutSeconds;
    // Both signals are connected before start so no answer is missed; destroying m_search later
    // drops these connections along with it.
    connect(m_search.get(), &MultiStoreSearch::storeAnswered, this, &TF_ItemSearchMultiLocation::storeAnswered);
    connect(m_search.get(), &MultiStoreSearch::searchFinished, this, &TF_ItemSearchMultiLocation::finishSearch);
    m_search->start();
    showProgress();
}

void TF_ItemSearchMultiLocation::abandonSearch()
{
    if (!m_search)
        return;
    m_search.reset(); // nothing of it reaches the screen from now on
    cxSearchProgress->hide();
    cxSearchStatus->clear();
}

void TF_ItemSearchMultiLocation::storeAnswered()
{
    const auto rows = m_search->rows();
    // The grid gets a new row set only when the search's rows are a different object from the one
    // already shown; a null result leaves the grid as it is, while progress still updates.
    if (rows && rows.get() != &cxGrid1->rows()) {
        cxGrid1->setRows(rows);
        cxGrid1->bestFit();
    }
    showProgress();
}

void TF_ItemSearchMultiLocation::showProgress()
{
    // With three stores and one answered, the bar stands at 1 of 3 and the label lists the other
    // two; once all three have answered, the bar hides.
    const int answered = m_search->answeredCount();
    const int stores = m_search->storeCount();
    cxSearchProgress->setRange(0, stores);
    cxSearchProgress->setValue(answered);
    cxSearchProgress->setVisible(answered < stores);
    QStringList waiting;
    for (int i = 0; i < stores; ++i)
        if (!m_search->answered(i))
            waiting << m_search->store(i).name;
    cxSearchStatus->setText(QStringLiteral("Leitar í: %1 (%2 af %3 verslunum hafa svarað)")
                                .arg(waiting.join(QStringLiteral(", ")))
                                .arg(answered)
                                .arg(stores));
}

void TF_ItemSearchMultiLocation::finishSearch()
{
    QStringList failures;
    // Any store with a non-empty error text counts as failed and the rest as answered, so four
    // stores with one error give "3 af 4".
    for (int i = 0; i < m_search->storeCount(); ++i)
        if (!m_search->error(i).isEmpty())
            failures << QStringLiteral("Leit í \"%1\" mistókst: %2").arg(m_search->store(i).name, m_search->error(i));
    const int stores = m_search->storeCount();
    cxSearchProgress->hide();
    cxSearchStatus->setText(QStringLiteral("Leit lokið. Línur: %1. Verslanir sem svöruðu: %2 af %3.")
                                .arg(Format::amount(cxGrid1->rowCount()))
                                .arg(stores - failures.size())
                                .arg(stores));
    emit searchFinished();
    // The last thing done: the screen may be gone once the message is closed.
    if (!failures.isEmpty())
        Dialogs::error(failures.join(QLatin1Char('\n')));
}

void TF_ItemSearchMultiLocation::ExportGridToPdf()
{
    const QString fileName = Dialogs::saveFileName(QStringLiteral("PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    // An empty name means the save dialog was cancelled, and nothing is written.
    if (fileName.isEmpty())
        return;
    // A4 portrait, 12.7 mm margins, header and footer 6.35 mm from the edges.
    GridPrintSetup setup;
    setup.reportTitle = QStringLiteral("Vöruleit Fjölverslun");
    setup.centerTitle = setup.reportTitle;
    setup.landscape = false;
    setup.topMm = 14;
    GridPrint::prepare(*cxGrid1, setup).toPdf(fileName);
}
