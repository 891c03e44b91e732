#pragma once
// "Portal Client Log": the newest runs of the transfers between the stores
// and the portal database, one row per run, as the runs recorded themselves
// in the portal's `replicationlog`, with the store's name, the direction and
// the run's details.

#include <QWidget>
#include <memory>

class DataGrid;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class RowStore;
class ScreenWork;

class TF_PortalClientLog : public QWidget {
    Q_OBJECT
public:
    explicit TF_PortalClientLog(QWidget *parent = nullptr);
    ~TF_PortalClientLog() override;

    // Components of the layout.
    DataGrid *cxGrid1 = nullptr;
    QPlainTextEdit *cxDBMemo1 = nullptr; // "Nánar": the focused run's details
    QPushButton *cxButton1 = nullptr;    // "Endurhlaða"
    QPushButton *cxButton2 = nullptr;    // "Loka"

    /// Reads the newest [ScreenPortalLog] LimitDataRows runs, newest first,
    /// with the main window's progress bar; throws DbError (the progress
    /// panel is hidden and the status text cleared all the same).
    void LoadLog();

public slots:
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showDetails();
    void ReplicationLogBeforeFetch(int rowsSoFar, ScreenWork &work);

    int m_progressMax = 0;
    bool m_shown = false;
};
