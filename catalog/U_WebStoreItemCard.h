#pragma once
// The web item card ("Netvara"): one variable product of the web store whose
// variations are items of the item register. The user types or sees the web
// item's SKU, name and description, attaches items as variations ("Bæta við
// vörum"), picks one term of each of the two variation attributes per item,
// and creates the product with its variations on the store ("Stofna Vöru") or
// sends the changes ("Vista Breytingu"). The local mirror tables
// internetheaditem and internetheaditemvariations are kept in step.
//
// A modal dialog: the opener creates it, calls PrepareForNewItem or (with
// HeadItemID set) PrepareForCreatedItem, shows it with exec() and frees it.
//
// A card for a new item creates until the store has accepted the product and
// then updates for the rest of its life, so a second press cannot make the
// product twice. Closing a card whose product never reached the store (no
// WooID) removes the variation rows it attached, whichever way it is closed.

#include "platform/DataSet.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace u_WooCommerceAPI {
class TAttribute;
class TProduct;
class TWooCommerceAPI;
} // namespace u_WooCommerceAPI

class DataGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class RichTextDocument;

class TF_WebStoreItemCard : public QDialog {
    Q_OBJECT
public:
    explicit TF_WebStoreItemCard(QWidget *parent = nullptr);
    ~TF_WebStoreItemCard() override;

    /// The web product the card works on; made by each preparation.
    std::unique_ptr<u_WooCommerceAPI::TProduct> WebProduct;
    /// The SKU of the existing web item to load (set before PrepareForCreatedItem).
    QString HeadItemID;

    /// An empty card for a new web item (the top button creates).
    void PrepareForNewItem();
    /// Loads the web item whose SKU is HeadItemID from the store, then its
    /// variations (the top button sends changes).
    void PrepareForCreatedItem();
    /// Looks the product up on the store and fills the boxes, the description
    /// and the product's attributes.
    void getAttributes();
    /// Loads the variation rows filed under the SKU box's text and the term
    /// columns of the store's first two attributes.
    void getData();

    /// True while the top button creates the product ("Stofna Vöru").
    bool createsProduct() const { return m_creates; }
    /// The description as the store receives it (HTML rooted at the body).
    QString descriptionHtml() const;
    /// The shown text of a term column's cell (column 0 or 1).
    QString termText(int row, int termColumn) const;

    /// The variation rows (name, id, terms0, terms1, webstoreid, qty).
    DataSet MyQuery1;

    QLabel *imgForm = nullptr;
    QLabel *lblTitle = nullptr;
    QTabWidget *cxPageControl1 = nullptr;
    QLineEdit *edSku = nullptr;
    QLineEdit *edName = nullptr;
    QTextEdit *reDescription = nullptr;
    QLineEdit *edWooID = nullptr;
    DataGrid *cxGrid1 = nullptr;
    QListWidget *lbAttributes = nullptr; // hidden: the product's attributes
    QPushButton *cxButton1 = nullptr;    // "Vista Breytingu" / "Stofna Vöru"
    QPushButton *cxButton2 = nullptr;    // "Bæta við vörum"
    QPushButton *cxButton3 = nullptr;    // "Loka"
    QToolButton *btnBold = nullptr;
    QToolButton *btnItalic = nullptr;
    QToolButton *btnUnderline = nullptr;

public slots:
    /// The top button: creates the product or sends the changes.
    void cxButton1Click();
    /// "Bæta við vörum": the item selection dialog, then the rows again.
    void cxButton2Click();
    /// "Loka".
    void cxButton3Click();
    void cxGrid1CellEdited(int row, const QString &column, const QVariant &value);
    // The description's formatting buttons (also Ctrl+B, Ctrl+I, Ctrl+U).
    void btnBoldClick();
    void btnItalicClick();
    void btnUnderlineClick();
    void btnBulletsClick();

protected:
    void showEvent(QShowEvent *event) override;
    /// Every way of closing passes here: the clean-up of a card whose product
    /// never reached the store.
    void done(int result) override;

private:
    struct TermColumn {
        QString attributeId;
        QString attributeName;
        DataSet terms;                 // the attribute's local terms
        QHash<QString, QString> names; // term id -> name
    };

    std::unique_ptr<u_WooCommerceAPI::TWooCommerceAPI> newClient() const;
    DataSet storeAttributesInOrder(u_WooCommerceAPI::TWooCommerceAPI &api) const;
    void fillAttributeList();
    void showRows();
    void CreateItem();
    void SaveItem();
    void storeTerms(int row);
    void storeWebStoreId(int row, const QString &wooId);
    std::unique_ptr<u_WooCommerceAPI::TProduct> variationOf(int row) const;
    void cleanUpNeverPublished();
    void showFormat();

    bool m_creates = false;
    bool m_shown = false;
    bool m_cleanedUp = false;
    RichTextDocument *m_description = nullptr;
    QVector<TermColumn> m_termColumns; // the two term columns' attributes
    bool m_rowsLoaded = false;
    QString m_rowsHeadId;     // the SKU the shown rows are filed under
    QStringList m_attachedUnder; // SKUs this card attached rows under
};
