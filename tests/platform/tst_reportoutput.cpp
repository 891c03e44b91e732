// The report engine's three outputs from one page model: PDF file (read back
// with pdftotext), printer, and the print preview driven offscreen.

#include "DialogRecorder.h"
#include "ReportTestData.h"
#include "TestMain.h"
#include "platform/Format.h"
#include "platform/PdfBatch.h"
#include "platform/ReportPreview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPageRanges>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ReportTestData;

namespace {

// Runs an external tool and returns its standard output. A tool that cannot start, runs past 30
// seconds or exits non-zero yields a marker holding its name and standard error instead. Checks
// against the marker then fail, and the QVERIFY2 messages show why.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext writes to standard output because of "-". The -layout option keeps each table row on
// one line in column order, which the row pattern in the read-back test needs. Every page ends in
// a form feed.
QString pdfText(const QString &path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                             path, QStringLiteral("-")});
}

// Reads the page count from pdfinfo's "Pages:" line. If the line is missing, including when run
// returned its failure marker, the result is -1, so a page-count comparison fails rather than
// matching by accident.
int pdfPages(const QString &path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // MultilineOption lets ^ match at the start of each line, since "Pages:" is not pdfinfo's
    // first line.
    const auto m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Two pages: an Icelandic name with a large amount first, then plain rows.
ReportDocument twoPageDocument(std::unique_ptr<ReportForm> &form, DataSet &data)
{
    // The form goes back to the caller through the reference and keeps a pointer to the caller's
    // data set, so both live in the caller's scope.
    form = loadForm(REPORT_TEST_LAYOUT);
    // The group header and footer are switched off; every test built on this document expects it
    // to come out as exactly two pages.
    form->element<ReportBand>(QStringLiteral("GroupHead"))->setEnabled(false);
    form->element<ReportBand>(QStringLiteral("GroupFoot"))->setEnabled(false);
    // The first row carries the letters, date and amount that the read-back checks look for,
    // printed as 05.03.2024 and 1.234.567.
    QVector<Row> rows{{"A", QStringLiteral("Þórður Ásgeirsson ð æ ö"), 1234567, QDate(2024, 3, 5), 0}};
    rows << plainRows(59);
    fill(data, rows);
    form->setDataSet(&data);
    // The hook blanks a discount text of exactly "0" and appends a percent sign to any other, so
    // "5" prints as "5%".
    form->element<ReportField>(QStringLiteral("DDiscount"))->setPrintHook([](const QString &t) {
        return t == QLatin1String("0") ? QString() : t + QLatin1Char('%');
    });
    return form->prepare();
}

} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT

