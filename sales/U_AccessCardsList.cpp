#include "sales/U_AccessCardsList.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/LikePattern.h"
#include "platform/RowStore.h"
#include "platform/ScreenWork.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The owner must exist in the card database's own customer table; the place
// of purchase is shown by its name where the location table knows it. The
// expiry is read as a date, so that it sorts as one; it is shown as
// day.month.year without leading zeros.
const char *const kSearchSql =
    "select coalesce(accesscardlocations.name, invoicelinesoptions.storeId) as Keypt, "
    "invoicelinesoptions.storeId, invoicelinesoptions.OptionString7, invoicelinesoptions.kvittanir_ItemId, "
    "customers.id, customers.name, "
    "cast(invoicelinesoptions.OptionDateTime1 as date) as utrunnid, "
    "invoicelinesoptions.OptionInteger2 - invoicelinesoptions.OptionInteger3 as fjoldi "
    "from invoicelinesoptions "
    "inner join customers on invoicelinesoptions.OptionString8 = customers.id "
    "left join accesscardlocations on accesscardlocations.id = invoicelinesoptions.storeId "
    "where customers.id like :custid escape '!' and customers.name like :custname escape '!' "
    "and invoicelinesoptions.kvittanir_ItemId like :cardid escape '!' "
    "order by invoicelinesoptions.kvittanir_ItemId desc limit 50";

} // namespace

TF_AccessCardsList::TF_AccessCardsList(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_AccessCardsList"));
    cxTextEdit1 = FormLoader::child<QLineEdit>(this, "cxTextEdit1");
    cxTextEdit2 = FormLoader::child<QLineEdit>(this, "cxTextEdit2");
    cxTextEdit3 = FormLoader::child<QLineEdit>(this, "cxTextEdit3");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    dxActivityIndicator1 = FormLoader::child<QProgressBar>(this, "dxActivityIndicator1");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    MyConnection1Azure = new DbConnection(QStringLiteral("MyConnection1Azure"), this);
    dxActivityIndicator1->setVisible(false);

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("Keypt"), QStringLiteral("Keypt"));
    for (const char *field : {"kvittanir_ItemId", "id", "name", "utrunnid", "fjoldi", "OptionString7"})
        g.addColumn(QLatin1String(field));
    g.setColumnDisplayFormat(QStringLiteral("utrunnid"), QStringLiteral("d.m.yyyy"));
    g.addColumn(QStringLiteral("storeId"));
    g.setColumnVisible(QStringLiteral("storeId"), false);
}

TF_AccessCardsList::~TF_AccessCardsList() = default;

void TF_AccessCardsList::cxButton1Click()
{
    // "Leita" is off while the search runs; a tab closed during its pause
    // ends it there.
    ScreenWork work(this, {cxButton1});
    cxGrid1->clearRows();
    dxActivityIndicator1->setVisible(true);
    struct IndicatorOff {
        QProgressBar *bar;
        ~IndicatorOff() { bar->setVisible(false); }
    } off{dxActivityIndicator1};
    work.yield(); // the indicator shows before the connection is made

    // Failures name the card server, which is none of the program's other
    // connections, and where its values are set.
    const TPortalClientSetting &s = *Form2->Settings;
    const QString server = QStringLiteral("%1:%2, gagnagrunnur %3")
                               .arg(s.AccessCardServername, QString::number(s.AccessCardPortnumber), s.AccessCardDatabase);
    const QString where = QStringLiteral("Gildin eru í hlutanum [AccessCardServerConnection] í stillingaskrá kerfisins "
                                         "(Servername, Portnumber, Username, Password, Database).");
    try {
        if (!MyConnection1Azure->Connected()) {
            MyConnection1Azure->params = {s.AccessCardServername, s.AccessCardPortnumber, s.AccessCardUsername,
                                          s.AccessCardPassword, s.AccessCardDatabase};
            MyConnection1Azure->Connect();
        }
    } catch (const DbError &e) {
        Dialogs::error(QStringLiteral("Ekki náðist samband við aðgangskortaþjóninn (%1):\n%2\n\n%3 Athugaðu þau, "
                                      "og að þjónninn sé í gangi, og leitaðu svo aftur.")
                           .arg(server, e.message(), where));
        return;
    }
    SqlQuery q(*MyConnection1Azure, QLatin1String(kSearchSql));
    q.bind(QStringLiteral("custid"), LikePattern::containing(cxTextEdit1->text()))
        .bind(QStringLiteral("custname"), LikePattern::beginningWith(cxTextEdit2->text()))
        .bind(QStringLiteral("cardid"), LikePattern::containing(cxTextEdit3->text()));
    try {
        cxGrid1->loadFrom(q);
    } catch (const DbError &e) {
        Dialogs::error(QStringLiteral("Leitin á aðgangskortaþjóninum (%1) tókst ekki:\n%2\n\n%3 Athugaðu að "
                                      "gagnagrunnurinn sé aðgangskortagrunnurinn, og leitaðu svo aftur.")
                           .arg(server, e.message(), where));
        return;
    }
    cxGrid1->bestFit();
}
