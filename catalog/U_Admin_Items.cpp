/*
 * The item register: a grid of the items table with vendor and category names looked up, which
 * opens item cards for a row or for a new item. The constructor sets up the columns, the filter
 * row and the saved layout, with empty lookup sets. The first showEvent schedules FormShow, which
 * counts the items, fetches them in blocks up to the configured limit while moving the progress
 * bar through MyItemsBeforeFetch, loads the two lookup sets and hands all of them to the grid. The
 * buttons and a double click call OpenItemAndEdit, cxButton1Click or close.
 */
#include "catalog/U_Admin_Items.h"

#include "catalog/U_Admin_ItemsCard.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/RowStore.h"
#include "platform/ScreenWork.h"
#include "platform/StatusPanels.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {

// The register's SQL. The items are read in the table's own order (none is
// asked for) up to the row limit.
const char *const SqlItemCount = "select count(*) from items";
const char *const SqlItems =
    "select id, name, birgi, birgi_vorunr, birgi_voruheiti, e_Innkost, E_Gjaldmidill, cost, cost2, inncost, "
    "cost_vsk, cost2_vsk, inncost_vsk, EAN, discount, discount_locked, qty, qty_status, qty_order, qty_inOrder, "
    "placement, voruflokkur1, VSK, isPackage, Ovirk, gjafabref, Description, AskForPrice, netPrice, SpecialNetPrice, "
    "isNetItem, isVideoItem, printInKitchen, baseUnitOfMeasureId, salesUnitOfMeasureId, itemDiscountGroup, "
    "GetQtyFromScale, modified from items";
const char *const SqlVendors = "select id, company from birgi";
const char *const SqlCategories = "select nr, heiti from voruflokkar";

// How a column is shown: as it is, with the currency format PriceFormat, or as a check box.
enum class Show { Plain, Price, Flag };

struct ColumnSpec {
    const char *name;
    const char *caption;
    Show show;
};

// The grid's columns in their order; VendorName and ItemCategory are looked up.
const ColumnSpec kColumns[] = {
    {"id", "Vörunúmer", Show::Plain},
    {"name", "Vöruheiti", Show::Plain},
    {"VendorName", "Birgi", Show::Plain},
    {"birgi_vorunr", "Birgja vörunúmer", Show::Plain},
    {"birgi_voruheiti", "Birgja Vöruheiti", Show::Plain},
    {"e_Innkost", "Kostnaðarverð", Show::Plain},
    {"E_Gjaldmidill", "Gjaldmiðill", Show::Plain},
    {"cost", "Verð án vsk", Show::Price},
    {"cost2", "Heildsöluverð án vsk", Show::Price},
    {"inncost", "Innkaupaverð", Show::Price},
    {"cost_vsk", "Verð með vsk", Show::Price},
    {"cost2_vsk", "Heildsöluverð með vsk", Show::Price},
    {"inncost_vsk", "Kostnaðarverð með vsk", Show::Price},
    {"EAN", "Strikamerki", Show::Plain},
    {"discount", "Afsláttur", Show::Plain},
    {"discount_locked", "Afsláttur læstur", Show::Plain},
    {"qty", "Lagerstaða", Show::Plain},
    {"qty_status", "Pöntunarmagn", Show::Plain},
    {"qty_order", "Pöntunarmark", Show::Plain},
    {"placement", "Staðsetning", Show::Plain},
    {"ItemCategory", "Vöruflokkur", Show::Plain},
    {"VSK", "VSK Flokkur", Show::Plain},
    {"isPackage", "Pakkning", Show::Flag},
    {"Ovirk", "Óvirk", Show::Flag},
    {"gjafabref", "Gjafabréf", Show::Flag},
    {"AskForPrice", "Handvirkt Verð", Show::Flag},
    {"netPrice", "Net verð", Show::Plain},
    {"SpecialNetPrice", "Net afsláttarverð", Show::Plain},
    {"isNetItem", "Netvara", Show::Flag},
    {"printInKitchen", "Prenta í eldhúsi", Show::Flag},
    {"GetQtyFromScale", "Magn frá vigt", Show::Flag},
    {"modified", "Síðast breytt", Show::Plain},
};

