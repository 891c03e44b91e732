#pragma once
// The terms window of one web-store attribute (its colours, its sizes),
// floating beside the main window. It belongs to the attributes screen that
// opened it last (a child window of it), so it closes with that screen's
// tab, and with the tabs of a company that is left: its rows and ids are that
// company's. Terms are listed from the store, created and deleted on the
// store and in the local table `attributesterms`, and read in from a text
// file of one term name a line.

#include "platform/DataSet.h"

#include <QWidget>

class DataGrid;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QShowEvent;

class TF_WebItemAttributeTerms : public QWidget {
    Q_OBJECT
public:
    explicit TF_WebItemAttributeTerms(QWidget *parent = nullptr);
    ~TF_WebItemAttributeTerms() override;

    /// The store id of the attribute whose terms are shown.
    QString GattribID;

    QLabel *cxLabel1 = nullptr;       // "Afbrigði : " + the attribute's name
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton1 = nullptr; // "Búa til nýtt afbrigði"
    QPushButton *cxButton2 = nullptr; // "Eyða"
    QPushButton *cxButton3 = nullptr; // "Lesa inn frá skrá"
    QPushButton *cxButton4 = nullptr; // "Loka"
    QMenu *PopupMenu1 = nullptr;
    QAction *Eya1 = nullptr;          // "Eyða"

    /// Shows the terms of the attribute `id`, captioned with its name; shown
    /// without waiting (reloaded when it is already open).
    void openFor(const QString &id, const QString &name);

    void FormShow();
    /// Reads the terms of GattribID from the store; false (with the reason
    /// shown) when the store refused or could not be reached.
    bool getdatafromweb();
    /// Reads the terms of GattribID from the local table.
    void getdatafromDatabase();
    /// Deletes the focused term on the store and locally, after asking.
    void DeleteAttribute();
    const DataSet &rows() const { return m_rows; }

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// Creates one term on the store and locally; the failure text when the
    /// store refused it, else empty.
    QString createTerm(const QString &name);
    void showRows(const DataSet &rows);

    DataSet m_rows;
};

/// The one terms window while an attributes screen holds it, else null.
extern TF_WebItemAttributeTerms *F_WebItemAttributeTerms;
