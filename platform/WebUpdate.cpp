/*
 * Checks a signed update information file and installs the files it lists. readInformation fetches
 * the file and its signature, verifies the signature with PublicKey, then validates the version
 * and every file entry before filling m_newVersion and m_files. DoUpdate calls
 * NewVersionAvailable, which rereads that information, and downloads every file into a private
 * temporary folder, checking size and SHA-256. Only then does it move the files into place,
 * keeping ".old" copies so a failed step can be rolled back, before calling Restart. Progress goes
 * to WUPDATE.LOG and to FileProgress, and every failure surfaces as UpdateError.
 */
#include "platform/WebUpdate.h"

#include "platform/FileVersion.h"
#include "platform/Http.h"
#include "platform/IniFile.h"
#include "platform/Program.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <openssl/evp.h>

#ifndef ZZ_UPDATE_PUBLIC_KEY
#define ZZ_UPDATE_PUBLIC_KEY ""
#endif

namespace {

// These caps are passed to Http::get as the most bytes to accept, bounding the information file
// and each program file.
constexpr qint64 kMaxInformationFile = 64 * 1024;
constexpr qint64 kMaxProgramFile = 512LL * 1024 * 1024;

bool verifyEd25519(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    // Ed25519 keys are 32 bytes and signatures 64; anything else is refused before OpenSSL is
    // called.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    EVP_PKEY *key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char *>(publicKey.constData()), 32);
    if (!key)
        return false;
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    bool good = false;
    // Ed25519 is verified in one shot with no separate digest, hence the null digest type and the
    // single EVP_DigestVerify over the whole message.
    if (ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1)
        good = EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(signature.constData()), 64,
                                reinterpret_cast<const unsigned char *>(message.constData()),
                                static_cast<size_t>(message.size()))
               == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return good;
}

bool plainFileName(const QString &name)
{
    // The name must start with a letter, digit or underscore and may then hold only letters,
    // digits, ".", "_" and "-", up to 128 characters in all. So "../x", "a/b" and ".hidden" are
    // all rejected, and a listed file cannot land outside the target folder.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]{0,127}$"));
    return re.match(name).hasMatch();
}

} // namespace

TWebUpdate::TWebUpdate(QObject *parent)
    : QObject(parent)
    , ProgramFile(QCoreApplication::applicationFilePath())
    , TargetFolder(Program::folder())
    , PublicKey(builtInPublicKey())
    , CurrentVersion(FileVersion::of(QCoreApplication::applicationFilePath()))
{
    // Restarts with this run's arguments minus the program path, in the program folder, then ends
    // this process.
    Restart = [](const QString &programFile) {
        QStringList args = QCoreApplication::arguments();
        if (!args.isEmpty())
            args.removeFirst();
        QProcess::startDetached(programFile, args, Program::folder());
        Program::end(0);
    };
}

namespace {
QByteArray g_testKey;
}

QByteArray TWebUpdate::builtInPublicKey()
{
    // A key set by replaceBuiltInPublicKeyForTests takes precedence over the one compiled in.
    if (!g_testKey.isEmpty())
        return g_testKey;
    return QByteArray::fromHex(QByteArrayLiteral(ZZ_UPDATE_PUBLIC_KEY));
}

void TWebUpdate::replaceBuiltInPublicKeyForTests(const QByteArray &key)
{
    g_testKey = key;
}

QString TWebUpdate::logFileName(const QString &folder)
{
    // An empty folder means the program folder; any other folder goes through
    // Program::localFileName.
    const QString dir = folder.isEmpty() ? Program::folder() : Program::localFileName(folder);
    return QDir(dir).filePath(QStringLiteral("WUPDATE.LOG"));
}

void TWebUpdate::log(const QString &line) const
{
    QFile f(logFileName(LogFolder));
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return; // a log that cannot be written must not stop the update
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) << ' ' << line << '\n';
}

QByteArray TWebUpdate::fetch(const QString &url, qint64 maxBytes, const QString &what) const
{
    try {
        // HTTP failures are logged and rethrown as UpdateError, prefixed with `what` so the user
        // learns which download failed.
        return Http::get(QUrl(url), TimeoutMs, maxBytes);
    } catch (const HttpError &e) {
        const QString text = QStringLiteral("%1: %2").arg(what, e.message());
        log(text);
        throw UpdateError(text);
    }
}

