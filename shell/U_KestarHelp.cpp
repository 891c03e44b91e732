/*
 * Runs the diagnostics dialog. Once shown, a thread-pool task opens a TCP connection to an outside
 * host, pings the database server named in the settings, looks for a program at fixed locations
 * and scans an address range for MySQL servers. Each step after the first is skipped once the
 * dialog has closed. The task reads only copies of the configuration and posts every change to the
 * widgets to the main thread through a shared State. The dialog's done and its destructor raise
 * State's cancelled flag, and its QPointer drops updates for a destroyed dialog. Limits come from
 * the Diagnostics section of the settings and can only be lowered. The address range is expanded
 * and capped before any socket opens.
 */
#include "shell/U_KestarHelp.h"

#include "platform/FormLoader.h"
#include "platform/IniFile.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <stdexcept>

// What the dialog and its background task share. The task never touches the
// dialog: it posts each update to the main thread, where `dialog` is read.
struct TF_KestarHelp::State {
    // Raised on the main thread and read by the worker, hence atomic.
    std::atomic<bool> cancelled{false};
    QPointer<TF_KestarHelp> dialog; // main thread only
};

namespace {

// The settings section that every diagnostics key is read from.
const QString kSection = QStringLiteral("Diagnostics");

// Throws std::runtime_error; the scan step catches it as std::exception and lists its text in
// ListBox1.
[[noreturn]] void refuse(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Parses one dotted IPv4 address to a number in host order; range is used only in the message.
quint32 ipv4(const QString &text, const QString &range)
{
    bool ok = false;
    const QHostAddress a(text.trimmed());
    const quint32 n = a.toIPv4Address(&ok);
    if (!ok)
        refuse(QStringLiteral("Ógilt vistfangasvið: %1").arg(range));
    return n;
}

// The /24 networks of this computer's own IPv4 addresses.
QString localNetworks()
{
    // Only IPv4 addresses count: loopback, link-local and IPv6 addresses are skipped. With none
    // left the text is empty, and the scan then has nothing to try.
    QStringList nets;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        bool ok = false;
        const quint32 n = a.toIPv4Address(&ok);
        if (!ok || a.isLoopback() || a.isLinkLocal())
            continue;
        const QString net = QHostAddress(n & 0xFFFFFF00u).toString() + QStringLiteral("/24");
        if (!nets.contains(net))
            nets << net;
    }
    return nets.join(QLatin1Char(','));
}

// True when the peer opens with a MySQL handshake (protocol 10) or a MySQL
// error packet (a server that refuses this computer still answers).
bool mysqlGreeting(const QByteArray &head)
{
    // Byte 3 is the packet's sequence number, 0 for the first packet; byte 4 opens the payload.
    // The first three bytes, the payload length, are not checked.
    return head.size() >= 5 && head[3] == 0 && (head[4] == 0x0a || static_cast<uchar>(head[4]) == 0xff);
}

// The addresses among `addresses` where a MySQL server answers on `port`,
// at most `parallel` connections open at once; throws with the message to
// list when the whole scan runs out of time or is cancelled.
QStringList findMysqlServers(const QStringList &addresses, const DiagnosticsConfig &config,
                             const std::atomic<bool> &cancelled)
{
    // An event loop of its own inside the worker thread, so the sockets made here get their
    // signals delivered while it runs.
    QEventLoop loop;
    QObject holder; // owns the sockets; they all go when the scan ends
    // One slot per address, written only by that address's finish, so the found list keeps the
    // input order.
    QList<bool> answered(addresses.size(), false);
    qsizetype next = 0;
    int running = 0;
    bool timedOut = false;
    // At least one connection, even when the setting was lowered to 0.
    const int parallel = qMax(1, config.lanParallel);

    std::function<void()> launch = [&] {
        // Fills up to parallel open sockets. Once cancelled, nothing new starts and the poll timer
        // ends the loop.
        while (running < parallel && next < addresses.size() && !cancelled) {
            const qsizetype i = next++;
            ++running;
            auto *socket = new QTcpSocket(&holder);
            // Parented to the socket, so it is deleted with it when holder goes.
            auto *timer = new QTimer(socket);
            timer->setSingleShot(true);
            const auto finish = [&, socket, i](bool isServer) {
                // A socket can report more than once, such as a timeout after an error; the
                // property makes only the first report count and free its slot.
                if (socket->property("finished").toBool())
                    return;
                socket->setProperty("finished", true);
                answered[i] = isServer;
                // The socket is closed here but stays alive under holder until the scan ends.
                socket->abort();
                --running;
                // Not from here: a refusal can come inside connectToHost, and
                // starting the next one there would nest once per address.
                QMetaObject::invokeMethod(
                    &loop, [&launch] {
                        if (launch)
                            launch();
                    },
                    Qt::QueuedConnection);
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, finish] {
                if (socket->bytesAvailable() >= 5)
                    finish(mysqlGreeting(socket->peek(5)));
            });
            QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [finish] { finish(false); });
            QObject::connect(timer, &QTimer::timeout, socket, [finish] { finish(false); });
            // Each address gets lanTimeoutMs to connect and send its first five bytes.
            timer->start(config.lanTimeoutMs);
            // The port was kept within 1 to 65535 by fromSettings, so the cast cannot wrap.
            socket->connectToHost(addresses[i], static_cast<quint16>(config.lanPort));
        }
        // Ends the scan when nothing is open and nothing more can start; this also covers an empty
        // address list on the first call.
        if (running == 0)
            loop.quit();
    };

    QTimer limit;
    limit.setSingleShot(true);
    // The limit for the whole scan, separate from each address's timeout.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QTimer poll; // the dialog closing ends the scan soon
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancelled)
            loop.quit();
    });
    limit.start(config.lanTimeLimitMs);
    poll.start(100);
    // Queued, so the first connects happen with the loop already running.
    QTimer::singleShot(0, &loop, [&] { launch(); });
    loop.exec();
    launch = nullptr; // nothing starts from the sockets' last signals

    QStringList found;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        if (answered[i])
            found << addresses[i];
    // next counts addresses started, not answered. Example: 254 addresses stopped after 120 starts
    // report 120 of 254, with whatever was found so far.
    if (timedOut)
        refuse(QStringLiteral("Leit hætt eftir %1 ms (%2 af %3 vistföngum prófuð): %4")
                   .arg(config.lanTimeLimitMs)
                   .arg(next)
                   .arg(addresses.size())
                   .arg(found.isEmpty() ? QStringLiteral("enginn gagnagrunnur fannst") : found.join(QStringLiteral(", "))));
    return found;
}

} // namespace

