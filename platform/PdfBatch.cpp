#include "platform/PdfBatch.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString temporaryNameFor(const QString &fileName)
{
    static QAtomicInteger<quint64> counter;
    const QFileInfo info(fileName);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.tmp")
                                           .arg(info.fileName())
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(counter.fetchAndAddRelaxed(1)));
}

std::runtime_error fileError(const QString &fileName, const QString &reason)
{
    return std::runtime_error(QStringLiteral("Could not write the PDF file \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(fileName), reason)
                                  .toStdString());
}

// Draws the document into a new temporary file and makes its bytes durable;
// the file is renamed into place later, in order. Runs on a worker thread.
void writeTemporary(ReportDocument document, const QString &fileName, const QString &temporary)
{
    document.detachFonts(); // no font data shared with the main thread
    QFile file(temporary);
    // Unbuffered: a buffered short write (a full disk) would pass as success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw fileError(fileName, file.errorString());
    try {
        document.toPdf(file);
        if (!file.flush() || file.error() != QFileDevice::NoError)
            throw fileError(fileName, file.errorString());
        if (::fdatasync(file.handle()) != 0)
            throw fileError(fileName, QString::fromLocal8Bit(std::strerror(errno)));
        file.close();
    } catch (...) {
        file.remove();
        throw;
    }
}

} // namespace

struct PdfBatch::Job {
    QString fileName;
    QString temporary;
    std::future<void> done;
};

PdfBatch::PdfBatch(int threads)
    : m_pool(std::make_unique<QThreadPool>())
{
    if (threads <= 0)
        threads = qBound(1, QThread::idealThreadCount(), 4);
    m_pool->setMaxThreadCount(threads);
    // Enough files under way to keep the threads busy, few enough to bound
    // the memory of prepared reports.
    m_window = threads * 4;
}

PdfBatch::~PdfBatch() { abandon(); }

void PdfBatch::add(ReportDocument document, const QString &fileName)
{
    if (fileName.isEmpty())
        throw fileError(fileName, QStringLiteral("no file name"));
    auto job = std::make_unique<Job>();
    job->fileName = fileName;
    job->temporary = temporaryNameFor(fileName);
    auto task = std::make_shared<std::packaged_task<void()>>(
        [document = std::move(document), fileName, temporary = job->temporary]() mutable {
            writeTemporary(std::move(document), fileName, temporary);
        });
    job->done = task->get_future();
    m_pool->start([task] { (*task)(); });
    m_jobs.push_back(std::move(job));
    while (int(m_jobs.size()) > m_window)
        commitOldest();
}

void PdfBatch::finish()
{
    while (!m_jobs.empty())
        commitOldest();
    m_pool->waitForDone();
    // The new names survive a crash once their folders are synced (a name
    // lost before that leaves the file absent, never short).
    for (const QString &folder : std::as_const(m_folders)) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    m_folders.clear();
}

void PdfBatch::commitOldest()
{
    std::unique_ptr<Job> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    try {
        job->done.get(); // rethrows the worker's error
    } catch (...) {
        abandon();
        throw;
    }
    if (std::rename(QFile::encodeName(job->temporary).constData(), QFile::encodeName(job->fileName).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(job->temporary);
        abandon();
        throw fileError(job->fileName, reason);
    }
    m_folders.insert(QFileInfo(job->fileName).absolutePath());
}

void PdfBatch::abandon()
{
    for (auto &job : m_jobs) {
        try {
            job->done.get();
        } catch (...) {
        }
        QFile::remove(job->temporary);
    }
    m_jobs.clear();
    m_pool->waitForDone();
}
