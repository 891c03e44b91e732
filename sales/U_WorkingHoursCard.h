#pragma once
// "Breyta tímaskráningu": the card of one clock-in record, where the office
// corrects a clock-in, a clock-out (empty while the employee is still at
// work) or the comment. One instance serves the whole run
// (F_WorkingHoursCard()), shown modally.

#include <QDialog>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class TF_WorkingHoursCard : public QDialog {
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
    QDateEdit *deDateFrom = nullptr;
    QTimeEdit *deTimeFrom = nullptr;
    QDateEdit *deDateTo = nullptr; // its lowest date shows empty: no clock-out
    QTimeEdit *deTimeTo = nullptr;
    QPlainTextEdit *mComments = nullptr;
    QPushButton *cxButton1 = nullptr; // "Breyta"
    QPushButton *cxButton2 = nullptr; // "Loka"

    /// Sets the clock-out edits empty (the record is still open).
    void clearClockOut();
    bool clockOutEmpty() const;

public slots:
    /// Writes the clock-in, clock-out and comment back to the record and
    /// closes; a clock-out before the clock-in or an over-long comment is
    /// refused with a message and nothing is written.
    void cxButton1Click();
    void cxButton2Click();
};

/// The run's record card, made at its first use.
TF_WorkingHoursCard *F_WorkingHoursCard();
