#pragma once
// "Vöruskrá": items of the company database searched by number and name,
// with their stock and the web item each is attached to as a variation. From
// several selected items it prepares a new web item, suggesting the longest
// common beginning of their numbers and names; it also finds items with
// similar numbers and opens the web item a row is attached to. Writes nothing.

#include <QStringList>
#include <QWidget>

class DataGrid;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class RowStore;

class TItemsList : public QWidget {
    Q_OBJECT
public:
    explicit TItemsList(QWidget *parent = nullptr);
    ~TItemsList() override;

    QLineEdit *edItemID = nullptr;
    QLineEdit *edItemName = nullptr;
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton5 = nullptr; // "Leita"
    QPushButton *cxButton2 = nullptr; // "Útbúa netvöru"
    QPushButton *cxButton1 = nullptr; // "Loka"
    QMenu *PopupMenu1 = nullptr;
    QAction *Finnasameiginlegvrunmer1 = nullptr; // "Finna samskonar vörunúmer"
    QAction *OpnaNetvruspjald1 = nullptr;        // "Opna netvöruspjald..."

    /// The longest beginning that all `texts` share, compared character by
    /// character with exact case; it never ends inside a character (an
    /// emoji, a letter with a combining accent). `texts` must not be empty.
    static QString FindSuggestedName(const QStringList &texts);

    /// Searches with the current boxes. Throws DbError (the grid keeps the
    /// previous list).
    void SearchForItem();
    /// The rows found (id, name, internetheadid, qty), as the grid holds them.
    const RowStore &rows() const;

public slots:
    void cxButton5Click();
    void cxButton2Click();
    void cxButton1Click();
    void Finnasameiginlegvrunmer1Click();
    void OpnaNetvruspjald1Click();

private:
    /// The selected rows' values of `column`, in grid order.
    QStringList selectedValues(const QString &column) const;
};
