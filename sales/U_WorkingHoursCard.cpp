/*
 * Edits one clock-in record through a single dialog that lives for the whole run. GetTimeSheet
 * reads the record joined with its employee and fills the date, time and comment edits. It also
 * records the read values of the three editable columns in a LoadedRow, along with the employee
 * name and clock-in used in messages. "Breyta" checks the order of the times and the comment
 * length, then hands the new values to LoadedRow::save and reports a Gone or Conflict outcome
 * without closing. F_WorkingHoursCard builds the dialog on first use and frees it at application
 * shutdown.
 */
#include "sales/U_WorkingHoursCard.h"

#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/TextLimits.h"
#include "shell/Unit2.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// The inner join means that a record whose salesperson has no staff row returns nothing, which
// leaves the card empty.
const char *const kReadSql =
    "select solumenn.fullnafn, timaskraning.id, timaskraning.timi_in, timaskraning.timi_ut, timaskraning.ath"
    " from solumenn inner join timaskraning on solumenn.name = timaskraning.salesperson"
    " where timaskraning.id = :id";
// What the card shows of each column, for the message when someone else changed it.
const std::pair<const char *, const char *> kCaptions[] = {{"timi_in", "Frá"}, {"timi_ut", "Til"}, {"ath", "Athugasemd"}};

// `ath` holds at most this many characters (an emoji is one).
constexpr int kCommentLength = 255;
// The lowest date the clock-out date edit accepts; with the blank special text set in the
// constructor, it stands for no clock-out.
const QDate kNoDate(2000, 1, 1);

} // namespace

TF_WorkingHoursCard::TF_WorkingHoursCard(QWidget *parent)
    : KeptDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_WorkingHoursCard"));
    cxLabelName = FormLoader::child<QLabel>(this, "cxLabelName");
    deDateFrom = FormLoader::child<DateEdit>(this, "deDateFrom");
    deTimeFrom = FormLoader::child<QTimeEdit>(this, "deTimeFrom");
    deDateTo = FormLoader::child<DateEdit>(this, "deDateTo");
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
    // Only the date is tested; the clock-out time plays no part in deciding emptiness.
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
    // A missing record or a null clock-in sets the clock-in to today at 00:00.
    deDateFrom->setDate(in.isValid() ? in.date() : QDate::currentDate());
    deTimeFrom->setTime(in.isValid() ? in.time() : QTime(0, 0));
    if (out.isValid()) {
        deDateTo->setDate(out.date());
        deTimeTo->setTime(out.time());
    } else {
        clearClockOut();
    }
    mComments->setPlainText(found ? q.asString(QStringLiteral("ath")) : QString());
    // With no row found, "Breyta" is disabled, so save never runs against an empty card.
    cxButton1->setEnabled(found);
    // A fresh LoadedRow is made on every read, so values from a previously shown record never take
    // part in the conflict check; nothing is remembered when the record was not found.
    m_read = LoadedRow(QStringLiteral("timaskraning"), {{QStringLiteral("id"), id}});
    if (found)
        for (const auto &c : kCaptions)
            m_read.remember(QLatin1String(c.first), q.value(QLatin1String(c.first)));
    // These are kept apart from the edits so that messages name the record as it was read, even
    // after the user has changed the fields.
    m_readName = cxLabelName->text();
    m_readIn = in;
}

QString TF_WorkingHoursCard::recordName() const
{
    // For record 42 this gives "name, clock-in text (nr. 42)", using Format::dateTime on the
    // clock-in as read.
    return QStringLiteral("%1, %2 (nr. %3)")
        .arg(m_readName, Format::dateTime(m_readIn))
        .arg(GlobalID);
}

void TF_WorkingHoursCard::cxButton1Click()
{
    const QDateTime in(deDateFrom->date(), deTimeFrom->time());
    // An empty clock-out stays invalid, so the order check applies only when both times exist;
    // equal times pass.
    const QDateTime out = clockOutEmpty() ? QDateTime() : QDateTime(deDateTo->date(), deTimeTo->time());
    if (out.isValid() && out < in) {
        Dialogs::warning(QStringLiteral("Útstimplun getur ekki verið á undan innstimplun."));
        return;
    }
    const QString comment = mComments->toPlainText();
    if (TextLimits::characters(comment) > kCommentLength) {
        Dialogs::warning(QStringLiteral("Athugasemd má mest vera %1 stafir.").arg(kCommentLength));
        return;
    }
    LoadedRow::Result r;
    try {
        r = m_read.save(*Form2->LocalDBConnection, {{QStringLiteral("timi_in"), in},
                                                    {QStringLiteral("timi_ut"), out.isValid() ? QVariant(out) : QVariant()},
                                                    {QStringLiteral("ath"), comment}});
    } catch (const DbError &e) {
        // A database error is shown and the card stays open with what was typed.
        Dialogs::error(e.message());
        return;
    }
    if (r.outcome == LoadedRow::Outcome::Gone) {
        Dialogs::error(QStringLiteral("Tímaskráningin er ekki lengur til: %1. Henni hefur verið eytt; ekkert var vistað.")
                           .arg(recordName()));
        return;
    }
    if (r.outcome == LoadedRow::Outcome::Conflict) {
        QStringList changed;
        // Conflicting column names are matched to card captions regardless of case; a column not
        // in kCaptions is left out of the list.
        for (const QString &column : r.conflicting)
            for (const auto &c : kCaptions)
                if (column.compare(QLatin1String(c.first), Qt::CaseInsensitive) == 0)
                    changed << QString::fromUtf8(c.second);
        Dialogs::error(QStringLiteral("Tímaskráningin hefur breyst síðan spjaldið var opnað: %1 (breytt: %2). Ekkert var "
                                      "vistað. Opnaðu hana aftur og gerðu breytinguna á ný; hún stendur enn á spjaldinu.")
                           .arg(recordName(), changed.join(QStringLiteral(", "))));
        return;
    }
    accept();
}

void TF_WorkingHoursCard::cxButton2Click()
{
    reject();
}

namespace {

// The QPointer turns null when the dialog is deleted, so the next call builds a new dialog rather
// than returning the deleted one.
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
        // The shutdown routine is added only once per run, even when the card is built again after
        // being deleted.
        static bool registered = false;
        if (!registered) {
            qAddPostRoutine(freeCard);
            registered = true;
        }
    }
    return card;
}
