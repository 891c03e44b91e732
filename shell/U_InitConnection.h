#pragma once
// The connection editor: edits, tests and saves the company database
// connection of the settings file.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

class TF_InitConnection : public QDialog {
    Q_OBJECT
public:
    explicit TF_InitConnection(QWidget *parent = nullptr);

    QLineEdit *edLocalServer = nullptr;
    QLineEdit *edLocalPort = nullptr;
    QLineEdit *edLocalUser = nullptr;
    QLineEdit *edLocalPassw = nullptr;
    QLineEdit *edLocalDatabaseName = nullptr;
    QPlainTextEdit *memLocalLog = nullptr;

public slots:
    void cxButton1Click(); // "Prufa tengingu"
    void cxButton2Click(); // "Loka og vista"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    /// The port field as a number; shows the conversion error and returns false.
    bool editedPort(int *port);
};
