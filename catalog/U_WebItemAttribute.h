#pragma once
// "Vöruafbrigði": the product attributes of the web store (colour, size),
// always read from the store. An attribute is created on the store and then
// stored in the local table `attributes`; a delete removes it on the store and
// locally; "Skoða afbrigði" opens the terms window of the focused attribute.

#include "platform/DataSet.h"

#include <QWidget>

class DataGrid;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QShowEvent;

class TF_WebItemAttribute : public QWidget {
    Q_OBJECT
public:
    explicit TF_WebItemAttribute(QWidget *parent = nullptr);
    ~TF_WebItemAttribute() override;

    QLabel *cxLabel1 = nullptr;       // "Afbrigði"
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton2 = nullptr; // "Búa til nýtt afbrigði"
    QPushButton *cxButton4 = nullptr; // "Skoða afbrigði"
    QPushButton *cxButton3 = nullptr; // "Eyða afbrigði"
    QPushButton *cxButton1 = nullptr; // "Loka"
    QMenu *PopupMenu1 = nullptr;
    QAction *Eya1 = nullptr;          // "Eyða"
    QAction *erms1 = nullptr;         // "Terms..."

    /// Reads the attribute list from the store. On failure the reason is shown
    /// and the grid keeps what it showed.
    void GetDataFromWeb();
    /// Deletes the focused attribute on the store and locally, after asking.
    void DeleteAttribute();
    /// Opens the terms window of the focused attribute.
    void OpenTerms();
    /// The attributes as last read from the store.
    const DataSet &rows() const { return m_rows; }

public slots:
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton1Click();
    void Eya1Click();
    void erms1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataSet m_rows;
    bool m_shown = false;
};
