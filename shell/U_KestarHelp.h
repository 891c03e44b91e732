#pragma once
// "KestarPOS Hjálp": checks in the background what the back-office client
// needs around it (the internet, the database server, the remote-support
// program, the MySQL servers of the local network) and shows each result as
// it comes, the dialog staying responsive.
//
// Every address, range and time limit is a key of the [Diagnostics] section
// of the settings file (read only), so a shop can point the checks at its own
// network and tests at listeners of their own.

#include <QDialog>
#include <QStringList>
#include <memory>

class IniFile;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QShowEvent;

struct DiagnosticsConfig {
    QString internetHost = QStringLiteral("www.google.com"); // a host that accepts connections on port 80
    int internetPort = 80;
    int internetTimeoutMs = 2000;
    QString pingProgram = QStringLiteral("ping"); // run with an argument list, never a shell
    int pingTimeoutMs = 2000;
    QStringList teamViewerFolders{QStringLiteral("/opt/teamviewer"), QStringLiteral("/usr/bin")};
    QString teamViewerProgram = QStringLiteral("teamviewer");
    /// Addresses to scan: "a.b.c.d/nn", "a.b.c.d-a.b.c.e" or single
    /// addresses, separated by commas; empty: the /24 network of each IPv4
    /// address of this computer that is not loopback.
    QString lanRange;
    int lanPort = 3306;
    int lanMaxAddresses = 1024; // a larger range is refused
    int lanParallel = 32;       // connections open at once
    int lanTimeoutMs = 500;     // per address: connect and greeting
    int lanTimeLimitMs = 15000; // the whole scan

    /// The [Diagnostics] keys; a missing key keeps the default above.
    static DiagnosticsConfig fromSettings(const IniFile &settings);
};

/// The addresses of a range (see lanRange); throws std::runtime_error with
/// the message to show when it is not understood or exceeds `maxAddresses`.
QStringList diagnosticsAddresses(const QString &range, int maxAddresses);

class TF_KestarHelp : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool NotCloseOnExit MEMBER NotCloseOnExit)
public:
    explicit TF_KestarHelp(QWidget *parent = nullptr);
    /// Waits for a running check to end; its later results are dropped.
    ~TF_KestarHelp() override;

    /// False: "Loka" ends the whole program. The main window sets it true.
    bool NotCloseOnExit = false;
    /// Read from the settings when the dialog is created; tests change it
    /// before the dialog is shown.
    DiagnosticsConfig config;
    /// The database server pinged (the company connection's server).
    QString databaseServer;

    /// True while the background checks run.
    bool checking() const { return m_state != nullptr; }

    QProgressBar *ActivityIndicator1 = nullptr;
    QLabel *lbInformation = nullptr;
    QCheckBox *cbCheckInternet = nullptr;
    QCheckBox *cbPing = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QCheckBox *cbTeamviewer = nullptr;
    QPushButton *SpeedButton1 = nullptr;

    // The probes, each on the calling thread.
    static bool CheckInternet(const DiagnosticsConfig &config);
    static bool IPExists(const DiagnosticsConfig &config, const QString &host);
    static QString TeamviewerInstalled(const DiagnosticsConfig &config);

public slots:
    void SpeedButton1Click();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct State;
    void CheckConnectionsFinished();
    void markOk(QCheckBox *box, const QString &suffix);
    std::shared_ptr<State> m_state; // "proc": the running task
    std::shared_ptr<State> m_lastState;
};
