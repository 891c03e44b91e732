#include "catalog/U_ItemSearchMultiLocation.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/GridPrint.h"
#include "platform/LikePattern.h"
#include "platform/RowStore.h"
#include "shell/ExternalDBConnections.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace {

// The number is a LIKE pattern as typed ("%" and "_" its wildcards). An item
// is listed once per retail price row.
const char *const kItemsSql =
    "select items.id, items.name, items.qty, salesprice.unitPrice "
    "from items inner join salesprice on salesprice.itemId = items.id "
    "where items.id like :ids escape '!' and salesprice.salesCode = 'SMASALA' order by items.id, salesprice.id";

// The period belongs to the join, so an item without sales in it is still
// listed (sold 0).
const char *const kItemsWithSalesSql =
    "select items.id, items.name, items.qty, salesprice.unitPrice, Sum(kvittanir_items.magn) as totalsold "
    "from items inner join salesprice on salesprice.itemId = items.id "
    "left join kvittanir_items on kvittanir_items.vorunr = items.id "
    "and kvittanir_items.date >= :dateFrom and kvittanir_items.date < :dateTo "
    "where items.id like :ids escape '!' and salesprice.salesCode = 'SMASALA' "
    "group by salesprice.id, items.id, items.name, items.qty, salesprice.unitPrice order by items.id, salesprice.id";

} // namespace

TF_ItemSearchMultiLocation::TF_ItemSearchMultiLocation(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_ItemSearchMultiLocation"));
    cxTextEdit1 = FormLoader::child<QLineEdit>(this, "cxTextEdit1");
    cxCheckBox1 = FormLoader::child<QCheckBox>(this, "cxCheckBox1");
    cxDateEdit1 = FormLoader::child<QDateEdit>(this, "cxDateEdit1");
    cxDateEdit2 = FormLoader::child<QDateEdit>(this, "cxDateEdit2");
    cxCheckListBox1 = FormLoader::child<QListWidget>(this, "cxCheckListBox1");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");

    // The date boxes start empty: their lowest date shows as a blank.
    for (QDateEdit *d : {cxDateEdit1, cxDateEdit2}) {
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

void TF_ItemSearchMultiLocation::search(bool withSales)
{
    if (!DBs)
        ReadServer();
    QVector<int> ticked;
    for (int i = 0; i < cxCheckListBox1->count() && i < DBs->TConnectionData.size(); ++i)
        if (cxCheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked << i;
    if (ticked.isEmpty()) {
        Dialogs::information(QStringLiteral("Veldu lagerstaðsetningu til að leita í."));
        return;
    }
    const QDate from = cxDateEdit1->date();
    const QDate to = cxDateEdit2->date();
    if (withSales && (from == emptyDate() || to == emptyDate())) {
        Dialogs::information(QStringLiteral("Veldu tímabil sölutalna (Frá og Til)."));
        return;
    }

    // The old result goes at once: a failed search must not leave it looking current.
    cxGrid1->clearRows();
    cxGrid1->setColumnVisible(QStringLiteral("ItemsSold"), withSales);

    RowStore result;
    result.addColumn(QStringLiteral("lager"), RowStore::Type::Text);
    result.addColumn(QStringLiteral("itemid"), RowStore::Type::Text);
    result.addColumn(QStringLiteral("itemName"), RowStore::Type::Text);
    result.addColumn(QStringLiteral("itemQty"), RowStore::Type::Float);
    result.addColumn(QStringLiteral("RetailPrice"), RowStore::Type::Float);
    result.addColumn(QStringLiteral("ItemsSold"), RowStore::Type::Float);

    for (int i : ticked) {
        const Tconnections &entry = DBs->TConnectionData[i];
        const QString store = entry.Name.left(30);
        try {
            bool portOk = false;
            const int port = entry.PORT.trimmed().toInt(&portOk);
            if (!portOk || port < 1 || port > 65535)
                throw DbError(QStringLiteral("gáttin \"%1\" er ekki gilt gáttarnúmer").arg(entry.PORT));
            DbConnection connection(QStringLiteral("store%1").arg(i));
            connection.params = {entry.IP, port, entry.UN, TPortalClientSetting::EnDeCrypt(entry.PW), entry.DB};
            connection.Connect();
            SqlQuery q(connection, QLatin1String(withSales ? kItemsWithSalesSql : kItemsSql));
            q.bind(QStringLiteral("ids"), LikePattern::fromTyped(cxTextEdit1->text()));
            if (withSales)
                q.bind(QStringLiteral("dateFrom"), Format::dayStart(from)).bind(QStringLiteral("dateTo"), Format::dayAfter(to));
            q.exec();
            while (q.next()) {
                result.appendRow({store, q.asString(0), q.asString(1), q.asFloat(2), q.asFloat(3),
                                  withSales ? QVariant(q.asFloat(4)) : QVariant()});
            }
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("Leit í \"%1\" mistókst: %2").arg(entry.Name, e.message()), e.code());
        }
        QApplication::processEvents();
    }
    cxGrid1->setRows(std::move(result));
    cxGrid1->bestFit();
}

void TF_ItemSearchMultiLocation::ExportGridToPdf()
{
    const QString fileName = Dialogs::saveFileName(QStringLiteral("PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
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