void TWebUpdate::readInformation()
{
    // Cleared first so a failed read leaves no version or file list from an earlier call.
    m_newVersion.clear();
    m_files.clear();
    if (URL.isEmpty())
        throw UpdateError(QStringLiteral("No update server is configured"));
    log(QStringLiteral("Checking for updates; running version %1").arg(CurrentVersion));
    const QByteArray info = fetch(URL, kMaxInformationFile, QStringLiteral("The update information file could not be read"));
    const QByteArray signature = fetch(URL + QStringLiteral(".sig"), 1024, QStringLiteral("The update signature could not be read"));
    // A build without a 32-byte key refuses every update, whatever the server sends.
    if (PublicKey.size() != 32) {
        log(QStringLiteral("This build holds no update key; the update was refused"));
        throw UpdateError(QStringLiteral("This program was built without an update key; updates cannot be checked"));
    }
    if (!verifyEd25519(PublicKey, info, signature)) {
        log(QStringLiteral("The signature of the update information file is not valid; nothing was changed"));
        throw UpdateError(QStringLiteral("The update information file does not carry a valid signature; nothing was changed"));
    }
    const IniFile ini = IniFile::fromBytes(info);
    const QString version = ini.readString(QStringLiteral("Update"), QStringLiteral("Version"), QString());
    bool ok = false;
    // Comparing the version with itself only tests whether it parses; an empty or malformed
    // Version leaves ok false.
    FileVersion::compare(version, version, &ok);
    if (!ok) {
        log(QStringLiteral("The update information file names no valid version"));
        throw UpdateError(QStringLiteral("The update information file names no valid version (\"%1\")").arg(version.left(40)));
    }
    const int count = ini.readInteger(QStringLiteral("Files"), QStringLiteral("Count"), 0);
    // A count of 0 passes here, but DoUpdate then refuses the update.
    if (count < 0 || count > 64)
        throw UpdateError(QStringLiteral("The update information file lists %1 files").arg(count));
    const QUrl base(URL);
    for (int i = 1; i <= count; ++i) {
        const QString section = QStringLiteral("File%1").arg(i);
        File f;
        f.name = ini.readString(section, QStringLiteral("Name"), QString());
        const QString url = ini.readString(section, QStringLiteral("URL"), f.name);
        f.url = base.resolved(QUrl(url)).toString();
        // A missing Size reads as -1 and fails the check below, as does a missing or malformed
        // SHA256 that does not give 32 bytes.
        f.size = ini.readString(section, QStringLiteral("Size"), QStringLiteral("-1")).toLongLong();
        f.sha256 = QByteArray::fromHex(ini.readString(section, QStringLiteral("SHA256"), QString()).toLatin1());
        if (!plainFileName(f.name) || f.size < 0 || f.size > kMaxProgramFile || f.sha256.size() != 32)
            throw UpdateError(QStringLiteral("The update information file describes file %1 incompletely").arg(i));
        m_files << f;
    }
    // The version is stored only after every file entry has passed, so NewVersion stays empty on
    // any failure.
    m_newVersion = version;
    log(QStringLiteral("Published version %1 with %2 file(s)").arg(version).arg(count));
}

bool TWebUpdate::NewVersionAvailable()
{
    readInformation();
    bool ok = false;
    // An unparsable CurrentVersion leaves ok false and yields false.
    const int cmp = FileVersion::compare(m_newVersion, CurrentVersion, &ok);
    // A running program of unknown version is offered nothing rather than anything.
    return ok && cmp > 0;
}

