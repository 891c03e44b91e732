#pragma once
// The update-scripts screen ("Update Scripts"): lists, for the running program
// version and every earlier one, the published database scripts and whether
// the company database needs each ("Check Versions"), and runs the needed
// ones ("Commit Changes"), writing its log on screen. The log is never
// cleared; each press adds to it. In local mode it says that it needs cloud
// mode and reaches for nothing.

#include <QWidget>

class DbConnection;
class QPlainTextEdit;

class TFUpdateScripts : public QWidget {
    Q_OBJECT
public:
    explicit TFUpdateScripts(QWidget *parent = nullptr);

    /// The cloud database connection (values from the installation file).
    DbConnection *MyConnection1 = nullptr;
    QPlainTextEdit *cxMemo1 = nullptr;

    /// Writes the log of every version and script; runs the needed scripts
    /// when `commit`. Throws on the first failure; the log keeps its lines.
    void checkVersions(bool commit);

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void press(bool commit);
    void log(const QString &line);
    bool m_shown = false;
};
