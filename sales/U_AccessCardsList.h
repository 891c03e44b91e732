#pragma once
// The sold-card search of shops that sell access cards: cards found by the
// owner's identity number, the owner's name or the card number, with where
// each was bought, its expiry date and the visits left. It reads the
// access-card database over a connection of its own, whose values come from
// the settings file's [AccessCardServerConnection] section only.

#include <QWidget>

class DataGrid;
class DbConnection;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TF_AccessCardsList : public QWidget {
    Q_OBJECT
public:
    explicit TF_AccessCardsList(QWidget *parent = nullptr);
    ~TF_AccessCardsList() override;

    // Components of the layout.
    QLineEdit *cxTextEdit1 = nullptr;   // "Kennitala"
    QLineEdit *cxTextEdit2 = nullptr;   // "Nafn"
    QLineEdit *cxTextEdit3 = nullptr;   // "Númer/Strikamerki"
    QPushButton *cxButton1 = nullptr;   // "Leita"
    QProgressBar *dxActivityIndicator1 = nullptr; // shown while a search runs
    DataGrid *cxGrid1 = nullptr;
    DbConnection *MyConnection1Azure = nullptr;

public slots:
    /// The search: at most 50 cards, newest card number first. Connects on
    /// the first search. A card server that cannot be reached or searched
    /// is named in an error message, with where its values are set; the
    /// grid is left empty then.
    void cxButton1Click();
};
