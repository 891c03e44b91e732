#pragma once
// The connection chooser: a database server from the server list, then a
// company on it; every choice connects at once. The screens of the company
// before close first (Form2->closeCompanyScreens); when the clerk keeps a
// card with unsaved changes, the choice is undone and nothing changes.

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDBConnections;

class TF_Startup : public QDialog {
    Q_OBJECT
public:
    explicit TF_Startup(QWidget *parent = nullptr);
    ~TF_Startup() override;

    std::unique_ptr<TDBConnections> Connections;

    QComboBox *cbConnections = nullptr;
    QComboBox *cbCompany = nullptr;
    QLabel *lblCompany = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *cxButton1 = nullptr;

public slots:
    void cbConnectionsPropertiesCloseUp();
    void cbCompanyPropertiesChange();
    void RefreshCompanyName();
    void cxButton1Click();

private:
    void FormCreate();
    void showCompanies(bool visible);
    void showConnectionFailed();
    /// The boxes show again what they showed before the refused choice.
    void showChoiceInUse();

    // The choices shown before the last one (-1: none).
    int m_serverInUse = -1;
    int m_companyInUse = -1;
};
