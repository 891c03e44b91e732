#include "shell/U_KestarHelp.h"

#include "platform/FormLoader.h"
#include "platform/IniFile.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QNetworkInterface>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QShowEvent>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <stdexcept>

struct TF_KestarHelp::State {
    std::atomic<bool> cancelled{false};
    QSemaphore done; // released when the task has ended
};

namespace {

const QString kSection = QStringLiteral("Diagnostics");

[[noreturn]] void refuse(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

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
    return head.size() >= 5 && head[3] == 0 && (head[4] == 0x0a || static_cast<uchar>(head[4]) == 0xff);
}

// The addresses among `addresses` where a MySQL server answers on `port`,
// at most `parallel` connections open at once; throws with the message to
// list when the whole scan runs out of time or is cancelled.
QStringList findMysqlServers(const QStringList &addresses, const DiagnosticsConfig &config,
                             const std::atomic<bool> &cancelled)
{
    QEventLoop loop;
    QObject holder; // owns the sockets; they all go when the scan ends
    QList<bool> answered(addresses.size(), false);
    qsizetype next = 0;
    int running = 0;
    bool timedOut = false;
    const int parallel = qMax(1, config.lanParallel);

    std::function<void()> launch = [&] {
        while (running < parallel && next < addresses.size() && !cancelled) {
            const qsizetype i = next++;
            ++running;
            auto *socket = new QTcpSocket(&holder);
            auto *timer = new QTimer(socket);
            timer->setSingleShot(true);
            const auto finish = [&, socket, i](bool isServer) {
                if (socket->property("finished").toBool())
                    return;
                socket->setProperty("finished", true);
                answered[i] = isServer;
                socket->abort();
                --running;
                launch();
                if (running == 0)
                    loop.quit();
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, finish] {
                if (socket->bytesAvailable() >= 5)
                    finish(mysqlGreeting(socket->peek(5)));
            });
            QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [finish] { finish(false); });
            QObject::connect(timer, &QTimer::timeout, socket, [finish] { finish(false); });
            timer->start(config.lanTimeoutMs);
            socket->connectToHost(addresses[i], static_cast<quint16>(config.lanPort));
        }
        if (running == 0)
            loop.quit();
    };

    QTimer limit;
    limit.setSingleShot(true);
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
    QTimer::singleShot(0, &loop, [&] { launch(); });
    loop.exec();
    launch = nullptr; // nothing starts from the sockets' last signals

    QStringList found;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        if (answered[i])
            found << addresses[i];
    if (timedOut)
        refuse(QStringLiteral("Leit hætt eftir %1 ms (%2 af %3 vistföngum prófuð): %4")
                   .arg(config.lanTimeLimitMs)
                   .arg(next)
                   .arg(addresses.size())
                   .arg(found.isEmpty() ? QStringLiteral("enginn gagnagrunnur fannst") : found.join(QStringLiteral(", "))));
    return found;
}

} // namespace

DiagnosticsConfig DiagnosticsConfig::fromSettings(const IniFile &s)
{
    DiagnosticsConfig c;
    c.internetHost = s.readString(kSection, QStringLiteral("InternetHost"), c.internetHost);
    c.internetPort = s.readInteger(kSection, QStringLiteral("InternetPort"), c.internetPort);
    c.internetTimeoutMs = s.readInteger(kSection, QStringLiteral("InternetTimeout"), c.internetTimeoutMs);
    c.pingProgram = s.readString(kSection, QStringLiteral("PingProgram"), c.pingProgram);
    c.pingTimeoutMs = s.readInteger(kSection, QStringLiteral("PingTimeout"), c.pingTimeoutMs);
    const QString folders = s.readString(kSection, QStringLiteral("TeamViewerFolders"), QString());
    if (!folders.isEmpty())
        c.teamViewerFolders = folders.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    c.teamViewerProgram = s.readString(kSection, QStringLiteral("TeamViewerProgram"), c.teamViewerProgram);
    c.lanRange = s.readString(kSection, QStringLiteral("LanRange"), c.lanRange);
    c.lanPort = s.readInteger(kSection, QStringLiteral("LanPort"), c.lanPort);
    c.lanMaxAddresses = s.readInteger(kSection, QStringLiteral("LanMaxAddresses"), c.lanMaxAddresses);
    c.lanParallel = s.readInteger(kSection, QStringLiteral("LanParallel"), c.lanParallel);
    c.lanTimeoutMs = s.readInteger(kSection, QStringLiteral("LanTimeout"), c.lanTimeoutMs);
    c.lanTimeLimitMs = s.readInteger(kSection, QStringLiteral("LanTimeLimit"), c.lanTimeLimitMs);
    return c;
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
    if (Form2 && Form2->Settings) {
        if (Form2->Settings->iniFile)
            config = DiagnosticsConfig::fromSettings(*Form2->Settings->iniFile);
        databaseServer = Form2->Settings->LocalServername;
    }
}

TF_KestarHelp::~TF_KestarHelp()
{
    if (m_lastState) {
        m_lastState->cancelled = true;
        m_lastState->done.acquire();
    }
}

