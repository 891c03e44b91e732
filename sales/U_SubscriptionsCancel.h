#pragma once
// "Samningur - Skrá hættur": records a customer's notice of termination of a
// service agreement: the notice date and the end date (the first day of the
// next month, three months on), with a confirmation letter to copy. The
// agreement itself stays live until it is marked ended in the list.

#include <QDate>
#include <QDialog>

class DbConnection;
class DateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

namespace Subscriptions {

/// The first day of the month after `date`'s (1 January after December).
QDate FirstDateOfNextMonth(const QDate &date);
/// The end date of a notice given on `notice`: three months after the
/// first day of the next month.
QDate endDateFor(const QDate &notice);
/// Stores the notice and end dates of agreement `workid` in its dates row,
/// adding the row when there is none. The agreement is locked while it is
/// done, so two workstations recording a notice at once make one row, not
/// two. False, writing nothing, when the agreement is not there any more.
bool SaveWork(DbConnection &connection, int workid, const QDate &notice, const QDate &end);

} // namespace Subscriptions

class TF_SubscriptionsCancel : public QDialog {
    Q_OBJECT
public:
    explicit TF_SubscriptionsCancel(QWidget *parent = nullptr);
    ~TF_SubscriptionsCancel() override;

    QLabel *cxCustomerName = nullptr;
    QLabel *cxCustomerId = nullptr;
    DateEdit *deDateFrom = nullptr;    // "Sagði upp"
    DateEdit *cxToDateEdit = nullptr;  // "Lokadagur"
    QPlainTextEdit *mComments = nullptr;
    QPushButton *cxButton1 = nullptr;  // "Skrá"
    QPushButton *cxButton2 = nullptr;  // "Loka"

    /// The agreement and its customer; a customer that is not there leaves
    /// the name and identity empty.
    void Load(int workid, const QString &Customerid);

    int Intermalworkid = 0;
    QString InternalcustomerID;

public slots:
    void deDateFromPropertiesChange();
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AddTextToEmail();
    bool m_shown = false;
};
