/*
 * Shows, creates and deletes the terms of one web-store attribute, whose store id GattribID is set
 * by openFor before the window loads. Every load starts from an empty five-field text table;
 * FormShow clears the grid and rereads from the store on each show made from code, and each create
 * or delete ends with the same reread. createTerm is the shared path of the single-name button and
 * the file import: store first, then the local save, with a store refusal returned as text and
 * exceptions left to the caller. A single global pointer holds the window, and the destructor
 * clears it.
 */
#include "catalog/U_WebItemAttributeTerms.h"

#include "catalog/WebStoreScreens.h"
#include "catalog/u_WooCommerceAPI.h"
#include "platform/Cp1252.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStringDecoder>
#include <QTableView>

// Set by the attributes screen when it creates the window and cleared by the destructor, so a
// deleted window is not reached through it.
TF_WebItemAttributeTerms *F_WebItemAttributeTerms = nullptr;

namespace {

// Starts every read, and FormShow's clearing, with the same five text fields the grid columns
// bind.
DataSet newTermTable()
{
    DataSet t;
    for (const char *field : {"id", "name", "slug", "menu_order", "description"})
        t.addField(QLatin1String(field), QMetaType::QString);
    return t;
}

} // namespace

// Qt::Window makes this a separate top-level window even with a parent, so it floats while still
// being deleted with that parent.
TF_WebItemAttributeTerms::TF_WebItemAttributeTerms(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_rows(newTermTable())
{
    FormLoader::load(this, QStringLiteral("U_WebItemAttributeTerms"));
    cxLabel1 = FormLoader::child<QLabel>(this, "cxLabel1");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxButton4 = FormLoader::child<QPushButton>(this, "cxButton4");

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("id"), QStringLiteral("id"));
    g.addColumn(QStringLiteral("name"), QStringLiteral("Nafn"));
    g.addColumn(QStringLiteral("slug"), QStringLiteral("Slug"));
    g.addColumn(QStringLiteral("menu_order"), QStringLiteral("Order by"));
    g.addColumn(QStringLiteral("description"), QStringLiteral("Terms"));
    g.setFilterRowVisible(true); // case-insensitive, hint "Smelltu hér til að leita"

    PopupMenu1 = new QMenu(this);
    Eya1 = PopupMenu1->addAction(QStringLiteral("Eyða"));
    Eya1->setObjectName(QStringLiteral("Eya1"));
    connect(Eya1, &QAction::triggered, this, &TF_WebItemAttributeTerms::DeleteAttribute);
    QTableView *view = g.view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { PopupMenu1->popup(view->viewport()->mapToGlobal(pos)); });
}

// Clears the global only while it still points here, so destroying another instance leaves the
// held window alone.
TF_WebItemAttributeTerms::~TF_WebItemAttributeTerms()
{
    if (F_WebItemAttributeTerms == this)
        F_WebItemAttributeTerms = nullptr;
}

void TF_WebItemAttributeTerms::openFor(const QString &id, const QString &name)
{
    GattribID = id;
    const QString caption = QStringLiteral("Afbrigði : ") + name;
    cxLabel1->setText(caption);
    setWindowTitle(caption);
    if (isVisible())
        FormShow(); // another attribute in the open window
    else
        show(); // not modal; the show event loads
    raise();
}

void TF_WebItemAttributeTerms::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // and do not reload; only a show made from code, as in openFor, reloads.
    if (!event->spontaneous())
        FormShow();
}

void TF_WebItemAttributeTerms::FormShow()
{
    // The old attribute's terms must not stay under the new caption.
    showRows(newTermTable());
    // Because the grid was emptied first, a failed read leaves it empty instead of showing the
    // previous attribute's terms.
    getdatafromweb();
}

bool TF_WebItemAttributeTerms::getdatafromweb()
{
    DataSet fresh = newTermTable();
    auto api = WebStoreScreens::newClient();
    try {
        // A refusal names the id as invalid when LastStatus is 0; either way the grid keeps what
        // it had and false is returned.
        if (!api->AttributesTermsAllToDataset(GattribID, fresh)) {
            Dialogs::error(QStringLiteral("Gildi afbrigðisins fengust ekki frá vefversluninni: ")
                           + (api->LastStatus() != 0 ? api->LastErrorText()
                                                     : QStringLiteral("ógilt auðkenni \"%1\"").arg(GattribID)));
            return false;
        }
    } catch (const u_WooCommerceAPI::WebStoreError &e) {
        Dialogs::error(e.message());
        return false;
    }
    showRows(fresh);
    return true;
}

void TF_WebItemAttributeTerms::getdatafromDatabase()
{
    DataSet fresh = newTermTable();
    // No exception is caught here; a database error reaches the caller and the grid is not
    // changed.
    WebStoreScreens::newClient()->AttributesTermsAllToDatasetFromLocalDB(GattribID, fresh);
    showRows(fresh);
}

