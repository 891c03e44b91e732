#pragma once
// The category picker "Vöruflokkar": a small borderless pop-up showing the
// item categories (`voruflokkar`) as a tree of names. A double-click on a
// category hands back its number and name; Esc or "X" closes without a
// choice. It writes nothing.

#include "platform/DataSet.h"

#include <QDialog>
#include <QString>

class QAbstractButton;
class QKeyEvent;
class QShowEvent;
class QTreeWidget;

class TF_Admin_Voruflokkar : public QDialog {
    Q_OBJECT
public:
    /// The category number each tree node carries.
    static constexpr int NrRole = Qt::UserRole;

    explicit TF_Admin_Voruflokkar(QWidget *parent = nullptr);

    /// The chosen category's `nr` and `heiti`; empty until one is chosen.
    QString SelectedID;
    QString SelectedName;

    QTreeWidget *TreeView1 = nullptr;
    QAbstractButton *SpeedButton1 = nullptr; // "X"

    /// Fills the tree from the categories ("select * from voruflokkar order by nr").
    void getdata();
    /// Builds the tree from rows with `nr`, `heiti` and `yfirflokkur`, in
    /// their order. A category sits under the category its `yfirflokkur`
    /// names, wherever that one sorts; one whose parent is "a", missing or
    /// part of a loop of parent links is shown at the top level.
    static void buildTree(QTreeWidget *tree, const DataSet &rows);

public slots:
    void TreeView1DblClick();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void FormKeyDown(QKeyEvent *event);

    bool m_shown = false;
};