// Reads the Diagnostics keys over the built-in defaults; a missing key keeps its default.
DiagnosticsConfig DiagnosticsConfig::fromSettings(const IniFile &s)
{
    DiagnosticsConfig c;
    // A limit may be lowered, never raised above its default.
    const auto limit = [&s](const char *key, int &value) {
        // Example with a default of 3000: a file value of 10000 gives 3000, -5 gives 0 and 500
        // gives 500.
        value = qBound(0, s.readInteger(kSection, QLatin1String(key), value), value);
    };
    const auto port = [&s](const char *key, int &value) {
        // An out-of-range port is ignored and the default kept, while limits are clamped instead.
        const int read = s.readInteger(kSection, QLatin1String(key), value);
        if (read >= 1 && read <= 65535)
            value = read;
    };
    c.internetHost = s.readString(kSection, QStringLiteral("InternetHost"), c.internetHost);
    port("InternetPort", c.internetPort);
    limit("InternetTimeout", c.internetTimeoutMs);
    limit("PingTimeout", c.pingTimeoutMs);
    // An empty LanRange means the computer's own /24 networks are scanned.
    c.lanRange = s.readString(kSection, QStringLiteral("LanRange"), c.lanRange);
    port("LanPort", c.lanPort);
    limit("LanMaxAddresses", c.lanMaxAddresses);
    limit("LanParallel", c.lanParallel);
    limit("LanTimeout", c.lanTimeoutMs);
    limit("LanTimeLimit", c.lanTimeLimitMs);
    return c;
}

