/*
 * Checks that text, XLSX and PDF exports stopped part way by a file-size limit report an error
 * that names the output path and the system's EFBIG text, and that they leave no output or side
 * file behind. The data function gives one export kind per row. The test builds a data set behind
 * a grid and runs the chosen export inside failingWrite, which returns the message that was
 * reported. An empty message means the write never failed.
 */
#include "FileSizeLimit.h"
#include "TestMain.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

// A write that fails half way (a full disk; here a file-size limit) is
// reported with its cause, not "Unknown error".
class TestWriteErrors : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void exportsKeepTheCause_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text export") << "text";
        QTest::newRow("XLSX export") << "xlsx";
        QTest::newRow("PDF") << "pdf";
    }
    void exportsKeepTheCause()
    {
        QFETCH(QString, kind);
        const QString path = dir.filePath("out." + kind);
        QFile::remove(path);
        DataSet ds;
        ds.addField(QStringLiteral("name"), QMetaType::QString);
        // 20000 rows of non-ASCII names make the output large enough that the write hits the size
        // limit before it finishes.
        for (int i = 0; i < 20000; ++i)
            ds.appendRow({QStringLiteral("Þórður Ásgeirsson %1").arg(i)});
        DataGrid grid;
        grid.setDataSet(ds);
        ReportDocument doc;
        // The lambda captures path, grid and doc by reference and picks one export call from kind,
        // so a single failure check serves all three rows.
        const QString message = failingWrite([&] {
            if (kind == QLatin1String("text"))
                grid.exportToText(path);
            else if (kind == QLatin1String("xlsx"))
                grid.exportToXlsx(path);
            else
                doc.toPdf(path);
        });
        qInfo("size after: %lld", QFileInfo(path).size());
        QVERIFY2(!message.isEmpty(), "the write did not fail");
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(message));
        QVERIFY2(!message.contains("Unknown error"), qPrintable(message));
        QVERIFY2(!message.contains("Zip"), qPrintable(message));
        QVERIFY(!QFile::exists(path)); // nothing half written is left
        // QStringList::filter matches substrings, so any file whose name contains out.<kind>,
        // hidden ones included, counts as a leftover partial or temporary file, and the list must
        // be empty.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QFileInfo(path).fileName()), QStringList());
    }
};

ZZ_TEST_MAIN(TestWriteErrors)
#include "tst_writeerrors.moc"
