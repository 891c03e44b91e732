#pragma once
// "Vefverslunarvörur": the web items this system created on the web store, as
// kept in the local table `internetheaditem`, searched by number and name.
// A web item is opened in the web item card, a new one made there, or one
// deleted on the store and then locally with its variation rows.

#include <QWidget>

class DataGrid;
class QLineEdit;
class QPushButton;
class QShowEvent;
class RowStore;

class TF_WebStoreItem : public QWidget {
    Q_OBJECT
public:
    explicit TF_WebStoreItem(QWidget *parent = nullptr);
    ~TF_WebStoreItem() override;

    QLineEdit *edItemID = nullptr;   // "Vörunúmer": numbers that begin with it
    QLineEdit *edItemName = nullptr; // "Vöruheiti": names that contain it
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton5 = nullptr; // "Leita"
    QPushButton *cxButton2 = nullptr; // "Stofna nýja vöru"
    QPushButton *cxButton3 = nullptr; // "Spjald"
    QPushButton *cxButton4 = nullptr; // "Eyða"
    QPushButton *cxButton1 = nullptr; // "Loka"

    /// The local search with the current boxes. Throws DbError (the grid
    /// keeps the previous list).
    void getDataFromWooCommerce();
    /// The list (id, name, sku), as the grid holds it.
    const RowStore &rows() const;

public slots:
    void cxButton5Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString focusedSku() const;
    /// Offers to remove the local rows of a web item the store does not have.
    void offerLocalDelete(const QString &sku, const QString &why);
    void deleteLocalRows(const QString &sku);

    bool m_shown = false;
};
