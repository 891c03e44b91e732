#pragma once
// "Vista sölur í excel": the receipts and the payments of a period of whole
// days written as two XLSX workbooks, "<name>.xlsx" and
// "<name>_Greidslur.xlsx", each with one worksheet "my data": a header row of
// the query's column names, then a row per result row.

#include <QDateTime>
#include <QWidget>
#include <functional>

class DbConnection;
class QComboBox;
class DateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QShowEvent;
class RowStore;

namespace SalesExport {

/// The receipts and payments queries; parameters `start` (included) and
/// `end` (excluded).
QString receiptsSql();
QString paymentsSql();
/// The payments workbook's name: "_Greidslur" before the extension
/// ("sala.xlsx" -> "sala_Greidslur.xlsx"; "sala" -> "sala_Greidslur").
QString paymentsFileName(const QString &fileName);

/// Reads the rows of `sql` for [from day 00:00, day after `to` 00:00).
void fetch(DbConnection &connection, const QString &sql, const QDate &from, const QDate &to, RowStore &into);
/// Writes `rows` to `path` by the cell rule: floating-point columns as numbers, `kvittun_nr` as a whole number, both
/// shown with the number format "0"; every other column as its display text
/// in the text format. The workbook is written beside `path` under a
/// temporary name and renamed over it once whole, so a failed export leaves
/// any older file as it was. `progress(written, total)` after each row.
/// Throws std::runtime_error naming the file when it cannot be written.
void writeWorkbook(const RowStore &rows, const QString &path, const std::function<void(int, int)> &progress = {});

/// Both workbooks of [from day 00:00, day after `to` 00:00).
void exportPeriod(DbConnection &connection, const QDate &from, const QDate &to, const QString &fileName,
                  const std::function<void(int, int)> &progress = {},
                  const std::function<void(const QString &status)> &status = {});

} // namespace SalesExport

class TF_ExportSalesToExcel : public QWidget {
    Q_OBJECT
public:
    explicit TF_ExportSalesToExcel(QWidget *parent = nullptr);
    ~TF_ExportSalesToExcel() override;

    DateEdit *cxDateEdit1 = nullptr;      // "Frá"
    DateEdit *cxDateEdit2 = nullptr;      // "Til"
    QComboBox *cxComboBox1 = nullptr;     // "VSK Tímabíl"
    QPushButton *cxButton1 = nullptr;     // "Vista"
    QPushButton *cxButton2 = nullptr;     // "Loka"
    QLabel *cxLabel4 = nullptr;           // status
    QProgressBar *cxProgressBar1 = nullptr;

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxComboBox1PropertiesChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
