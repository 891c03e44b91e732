#pragma once
// The program's self-update. The update server publishes an information file
// (INI) with a detached Ed25519 signature beside it ("<file>.sig", 64 bytes):
//
//   [Update]  Version=1.2.0.0   Date=17/12/2026 (dd/mm/yyyy)   Time=10:30 (hh:nn)
//   [Files]   Count=1
//   [File1]   Name=ZuziduZovozi   URL=ZuziduZovozi-1.2.0.0   Size=123456   SHA256=<hex>
//
// URL is relative to the information file (or a full http(s) address); Name is
// a plain file name in the program folder. The signature is checked against
// the public key built into the program before anything in the file is used;
// every file is downloaded into a private folder and its size and SHA-256
// checked before any file is replaced. A failed check changes nothing and
// throws UpdateError saying why. The work is logged to "WUPDATE.LOG" without
// the server's address.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <stdexcept>

class UpdateError : public std::runtime_error {
public:
    explicit UpdateError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

class TWebUpdate : public QObject {
    Q_OBJECT
public:
    struct File {
        QString name;
        QString url;
        qint64 size = 0;
        QByteArray sha256; // raw 32 bytes
    };

    explicit TWebUpdate(QObject *parent = nullptr);

    /// The information file's full address.
    QString URL;
    /// Folder of the private download folder ("." : the program folder).
    QString TempDirectory = QStringLiteral(".");
    /// Folder of "WUPDATE.LOG" (empty: the program folder).
    QString LogFolder;
    /// Seconds of silence after which a request fails.
    int TimeoutMs = 5000;
    /// The running program file and its folder (the files' destination).
    QString ProgramFile;
    QString TargetFolder;
    /// The raw 32-byte Ed25519 public key (the built-in one unless replaced).
    QByteArray PublicKey;
    /// Starts the new program and ends this one (tests replace it).
    std::function<void(const QString &programFile)> Restart;

    /// The running version (the program file's own) and the published one.
    QString CurrentVersion;
    QString NewVersion() const { return m_newVersion; }
    QVector<File> files() const { return m_files; }

    /// Reads and checks the information file; true when it offers a version
    /// newer than CurrentVersion. Throws UpdateError.
    bool NewVersionAvailable();
    /// Downloads, checks and installs the published files, then restarts.
    /// Throws UpdateError; on failure no file has been replaced.
    void DoUpdate();

    /// The key built in at build time (empty when the build has none), or
    /// the one a test put in its place.
    static QByteArray builtInPublicKey();
    static void replaceBuiltInPublicKeyForTests(const QByteArray &key);
    static QString logFileName(const QString &folder);

signals:
    void FileProgress(const QString &fileName, qint64 size, qint64 position);

private:
    void log(const QString &line) const;
    QByteArray fetch(const QString &url, qint64 maxBytes, const QString &what) const;
    void readInformation();

    QString m_newVersion;
    QVector<File> m_files;
};