DiagnosticsPrograms DiagnosticsPrograms::installed()
{
    DiagnosticsPrograms p;
    // The first executable ping in these folders wins. With none, ping stays empty and IPExists
    // reports failure.
    for (const char *folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
        const QFileInfo ping(QDir(QLatin1String(folder)).filePath(QStringLiteral("ping")));
        if (ping.isFile() && ping.isExecutable()) {
            p.ping = ping.absoluteFilePath();
            break;
        }
    }
    // Fixed locations, tried in this order by TeamviewerInstalled.
    p.teamViewerLocations = {QStringLiteral("/opt/teamviewer/tv_bin/script/teamviewer"),
                             QStringLiteral("/opt/teamviewer/teamviewer"), QStringLiteral("/usr/bin/teamviewer")};
    return p;
}

QStringList diagnosticsAddresses(const QString &range, int maxAddresses)
{
    QList<QPair<quint32, quint32>> spans; // first and last, inclusive
    quint64 total = 0;
    for (const QString &raw : range.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString part = raw.trimmed();
        quint32 first = 0, last = 0;
        if (part.contains(QLatin1Char('/'))) {
            const QString base = part.section(QLatin1Char('/'), 0, 0);
            bool ok = false;
            const int bits = part.section(QLatin1Char('/'), 1).toInt(&ok);
            if (!ok || bits < 0 || bits > 32)
                refuse(QStringLiteral("Ógilt vistfangasvið: %1").arg(part));
            // A prefix of 0 is handled apart, because shifting a 32-bit value by 32 is undefined.
            const quint32 mask = bits == 0 ? 0 : ~quint32(0) << (32 - bits);
            first = ipv4(base, part) & mask;
            last = first | ~mask;
            if (bits < 31) { // not the network's own address nor its broadcast
                ++first;
                --last;
            }
        } else if (part.contains(QLatin1Char('-'))) {
            first = ipv4(part.section(QLatin1Char('-'), 0, 0), part);
            last = ipv4(part.section(QLatin1Char('-'), 1), part);
            if (last < first)
                refuse(QStringLiteral("Ógilt vistfangasvið: %1").arg(part));
        } else {
            first = last = ipv4(part, part);
        }
        total += quint64(last) - first + 1;
        // A maxAddresses of 0 or less refuses any part.
        if (total > quint64(qMax(0, maxAddresses)))
            refuse(QStringLiteral("Of mörg vistföng til að leita á (mest %1): %2").arg(maxAddresses).arg(range));
        spans.append({first, last});
    }
    QStringList addresses;
    for (const auto &[first, last] : spans)
        for (quint64 n = first; n <= last; ++n)
            addresses << QHostAddress(static_cast<quint32>(n)).toString();
    return addresses;
}

TF_KestarHelp::TF_KestarHelp(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_KestarHelp"));
    ActivityIndicator1 = FormLoader::child<QProgressBar>(this, "ActivityIndicator1");
    lbInformation = FormLoader::child<QLabel>(this, "lbInformation");
    cbCheckInternet = FormLoader::child<QCheckBox>(this, "cbCheckInternet");
    cbPing = FormLoader::child<QCheckBox>(this, "cbPing");
    CheckBox1 = FormLoader::child<QCheckBox>(this, "CheckBox1");
    ListBox1 = FormLoader::child<QListWidget>(this, "ListBox1");
    cbTeamviewer = FormLoader::child<QCheckBox>(this, "cbTeamviewer");
    SpeedButton1 = FormLoader::child<QPushButton>(this, "SpeedButton1");
    // The boxes show results; the user does not tick them.
    for (QCheckBox *box : {cbCheckInternet, cbPing, CheckBox1, cbTeamviewer}) {
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
    }
    SpeedButton1->hide();
    // Without Form2 or its settings the defaults and an empty server stay, and the ping check then
    // fails on the empty name.
    if (Form2 && Form2->Settings) {
        if (Form2->Settings->iniFile)
            config = DiagnosticsConfig::fromSettings(*Form2->Settings->iniFile);
        databaseServer = Form2->Settings->LocalServername;
    }
}

