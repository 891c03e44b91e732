#pragma once
// A write that fails half way, as on a full disk, without a disk to fill: a
// file-size limit (RLIMIT_FSIZE) for the length of one call. Writes past it
// fail with EFBIG ("File too large") instead of stopping the process.

#include <QString>
#include <csignal>
#include <exception>
#include <functional>
#include <sys/resource.h>

/// Runs `write` with every file limited to `bytes` and returns the text of
/// the exception it threw ("" when it threw none).
inline QString failingWrite(const std::function<void()> &write, rlim_t bytes = 64)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    QString message;
    try {
        write();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    setrlimit(RLIMIT_FSIZE, &old);
    return message;
}