private slots:
    // Many files drawn on worker threads: each one whole and readable, put in
    // place in order; when one cannot be written, those before it stay, none
    // after it appears and no temporary file is left behind.
    void batchOfPdfFiles_data()
    {
        QTest::addColumn<int>("failing"); // index of the file in a missing folder; -1 none
        QTest::newRow("all written") << -1;
        // With the fifth of twelve failing, R0 to R3 must remain and R5 to R11 must not, even
        // though three workers run at once.
        QTest::newRow("fifth fails") << 4;
        // When the first file fails, not one file may remain.
        QTest::newRow("first fails") << 0;
    }
    void batchOfPdfFiles()
    {
        QFETCH(int, failing);
        std::unique_ptr<ReportForm> form;
        DataSet data;
        const ReportDocument doc = twoPageDocument(form, data);
        QTemporaryDir dir;
        constexpr int Files = 12;
        QString error;
        {
            // The batch lives in its own block, so it is destroyed before the folder is listed,
            // and anything it leaves behind at destruction is caught by the listing.
            PdfBatch batch(3);
            // The failure may surface from add or from finish; either way it is caught here and
            // its message kept.
            try {
                for (int i = 0; i < Files; ++i)
                    batch.add(doc, i == failing ? dir.filePath(QStringLiteral("missing/R%1.PDF").arg(i))
                                                : dir.filePath(QStringLiteral("R%1.PDF").arg(i)));
                batch.finish();
            } catch (const std::runtime_error &e) {
                error = QString::fromUtf8(e.what());
            }
        }
        QStringList expected;
        // The expected names are R0 to R3 when failing is 4, all twelve when it is -1, and none
        // when it is 0.
        for (int i = 0; i < (failing < 0 ? Files : failing); ++i)
            expected << QStringLiteral("R%1.PDF").arg(i);
        // entryList with QDir::Name sorts by name, so R10 and R11 come before R2; the expected
        // list must be sorted the same way.
        expected.sort();
        // QDir::Hidden makes a leftover hidden temporary file show up as an extra entry.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        if (failing >= 0)
            QVERIFY2(error.contains(QStringLiteral("missing/R%1.PDF").arg(failing)), qPrintable(error));
        else
            QVERIFY(error.isEmpty());
        for (const QString &f : expected) {
            // Both pages and the first row's text show that each file kept was written whole.
            QCOMPARE(pdfPages(dir.filePath(f)), 2);
            QVERIFY(pdfText(dir.filePath(f)).contains(QStringLiteral("Þórður Ásgeirsson ð æ ö")));
        }
    }

    void pdfReadsBackWithIcelandicLettersAmountsAndDates()
    {
        std::unique_ptr<ReportForm> form;
        DataSet data;
        const ReportDocument doc = twoPageDocument(form, data);
        QCOMPARE(doc.pageCount(), 2);
        QTemporaryDir dir;
        // The file name has non-ASCII letters, so toPdf must handle such a path.
        const QString path = dir.filePath(QStringLiteral("skýrsla.pdf"));
        doc.toPdf(path);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5).startsWith("%PDF-"));
        QCOMPARE(pdfPages(path), 2);
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        // The report's name, also proposed as the save name in previewSavesPdf, must appear in the
        // document information that pdfinfo prints.
        QVERIFY2(info.contains(QStringLiteral("Prófunarskýrsla")), qPrintable(info));

        const QString text = pdfText(path);
        // Two pages give two form feeds, so split gives three parts: page 1, page 2 and an empty
        // tail.
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
        const QStringList pages = text.split(QLatin1Char('\f'));
        // The row reads left to right as laid out: name, date, amount.
        QVERIFY2(QRegularExpression(QStringLiteral("Þórður Ásgeirsson ð æ ö\\s+05\\.03\\.2024\\s+1\\.234\\.567"))
                     .match(pages[0])
                     .hasMatch(),
                 qPrintable(pages[0]));
        // Page 1 holds the title, the fixed text and its page number, but not the summary.
        QVERIFY(pages[0].contains(QStringLiteral("Skýrsla um sölu")));
        QVERIFY(pages[0].contains(QStringLiteral("Þessi reikningur á uppruna sinn í rafrænu bókhaldskerfi")));
        QVERIFY(pages[0].contains(QStringLiteral("Síða 1")));
        QVERIFY(!pages[0].contains(QStringLiteral("Samtals upphæð með vsk.")));
        // Page 2: the column header again, the summary and the footer.
        QVERIFY(pages[1].contains(QStringLiteral("Vöruheiti")));
        QVERIFY(pages[1].contains(QStringLiteral("Síða 2")));
        QVERIFY(pages[1].contains(QStringLiteral("af 2")));
        // The title prints only on the first page.
        QVERIFY(!pages[1].contains(QStringLiteral("Skýrsla um sölu")));
        // The formula counts the plain rows as 1000, 2000, … 59000, which sum to 1,770,000; adding
        // the first row's 1,234,567 gives 3,004,567.
        const double total = 1234567 + 1000.0 * 59 * 60 / 2;
        // The expected text comes from Format::amount, so it follows that formatting, and escape
        // keeps its dots literal in the pattern.
        QVERIFY2(QRegularExpression(QStringLiteral("Samtals upphæð með vsk\\.\\s+%1").arg(QRegularExpression::escape(Format::amount(total))))
                     .match(pages[1])
                     .hasMatch(),
                 qPrintable(pages[1]));

        // Arial is drawn with its metric twin, embedded.
        const QString fonts = run(QStringLiteral("pdffonts"), {path});
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
    }

    void pdfThatCannotBeWrittenRaisesAnError_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing folder") << QStringLiteral("/nonexistent-zz-folder/R1001.pdf");
        // The temp path is an existing folder, so it cannot be opened as a file.
        QTest::newRow("a folder") << QDir::tempPath();
        QTest::newRow("no name") << QString();
    }
    void pdfThatCannotBeWrittenRaisesAnError()
    {
        QFETCH(QString, path);
        std::unique_ptr<ReportForm> form;
        DataSet data;
        const ReportDocument doc = twoPageDocument(form, data);
        try {
            doc.toPdf(path);
            QFAIL("writing must fail");
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            // The message must name the path in native separators; for the empty path this holds
            // for any message.
            QVERIFY2(message.contains(QDir::toNativeSeparators(path)), e.what());
            QVERIFY2(message.contains(QLatin1String("PDF")), e.what());
        }
        // Existence is not checked for the empty path or for the temp folder, which exists anyway.
        if (!path.isEmpty() && path != QDir::tempPath())
            QVERIFY(!QFile::exists(path));
    }

    void pdfOfAReportWithoutPagesIsStillAFile()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        // No data set is attached, and with printIfEmpty off, preparing gives zero pages.
        form->setPrintIfEmpty(false);
        const ReportDocument doc = form->prepare();
        QCOMPARE(doc.pageCount(), 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tomt.pdf"));
        doc.toPdf(path);
        // Even with zero pages, pdfinfo still reads the file as a PDF of one page.
        QCOMPARE(pdfPages(path), 1);
    }

    void printerGetsThePagesOrItsChosenRange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // 0 and 0 mean no range is set, so every page prints.
        QTest::newRow("all") << 0 << 0 << QStringList{"Síða 1", "Síða 2", "Þórður"} << QStringList{};
        // Printing page 2 alone must carry the summary and leave out the first row and page 1's
        // number.
        QTest::newRow("page 2") << 2 << 2 << QStringList{"Síða 2", "Samtals"} << QStringList{"Síða 1", "Þórður"};
    }
    void printerGetsThePagesOrItsChosenRange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        std::unique_ptr<ReportForm> form;
        DataSet data;
        const ReportDocument doc = twoPageDocument(form, data);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printer.pdf"));
        // The printer writes a PDF so its output can be read back like the other files.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        if (from > 0) {
            QPageRanges ranges;
            ranges.addRange(from, to);
            printer.setPageRanges(ranges);
        }
        doc.print(printer);
        // A range of 2 to 2 gives one page; with no range, both pages print.
        QCOMPARE(pdfPages(path), from > 0 ? to - from + 1 : 2);
        const QString text = pdfText(path);
        for (const QString &s : present)
            QVERIFY2(text.contains(s), qPrintable(s));
        for (const QString &s : absent)
            QVERIFY2(!text.contains(s), qPrintable(s));
        // A QPrinter does not start in full-page mode, so print must have set full page and A4 on
        // the printer it was given.
        QVERIFY(printer.fullPage());
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    }

    void previewOpensMaximisedAndFitted_data()
    {
        QTest::addColumn<bool>("fitWidth");
        QTest::newRow("whole page") << false;
        QTest::newRow("page width") << true;
    }
    void previewOpensMaximisedAndFitted()
    {
        QFETCH(bool, fitWidth);
        std::unique_ptr<ReportForm> form;
        DataSet data;
        // Only the form is needed here; the preview gets a document prepared again after the fit
        // option is set.
        twoPageDocument(form, data);
        form->setPreviewFitWidth(fitWidth);
        ReportPreview preview(form->prepare());
        preview.dialog()->show();
        // Waiting for exposure means the dialog is really shown before its state and zoom are
        // read.
        QVERIFY(QTest::qWaitForWindowExposed(preview.dialog()));
        QVERIFY(preview.dialog()->windowState() & Qt::WindowMaximized);
        QVERIFY(preview.view());
        QCOMPARE(preview.view()->zoomMode(),
                 fitWidth ? QPrintPreviewWidget::FitToWidth : QPrintPreviewWidget::FitInView);
        // Showing painted the pages through the preview's printer.
        QCOMPARE(preview.view()->pageCount(), 2);
        QCOMPARE(preview.printer()->pageLayout().pageSize().id(), QPageSize::A4);
        QVERIFY(preview.savePdfAction());
        // The save-as-PDF action carries the application's own label.
        QCOMPARE(preview.savePdfAction()->text(), QStringLiteral("Vista sem PDF"));
        preview.dialog()->close();
    }

    void previewPaintsOnTheUsersPrinter()
    {
        std::unique_ptr<ReportForm> form;
        DataSet data;
        ReportPreview preview(twoPageDocument(form, data));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fra-forsyn.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // What the print dialog's printer receives when the user prints from the preview.
        emit preview.dialog()->paintRequested(&printer);
        // Both pages reach the user's printer, not only the preview's own.
        QCOMPARE(pdfPages(path), 2);
        QVERIFY(pdfText(path).contains(QStringLiteral("Þórður Ásgeirsson ð æ ö")));
    }

    void previewReportsAPrinterThatCannotStart()
    {
        std::unique_ptr<ReportForm> form;
        DataSet data;
        ReportPreview preview(twoPageDocument(form, data));
        DialogRecorder dialogs;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so the printer cannot start.
        printer.setOutputFileName(QStringLiteral("/nonexistent-zz-folder/print.pdf"));
        emit preview.dialog()->paintRequested(&printer);
        // The failure is reported as exactly one error message.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Error);
    }

    void previewSavesPdf()
    {
        std::unique_ptr<ReportForm> form;
        DataSet data;
        ReportPreview preview(twoPageDocument(form, data));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("R1001.pdf"));
        DialogRecorder dialogs;

        dialogs.fileNext(QString()); // the user cancels
        preview.savePdfAction()->trigger();
        // Cancelling still leaves one recorded save request, which asked for a .pdf name with the
        // report's name proposed.
        QCOMPARE(dialogs.fileRequests.size(), 1);
        QVERIFY(dialogs.fileRequests[0].save);
        QCOMPARE(dialogs.fileRequests[0].defaultSuffix, QStringLiteral("pdf"));
        QVERIFY(dialogs.fileRequests[0].filter.contains(QLatin1String("*.pdf")));
        QCOMPARE(dialogs.fileRequests[0].proposedName, QStringLiteral("Prófunarskýrsla"));
        // Cancelling shows no message.
        QVERIFY(dialogs.messages.isEmpty());

        // The next save request is answered with a writable path.
        dialogs.fileNext(path);
        preview.savePdfAction()->trigger();
        QCOMPARE(pdfPages(path), 2);
        QVERIFY(pdfText(path).contains(QStringLiteral("1.234.567")));
        QVERIFY(dialogs.messages.isEmpty());

        // A file that cannot be written is reported, not passed over.
        dialogs.fileNext(QStringLiteral("/nonexistent-zz-folder/R1001.pdf"));
        preview.savePdfAction()->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Error);
        // The error names the path that could not be written.
        QVERIFY(dialogs.messages[0].text.contains(QLatin1String("/nonexistent-zz-folder/R1001.pdf")));
    }

    void outputHandlerStandsInForPreviewAndPrinter()
    {
        std::unique_ptr<ReportForm> form;
        DataSet data;
        twoPageDocument(form, data);
        QStringList calls;
        // The first handler receives preview calls and the second receives print calls, as the
        // expected call list shows.
        ReportDocument::setOutputHandler(
            {[&](const ReportDocument &d) { calls << QStringLiteral("preview %1").arg(d.pageCount()); },
             [&](const ReportDocument &d) { calls << QStringLiteral("print %1").arg(d.page(0).item("DName")->text()); }});
        form->preview();
        form->print();
        // The handler is cleared before the comparison, because a failing QCOMPARE returns at once
        // and would leave the handler set for later tests.
        ReportDocument::clearOutputHandler();
        QCOMPARE(calls, QStringList({"preview 2", QStringLiteral("print Þórður Ásgeirsson ð æ ö")}));
    }

    void printingWithoutAPrinterRaisesAnError()
    {
        // With a default printer present, print() would send the report to it instead of failing.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer");
        std::unique_ptr<ReportForm> form;
        DataSet data;
        const ReportDocument doc = twoPageDocument(form, data);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, doc.print());
    }
};

ZZ_TEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