// The currency form of the six price columns.
const char *const PriceFormat = "#,##0.00 kr.";

// A data set with a key field, a result text field and no rows, so that lookup columns can be made
// before any data is read.
DataSet lookupShape(const char *key, const char *result)
{
    DataSet ds;
    ds.addField(QString::fromLatin1(key), QMetaType::QString);
    ds.addField(QString::fromLatin1(result), QMetaType::QString);
    return ds;
}

} // namespace

TF_Admin_Items::TF_Admin_Items(QWidget *parent)
    : QWidget(parent)
    , MyItems(std::make_shared<RowStore>())
    , MyVendors(lookupShape("id", "company"))
    , MyCategory(lookupShape("nr", "heiti"))
{
    FormLoader::load(this, QStringLiteral("U_Admin_Items"));
    // The widgets are taken from the loaded layout by object name, and the rest of the constructor
    // needs cxGrid1 to be found.
    cxGrid1 = findChild<DataGrid *>(QStringLiteral("cxGrid1"));
    cxButton1 = findChild<QPushButton *>(QStringLiteral("cxButton1"));
    cxButton2 = findChild<QPushButton *>(QStringLiteral("cxButton2"));
    cxButton3 = findChild<QPushButton *>(QStringLiteral("cxButton3"));

    for (const ColumnSpec &c : kColumns) {
        const QString name = QString::fromUtf8(c.name);
        const QString caption = QString::fromUtf8(c.caption);
        // The two looked-up columns show the name whose key equals the item's birgi or
        // voruflokkur1.
        if (name == QLatin1String("VendorName"))
            cxGrid1->addLookupColumn(name, caption, QStringLiteral("birgi"), MyVendors, QStringLiteral("id"),
                                     QStringLiteral("company"));
        else if (name == QLatin1String("ItemCategory"))
            cxGrid1->addLookupColumn(name, caption, QStringLiteral("voruflokkur1"), MyCategory, QStringLiteral("nr"),
                                     QStringLiteral("heiti"));
        else
            cxGrid1->addColumn(name, caption);
        if (c.show == Show::Price)
            cxGrid1->setColumnDisplayFormat(name, QString::fromUtf8(PriceFormat));
        else if (c.show == Show::Flag)
            cxGrid1->setColumnCheckBox(name, true);
    }
    cxGrid1->setFilterRowVisible(true);
    cxGrid1->setFilterDelay(500);
    cxGrid1->addFooterSummary(QStringLiteral("id"), SummaryKind::Count, QStringLiteral("Fjöldi Vörur"));
    cxGrid1->setEmptyText(QStringLiteral("<Enginn gögn fundust>"));
    cxGrid1->setGridLines(false);
    cxGrid1->setGroupingAllowed(false);

    // The column layout of the last session; written again when the grid goes.
    cxGrid1->setStorageName(QStringLiteral("ItemsList"));
    // The storage name must be set before restoreLayout reads the layout stored under it.
    cxGrid1->restoreLayout();
}

TF_Admin_Items::~TF_Admin_Items() = default;

void TF_Admin_Items::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads; showing the tab again keeps the rows it already has.
    if (m_shown)
        return;
    m_shown = true;
    // Loaded from the event loop rather than inside show(), so that a tab
    // closed while rows arrive frees the screen outside its own load.
    QTimer::singleShot(0, this, &TF_Admin_Items::FormShow);
}