void TF_WebItemAttributeTerms::showRows(const DataSet &rows)
{
    m_rows = rows;
    cxGrid1->setDataSet(m_rows);
}

QString TF_WebItemAttributeTerms::createTerm(const QString &name)
{
    TAttributeTerms term;
    term.name = name;
    auto api = WebStoreScreens::newClient();
    // A store refusal returns its JSON error text and skips the local save; store and database
    // exceptions are not caught and reach the caller.
    if (!api->AttributesTermsCreate(term, GattribID))
        return term.JsonErrorMessage;
    // parent_id is filled after the store call, for the local save, tying the saved term to
    // GattribID.
    term.parent_id = GattribID;
    api->AttributesTermsSaveToDatabase(term);
    return QString();
}

void TF_WebItemAttributeTerms::cxButton1Click()
{
    const QString name = Dialogs::inputText(QStringLiteral("Nafn á gildi"), QStringLiteral("Nafn á gildi:"));
    if (name.isEmpty()) {
        Dialogs::error(QStringLiteral("Ekki hægt að setja tómt í nafn"));
        return;
    }
    try {
        const QString failure = createTerm(name);
        if (!failure.isEmpty()) {
            Dialogs::error(failure);
            return;
        }
    } catch (const u_WooCommerceAPI::WebStoreError &e) {
        Dialogs::error(e.message());
        return;
    } catch (const DbError &e) {
        Dialogs::error(QStringLiteral("Gildið var stofnað í vefversluninni en ekki vistað í gagnagrunninum: ")
                       + e.message());
    }
    getdatafromweb();
}

void TF_WebItemAttributeTerms::DeleteAttribute()
{
    const int row = cxGrid1->focusedRow();
    if (row < 0)
        return;
    TAttributeTerms term;
    term.id = cxGrid1->value(row, QStringLiteral("id")).toString();
    const QString name = cxGrid1->value(row, QStringLiteral("name")).toString();
    if (Dialogs::message(Dialogs::Kind::Confirmation, QStringLiteral("Ertu viss um að þú viljir eyða %1 ?").arg(name),
                         Dialogs::Yes | Dialogs::Cancel)
        != Dialogs::Yes)
        return;
    auto api = WebStoreScreens::newClient();
    try {
        if (!api->AttributesTermsDelete(term.id, GattribID)) {
            Dialogs::error(QStringLiteral("Ekki tókst að eyða %1 í vefversluninni: %2")
                               .arg(name, api->LastStatus() != 0 ? api->LastErrorText() : QStringLiteral("ógilt auðkenni")));
            return;
        }
        // The local delete runs only when the store succeeded; a DbError from it is reported, and
        // the list is still reread below because that catch does not return.
        api->AttributesTermsDeleteFromDatabase(term);
    } catch (const u_WooCommerceAPI::WebStoreError &e) {
        Dialogs::error(e.message());
        return;
    } catch (const DbError &e) {
        Dialogs::error(QStringLiteral("Gildinu var eytt í vefversluninni en ekki úr gagnagrunninum: ") + e.message());
    }
    getdatafromweb();
}

// One term name a line (UTF-8, or Windows-1252 as older files are); blank
// lines are skipped. What the store refused is listed at the end.
void TF_WebItemAttributeTerms::cxButton3Click()
{
    const QString path = Dialogs::openFileName(QStringLiteral("Lesa inn frá skrá"),
                                               QStringLiteral("Textaskrár (*.txt *.csv);;Allar skrár (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs::error(QStringLiteral("Ekki tókst að lesa skrána %1: %2").arg(path, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // The bytes are first decoded as UTF-8; any invalid sequence, such as an accented letter in
    // Windows-1252, switches the whole file to the Windows code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Cp1252::decode(bytes); // not UTF-8: the Windows code page
    QStringList created, refused;
    try {
        // Splitting on newline and trimming also drops the carriage return of Windows line ends:
        // Rauður, CR LF, CR LF, Blár gives "Rauður", an empty line that is skipped, and "Blár", so
        // two terms are created.
        for (QString line : text.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            const QString failure = createTerm(line);
            if (failure.isEmpty())
                created << line;
            else
                refused << line + QStringLiteral(": ") + failure;
        }
    } catch (const u_WooCommerceAPI::WebStoreError &e) {
        refused << e.message();
    } catch (const DbError &e) {
        refused << e.message();
    }
    // With 3 created and 1 refused, the text is "3 gildi stofnuð." followed by the refusal list,
    // shown as an error; with none refused it is shown as information.
    QString report = QStringLiteral("%1 gildi stofnuð.").arg(created.size());
    if (!refused.isEmpty()) {
        report += QStringLiteral("\nEkki stofnað:\n") + refused.join(QLatin1Char('\n'));
        Dialogs::error(report);
    } else {
        Dialogs::information(report);
    }
    getdatafromweb();
}

void TF_WebItemAttributeTerms::cxButton2Click() { DeleteAttribute(); }
void TF_WebItemAttributeTerms::cxButton4Click() { hide(); }
