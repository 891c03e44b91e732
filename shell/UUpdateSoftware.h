#pragma once
// The update manager ("Update Manager"): tells whether the update server
// offers a newer program version and, on "Update", downloads, checks and
// installs it and restarts the program (the work is TWebUpdate's).

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TWebUpdate;

class TFUpdateSoftware : public QDialog {
    Q_OBJECT
public:
    explicit TFUpdateSoftware(QWidget *parent = nullptr);

    /// True when the update server offers a newer version than the running
    /// one. Throws UpdateError when the check fails.
    bool UpdateIsAvailable();
    /// Asks the server and sets the labels and the "Update" button.
    void CheckIfNewVersionIsAvailable();
    /// False when the installation names no update server.
    bool updateServerConfigured() const;

    TWebUpdate *WebUpdate1 = nullptr;
    QLabel *lblCurrentVersion = nullptr;
    QLabel *lblNewVersion = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *cxProgressBar1 = nullptr;
    QPushButton *cxButton1 = nullptr;

public slots:
    void cxButton1Click();
    void WebUpdate1FileProgress(const QString &fileName, qint64 size, qint64 position);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setInformationFileAddress();
    QString m_updateUrl;
};