void TWebUpdate::DoUpdate()
{
    // The information is read and verified again here, so the files installed are those of a
    // freshly checked file.
    if (!NewVersionAvailable())
        throw UpdateError(QStringLiteral("No newer version is published; nothing was changed"));
    if (m_files.isEmpty())
        throw UpdateError(QStringLiteral("The update lists no files; nothing was changed"));

    // An empty TempDirectory or "." puts the download folder inside the target folder.
    const QString tempBase = TempDirectory.isEmpty() || TempDirectory == QLatin1String(".") ? TargetFolder : TempDirectory;
    QTemporaryDir temp(QDir(tempBase).filePath(QStringLiteral(".update-XXXXXX")));
    if (!temp.isValid())
        throw UpdateError(QStringLiteral("No private download folder could be made: %1").arg(temp.errorString()));
    // Only the owner may read, write or enter the download folder.
    QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Download and check every file before touching any.
    for (const File &f : m_files) {
        log(QStringLiteral("Downloading %1 (%2 bytes)").arg(f.name).arg(f.size));
        emit FileProgress(f.name, f.size, 0);
        QByteArray body;
        try {
            // f.size is the byte limit, so a body longer than published fails during the download.
            body = Http::get(QUrl(f.url), TimeoutMs, f.size, [this, &f](qint64 received, qint64) {
                emit FileProgress(f.name, f.size, received);
            });
        } catch (const HttpError &e) {
            log(QStringLiteral("Download of %1 failed: %2; nothing was changed").arg(f.name, e.message()));
            throw UpdateError(QStringLiteral("Download of %1 failed: %2; nothing was changed").arg(f.name, e.message()));
        }
        emit FileProgress(f.name, f.size, body.size());
        // The size and the SHA-256 must both match the signed entry before the file is kept.
        if (body.size() != f.size || QCryptographicHash::hash(body, QCryptographicHash::Sha256) != f.sha256) {
            log(QStringLiteral("%1 does not match its published size and checksum; nothing was changed").arg(f.name));
            throw UpdateError(QStringLiteral("The downloaded file %1 does not match its published checksum; nothing was changed").arg(f.name));
        }
        QSaveFile out(QDir(temp.path()).filePath(f.name));
        // QSaveFile writes to its own temporary file and appears under the final name only on
        // commit, so a failed write leaves no partial file.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(body) != body.size() || !out.commit())
            throw UpdateError(QStringLiteral("%1 could not be stored for the update: %2; nothing was changed").arg(f.name, out.errorString()));
        log(QStringLiteral("%1 checked (SHA-256)").arg(f.name));
    }

    // Replace: each old file is kept as "<name>.old" until all are in place.
    const QString programName = QFileInfo(ProgramFile).fileName();
    struct Done { QString target; QString old; bool hadOld; };
    QVector<Done> done;
    // Undoes in reverse order: each placed file is removed and, when it replaced one, its ".old"
    // copy is renamed back.
    auto rollBack = [&done] {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            QFile::remove(it->target);
            if (it->hadOld)
                QFile::rename(it->old, it->target);
        }
    };
    for (const File &f : m_files) {
        // An entry named like the running program replaces ProgramFile itself; every other entry
        // goes to TargetFolder.
        const QString target = f.name == programName ? ProgramFile : QDir(TargetFolder).filePath(f.name);
        const QString source = QDir(temp.path()).filePath(f.name);
        const QString old = target + QStringLiteral(".old");
        const bool exists = QFile::exists(target);
        // Replaced files keep their permissions; new ones get owner read/write and read for group
        // and others.
        const QFile::Permissions perms = exists ? QFile::permissions(target)
                                                : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // A ".old" left over from an earlier run is removed first so the rename below can succeed.
        QFile::remove(old);
        if (exists && !QFile::rename(target, old)) {
            rollBack();
            log(QStringLiteral("%1 could not be replaced; nothing was changed").arg(f.name));
            throw UpdateError(QStringLiteral("%1 could not be replaced; nothing was changed").arg(f.name));
        }
        // Recorded before the new file is moved, so a failed move also restores this file's
        // ".old".
        done.push_back({target, old, exists});
        // When a rename fails, a copy is tried before giving up.
        if (!QFile::rename(source, target) && !QFile::copy(source, target)) {
            rollBack();
            log(QStringLiteral("%1 could not be replaced; nothing was changed").arg(f.name));
            throw UpdateError(QStringLiteral("%1 could not be replaced; nothing was changed").arg(f.name));
        }
        // The program file always gets its owner and user execute bits, whatever its old mode.
        QFile::setPermissions(target, target == ProgramFile ? perms | QFile::ExeOwner | QFile::ExeUser : perms);
    }
    log(QStringLiteral("Version %1 installed; restarting").arg(m_newVersion));
    // With no Restart set, DoUpdate just returns after installing.
    if (Restart)
        Restart(ProgramFile);
}
