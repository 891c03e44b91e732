#pragma once
// The installation's own configuration: where the cloud database, the IP-echo
// service, the support address and the update server are. It exists before
// any sign-in, in both modes, and is never part of a tenant's settings file.
// The file holds the cloud account's password, so it must be readable by its
// owner only (mode 0600); a file others can read is refused.
//
// installation.ini in the program folder, or the file that
// $ZUZIDUZOVOZI_INSTALLATION names:
//   [CloudDatabase] Server, Port (3306), Username, Password, Database (system)
//   [IPEcho]        URL    (plain http, answers with the caller's address)
//   [Support]       Email
//   [Update]        URL    (folder of the information file), LogFolder

#include <QString>
#include <stdexcept>

class InstallConfigError : public std::runtime_error {
public:
    explicit InstallConfigError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

struct InstallConfig {
    QString cloudServer;
    int cloudPort = 3306;
    QString cloudUsername;
    QString cloudPassword;
    QString cloudDatabase = QStringLiteral("system");
    QString ipEchoUrl;
    QString supportEmail;
    QString updateUrl;
    QString updateLogFolder; // empty: the program folder

    /// The file's path.
    static QString fileName();
    /// Reads the file; a missing file gives the defaults (nothing configured).
    /// Throws InstallConfigError when the file is readable by others.
    static InstallConfig read();
    /// Writes the values to `path` with mode 0600 (set-up scripts and tests).
    void save(const QString &path) const;
};
