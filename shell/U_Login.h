#pragma once
// The till-password sign-in of local mode: a staff member's numeric password,
// typed or entered on the keypad. Access level 3 enters the back office;
// closing the dialog without a successful sign-in ends the program.

#include <QDialog>

class QLineEdit;

class TF_Login : public QDialog {
    Q_OBJECT
public:
    explicit TF_Login(QWidget *parent = nullptr);

    /// The access level of the staff member with that till password; 0 when
    /// there is none. Throws DbError when the database cannot be asked.
    int checkLoginTouch(const QString &password);

    bool LoginOK = false;
    QLineEdit *ePassw = nullptr;

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void ePasswKeyDown();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void appendDigit(const QString &buttonName);
};
