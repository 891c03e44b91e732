// Sales analytics and the sales export on a busy shop: 1,000,000 receipts
// over 100 days (10,000 a day) on a private MariaDB server. Measures, in one
// run, each three times (min/median/max):
//  - analytics by hour over all 1,000,000 receipts (amounts and counts,
//    grouped by the server), beside its floor: the server reading the same rows for one
//    plain count and sum without grouping;
//  - the export of 10 days (100,000 receipts) to XLSX, query included,
//    beside its floor: libxlsxwriter writing the same cells, already in
//    memory, with the same formats.
// Goals: analytics under 2 s; the export within 2 times its floor. The exit
// code is 1 when a goal is missed.

#include "BenchServer.h"
#include "TestDb.h"

#include "platform/Db.h"
#include "platform/RowStore.h"
#include "sales/U_Analyctics.h"
#include "sales/U_ExportSalesToExcel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <xlsxwriter.h>

namespace {

constexpr int Runs = 3;

const char *const kFill =
    "INSERT INTO kvittanir (date, customer, salesperson, sum, vsk, VSKA, VSKB, VSKC, Sma_SEQ, NrKassa, HAfslattur, isLokid)"
    " SELECT TIMESTAMP('2026-01-01') + INTERVAL ((seq - 1) * 864) DIV 100 SECOND,"
    "        IF(seq MOD 9 = 0, CONCAT('55', LPAD(seq MOD 99991, 8, '0')), ''),"
    "        ELT(1 + seq MOD 4, 'anna', 'Bjarki', 'Sólveig', 'Þórður'),"
    "        (seq MOD 4999) * 1.5, (seq MOD 4999) * 0.29, (seq MOD 4999) * 0.29, 0, 0,"
    "        LPAD(seq, 8, '0'), 1 + seq MOD 3, 1, seq DIV 10000"
    " FROM seq_1_to_1000000";

struct Stats {
    double min, median, max;
};

// Runs the callback Runs times with no warm-up, sorts the times and takes the middle element as
// the median (index 1 of 3).
Stats measure(const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        // Nanoseconds divided by 1e6 give milliseconds with fractions kept.
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void print(const char *what, const Stats &s)
{
    std::printf("  %-44s min %8.1f  median %8.1f  max %8.1f ms\n", what, s.min, s.median, s.max);
}

// The floor of the export: the cells in memory, written by libxlsxwriter alone.
void writeCellsAlone(const QVector<QVector<QVariant>> &rows, const QStringList &names, const QString &path)
{
    // With constant_memory, libxlsxwriter flushes each row as it is finished, so rows must be
    // written in increasing order: the header into row 0, then data row r into row r + 1.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = path.toUtf8();
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "my data");
    lxw_format *number = workbook_add_format(wb);
    format_set_num_format(number, "0");
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    for (int c = 0; c < names.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), names[c].toUtf8().constData(), nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            // A cell goes out as a number when the driver returned a double or when it is in the
            // last column; every other cell is written as text with the "@" format.
            if (v.metaType().id() == QMetaType::Double || c == names.size() - 1)
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), number);
            else
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toString().toUtf8().constData(), text);
        }
    workbook_close(wb);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    BenchServer server;
    if (!server.start())
        return 2;
    const QString database = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Hraðaprófun sölu ehf."));
    std::printf("Filling 1,000,000 receipts...\n");
    // kFill has no terminating semicolon, so one is appended before the script is run.
    TestDb::runSql(database, QLatin1String(kFill) + QLatin1Char(';'));
    auto db = TestDb::connect(database);
    // Refreshes the table statistics after the million-row insert, before any statement is planned
    // or timed.
    SqlQuery::execute(*db, QStringLiteral("ANALYZE TABLE kvittanir"));

    const QDateTime from(QDate(2026, 1, 1), QTime(0, 0));
    // The end lies 101 days after the start, past the last receipt, so the analytics and its floor
    // both cover all 1,000,000 rows.
    const QDateTime to(QDate(2026, 4, 12), QTime(0, 0));
    int groups = 0;
    const Stats analytics = measure([&] {
        RowStore amounts, counts;
        SalesAnalytics::fetch(*db, SalesAnalytics::Hour, from, to, amounts, counts);
        // Overwritten on every run; the printed count of groups comes from the last one.
        groups = amounts.rowCount();
    });
    const Stats scan = measure([&] {
        // The floor reads the same half-open date range without grouping, so the only difference
        // from the analytics is the work of grouping and building the two result stores.
        SqlQuery q(*db, QStringLiteral("select count(kvittanir.sum), sum(kvittanir.sum) from kvittanir"
                                       " where kvittanir.date >= :datefrom and kvittanir.date < :dateto"));
        q.bind(QStringLiteral("datefrom"), from).bind(QStringLiteral("dateto"), to).exec();
        q.next();
    });

    QTemporaryDir dir;
    const QDate exportFrom(2026, 1, 1), exportTo(2026, 1, 10);
    int exported = 0;
    const Stats exportStats = measure([&] {
        RowStore rows;
        SalesExport::fetch(*db, SalesExport::receiptsSql(), exportFrom, exportTo, rows);
        // The progress callback keeps the latest written count, which must reach 100,000 for the
        // goals to be met.
        SalesExport::writeWorkbook(rows, dir.filePath(QStringLiteral("sala.xlsx")), [&](int written, int) { exported = written; });
    });
    const Stats fetchOnly = measure([&] {
        RowStore rows;
        SalesExport::fetch(*db, SalesExport::receiptsSql(), exportFrom, exportTo, rows);
    });
    QVector<QVector<QVariant>> cells;
    QStringList names;
    {
        // The cells are read once, outside every timing, so the floor measures only the writing of
        // the workbook.
        SqlQuery q(*db, SalesExport::receiptsSql());
        q.bind(QStringLiteral("start"), QDateTime(exportFrom, QTime(0, 0)))
            .bind(QStringLiteral("end"), QDateTime(exportTo.addDays(1), QTime(0, 0)))
            .exec();
        const QSqlRecord record = q.raw().record();
        for (int c = 0; c < record.count(); ++c)
            names << record.fieldName(c);
        while (q.next()) {
            QVector<QVariant> row(names.size());
            for (int c = 0; c < names.size(); ++c)
                row[c] = q.value(c);
            cells << row;
        }
    }
    const Stats alone = measure([&] { writeCellsAlone(cells, names, dir.filePath(QStringLiteral("floor.xlsx"))); });

    std::printf("\nAnalytics by hour over 1,000,000 receipts (%d groups):\n", groups);
    print("analytics (amounts and counts by hour)", analytics);
    print("floor: one count and sum, no grouping", scan);
    // Only the absolute median is a goal here; the ratio to the floor is printed for information.
    std::printf("  ratio (median) %.2f; goal under 2000 ms\n", analytics.median / scan.median);
    std::printf("\nExport of %d receipts (%lld cells):\n", exported, qint64(cells.size()) * names.size());
    print("export (query and workbook)", exportStats);
    print("floor: libxlsxwriter writing the cells alone", alone);
    print("of the export: the query alone", fetchOnly);
    const double ratio = exportStats.median / alone.median;
    std::printf("  ratio (median) %.2f; goal within 2\n", ratio);

    // A wrong export count also fails the run, so a fast export that wrote too few rows cannot
    // pass.
    const bool ok = analytics.median < 2000 && ratio <= 2.0 && exported == 100000;
    std::printf("\n%s\n", ok ? "Goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
