#pragma once
// "Breyta tímaskráningu": the card of one clock-in record, where the office
// corrects a clock-in, a clock-out (empty while the employee is still at
// work) or the comment. One instance serves the whole run
// (F_WorkingHoursCard()), shown modally. "Breyta" writes only what was
// changed on the card, and refuses when someone else changed it or deleted
// the record after the card read it.

#include "platform/KeptDialog.h"
#include "platform/LoadedRow.h"

#include <QDateTime>

class DateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class TF_WorkingHoursCard : public KeptDialog {
    Q_OBJECT
public:
    explicit TF_WorkingHoursCard(QWidget *parent = nullptr);

    /// The `timaskraning`.`id` shown.
    int GlobalID = 0;

    /// Reads record `id` into the card (name, clock-in, clock-out, comment).
    /// A record of an employee the staff table does not know leaves the card
    /// empty. Throws DbError when the query fails.
    void GetTimeSheet(int id);

    QLabel *cxLabelName = nullptr;
    DateEdit *deDateFrom = nullptr;
    QTimeEdit *deTimeFrom = nullptr;
    DateEdit *deDateTo = nullptr;  // its lowest date shows empty: no clock-out
    QTimeEdit *deTimeTo = nullptr;
    QPlainTextEdit *mComments = nullptr;
    QPushButton *cxButton1 = nullptr; // "Breyta"
    QPushButton *cxButton2 = nullptr; // "Loka"

    /// Sets the clock-out edits empty (the record is still open).
    void clearClockOut();
    bool clockOutEmpty() const;

public slots:
    /// Writes the changed clock-in, clock-out and comment back to the record
    /// and closes; a clock-out before the clock-in, an over-long comment, a
    /// value changed by someone else since the card read it, or a record
    /// deleted meanwhile is refused with a message, nothing is written and
    /// the card stays open with what was typed.
    void cxButton1Click();
    void cxButton2Click();

private:
    /// Names the record for the user: employee and clock-in as read.
    QString recordName() const;

    LoadedRow m_read;
    QString m_readName;
    QDateTime m_readIn;
};

/// The run's record card, made at its first use.
TF_WorkingHoursCard *F_WorkingHoursCard();
