#pragma once
// The customer card "Viðskiptavinur": creates a new customer or edits an
// existing one through the customer record TCustomer. Shown modally; the
// opener reloads its own list afterwards.

#include "sales/UCustomer.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class TFCustomerNew : public QDialog {
    Q_OBJECT
public:
    enum TAction { sNew, sUpdate };

    explicit TFCustomerNew(QWidget *parent = nullptr);
    ~TFCustomerNew() override;

    TAction Action = sNew;
    /// The customer to edit in sUpdate.
    QString CustomerIDToUpdate;

    // "Almennt"
    QLineEdit *edId = nullptr;          // "Númer"
    QLineEdit *edSsn = nullptr;         // "Kennitala"
    QLineEdit *edName = nullptr;        // "Nafn"
    QLineEdit *edAddress = nullptr;     // "Heimilisfang"
    QLineEdit *edPostCode = nullptr;    // "Póstnúmer"
    QLineEdit *edCity = nullptr;        // "Staður"
    QLineEdit *edCountry = nullptr;     // "Land"
    QLineEdit *edContactLocation = nullptr; // "Vinnustaður"
    QLineEdit *edPhone = nullptr;       // "Sími"
    QLineEdit *edEmail = nullptr;       // "Tölvupóstur"
    // "Tenglar"
    QLineEdit *edContactName = nullptr; // "Tengiliður"
    QLineEdit *edContactPhone = nullptr; // "Sími": shows the customer's phone only
    // "Merkingar"
    QCheckBox *cbAllowCredit = nullptr;
    QCheckBox *cbIsHeildsali = nullptr;
    QCheckBox *cbUseKrofupott = nullptr;
    QCheckBox *cbIsForeign = nullptr;
    QCheckBox *cbSendInvoiceToEmail = nullptr;
    // "Athugasemdir"
    QPlainTextEdit *memoNote = nullptr;
    // "Verðflokkar"
    QLineEdit *edDiscount = nullptr;      // "Fastur afsláttur %"
    QComboBox *cbDiscountGroup = nullptr; // "Afsláttarflokkar"
    QComboBox *cbPriceGroup = nullptr;    // "Verðflokkur"
    QComboBox *cbPaymentRule = nullptr;   // "Reikningstegund"
    QLineEdit *edCreditLimit = nullptr;   // "Úttektarheimild"
    QPushButton *btnSave = nullptr;       // "Vista"
    QPushButton *btnClose = nullptr;      // "Loka"

    /// The record being edited (for tests).
    const TCustomer &customer() const { return *Customer; }

public slots:
    /// Leaving "Númer": an empty "Kennitala" takes the number, and from then
    /// on follows it until the user types into "Kennitala".
    void edIdExit();
    void btnSaveClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void fillGroups(QComboBox *box, const QString &sql);
    void showCustomer();
    /// Copies the boxes into the record; false (after a message) when a box
    /// holds something that cannot be stored.
    bool readBoxes();

    std::unique_ptr<TCustomer> Customer;
    bool m_shown = false;
    /// The number last copied into "Kennitala"; while that box still holds
    /// it, the user has not made it their own and it follows the number.
    QString m_ssnCopy;
};
