/*
 * Signs a staff member into the back office by till password. Each digit button appends its
 * caption to the password field, and the sign-in button or a key event on the field looks the
 * password up in the local staff table. Only access level 3 sets LoginOK and accepts the dialog;
 * done ends the program whenever the dialog closes without it.
 */
#include "shell/U_Login.h"

#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Program.h"
#include "shell/Unit2.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace {
// The till owns the staff table; the access level is its eleventh column.
constexpr int kAccessLevelColumn = 10;
// The only level that signs in. Levels 1, 2, 4 and 5 get the no-rights message, 0 the not-found
// one, and any other value gets nothing but a cleared field.
constexpr int kBackOfficeLevel = 3;
} // namespace

TF_Login::TF_Login(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_Login"));
    ePassw = findChild<QLineEdit *>(QStringLiteral("ePassw"));
    setFixedSize(294, 397);
    LoginOK = false;
}

int TF_Login::checkLoginTouch(const QString &password)
{
    if (password.isEmpty())
        return 0;
    SqlQuery q(*Form2->LocalDBConnection, QStringLiteral("select * from solumenn where passw = :passw"));
    q.bind(QStringLiteral("passw"), password);
    q.exec();
    if (!q.next())
        return 0;
    // A row with fewer columns, or a level that is no whole number, counts as 0.
    if (q.columnCount() <= kAccessLevelColumn)
        return 0;
    bool ok = false;
    // The value is read as text and trimmed, so a stored " 3 " gives 3, while "3a" or an empty
    // value gives 0, the same as no such user.
    const int level = q.value(kAccessLevelColumn).toString().trimmed().toInt(&ok);
    return ok ? level : 0;
}

void TF_Login::Button11Click()
{
    const int level = checkLoginTouch(ePassw->text());
    switch (level) {
    case 0:
        Dialogs::information(QStringLiteral("Notandi ekki til!"));
        break;
    case 1:
    case 2:
    case 4:
    case 5:
        Dialogs::information(QStringLiteral("Notandi hefur ekki réttindi"));
        break;
    case kBackOfficeLevel:
        // Set before accept(), because accept() goes through done(), which ends the program while
        // LoginOK is still false.
        LoginOK = true;
        accept();
        break;
    default:
        break;
    }
    ePassw->clear();
    ePassw->setFocus();
}

void TF_Login::ePasswKeyDown() { Button11Click(); }

void TF_Login::appendDigit(const QString &buttonName)
{
    // The button's own caption is what gets appended, so relabelling a keypad button changes what
    // it types; a name with no matching child button appends nothing.
    if (auto *b = findChild<QAbstractButton *>(buttonName))
        ePassw->setText(ePassw->text() + b->text());
}

void TF_Login::Button1Click() { appendDigit(QStringLiteral("Button1")); }
void TF_Login::Button2Click() { appendDigit(QStringLiteral("Button2")); }
void TF_Login::Button3Click() { appendDigit(QStringLiteral("Button3")); }
void TF_Login::Button4Click() { appendDigit(QStringLiteral("Button4")); }
void TF_Login::Button5Click() { appendDigit(QStringLiteral("Button5")); }
void TF_Login::Button6Click() { appendDigit(QStringLiteral("Button6")); }
void TF_Login::Button7Click() { appendDigit(QStringLiteral("Button7")); }
void TF_Login::Button8Click() { appendDigit(QStringLiteral("Button8")); }
void TF_Login::Button9Click() { appendDigit(QStringLiteral("Button9")); }
void TF_Login::Button10Click() { appendDigit(QStringLiteral("Button10")); }

void TF_Login::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ePassw->setFocus();
}

void TF_Login::done(int result)
{
    QDialog::done(result);
    if (!LoginOK)
        Program::end(0); // closed without signing in
}
