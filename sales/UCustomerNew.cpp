/*
 * Fills in a modal customer card on its first real show. It loads both group boxes from their
 * lookup tables, builds a fresh TCustomer (read from the database in sUpdate), and copies its
 * fields into the boxes. Action and CustomerIDToUpdate must therefore be set before the card is
 * shown. Saving reads the boxes back into the record, checks them, and then inserts it (sNew,
 * after a duplicate-number check) or updates it. edIdExit and the textChanged handler share
 * m_ssnCopy so that "Kennitala" can follow "Númer".
 */
#include "sales/UCustomerNew.h"

#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "shell/Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <climits>

namespace {

const char *const SqlDiscountGroups = "select id from CustomerDiscountGroup order by id";
const char *const SqlPriceGroups = "select id from CustomerPriceGroup order by id";
// Used only for sNew, to refuse a number that already exists before CreateNewToDB runs.
const char *const SqlCustomerExists = "select 1 from customers where id = :id";

// The first entry of both group boxes: no group, stored as an empty value.
const QString kNone = QStringLiteral("Enginn");
// This group is selected for new customers after showCustomer has run, so it replaces the default
// record's empty group.
const QString kNewCustomerPriceGroup = QStringLiteral("SMASALA");

/// Chooses the entry holding `value` (empty: "Enginn"); a value that is not
/// offered is added, so saving keeps it.
void selectGroup(QComboBox *box, const QString &value)
{
    // findData matches the entry's data, not its text.
    int i = box->findData(value);
    if (i < 0) {
        // Example: a stored group "X" that the table no longer has becomes the last entry, with
        // text and data "X", so readBoxes writes "X" back unchanged.
        box->addItem(value, value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

/// A digits-only box as a number; an empty box counts as 0.
QString digitsOrZero(const QLineEdit *box)
{
    const QString t = box->text().trimmed();
    // The result stays text; the caller converts it where a number is needed.
    return t.isEmpty() ? QStringLiteral("0") : t;
}

} // namespace

TFCustomerNew::TFCustomerNew(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("UCustomerNew"));
    edId = FormLoader::child<QLineEdit>(this, "edId");
    edSsn = FormLoader::child<QLineEdit>(this, "edSsn");
    edName = FormLoader::child<QLineEdit>(this, "edName");
    edAddress = FormLoader::child<QLineEdit>(this, "edAddress");
    edPostCode = FormLoader::child<QLineEdit>(this, "edPostCode");
    edCity = FormLoader::child<QLineEdit>(this, "edCity");
    edCountry = FormLoader::child<QLineEdit>(this, "edCountry");
    edContactLocation = FormLoader::child<QLineEdit>(this, "edContactLocation");
    edPhone = FormLoader::child<QLineEdit>(this, "edPhone");
    edEmail = FormLoader::child<QLineEdit>(this, "edEmail");
    edContactName = FormLoader::child<QLineEdit>(this, "edContactName");
    edContactPhone = FormLoader::child<QLineEdit>(this, "edContactPhone");
    cbAllowCredit = FormLoader::child<QCheckBox>(this, "cbAllowCredit");
    cbIsHeildsali = FormLoader::child<QCheckBox>(this, "cbIsHeildsali");
    cbUseKrofupott = FormLoader::child<QCheckBox>(this, "cbUseKrofupott");
    cbIsForeign = FormLoader::child<QCheckBox>(this, "cbIsForeign");
    cbSendInvoiceToEmail = FormLoader::child<QCheckBox>(this, "cbSendInvoiceToEmail");
    memoNote = FormLoader::child<QPlainTextEdit>(this, "memoNote");
    edDiscount = FormLoader::child<QLineEdit>(this, "edDiscount");
    cbDiscountGroup = FormLoader::child<QComboBox>(this, "cbDiscountGroup");
    cbPriceGroup = FormLoader::child<QComboBox>(this, "cbPriceGroup");
    cbPaymentRule = FormLoader::child<QComboBox>(this, "cbPaymentRule");
    edCreditLimit = FormLoader::child<QLineEdit>(this, "edCreditLimit");
    btnSave = FormLoader::child<QPushButton>(this, "btnSave");
    btnClose = FormLoader::child<QPushButton>(this, "btnClose");

    // Only digits are accepted, with no length limit, so an over-large credit limit is caught in
    // readBoxes rather than here.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    edDiscount->setValidator(new QRegularExpressionValidator(digits, edDiscount));
    edCreditLimit->setValidator(new QRegularExpressionValidator(digits, edCreditLimit));
    // What is typed into the contact's phone would be stored nowhere.
    edContactPhone->setReadOnly(true);
    // The placeholder shows whenever the current index is -1.
    cbPaymentRule->setPlaceholderText(QStringLiteral("Veljið..."));
    // A copied kennitala is the number's until the user makes it their own.
    connect(edId, &QLineEdit::textChanged, this, [this](const QString &number) {
        // A null m_ssnCopy means nothing was copied yet. Example: leaving "Númer" as 1234 with
        // "Kennitala" empty copies 1234. Typing 12345 then updates both boxes. Once "Kennitala" is
        // edited to something else, the texts differ and it no longer follows.
        if (m_ssnCopy.isNull() || edSsn->text() != m_ssnCopy)
            return;
        // m_ssnCopy is updated before setText, so the next change to the number still matches the
        // box.
        m_ssnCopy = number;
        edSsn->setText(number);
    });
}

TFCustomerNew::~TFCustomerNew() = default;

void TFCustomerNew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows the window system triggers itself are skipped, and m_shown makes FormShow run once, so
    // the groups and the record are loaded only on the first real show.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    Dialogs::centre(this, Form2);
    FormShow();
}

void TFCustomerNew::fillGroups(QComboBox *box, const QString &sql)
{
    // The list is cleared so a second fill doesn't duplicate entries; the "Enginn" entry always
    // comes first, with empty data.
    box->clear();
    box->addItem(kNone, QString());
    SqlQuery q(*Form2->LocalDBConnection, sql);
    q.exec();
    while (q.next()) {
        const QString id = q.asString(0);
        box->addItem(id, id);
    }
    // Entry 0 stays selected until showCustomer selects the record's group.
    box->setCurrentIndex(0);
}

void TFCustomerNew::FormShow()
{
    fillGroups(cbDiscountGroup, QString::fromLatin1(SqlDiscountGroups));
    fillGroups(cbPriceGroup, QString::fromLatin1(SqlPriceGroups));
    // In sNew the record keeps its default values, which showCustomer then displays.
    Customer = std::make_unique<TCustomer>();
    if (Action == sUpdate) {
        Customer->getCustomerByID(CustomerIDToUpdate, *Form2->LocalDBConnection);
        // The number is the customer's key: it is shown, never changed here.
        edId->setReadOnly(true);
        // When no customer has that number, saving is disabled, so nothing is written; the
        // requested number is still shown by showCustomer.
        if (!Customer->Found) {
            btnSave->setEnabled(false);
            Dialogs::warning(QStringLiteral("Viðskiptavinur „%1“ fannst ekki.").arg(CustomerIDToUpdate));
        }
    }
    showCustomer();
    // These choices come after showCustomer so they replace what the default record displayed.
    if (Action == sNew) {
        selectGroup(cbPriceGroup, kNewCustomerPriceGroup);
        cbPaymentRule->setCurrentIndex(-1); // "Veljið..." until the user chooses
    }
    edId->setFocus();
}

void TFCustomerNew::showCustomer()
{
    const TCustomer &c = *Customer;
    // A failed lookup leaves the record's id unset, so the requested number is shown instead.
    edId->setText(Action == sUpdate && !c.Found ? CustomerIDToUpdate : c.id);
    edSsn->setText(c.ssn);
    edName->setText(c.name);
    edAddress->setText(c.address);
    edPostCode->setText(c.postCode);
    edCity->setText(c.city);
    edCountry->setText(c.country);
    edContactLocation->setText(c.contactLocation);
    edPhone->setText(c.phoneNo);
    edEmail->setText(c.email);
    edContactName->setText(c.contactName);
    edContactPhone->setText(c.phoneNo);
    cbAllowCredit->setChecked(c.allowCredit != 0);
    cbIsHeildsali->setChecked(c.isHeildsali != 0);
    cbUseKrofupott->setChecked(c.useKrofupott != 0);
    cbIsForeign->setChecked(c.isForeign);
    cbSendInvoiceToEmail->setChecked(c.sendInvoiceToEmail);
    memoNote->setPlainText(c.note);
    edDiscount->setText(c.discount.trimmed().isEmpty() ? QStringLiteral("0") : c.discount);
    edCreditLimit->setText(QString::number(c.creditLimit));
    selectGroup(cbDiscountGroup, c.customerDiscountGroup);
    selectGroup(cbPriceGroup, c.customerPriceGroup);
    // The box index is stored as PaymentRuleID (see readBoxes), so entry order is the id. Only 0
    // and 1 are selected; any other value shows the placeholder.
    cbPaymentRule->setCurrentIndex(c.PaymentRuleID == 0 || c.PaymentRuleID == 1 ? c.PaymentRuleID : -1);
}

void TFCustomerNew::edIdExit()
{
    // An already filled "Kennitala" is left alone, and m_ssnCopy keeps its value.
    if (edSsn->text().isEmpty()) {
        m_ssnCopy = edId->text();
        edSsn->setText(m_ssnCopy);
    }
}

bool TFCustomerNew::readBoxes()
{
    TCustomer &c = *Customer;
    // In sUpdate the number box is read-only and the record keeps the id it was loaded with.
    if (Action == sNew) {
        // An empty number would match every sale that has no customer.
        if (edId->text().trimmed().isEmpty()) {
            Dialogs::warning(QStringLiteral("Sláið inn númer viðskiptavinar."));
            edId->setFocus();
            return false;
        }
        c.id = edId->text();
    }
    bool ok = false;
    // Example: "3000000000" parses, but it is above INT_MAX, so the warning shows and nothing
    // after this is copied. An empty box becomes 0. A failed check leaves every field except id
    // untouched.
    const qlonglong creditLimit = digitsOrZero(edCreditLimit).toLongLong(&ok);
    if (!ok || creditLimit > INT_MAX) {
        Dialogs::warning(QStringLiteral("Úttektarheimild má mest vera %1.").arg(INT_MAX));
        edCreditLimit->setFocus();
        return false;
    }
    c.ssn = edSsn->text();
    c.name = edName->text();
    c.address = edAddress->text();
    c.postCode = edPostCode->text();
    c.city = edCity->text();
    c.country = edCountry->text();
    c.contactLocation = edContactLocation->text();
    c.contactName = edContactName->text();
    c.email = edEmail->text();
    c.note = memoNote->toPlainText();
    c.phoneNo = edPhone->text();
    c.allowCredit = cbAllowCredit->isChecked() ? 1 : 0;
    c.isHeildsali = cbIsHeildsali->isChecked() ? 1 : 0;
    c.useKrofupott = cbUseKrofupott->isChecked() ? 1 : 0;
    c.isForeign = cbIsForeign->isChecked();
    c.sendInvoiceToEmail = cbSendInvoiceToEmail->isChecked();
    c.discount = digitsOrZero(edDiscount);
    c.creditLimit = int(creditLimit);
    // When no entry is chosen, currentIndex is -1, and the record gets -1.
    c.PaymentRuleID = cbPaymentRule->currentIndex();
    // "Enginn" is no group: an empty value, never the word itself.
    c.customerPriceGroup = cbPriceGroup->currentData().toString();
    c.customerDiscountGroup = cbDiscountGroup->currentData().toString();
    return true;
}

void TFCustomerNew::btnSaveClick()
{
    // readBoxes has already shown its message and set focus.
    if (!readBoxes())
        return;
    DbConnection &db = *Form2->LocalDBConnection;
    try {
        if (Action == sNew) {
            SqlQuery exists(db, QString::fromLatin1(SqlCustomerExists));
            exists.bind(QStringLiteral("id"), Customer->id);
            exists.exec();
            // The card stays open with focus on the number, so the user can choose another one.
            if (exists.next()) {
                Dialogs::warning(QStringLiteral("Viðskiptavinur með númerið „%1“ er þegar til.").arg(Customer->id));
                edId->setFocus();
                return;
            }
            Customer->CreateNewToDB(db);
        } else {
            Customer->UpdateToDB(db);
        }
    } catch (const DbError &e) {
        Dialogs::error(QStringLiteral("Ekki tókst að vista viðskiptavin.\n") + e.message());
        return;
    } catch (const std::exception &e) {
        Dialogs::error(QStringLiteral("Ekki tókst að vista viðskiptavin.\n") + QString::fromUtf8(e.what()));
        return;
    }
    Dialogs::information(QStringLiteral("Viðskiptavinur vistaður"));
    // The card is accepted only after the write returned without throwing.
    accept();
}

// The card closes without writing anything.
void TFCustomerNew::btnCloseClick() { reject(); }
