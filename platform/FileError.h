#pragma once
// Why a write failed, in words the user can act on ("No space left on
// device"). Qt reports a short write (a full disk, a size limit) as a count
// without an error text, and QSaveFile::cancelWriting() puts its own text in
// place of the cause; take the system's error number right after the failing
// call instead.

#include <QDir>
#include <QFileDevice>
#include <QString>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace FileError {

inline QString cause(const QFileDevice &file, int savedErrno)
{
    const QString text = file.errorString();
    if (file.error() != QFileDevice::NoError && !text.isEmpty() && text != QLatin1String("Unknown error"))
        return text;
    if (savedErrno != 0)
        return QString::fromLocal8Bit(std::strerror(savedErrno));
    return text;
}

/// The error of a file that could not be written: the file and the reason.
inline std::runtime_error writeError(const QString &path, const QString &reason)
{
    return std::runtime_error(
        QStringLiteral("Ekki tókst að vista skrána %1: %2").arg(QDir::toNativeSeparators(path), reason).toStdString());
}

} // namespace FileError
