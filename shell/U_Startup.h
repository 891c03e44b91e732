#pragma once
// The connection chooser: a database server from the server list, then a
// company on it; every choice connects at once.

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
};
