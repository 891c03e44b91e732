#pragma once
// "Breyta": edits one pending document (registered project work or a service
// agreement): its date, its description and its lines. Each line change is
// stored at once, together with the document's totals; the date and the
// description are stored by "Skrá". A change over one that someone else made
// after the editor read the document, or to a document or line that is gone,
// is refused with a message and nothing is written.

#include "platform/DataSet.h"

#include <QDateTime>
#include <QDialog>

class DataGrid;
class DateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class StaleRowError;

class TF_CustomerProjectEdit : public QDialog {
    Q_OBJECT
public:
    explicit TF_CustomerProjectEdit(QWidget *parent = nullptr);
    ~TF_CustomerProjectEdit() override;

    QLabel *cxDBCustomerName = nullptr;
    QLabel *cxDBCustomerID = nullptr;
    DateEdit *cxDBDateEdit1 = nullptr;   // "Dagsetning :"
    QPlainTextEdit *cxDBMemo1 = nullptr; // "Verklýsing :"
    DataGrid *cxGrid1 = nullptr;         // the lines
    QPushButton *cxButton1 = nullptr;    // "Skrá"
    QPushButton *cxButton2 = nullptr;    // "Loka"

    /// Loads document `workid` with its lines; called before showing.
    void LoadWork(int workid);

public slots:
    void cxGrid1CellEdited(int row, const QString &column, const QVariant &value);
    void cxGrid1DeleteRequested(int row);
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadLines();
    void loadHeader();
    /// A change refused because the document changed or went away meanwhile.
    void refused(const StaleRowError &e);

    int Intermalworkid = 0;
    DataSet Query;         // the lines
    DataSet SqlQueryCombo; // the items offered in "Vöurnr"
    QDateTime m_date;      // as loaded
    QString m_description; // as loaded
    bool m_shown = false;
};