void TF_Admin_Items::FormShow()
{
    ScreenWork work(this);
    // ScreenWork and the status text are held while FormShow runs.
    StatusProgress status(Form2->dxRibbonStatusBar1, QStringLiteral("Open table items..."));

    // A negative limit means every row; a limit of 0 fetches none.
    const int limit = Form2->Settings->ScreenItemListLimitDataRows;
    DbConnection &db = *Form2->LocalDBConnection;

    SqlQuery count(db, QString::fromLatin1(SqlItemCount));
    count.exec();
    // An empty count result counts as 0 items.
    MyItemsRecordCount = count.next() ? count.asLargeInt(0) : 0;
    // The bar runs to the rows that will really be fetched.
    m_progressMax = int(limit >= 0 ? qMin<qint64>(MyItemsRecordCount, limit) : MyItemsRecordCount);

    QString sql = QString::fromLatin1(SqlItems);
    // The limit is bound as a parameter and is added only when there is one.
    if (limit >= 0)
        sql += QStringLiteral(" limit :limit");
    SqlQuery items(db, sql);
    if (limit >= 0)
        items.bind(QStringLiteral("limit"), limit);
    // Rows go into a new store, and MyItems is replaced only after the fetch ends, so a fetch that
    // throws leaves the previous rows in MyItems.
    auto rows = std::make_shared<RowStore>();
    // The count is known first, so the store's row index is sized once.
    items.fetchAll(*rows, FetchBlockRows, [&](int soFar) { MyItemsBeforeFetch(soFar, work); }, m_progressMax);
    MyItems = rows;

    SqlQuery vendors(db, QString::fromLatin1(SqlVendors));
    vendors.exec();
    MyVendors.loadFrom(vendors);
    SqlQuery categories(db, QString::fromLatin1(SqlCategories));
    categories.exec();
    MyCategory.loadFrom(categories);

    // loadFrom refilled the sets in place, and they are given to the grid again along with the
    // items.
    cxGrid1->setLookupSource(QStringLiteral("VendorName"), MyVendors, QStringLiteral("id"), QStringLiteral("company"));
    cxGrid1->setLookupSource(QStringLiteral("ItemCategory"), MyCategory, QStringLiteral("nr"), QStringLiteral("heiti"));
    cxGrid1->setRows(std::shared_ptr<const RowStore>(MyItems));
    // Under "Fjöldi Vörur", which counts the rows fetched: say when the
    // limit left some out.
    cxGrid1->setFooterNote(QStringLiteral("id"),
                           Format::rowLimitNote(MyItems->rowCount(), MyItemsRecordCount, QStringLiteral("fyrstu")));
    // Column widths are fitted after the rows are in.
    cxGrid1->bestFit();
}

void TF_Admin_Items::MyItemsBeforeFetch(int rowsSoFar, ScreenWork &work)
{
    // The count of rows so far is not used: the bar advances one block per call and never goes
    // past its maximum.
    Q_UNUSED(rowsSoFar);
    QProgressBar *progress = Form2->cxProgressBar1;
    progress->setMaximum(qMax(0, m_progressMax));
    progress->setValue(qMin(progress->value() + FetchBlockRows, progress->maximum()));
    work.yield(); // its tab may be closed meanwhile: then the load stops here
}

void TF_Admin_Items::OpenItemAndEdit()
{
    const int row = cxGrid1->focusedRow();
    // With no focused row, nothing happens.
    if (row < 0)
        return;
    const QString id = cxGrid1->value(row, QStringLiteral("id")).toString();
    const QString name = cxGrid1->value(row, QStringLiteral("name")).toString();
    // The card stays owned here until it has found the item; returning early destroys it.
    auto card = std::make_unique<TF_Admin_ItemsCard>();
    card->setWindowTitle(id + QStringLiteral(" - ") + name);
    if (!card->LocateAndEdit(id)) {
        // Deleted meanwhile: no card on some other item.
        Dialogs::information(QStringLiteral("Varan %1 fannst ekki.").arg(id));
        return;
    }
    // Ownership passes to Form2 through release.
    Form2->OpenForm(card.release());
}

void TF_Admin_Items::cxButton1Click()
{
    auto card = std::make_unique<TF_Admin_ItemsCard>();
    // A card prepared for a new item, handed to Form2 in the same way.
    card->PrepareForInsert();
    Form2->OpenForm(card.release());
}

void TF_Admin_Items::cxButton2Click() { OpenItemAndEdit(); }
void TF_Admin_Items::cxButton3Click() { close(); }
void TF_Admin_Items::cxGrid1DBTableView1DblClick() { OpenItemAndEdit(); }
