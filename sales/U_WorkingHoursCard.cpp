#include "sales/U_WorkingHoursCard.h"

#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "shell/Unit2.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>

namespace {

const char *const kReadSql =
    "select solumenn.fullnafn, timaskraning.id, timaskraning.timi_in, timaskraning.timi_ut, timaskraning.ath"
    " from solumenn inner join timaskraning on solumenn.name = timaskraning.salesperson"
    " where timaskraning.id = :id";
const char *const kWriteSql = "update timaskraning set timi_in = :timi_in, timi_ut = :timi_ut, ath = :ath where id = :id";

// `ath` holds at most this many characters.
constexpr int kCommentLength = 255;
const QDate kNoDate(2000, 1, 1);

} // namespace

TF_WorkingHoursCard::TF_WorkingHoursCard(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_WorkingHoursCard"));
    cxLabelName = FormLoader::child<QLabel>(this, "cxLabelName");
    deDateFrom = FormLoader::child<QDateEdit>(this, "deDateFrom");
    deTimeFrom = FormLoader::child<QTimeEdit>(this, "deTimeFrom");
    deDateTo = FormLoader::child<QDateEdit>(this, "deDateTo");
    deTimeTo = FormLoader::child<QTimeEdit>(this, "deTimeTo");
    mComments = FormLoader::child<QPlainTextEdit>(this, "mComments");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    deDateTo->setMinimumDate(kNoDate);
    deDateTo->setSpecialValueText(QStringLiteral(" "));
}

void TF_WorkingHoursCard::clearClockOut()
{
    deDateTo->setDate(kNoDate);
    deTimeTo->setTime(QTime(0, 0));
}

bool TF_WorkingHoursCard::clockOutEmpty() const
{
    return deDateTo->date() == kNoDate;
}

void TF_WorkingHoursCard::GetTimeSheet(int id)
{
    GlobalID = id;
    SqlQuery q(*Form2->LocalDBConnection, QLatin1String(kReadSql));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    const bool found = q.next();
    cxLabelName->setText(found ? q.asString(QStringLiteral("fullnafn")) : QString());
    const QDateTime in = found ? q.asDateTime(QStringLiteral("timi_in")) : QDateTime();
    const QDateTime out = found ? q.asDateTime(QStringLiteral("timi_ut")) : QDateTime();
    deDateFrom->setDate(in.isValid() ? in.date() : QDate::currentDate());
    deTimeFrom->setTime(in.isValid() ? in.time() : QTime(0, 0));
    if (out.isValid()) {
        deDateTo->setDate(out.date());
        deTimeTo->setTime(out.time());
    } else {
        clearClockOut();
    }
    mComments->setPlainText(found ? q.asString(QStringLiteral("ath")) : QString());
    cxButton1->setEnabled(found);
}

void TF_WorkingHoursCard::cxButton1Click()
{
    const QDateTime in(deDateFrom->date(), deTimeFrom->time());
    const QDateTime out = clockOutEmpty() ? QDateTime() : QDateTime(deDateTo->date(), deTimeTo->time());
    if (out.isValid() && out < in) {
        Dialogs::warning(QStringLiteral("Útstimplun getur ekki verið á undan innstimplun."));
        return;
    }
    const QString comment = mComments->toPlainText();
    if (comment.size() > kCommentLength) {
        Dialogs::warning(QStringLiteral("Athugasemd má mest vera %1 stafir.").arg(kCommentLength));
        return;
    }
    SqlQuery q(*Form2->LocalDBConnection, QLatin1String(kWriteSql));
    q.bind(QStringLiteral("timi_in"), in);
    q.bind(QStringLiteral("timi_ut"), out.isValid() ? QVariant(out) : QVariant());
    q.bind(QStringLiteral("ath"), comment);
    q.bind(QStringLiteral("id"), GlobalID);
    q.exec();
    accept();
}

void TF_WorkingHoursCard::cxButton2Click()
{
    reject();
}

namespace {

QPointer<TF_WorkingHoursCard> card;

void freeCard()
{
    delete card.data();
}

} // namespace

TF_WorkingHoursCard *F_WorkingHoursCard()
{
    if (!card) {
        card = new TF_WorkingHoursCard;
        static bool registered = false;
        if (!registered) {
            qAddPostRoutine(freeCard);
            registered = true;
        }
    }
    return card;
}
