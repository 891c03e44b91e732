#include "catalog/U_Admin_ItemsCard.h"

#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "shell/Unit2.h"

#include <QLabel>
#include <QPushButton>

namespace {

const char *const SqlItemById = "select * from items where id = :id";

} // namespace

TF_Admin_ItemsCard::TF_Admin_ItemsCard(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_Admin_ItemsCard"));
    lblName = findChild<QLabel *>(QStringLiteral("lblName"));
    lblId = findChild<QLabel *>(QStringLiteral("lblId"));
    cxButton1 = findChild<QPushButton *>(QStringLiteral("cxButton1"));
}

void TF_Admin_ItemsCard::PrepareForInsert()
{
    // The columns of the table, without a row.
    SqlQuery q(*Form2->LocalDBConnection, QStringLiteral("select * from items limit 0"));
    q.exec();
    MyTable1.loadFrom(q);
    const int row = MyTable1.appendRow();
    MyTable1.setValue(row, QStringLiteral("VSK"), 1);
    MyTable1.setValue(row, QStringLiteral("birgi"), QStringLiteral("0000000000"));
    MyTable1.setValue(row, QStringLiteral("voruflokkur1"), QStringLiteral("baaa"));
    MyTable1.setValue(row, QStringLiteral("discount"), 0);
    MyTable1State = DataState::Insert;
    setWindowTitle(QStringLiteral("ÓSTOFNUÐ VARA"));
    showItem();
}

bool TF_Admin_ItemsCard::LocateAndEdit(const QString &id)
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlItemById));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    DataSet found;
    found.loadFrom(q);
    if (found.rowCount() == 0)
        return false;
    MyTable1 = found;
    MyTable1State = DataState::Edit;
    showItem();
    return true;
}

void TF_Admin_ItemsCard::showItem()
{
    const bool has = MyTable1.rowCount() > 0;
    lblName->setText(has ? MyTable1.asString(0, QStringLiteral("name")) : QString());
    lblId->setText(has ? MyTable1.asString(0, QStringLiteral("id")) : QString());
}

void TF_Admin_ItemsCard::cxButton1Click() { close(); }
