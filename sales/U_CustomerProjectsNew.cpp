/*
 * Registers hours of work for a customer as a new work order with one fixed-price line. On first
 * show it fills the customer picker from the customers table and selects the first customer.
 * "Skrá" checks the customer and the hours, builds a TInvoice with the work line and description,
 * saves it as a work order, and accepts only then. Hours are picked in half-hour steps or typed
 * with a comma or a point.
 */
#include "sales/U_CustomerProjectsNew.h"

#include "platform/Clock.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/PickBox.h"
#include "sales/UInvoice.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// No order clause, so customers appear in the order the database returns them, and the first of
// these is preselected.
const char *const SqlCustomers = "select id, name, ssn from customers";

// The one line of a registration: an hour of work sold.
const QString kWorkSku = QStringLiteral("1000");
const QString kWorkName = QStringLiteral("Útseld Vinna");
// Passed as the unit price with the hours as quantity.
constexpr double kWorkPrice = 21210.0; // per hour, VAT included
constexpr double kWorkVatRate = 24.0;
constexpr int kWorkVatId = 1;

} // namespace

Tf_CustomerProjectsNew::Tf_CustomerProjectsNew(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_CustomerProjectsNew"));
    cxLookupComboBox1 = FormLoader::child<PickBox>(this, "cxLookupComboBox1");
    deDateFrom = FormLoader::child<DateEdit>(this, "deDateFrom");
    cxComboBox1 = FormLoader::child<QComboBox>(this, "cxComboBox1");
    mComments = FormLoader::child<QPlainTextEdit>(this, "mComments");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");

    cxLookupComboBox1->setListColumns({{QStringLiteral("name"), QStringLiteral("Nafn"), -1, 160},
                                       {QStringLiteral("ssn"), QStringLiteral("Kennitala"), 100}});
    cxLookupComboBox1->setDropDownResizable(true);
    // Half hours from 0,5 to 14,5, written as users write them.
    cxComboBox1->clear();
    // Integer division gives the whole part: halves 1 is "0,5", 2 is "1", 29 is "14,5".
    for (int halves = 1; halves <= 29; ++halves)
        cxComboBox1->addItem(halves % 2 ? QString::number(halves / 2) + QStringLiteral(",5") : QString::number(halves / 2));
    // Editable so other amounts can be typed; parseHours checks whatever text is there.
    cxComboBox1->setEditable(true);
    cxComboBox1->setCurrentText(QStringLiteral("0,5"));
    // A work order is dated when it is saved; a date picked here would be
    // stored nowhere.
    deDateFrom->setReadOnly(true);
}

Tf_CustomerProjectsNew::~Tf_CustomerProjectsNew() = default;

void Tf_CustomerProjectsNew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore, and repeat shows are skipped, so centring and loading
    // happen once.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    Dialogs::centre(this);
    FormShow();
}

void Tf_CustomerProjectsNew::FormShow()
{
    deDateFrom->setDate(Clock::today());
    initGridtimeregisterfastworktextGrid();
}

void Tf_CustomerProjectsNew::initGridtimeregisterfastworktextGrid()
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlCustomers));
    q.exec();
    m_customers.clear();
    m_customers.loadFrom(q);
    cxLookupComboBox1->setList(m_customers, QStringLiteral("id"), QStringLiteral("name"));
    // With no customers nothing is selected, and the key check in InsertNewWorkOrder then applies.
    cxLookupComboBox1->setCurrentRow(m_customers.rowCount() > 0 ? 0 : -1);
}

bool Tf_CustomerProjectsNew::parseHours(const QString &text, double *hours)
{
    // Both "7,5" and "7.5" are half past seven hours.
    QString t = text.trimmed();
    // Only a lone point with no comma is converted; text such as "1.234,5" or "1.2.3" goes to
    // parseNumber as typed.
    if (t.count(QLatin1Char('.')) == 1 && !t.contains(QLatin1Char(',')))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    bool ok = false;
    const double value = Format::parseNumber(t, &ok);
    // The negated comparison also rejects NaN, as well as zero and negative values.
    if (!ok || !(value > 0))
        return false;
    *hours = value;
    return true;
}

bool Tf_CustomerProjectsNew::InsertNewWorkOrder()
{
    const QVariant customerId = cxLookupComboBox1->key();
    if (customerId.isNull() || customerId.toString().isEmpty()) {
        Dialogs::warning(QStringLiteral("Veljið viðskiptavin."));
        return false;
    }
    double hours = 0;
    if (!parseHours(cxComboBox1->currentText(), &hours)) {
        Dialogs::warning(QStringLiteral("„%1“ er ekki gildur tímafjöldi. Sláið inn tölu, t.d. 7,5.")
                             .arg(cxComboBox1->currentText().left(40)));
        cxComboBox1->setFocus();
        return false;
    }
    // The salesperson and till of the work order come from the webstore invoice settings.
    const TPortalClientSetting &settings = *Form2->Settings;
    TInvoice invoice(customerId.toString(), settings.WebstoreInvoiceSalespersonID, settings.WebstoreInvoiceTillNo);
    invoice.AddItemManual(kWorkSku, kWorkName, kWorkPrice, hours, 0, kWorkVatRate, kWorkVatId);
    invoice.Description = mComments->toPlainText();
    invoice.SaveToWorkOrder(*Form2->LocalDBConnection);
    return true;
}

void Tf_CustomerProjectsNew::cxButton1Click()
{
    if (InsertNewWorkOrder())
        accept();
}

// Closes without writing anything.
void Tf_CustomerProjectsNew::cxButton2Click() { reject(); }
