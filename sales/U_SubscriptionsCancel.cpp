/*
 * Records a notice of termination for one agreement. Load must come first: it keeps the agreement
 * number and fills the customer labels from the customers table. The first show sets the notice
 * date to today. Each change of the notice date recomputes the end date with endDateFor and
 * rebuilds the confirmation letter from the labels and both date texts. "Skrá" passes the
 * agreement number and both dates to SaveWork, which locks the agreement and writes its dates row
 * in one transaction; if the agreement has vanished, this is reported and the dialog stays open.
 */
#include "sales/U_SubscriptionsCancel.h"

#include "platform/Clock.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "shell/Unit2.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace Subscriptions {

// Stepping back to day 1 before adding a month avoids clamping: day 31 of month 1 becomes day 1 of
// month 1, then day 1 of month 2, so a short month never shifts the result.
QDate FirstDateOfNextMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1).addMonths(1);
}

// Example: a notice on day 10 of month 4 gives day 1 of month 5, then day 1 of month 8.
QDate endDateFor(const QDate &notice)
{
    return FirstDateOfNextMonth(notice).addMonths(3);
}

bool SaveWork(DbConnection &connection, int workid, const QDate &notice, const QDate &end)
{
    // Whoever records a notice of this agreement holds it until done: a
    // second writer waits here and then finds the dates row the first made.
    DbTransaction transaction(connection, DbTransaction::LockWait::Brief);
    // Locking the agreement row first makes writers of the same agreement wait for each other;
    // when the row is gone the function returns before any write.
    SqlQuery agreement(connection, QStringLiteral("select id from temp_kvittanir where id = :id for update"));
    agreement.bind(QStringLiteral("id"), workid).exec();
    if (!agreement.next())
        return false;
    SqlQuery existing(connection,
                      QStringLiteral("select id from temp_kvittanir_options where kvitt_name = :id limit 1 for update"));
    existing.bind(QStringLiteral("id"), workid).exec();
    if (!existing.next()) {
        // The update below runs in both branches, so a freshly inserted row is given the same
        // dates again, and every dates row carrying this agreement number ends up with the new
        // dates.
        SqlQuery insert(connection, QStringLiteral("insert into temp_kvittanir_options values (null, :id, :date1, :date2)"));
        insert.bind(QStringLiteral("id"), workid)
            .bind(QStringLiteral("date1"), notice)
            .bind(QStringLiteral("date2"), end)
            .exec();
    }
    SqlQuery update(connection, QStringLiteral("update temp_kvittanir_options set optionDate1 = :date1 , optionDate2 = "
                                               ":date2 where kvitt_name = :id"));
    update.bind(QStringLiteral("date1"), notice).bind(QStringLiteral("date2"), end).bind(QStringLiteral("id"), workid).exec();
    transaction.commit();
    return true;
}

} // namespace Subscriptions

TF_SubscriptionsCancel::TF_SubscriptionsCancel(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_SubscriptionsCancel"));
    cxCustomerName = FormLoader::child<QLabel>(this, "cxCustomerName");
    cxCustomerId = FormLoader::child<QLabel>(this, "cxCustomerId");
    deDateFrom = FormLoader::child<DateEdit>(this, "deDateFrom");
    cxToDateEdit = FormLoader::child<DateEdit>(this, "cxToDateEdit");
    mComments = FormLoader::child<QPlainTextEdit>(this, "mComments");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxCustomerName->clear();
    cxCustomerId->clear();
}

TF_SubscriptionsCancel::~TF_SubscriptionsCancel() = default;

void TF_SubscriptionsCancel::Load(int workid, const QString &Customerid)
{
    Intermalworkid = workid;
    // An unknown customer leaves both labels and InternalcustomerID empty. The letter reads these
    // labels, so if Load runs after the first show the letter omits the customer until the notice
    // date changes.
    SqlQuery q(*Form2->LocalDBConnection, QStringLiteral("select * from customers where id = :id"));
    q.bind(QStringLiteral("id"), Customerid).exec();
    const bool found = q.next();
    cxCustomerName->setText(found ? q.asString(QStringLiteral("name")) : QString());
    cxCustomerId->setText(found ? q.asString(QStringLiteral("ssn")) : QString());
    InternalcustomerID = found ? q.asString(QStringLiteral("id")) : QString();
}

void TF_SubscriptionsCancel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show resets the dates; showing the dialog again keeps what was entered.
    if (m_shown)
        return;
    m_shown = true;
    const QDate today = Clock::today();
    if (deDateFrom->date() == today)
        deDateFromPropertiesChange(); // no change signal for the same date
    else
        deDateFrom->setDate(today);
}

void TF_SubscriptionsCancel::deDateFromPropertiesChange()
{
    // The end date is always recomputed from the notice date, so a hand-edited end date is
    // overwritten whenever the notice date changes.
    cxToDateEdit->setDate(Subscriptions::endDateFor(deDateFrom->date()));
    AddTextToEmail();
}

void TF_SubscriptionsCancel::AddTextToEmail()
{
    // The letter is cleared and rebuilt whole, so anything typed into it is lost on each change of
    // the notice date.
    mComments->clear();
    const QStringList lines{
        QStringLiteral("Góðan dag, "),
        QStringLiteral(" "),
        QStringLiteral("Uppsögn þín er hér með staðfest fyrir :  "),
        QStringLiteral("Nafn : ") + cxCustomerName->text(),
        QStringLiteral("Kt   : ") + cxCustomerId->text(),
        QStringLiteral(" "),
        QStringLiteral("3 mánaða uppsögn tekur gildi þann : ") + deDateFrom->text(),
        QStringLiteral("Samningur rennur út þann :  ") + cxToDateEdit->text()
            + QStringLiteral(" og er síðasti reikningur sendur út þá"),
    };
    for (const QString &line : lines)
        mComments->appendPlainText(line);
}

void TF_SubscriptionsCancel::cxButton1Click()
{
    if (!Subscriptions::SaveWork(*Form2->LocalDBConnection, Intermalworkid, deDateFrom->date(), cxToDateEdit->date())) {
        const QString who = cxCustomerName->text();
        // The message gives the agreement number and, when the name label is not empty, the
        // customer's name in parentheses.
        Dialogs::error(QStringLiteral("Samningur nr. %1%2 er ekki lengur til; honum hefur verið eytt. Ekkert var skráð.")
                           .arg(Intermalworkid)
                           .arg(who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who)));
        return;
    }
    Dialogs::information(QStringLiteral("Samningur afskráður"));
    accept();
}

void TF_SubscriptionsCancel::cxButton2Click()
{
    reject();
}