void TF_KestarHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || m_state)
        return;
    ActivityIndicator1->setRange(0, 0); // runs while the checks do

    auto state = std::make_shared<State>();
    m_state = m_lastState = state;
    const DiagnosticsConfig c = config;
    const QString server = databaseServer;
    // Each update goes to the main thread, in order; after the dialog closed
    // it is dropped.
    const auto post = [this, state](std::function<void()> update) {
        QMetaObject::invokeMethod(
            this, [state, update = std::move(update)] {
                if (!state->cancelled)
                    update();
            },
            Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start([this, state, c, server, post] {
        try {
            post([this] { lbInformation->setText(QStringLiteral("Checking internet connection...")); });
            const bool internet = CheckInternet(c);
            post([this, internet] {
                if (internet) {
                    cbCheckInternet->setChecked(true);
                    cbCheckInternet->setText(QStringLiteral("Internet - OK"));
                    cbCheckInternet->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
                } else {
                    cbCheckInternet->setChecked(false);
                    cbCheckInternet->setText(cbCheckInternet->text() + QStringLiteral(" - Failed"));
                }
            });

            if (!state->cancelled) {
                post([this] { lbInformation->setText(QStringLiteral("Checking local connection...")); });
                const bool ping = IPExists(c, server);
                post([this, ping, server] {
                    if (ping) {
                        cbPing->setChecked(true);
                        markOk(cbPing, QStringLiteral(" - ") + server + QStringLiteral(" - OK"));
                    } else {
                        cbPing->setChecked(false);
                        cbPing->setText(cbPing->text() + QStringLiteral(" - ") + server + QStringLiteral(" - FAILED"));
                    }
                });
            }

            if (!state->cancelled) {
                post([this] { lbInformation->setText(QStringLiteral("Searching for Teamviewer...")); });
                if (!TeamviewerInstalled(c).isEmpty())
                    post([this] {
                        cbTeamviewer->setChecked(true);
                        cbTeamviewer->setText(cbTeamviewer->text() + QStringLiteral(" - OK"));
                        SpeedButton1->show();
                    });
            }

            if (!state->cancelled) {
                post([this] { lbInformation->setText(QStringLiteral("Searching for DB...")); });
                try {
                    const QString range = c.lanRange.trimmed().isEmpty() ? localNetworks() : c.lanRange;
                    const QStringList found = findMysqlServers(diagnosticsAddresses(range, c.lanMaxAddresses), c, state->cancelled);
                    post([this, found] {
                        ListBox1->addItems(found);
                        CheckBox1->setChecked(true);
                    });
                } catch (const std::exception &e) {
                    const QString text = QString::fromUtf8(e.what());
                    post([this, text] {
                        CheckBox1->setChecked(false);
                        ListBox1->addItem(text);
                    });
                }
            }
        } catch (...) {
            // An error that escaped a check ends the checks; the completion still runs.
        }
        post([this] { CheckConnectionsFinished(); });
        state->done.release();
    });
}

void TF_KestarHelp::markOk(QCheckBox *box, const QString &suffix)
{
    box->setText(box->text() + suffix);
    box->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
}

void TF_KestarHelp::CheckConnectionsFinished()
{
    m_state.reset();
    ActivityIndicator1->setRange(0, 1);
    ActivityIndicator1->setValue(0);
    lbInformation->clear();
}

bool TF_KestarHelp::CheckInternet(const DiagnosticsConfig &config)
{
    QTcpSocket socket;
    socket.connectToHost(config.internetHost, static_cast<quint16>(config.internetPort));
    const bool open = socket.waitForConnected(config.internetTimeoutMs);
    socket.abort();
    return open;
}

bool TF_KestarHelp::IPExists(const DiagnosticsConfig &config, const QString &host)
{
    // A name starting with "-" would be read by the program as an option.
    const QString name = host.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')))
        return false;
    QProcess ping;
    const int waitSeconds = qMax(1, (config.pingTimeoutMs + 999) / 1000);
    ping.start(config.pingProgram, {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                                    QString::number(waitSeconds), name});
    if (!ping.waitForStarted(config.pingTimeoutMs))
        return false;
    if (!ping.waitForFinished(config.pingTimeoutMs + 2000)) {
        ping.kill();
        ping.waitForFinished(1000);
        return false;
    }
    return ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}

QString TF_KestarHelp::TeamviewerInstalled(const DiagnosticsConfig &config)
{
    for (const QString &folder : config.teamViewerFolders) {
        const QFileInfo program(QDir(folder).filePath(config.teamViewerProgram));
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    return QString();
}

void TF_KestarHelp::SpeedButton1Click()
{
    const QString program = TeamviewerInstalled(config);
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}

void TF_KestarHelp::btnCloseClick()
{
    if (m_lastState)
        m_lastState->cancelled = true; // later results are dropped
    if (NotCloseOnExit) {
        reject();
        return;
    }
    reject();
    QCoreApplication::quit();
}
