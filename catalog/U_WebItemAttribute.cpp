/*
 * Lists the web store's product attributes in a grid that is read from the store on first show,
 * and creates, deletes and opens the terms of the focused attribute. Each action asks
 * WebStoreScreens for a fresh client and works on the store first. Only when the store accepted
 * does it touch the local database, and then it rereads the list from the store. A store refusal
 * or a WebStoreError stops before the local step, while a DbError after the store succeeded is
 * reported and the reread still happens. The terms window is the shared global one, created or
 * reparented here before openFor loads it.
 */
#include "catalog/U_WebItemAttribute.h"

#include "catalog/U_WebItemAttributeTerms.h"
#include "catalog/WebStoreScreens.h"
#include "catalog/u_WooCommerceAPI.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace {

// Builds the empty table of five text fields that both the initial member and each fresh read
// start from; its field names match the grid columns bound in the constructor.
DataSet newAttributeTable()
{
    // Text fields of any length: ids and names are never cut.
    DataSet t;
    for (const char *field : {"id", "name", "slug", "order_by", "terms"})
        t.addField(QLatin1String(field), QMetaType::QString);
    return t;
}

} // namespace

TF_WebItemAttribute::TF_WebItemAttribute(QWidget *parent)
    : QWidget(parent)
    , m_rows(newAttributeTable())
{
    FormLoader::load(this, QStringLiteral("U_WebItemAttribute"));
    cxLabel1 = FormLoader::child<QLabel>(this, "cxLabel1");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton4 = FormLoader::child<QPushButton>(this, "cxButton4");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("id"), QStringLiteral("id"));
    g.addColumn(QStringLiteral("name"), QStringLiteral("Nafn"));
    g.addColumn(QStringLiteral("slug"), QStringLiteral("Slug"));
    g.addColumn(QStringLiteral("order_by"), QStringLiteral("Order by"));
    g.addColumn(QStringLiteral("terms"), QStringLiteral("Terms"));

    // The context menu offers the same delete and terms actions as the buttons, popping up at the
    // clicked point mapped from the view's viewport to screen coordinates.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Eya1 = PopupMenu1->addAction(QStringLiteral("Eyða"));
    Eya1->setObjectName(QStringLiteral("Eya1"));
    erms1 = PopupMenu1->addAction(QStringLiteral("Terms..."));
    erms1->setObjectName(QStringLiteral("erms1"));
    connect(Eya1, &QAction::triggered, this, &TF_WebItemAttribute::Eya1Click);
    connect(erms1, &QAction::triggered, this, &TF_WebItemAttribute::erms1Click);
    QTableView *view = g.view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { PopupMenu1->popup(view->viewport()->mapToGlobal(pos)); });
}

TF_WebItemAttribute::~TF_WebItemAttribute() = default;

void TF_WebItemAttribute::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show reads from the store; later shows keep the rows until an action rereads
    // them.
    if (!m_shown) {
        m_shown = true;
        GetDataFromWeb();
    }
}

void TF_WebItemAttribute::GetDataFromWeb()
{
    // The read fills a separate table, so m_rows and the grid change only when the store answered;
    // the grid is then bound to the member, not to this local.
    DataSet fresh = newAttributeTable();
    auto api = WebStoreScreens::newClient();
    try {
        if (!api->AttributesAllToDataset(fresh)) {
            Dialogs::error(QStringLiteral("Afbrigðin fengust ekki frá vefversluninni: ") + api->LastErrorText());
            return;
        }
    } catch (const u_WooCommerceAPI::WebStoreError &e) {
        Dialogs::error(e.message());
        return;
    }
    m_rows = fresh;
    cxGrid1->setDataSet(m_rows);
}

