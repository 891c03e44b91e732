#include "platform/XlsxWorkbook.h"

#include "platform/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// libxlsxwriter names a failed file operation only by its own code ("Zip
// generic error"); the system's error number, taken right after the call,
// says why (a full disk, a size limit, no permission).
QString reasonOf(lxw_error error, int savedErrno)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (savedErrno != 0)
            return systemReason(savedErrno);
        break;
    default:
        break;
    }
    return QString::fromUtf8(lxw_strerror(error));
}

// A new empty file beside `target`, created as any new file is (mode 0666
// less the umask), so the workbook renamed over the target gets the usual mode.
QString createTemporaryBeside(const QString &path, const QString &target)
{
    const QFileInfo info(target);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + suffix;
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!QFileInfo::exists(name))
            throw FileError::writeError(path, file.errorString());
    }
    throw FileError::writeError(path, systemReason(EEXIST));
}

} // namespace

QByteArray XlsxWorkbook::cellText(const QString &text)
{
    if (text.size() <= MaxCellText)
        return text.toUtf8();
    // Excel counts UTF-16 units; a character whose pair would cross the
    // limit is left out whole (half of it would be written as "?").
    const qsizetype cut = text.at(MaxCellText - 1).isHighSurrogate() ? MaxCellText - 1 : MaxCellText;
    return text.left(cut).toUtf8();
}

XlsxWorkbook::XlsxWorkbook(const QString &path, bool constantMemory, const char *sheetName)
    : m_path(path)
    , m_target(QFileInfo(path).absoluteFilePath())
{
    m_temp = createTemporaryBeside(path, m_target);
    m_tempName = QFile::encodeName(m_temp);
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    errno = 0;
    m_book = workbook_new_opt(m_tempName.constData(), &options);
    if (m_book)
        m_sheet = workbook_add_worksheet(m_book, sheetName);
    if (!m_sheet) {
        const int saved = errno;
        const QString reason = saved != 0 ? systemReason(saved)
                               : m_book   ? QStringLiteral("vinnublaðið varð ekki til")
                                          : QStringLiteral("vinnubókin varð ekki til");
        abandon(); // no destructor runs for a constructor that throws
        throw FileError::writeError(path, reason);
    }
}

XlsxWorkbook::~XlsxWorkbook() { abandon(); }

void XlsxWorkbook::abandon()
{
    if (m_book)
        lxw_workbook_free(m_book);
    m_book = nullptr;
    m_sheet = nullptr;
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
    m_temp.clear();
}

void XlsxWorkbook::check(lxw_error error) const
{
    if (error != LXW_NO_ERROR)
        throw FileError::writeError(m_path, reasonOf(error, errno));
}

void XlsxWorkbook::checkRows() const
{
    FILE *rows = m_sheet ? m_sheet->optimize_tmpfile : nullptr;
    if (rows && std::ferror(rows))
        throw FileError::writeError(m_path, errno != 0 ? systemReason(errno) : QStringLiteral("línurnar urðu ekki skrifaðar"));
}

void XlsxWorkbook::commit()
{
    if (FILE *rows = m_sheet ? m_sheet->optimize_tmpfile : nullptr) {
        errno = 0;
        std::fflush(rows);
        checkRows();
    }
    errno = 0;
    const lxw_error error = workbook_close(m_book);
    const int saved = errno;
    m_book = nullptr;
    m_sheet = nullptr;
    if (error != LXW_NO_ERROR)
        throw FileError::writeError(m_path, reasonOf(error, saved));
    // A replaced workbook keeps its permissions; a new one has those of any new file.
    if (QFile::exists(m_target))
        QFile::setPermissions(m_temp, QFile::permissions(m_target));
    // rename() replaces the target in one step: it is either the old or the
    // new workbook, never a part of one.
    if (std::rename(m_tempName.constData(), QFile::encodeName(m_target).constData()) != 0)
        throw FileError::writeError(m_path, systemReason(errno));
    m_temp.clear();
}