// m_lastState survives the reset of m_state at completion, so the flag reaches a task that is
// still running.
TF_KestarHelp::~TF_KestarHelp()
{
    // The task sees this soon and ends by itself; nothing waits for it here.
    if (m_lastState)
        m_lastState->cancelled = true;
}

void TF_KestarHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Skips spontaneous shows and shows during a run; a later programmatic show after a run has
    // finished starts a new one.
    if (event->spontaneous() || m_state)
        return;
    // A 0..0 range makes the bar a busy indicator.
    ActivityIndicator1->setRange(0, 0); // runs while the checks do

    auto state = std::make_shared<State>();
    state->dialog = this;
    m_state = m_lastState = state;
    // The task gets copies, never the dialog's members, since the dialog may be destroyed while it
    // runs.
    const DiagnosticsConfig c = config;
    const DiagnosticsPrograms p = programs;
    const QString server = databaseServer;
    // Each update goes to the main thread, in order; once the dialog has
    // closed or gone it is dropped there, and the task stops sending more.
    const auto post = [state](std::function<void(TF_KestarHelp &)> update) {
        // Sends nothing once cancelled or during shutdown, when there is no application object.
        QCoreApplication *app = QCoreApplication::instance();
        if (state->cancelled || !app)
            return;
        // Queued to the application object, which lives on the main thread, so updates run there
        // in the order they were posted.
        QMetaObject::invokeMethod(
            app, [state, update = std::move(update)] {
                // Checked again on arrival: a close or destruction in the meantime drops the
                // update.
                if (!state->cancelled && state->dialog)
                    update(*state->dialog);
            },
            Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start([state, c, p, server, post] {
        try {
            post([](TF_KestarHelp &d) { d.lbInformation->setText(QStringLiteral("Checking internet connection...")); });
            // Blocks this worker thread for up to internetTimeoutMs.
            const bool internet = CheckInternet(c);
            post([internet](TF_KestarHelp &d) {
                if (internet) {
                    d.cbCheckInternet->setChecked(true);
                    d.cbCheckInternet->setText(QStringLiteral("Internet - OK"));
                    d.cbCheckInternet->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
                } else {
                    d.cbCheckInternet->setChecked(false);
                    d.cbCheckInternet->setText(d.cbCheckInternet->text() + QStringLiteral(" - Failed"));
                }
            });

            if (!state->cancelled) {
                post([](TF_KestarHelp &d) { d.lbInformation->setText(QStringLiteral("Checking local connection...")); });
                // The flag pointer lets the ping wait stop within about 100 ms of a close.
                const bool ping = IPExists(p.ping, c.pingTimeoutMs, server, &state->cancelled);
                post([ping, server](TF_KestarHelp &d) {
                    if (ping) {
                        d.cbPing->setChecked(true);
                        d.markOk(d.cbPing, QStringLiteral(" - ") + server + QStringLiteral(" - OK"));
                    } else {
                        d.cbPing->setChecked(false);
                        d.cbPing->setText(d.cbPing->text() + QStringLiteral(" - ") + server + QStringLiteral(" - FAILED"));
                    }
                });
            }

            if (!state->cancelled) {
                post([](TF_KestarHelp &d) { d.lbInformation->setText(QStringLiteral("Searching for Teamviewer...")); });
                // Only a find is posted; otherwise the box stays as it was.
                if (!TeamviewerInstalled(p).isEmpty())
                    post([](TF_KestarHelp &d) {
                        d.cbTeamviewer->setChecked(true);
                        d.cbTeamviewer->setText(d.cbTeamviewer->text() + QStringLiteral(" - OK"));
                        d.SpeedButton1->show();
                    });
            }

            if (!state->cancelled) {
                post([](TF_KestarHelp &d) { d.lbInformation->setText(QStringLiteral("Searching for DB...")); });
                try {
                    const QString range = c.lanRange.trimmed().isEmpty() ? localNetworks() : c.lanRange;
                    // Throws for a bad or too large range and for a scan that ran out of time;
                    // both are caught below.
                    const QStringList found = findMysqlServers(diagnosticsAddresses(range, c.lanMaxAddresses), c, state->cancelled);
                    post([found](TF_KestarHelp &d) {
                        d.ListBox1->addItems(found);
                        // Ticked even when nothing was found, because the scan itself completed.
                        d.CheckBox1->setChecked(true);
                    });
                } catch (const std::exception &e) {
                    const QString text = QString::fromUtf8(e.what());
                    post([text](TF_KestarHelp &d) {
                        d.CheckBox1->setChecked(false);
                        // The reason goes into the server list itself.
                        d.ListBox1->addItem(text);
                    });
                }
            }
        } catch (...) {
            // An error that escaped a check ends the checks; the completion still runs.
        }
        // Also posted after an escaped error, so the busy indicator stops; it is dropped if the
        // dialog has closed.
        post([](TF_KestarHelp &d) { d.CheckConnectionsFinished(); });
    });
}

// Appends the suffix and colours the box green, as the internet result does.
void TF_KestarHelp::markOk(QCheckBox *box, const QString &suffix)
{
    box->setText(box->text() + suffix);
    box->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
}

// Resetting m_state lets a later show start a new run.
void TF_KestarHelp::CheckConnectionsFinished()
{
    m_state.reset();
    ActivityIndicator1->setRange(0, 1);
    ActivityIndicator1->setValue(0);
    lbInformation->clear();
}

// Internet counts as up when a TCP connection to the configured host and port opens within the
// timeout; nothing is sent.
bool TF_KestarHelp::CheckInternet(const DiagnosticsConfig &config)
{
    QTcpSocket socket;
    socket.connectToHost(config.internetHost, static_cast<quint16>(config.internetPort));
    const bool open = socket.waitForConnected(config.internetTimeoutMs);
    socket.abort();
    return open;
}

bool TF_KestarHelp::IPExists(const QString &pingProgram, int timeoutMs, const QString &host,
                             const std::atomic<bool> *cancelled)
{
    // A name starting with "-" would be read by the program as an option.
    const QString name = host.trimmed();
    if (pingProgram.isEmpty() || name.isEmpty() || name.startsWith(QLatin1Char('-')))
        return false;
    QProcess ping;
    // ping waits in whole seconds, rounded up. Example: 1500 ms becomes -W 2, and 0 ms becomes -W
    // 1.
    const int waitSeconds = qMax(1, (timeoutMs + 999) / 1000);
    ping.start(pingProgram, {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                             QString::number(waitSeconds), name});
    // A timeout under one second still gets a full second to start the program.
    if (!ping.waitForStarted(qMax(timeoutMs, 1000)))
        return false;
    // In short steps, so a closed dialog stops the wait soon.
    QElapsedTimer waited;
    waited.start();
    // Ends when the program exits, when the dialog closes, or after timeoutMs plus two seconds.
    while (!ping.waitForFinished(100) && ping.state() != QProcess::NotRunning) {
        if ((cancelled && *cancelled) || waited.elapsed() >= timeoutMs + 2000)
            break;
    }
    // Still running means the wait was cut short; the program is killed, and the check counts as
    // no answer.
    if (ping.state() != QProcess::NotRunning) {
        ping.kill();
        ping.waitForFinished(1000);
        return false;
    }
    // ping exits with 0 when a reply came back; a crash counts as failure.
    return ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}

// Returns the first executable file among the locations, or empty when there is none.
QString TF_KestarHelp::TeamviewerInstalled(const DiagnosticsPrograms &programs)
{
    for (const QString &location : programs.teamViewerLocations) {
        const QFileInfo program(location);
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    return QString();
}

// Started detached, so the program keeps running after the dialog closes.
void TF_KestarHelp::SpeedButton1Click()
{
    const QString program = TeamviewerInstalled(programs);
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}

void TF_KestarHelp::done(int result)
{
    // However the dialog closes, the checks' later results are dropped.
    if (m_lastState)
        m_lastState->cancelled = true;
    // Clearing m_state lets a reopened dialog start new checks.
    m_state.reset();
    QDialog::done(result);
}

// Closes the dialog and, unless NotCloseOnExit is set, ends the application.
void TF_KestarHelp::btnCloseClick()
{
    reject();
    if (!NotCloseOnExit)
        QCoreApplication::quit();
}
