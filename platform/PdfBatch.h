#pragma once
// Many PDF files written from prepared reports, several at a time: the
// caller prepares each report on the main thread (filling a report form is
// widget work) and hands it over; worker threads draw and write the files.
// Each file is written to a temporary name beside it and made durable before
// it is renamed into place, in the order the files were added, so after a
// crash a file is complete or absent. When a file cannot be written, the
// files added before it stay, none added after it is put in place, and the
// error names the file (std::runtime_error, from add() or finish()).

#include "platform/Report.h"

#include <QSet>
#include <QString>
#include <deque>
#include <future>
#include <memory>

class QThreadPool;

class PdfBatch {
public:
    /// `threads` 0: one per core, at most four.
    explicit PdfBatch(int threads = 0);
    /// Waits for the files under way; puts none of them in place unless
    /// finish() was called.
    ~PdfBatch();
    PdfBatch(const PdfBatch &) = delete;
    PdfBatch &operator=(const PdfBatch &) = delete;

    void add(ReportDocument document, const QString &fileName);
    /// Waits until every file is written and in place.
    void finish();

private:
    struct Job;
    void commitOldest();
    void abandon();

    std::unique_ptr<QThreadPool> m_pool;
    int m_window;
    std::deque<std::unique_ptr<Job>> m_jobs;
    QSet<QString> m_folders; // of the files put in place
};