void TF_WebItemAttribute::cxButton2Click()
{
    const QString name = Dialogs::inputText(QStringLiteral("Nafn á afbrigði"), QStringLiteral("Nafn á afbrigði:"));
    // An empty name is refused before any store call; a name of blanks only is not empty and goes
    // through.
    if (name.isEmpty()) {
        Dialogs::error(QStringLiteral("Ekki hægt að setja tómt í nafn"));
        return;
    }
    TAttribute attribute;
    attribute.name = name; // sent as typed, blanks included
    // Every new attribute is created as a select type ordered by menu_order with archives on, all
    // passed as text.
    attribute.attype = QStringLiteral("select");
    attribute.order_by = QStringLiteral("menu_order");
    attribute.has_archives = QStringLiteral("true");
    auto api = WebStoreScreens::newClient();
    try {
        if (!api->AttributesCreate(attribute)) {
            Dialogs::error(attribute.JsonErrorMessage);
            return;
        }
    } catch (const u_WooCommerceAPI::WebStoreError &e) {
        Dialogs::error(e.message());
        return;
    }
    Dialogs::information(QStringLiteral("Abrigði stofnað"));
    // The local save runs only after the store accepted; a failed save is reported but does not
    // stop the reread below.
    try {
        api->AttributesSaveToDatabase(attribute);
    } catch (const DbError &e) {
        // The store has the attribute; the list below still shows it.
        Dialogs::error(QStringLiteral("Afbrigðið var stofnað í vefversluninni en ekki vistað í gagnagrunninum: ")
                       + e.message());
    }
    GetDataFromWeb();
}

void TF_WebItemAttribute::DeleteAttribute()
{
    const int row = cxGrid1->focusedRow();
    if (row < 0)
        return;
    TAttribute attribute;
    // Only the id goes to the store and to the local delete; the name is used just in the question
    // and the messages.
    attribute.id = cxGrid1->value(row, QStringLiteral("id")).toString();
    const QString name = cxGrid1->value(row, QStringLiteral("name")).toString();
    // Removing an attribute also removes it from every product on the store.
    if (Dialogs::message(Dialogs::Kind::Confirmation,
                         QStringLiteral("Ertu viss um að þú viljir eyða afbrigðinu %1 ?").arg(name),
                         Dialogs::Yes | Dialogs::Cancel)
        != Dialogs::Yes)
        return;
    auto api = WebStoreScreens::newClient();
    try {
        if (!api->AttributesDelete(attribute.id)) {
            // When LastStatus is 0 the message names the id as invalid instead of giving the
            // store's error text.
            const QString why = api->LastStatus() != 0 ? api->LastErrorText()
                                                       : QStringLiteral("ógilt auðkenni \"%1\"").arg(attribute.id);
            Dialogs::error(QStringLiteral("Ekki tókst að eyða afbrigðinu %1 í vefversluninni: %2").arg(name, why));
            return;
        }
    } catch (const u_WooCommerceAPI::WebStoreError &e) {
        Dialogs::error(e.message());
        return;
    }
    Dialogs::information(QStringLiteral("Abrigði eytt"));
    try {
        api->AttributesDeleteFromDatabase(attribute);
    } catch (const DbError &e) {
        Dialogs::error(QStringLiteral("Afbrigðinu var eytt í vefversluninni en ekki úr gagnagrunninum: ") + e.message());
    }
    GetDataFromWeb();
}

void TF_WebItemAttribute::OpenTerms()
{
    const int row = cxGrid1->focusedRow();
    if (row < 0)
        return;
    // A window of this screen, so that it goes with the screen's tab.
    if (!F_WebItemAttributeTerms)
        F_WebItemAttributeTerms = new TF_WebItemAttributeTerms(this);
    else if (F_WebItemAttributeTerms->parentWidget() != this)
        F_WebItemAttributeTerms->setParent(this, F_WebItemAttributeTerms->windowFlags()); // hides it; shown again below
    // openFor sets the attribute id and caption, then either reloads an already open window or
    // shows it, which loads through its show event.
    F_WebItemAttributeTerms->openFor(cxGrid1->value(row, QStringLiteral("id")).toString(),
                                     cxGrid1->value(row, QStringLiteral("name")).toString());
}

// The buttons and the menu actions share the same two methods, so both paths behave alike.
void TF_WebItemAttribute::cxButton3Click() { DeleteAttribute(); }
void TF_WebItemAttribute::Eya1Click() { DeleteAttribute(); }
void TF_WebItemAttribute::cxButton4Click() { OpenTerms(); }
void TF_WebItemAttribute::erms1Click() { OpenTerms(); }
void TF_WebItemAttribute::cxButton1Click() { close(); }
