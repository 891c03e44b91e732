#pragma once
// The access request ("Nýr notandi"): when the cloud database server does not
// admit this computer, the user builds a short text with their name and
// e-mail, the computer's public address and the local database location, and
// copies it to the clipboard to send to support.

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

class TFNewUser : public QDialog {
    Q_OBJECT
public:
    explicit TFNewUser(QWidget *parent = nullptr);

    /// Builds the request text anew in Memo1. Throws when the public address
    /// cannot be had; the lines written before it stay.
    void ShowCopyInfo();
    /// The computer's public address as the IP-echo service reports it.
    /// Throws std::runtime_error when the service fails or answers with
    /// something that is not an address.
    QString GetIP();
    /// "m" + CompanyID, DBPort and DBLocation from the registry, in this order.
    QStringList getRegDBConnectionInfo();

    QLineEdit *cxEditUserFullName = nullptr;
    QLineEdit *cxEditUserEmail = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

public slots:
    void cxButton1Click();
    void cxButton2Click();
};
