#pragma once
// One XLSX workbook as every export writes it (libxlsxwriter). The workbook
// is written to a temporary file beside the target and renamed over it only
// once it is whole: libxlsxwriter truncates the file it is given first, so a
// failure part-way would otherwise destroy a workbook being replaced. A new
// workbook gets the mode of any new file (the user's umask), a replaced one
// keeps its own. A failed or abandoned workbook leaves the target as it was
// and no temporary file behind.
//
// Failures throw std::runtime_error naming the file and the system's reason
// ("No space left on device"), not libxlsxwriter's "Zip generic error".

#include <QByteArray>
#include <QString>
#include <xlsxwriter.h>

class XlsxWorkbook {
public:
    /// `constantMemory`: rows go to a temporary file as they are written (in
    /// order, one row after the other), for large exports. The one worksheet
    /// is named `sheetName` (nullptr: "Sheet1").
    XlsxWorkbook(const QString &path, bool constantMemory, const char *sheetName = nullptr);
    /// Abandons the workbook unless commit() put it in place.
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    lxw_workbook *book() const { return m_book; }
    lxw_worksheet *sheet() const { return m_sheet; }

    /// Throws unless `error` is LXW_NO_ERROR.
    void check(lxw_error error) const;
    /// Throws when the rows written so far could not all be stored (in
    /// constant memory libxlsxwriter does not say so itself); call it after
    /// each row.
    void checkRows() const;
    /// Writes the workbook and puts it in the target's place.
    void commit();

    /// Excel keeps at most this many characters in a cell.
    static constexpr int MaxCellText = 32767;
    /// A cell's text as UTF-8, cut to what Excel keeps.
    static QByteArray cellText(const QString &text);

private:
    void abandon();

    QString m_path;
    QString m_target;
    QString m_temp;
    QByteArray m_tempName;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
};
