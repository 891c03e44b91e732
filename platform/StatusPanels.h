#pragma once
// The main window's status bar with its four panels:
//   0 status text while a screen loads, 1 the progress bar (hidden unless a
//   load runs), 2 signed-in user and tenant, 3 connection name (right-aligned,
//   stretching). A double-click on a panel reports its index.

#include <QPointer>
#include <QStatusBar>

class QLabel;
class QProgressBar;

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget *parent = nullptr);

    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    QWidget *panel(int index) const;
    QProgressBar *progressBar() const { return m_progress; }
    /// Shows or hides panel 1 (the progress container).
    void setProgressVisible(bool visible);
    bool progressVisible() const;

signals:
    void panelDoubleClicked(int panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_text0;
    QWidget *m_progressBox;
    QProgressBar *m_progress;
    QLabel *m_text2;
    QLabel *m_text3;
};

/// The status bar's load display for the length of one load: `text` in
/// panel 0 and the progress bar (panel 1) shown at 0; put back to rest (bar
/// at 0 and hidden, text empty) when it goes, however the load ends.
class StatusProgress {
public:
    StatusProgress(StatusPanels *status, const QString &text);
    ~StatusProgress();
    StatusProgress(const StatusProgress &) = delete;
    StatusProgress &operator=(const StatusProgress &) = delete;

    QProgressBar *bar() const;

private:
    QPointer<StatusPanels> m_status;
};
