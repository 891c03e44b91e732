#pragma once
// "KestarPOS Hjálp": checks in the background what the back-office client
// needs around it (the internet, the database server, the remote-support
// program, the MySQL servers of the local network) and shows each result as
// it comes, the dialog staying responsive.
//
// The addresses probed and the scan's range are keys of the [Diagnostics]
// section of the settings file (read only), so a shop can point the checks at
// its own network and tests at listeners of their own. In cloud mode that
// text comes from a database other installations can write, so no setting
// names a program to run, and every limit has a built-in ceiling that a
// setting may lower but never raise.

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <memory>

class IniFile;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QShowEvent;

struct DiagnosticsConfig {
    // The ceilings of the limits below (also their defaults).
    static constexpr int kMaxInternetTimeoutMs = 2000;
    static constexpr int kMaxPingTimeoutMs = 2000;
    static constexpr int kMaxLanAddresses = 1024;
    static constexpr int kMaxLanParallel = 32;
    static constexpr int kMaxLanTimeoutMs = 500;
    static constexpr int kMaxLanTimeLimitMs = 15000;

    QString internetHost = QStringLiteral("www.google.com"); // a host that accepts connections on port 80
    int internetPort = 80;
    int internetTimeoutMs = kMaxInternetTimeoutMs;
    int pingTimeoutMs = kMaxPingTimeoutMs;
    /// Addresses to scan: "a.b.c.d/nn", "a.b.c.d-a.b.c.e" or single
    /// addresses, separated by commas; empty: the /24 network of each IPv4
    /// address of this computer that is not loopback.
    QString lanRange;
    int lanPort = 3306;
    int lanMaxAddresses = kMaxLanAddresses; // a larger range is refused
    int lanParallel = kMaxLanParallel;      // connections open at once
    int lanTimeoutMs = kMaxLanTimeoutMs;    // per address: connect and greeting
    int lanTimeLimitMs = kMaxLanTimeLimitMs; // the whole scan

    /// The [Diagnostics] keys; a missing key keeps the default above, a
    /// limit above its ceiling is held at the ceiling.
    static DiagnosticsConfig fromSettings(const IniFile &settings);
};

/// The programs the checks run, looked up in fixed places of the system.
struct DiagnosticsPrograms {
    QString ping;                     // empty when the system has none
    QStringList teamViewerLocations;  // full paths, looked at in this order

    /// "ping" from /usr/bin, /bin, /usr/sbin or /sbin, and the usual install
    /// locations of TeamViewer; never the PATH of the environment.
    static DiagnosticsPrograms installed();
};

/// The addresses of a range (see lanRange); throws std::runtime_error with
/// the message to show when it is not understood or exceeds `maxAddresses`.
QStringList diagnosticsAddresses(const QString &range, int maxAddresses);

class TF_KestarHelp : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool NotCloseOnExit MEMBER NotCloseOnExit)
public:
    explicit TF_KestarHelp(QWidget *parent = nullptr);
    /// Returns at once: a running check ends by itself and its later results
    /// are dropped.
    ~TF_KestarHelp() override;

    /// False: "Loka" ends the whole program. The main window sets it true.
    bool NotCloseOnExit = false;
    /// Read from the settings when the dialog is created; tests change it
    /// before the dialog is shown.
    DiagnosticsConfig config;
    /// Found when the dialog is created; tests give stand-ins of their own.
    DiagnosticsPrograms programs = DiagnosticsPrograms::installed();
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
    /// One echo request by the ping program; false at once when `cancelled`
    /// turns true meanwhile.
    static bool IPExists(const QString &pingProgram, int timeoutMs, const QString &host,
                         const std::atomic<bool> *cancelled = nullptr);
    static QString TeamviewerInstalled(const DiagnosticsPrograms &programs);

public slots:
    void SpeedButton1Click();
    void btnCloseClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct State;
    void CheckConnectionsFinished();
    void markOk(QCheckBox *box, const QString &suffix);
    std::shared_ptr<State> m_state; // "proc": the running task
    std::shared_ptr<State> m_lastState;
};
