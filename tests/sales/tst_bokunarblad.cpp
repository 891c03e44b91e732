// The booking sheet on its report form: the page model of a single and a
// period sheet (letterhead, heading, lines with only their carrying side,
// totals), the run's one form filled anew by each output, the PDF read back
// with pdftotext, the printer and the preview, and PDF paths that cannot be
// written.

#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Report.h"
#include "sales/SalesForms.h"
#include "sales/UEndOfDayReports.h"
#include "sales/UEndOfDayV1.h"
#include "sales/UQ_Bokunarblad.h"
#include "shell/uCurrentCompanyInfo.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// Six sales-side account keys and three payment keys; Z2 has a line of
// every kind, Z1 only VAT A sales; January and February 2020 are a period
// across two tills.
static const char *kFixture =
    "INSERT INTO bokhaldslyklar (id, lykill, Texti, greidslu_ID) VALUES "
    "(1,'1000','Sala VSK A',0),(2,'1010','Sala VSK B',0),(3,'1020','Sala VSK C',0),"
    "(4,'2500','Útgefin gjafabréf',0),(5,'1500','Innborganir á reikning',0),(6,'7900','Greitt úr kassa',0),"
    "(7,'7800','Peningar',3),(8,'7810','Debetkort',2),(9,'1510','Reikningsviðskipti',7);"
    "INSERT INTO uppgjor (id, date, kassi_nr, Afgreidslur, HEILD_samt_mVsk, VskA_samt_mVsk, VskB_samt_mVsk,"
    " VskC_samt_mVsk, UtgGjafab_upph, InnbReikn_upph, PenUrKassa_upph, skiptimynt_talid, leidretting) VALUES "
    "(1,'2020-01-10 18:00:00',1,12,125000,125000,0,0,0,0,0,0,0),"
    "(2,'2020-01-15 19:30:00',2,40,102000,100000,-3000,5000,10000,20000,-7000,20000,450),"
    "(3,'2020-02-29 21:15:00',1,5,15000,15000,0,0,0,0,0,15000,0);"
    "INSERT INTO uppgjor_greidsla (ZNumer, Greidsla_Tegund, Greidsla_talid) VALUES "
    "(2,3,80000),(2,2,40000),(2,7,-1500);";

namespace {

struct DetailRow {
    QString text, key, debit, credit;
};

// What each print of the detail band shows, top to bottom (an element that
// printed nothing gives "").
QVector<DetailRow> detailRows(const ReportPage &page)
{
    // Walks the band placements in page order, so row i is the i-th print of the detail band. For
    // each print it takes the items tagged with that band whose top lies inside the print's
    // vertical span, and routes the four known element names into the row's fields.
    QVector<DetailRow> rows;
    for (const ReportBandPlacement &band : page.bands) {
        if (band.name != QLatin1String("DetailBand1"))
            continue;
        DetailRow row;
        for (const ReportItem &item : page.items) {
            // The 0.01 mm slack stops rounding from moving an item into the wrong print. For a
            // print from 40.0 to 45.0 mm, an item with top 39.995 still belongs to it, while an
            // item at 45.0, the top of the next print, does not.
            if (item.band != band.name || item.rectMm.top() < band.rectMm.top() - 0.01
                || item.rectMm.top() >= band.rectMm.bottom() - 0.01)
                continue;
            if (item.name == QLatin1String("QRDBText1"))
                row.text = item.text();
            else if (item.name == QLatin1String("QRDBText2"))
                row.key = item.text();
            else if (item.name == QLatin1String("QRDBText3"))
                row.debit = item.text();
            else if (item.name == QLatin1String("QRDBText4"))
                row.credit = item.text();
        }
        // A print is added even when no item matched, so the row count always equals the number of
        // detail-band prints on the page.
        rows << row;
    }
    return rows;
}

QString itemText(const ReportPage &page, const char *name)
{
    const ReportItem *item = page.item(QLatin1String(name));
    return item ? item->text() : QStringLiteral("<none>");
}

QString pdfText(const QString &path)
{
    // -layout keeps each printed line's columns on one text line in left-to-right order, which the
    // regex checks in pdfReadsBack rely on. -enc UTF-8 keeps the Icelandic letters intact, and the
    // final "-" sends the text to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                          QStringLiteral("-")});
    // A program that fails to start, runs past 30 seconds or exits non-zero yields a marker
    // string, so the contains checks fail and print that marker instead of an empty text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// One shell and one database serve every test function. The handler installed in initTestCase
// appends each previewed document to previews and each printed one to printed, and a test clears
// the vector it inspects before producing output.
class TestBokunarblad : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    std::unique_ptr<TestShell::Shell> shell;
    QVector<ReportDocument> previews;
    QVector<ReportDocument> printed;

    // Valid only between initTestCase and cleanupTestCase, while shell is set.
    DbConnection &db() { return *shell->form->LocalDBConnection; }

    // Fills the run's form through the preview output and returns what it laid out.
    ReportDocument previewOf(const TEndOfDayV1 &sheet)
    {
        // Clearing first makes the size check below mean that this one call produced exactly one
        // preview; any other count yields a default ReportDocument.
        previews.clear();
        // The second argument true sends the sheet to the preview callback; false sends it to the
        // printer callback, as printerOrPreview checks.
        TEndOfDayReports(db()).ExportInvoiceToPrinter(sheet, true);
        return previews.size() == 1 ? previews.first() : ReportDocument();
    }

private slots:
    void initTestCase()
    {
        registerSalesForms();
        shell = TestShell::start(QStringLiteral("Bókhaldsþjónustan ehf."));
        // The fixture is loaded once for the whole run, and the tests only read it, so the sheets
        // do not depend on test order.
        TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
        QVERIFY(shell->form->CurrentCompanyInfo);
        // Only address and post code are filled in, which is why singleSheet expects no QRLCity
        // element.
        shell->form->CurrentCompanyInfo->Address = QStringLiteral("Þverholti 2");
        shell->form->CurrentCompanyInfo->PostCode = QStringLiteral("270 Mosfellsbær");
        // The first callback receives previews and the second printed documents; both capture
        // this, so cleanupTestCase removes the handler before the test object and shell go away.
        ReportDocument::setOutputHandler({[this](const ReportDocument &d) { previews << d; },
                                          [this](const ReportDocument &d) { printed << d; }});
    }

    void cleanupTestCase()
    {
        ReportDocument::clearOutputHandler();
        shell.reset();
    }

    // The account text breaks into lines before the account key's column
    // instead of printing over the key; every word is kept.
    void accountTextStaysLeftOfTheKey_data()
    {
        QTest::addColumn<QString>("text");
        // Each row stresses the wrapping differently: a short text stays on one line, the long
        // text must break between words, the 70 Þ letters have no space and must break inside the
        // word, and the markup row checks that &, angle brackets and quotes print as written.
        QTest::newRow("short") << QStringLiteral("Peningar");
        QTest::newRow("long with spaces")
            << QStringLiteral("Innborganir á reikninga viðskiptavina í heildsölu og smásölu á öllum starfsstöðvum");
        QTest::newRow("one long word") << QString(70, QChar(0x00DE));
        QTest::newRow("markup characters") << QStringLiteral("Kort & <debet> \"kredit\" og önnur greiðslukort frá bönkum");
    }
    void accountTextStaysLeftOfTheKey()
    {
        QFETCH(QString, text);
        // The sheet is built in memory rather than loaded. Two identical lines give two detail
        // prints, so the second print's top can be checked against the first row's wrapped text.
        TEndOfDayV1 sheet(db());
        sheet.ReportType = tSingle;
        sheet.ID = QStringLiteral("9");
        TEndOfDayV1Lines line;
        line.Text = text;
        line.AccountKey = QStringLiteral("1500");
        line.Kredit = 125000;
        sheet.EndOfDayLines = {line, line};
        const ReportDocument doc = previewOf(sheet);
        const ReportPage &page = doc.page(0);
        const ReportItem *textItem = page.item(QStringLiteral("QRDBText1"));
        const ReportItem *key = page.item(QStringLiteral("QRDBText2"));
        QVERIFY(textItem && key);
        QCOMPARE(key->text(), QStringLiteral("1500"));
        // Joining the wrapped lines and dropping spaces compares content regardless of where the
        // breaks fell. "Kort &" and "<debet>" on two lines join to "Kort&<debet>", the same as the
        // source with its spaces removed.
        QCOMPARE(textItem->lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
        // A 1×1 image at 1200 dots per inch (1200 / 0.0254 ≈ 47,244 dots per metre) is the paint
        // device, so widths are measured finely. An advance of 600 device pixels is 600 × 25.4 /
        // 1200 = 12.7 mm.
        QImage device(1, 1, QImage::Format_ARGB32);
        device.setDotsPerMeterX(qRound(1200 / 0.0254));
        device.setDotsPerMeterY(qRound(1200 / 0.0254));
        const QFontMetricsF fm(textItem->font, &device);
        for (const QString &l : textItem->lines)
            QVERIFY2(textItem->rectMm.left() + fm.horizontalAdvance(l) * 25.4 / 1200 < key->rectMm.left(), qPrintable(l));
        // The row grows with its lines: the second row starts below them.
        const QVector<DetailRow> rows = detailRows(page);
        QCOMPARE(rows.size(), 2);
        // band(…, 1) is the second print; the 1e-6 mm slack absorbs floating-point rounding when
        // that print starts exactly at the text's bottom.
        QVERIFY(page.band(QStringLiteral("DetailBand1"), 1)->rectMm.top() + 1e-6 >= textItem->rectMm.bottom());
    }

    void singleSheet()
    {
        TEndOfDayV1 sheet(db());
        // Z2 in the fixture has a line of every kind, which gives ten detail rows.
        sheet.loadEndOfDayFromID(QStringLiteral("2"));
        const ReportDocument doc = previewOf(sheet);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.title(), QStringLiteral("bokunarblad"));
        QCOMPARE(doc.previewZoom(), ReportDocument::Zoom::FitWidth);
        const ReportPage &page = doc.page(0);

        QCOMPARE(itemText(page, "QRLabel1"), QStringLiteral("Bókunarblað"));
        QCOMPARE(itemText(page, "QRLCompanyName"), QStringLiteral("Bókhaldsþjónustan ehf."));
        QCOMPARE(itemText(page, "QRLAddress"), QStringLiteral("Þverholti 2"));
        QCOMPARE(itemText(page, "QRLPostCode"), QStringLiteral("270 Mosfellsbær"));
        QCOMPARE(itemText(page, "QRLCity"), QStringLiteral("<none>"));
        QCOMPARE(itemText(page, "QRLHeading"), QStringLiteral("Uppgjör númer: Z2"));
        // The fixture's 2020-01-15 19:30:00 prints as day.month.year with the time to the second.
        QCOMPARE(itemText(page, "QRLDate"), QStringLiteral("Uppgjör dags. : 15.01.2020 19:30:00"));
        QCOMPARE(itemText(page, "QRLTill"), QStringLiteral("Kassi nr: 2"));
        // The heading lines end at the right edge of their box.
        QCOMPARE(page.item(QStringLiteral("QRLHeading"))->alignment, Qt::AlignRight);
        // Right-aligned text ends at the box's right edge, which must lie within 0.05 mm of 12.7 +
        // 181.8 = 194.5 mm.
        QVERIFY(qAbs(page.item(QStringLiteral("QRLHeading"))->rectMm.right() - (12.7 + 181.8)) < 0.05);

        const QVector<DetailRow> rows = detailRows(page);
        QCOMPARE(rows.size(), 10);
        // Only the side that carries the amount prints.
        QCOMPARE(rows[0].text, QStringLiteral("Sala VSK A"));
        QCOMPARE(rows[0].key, QStringLiteral("1000"));
        QCOMPARE(rows[0].debit, QString());
        // VskA_samt_mVsk 100000 carries on the credit side and prints with a dot as the thousands
        // separator.
        QCOMPARE(rows[0].credit, QStringLiteral("100.000"));
        // VskB_samt_mVsk is -3000 in the fixture: the negative amount moves to the debit side and
        // prints without its sign.
        QCOMPARE(rows[1].debit, QStringLiteral("3.000"));
        QCOMPARE(rows[1].credit, QString());
        // Z2's leidretting of 450 gives a row with no account key.
        QCOMPARE(rows[3].text, QStringLiteral("Mismunur til leiðréttingar á sölu"));
        QCOMPARE(rows[3].key, QString());
        QCOMPARE(rows[3].credit, QStringLiteral("450"));
        // The Peningar debit is Z2's counted payment type 3 of 80,000 plus its skiptimynt_talid of
        // 20,000.
        QCOMPARE(rows[7].text, QStringLiteral("Peningar"));
        QCOMPARE(rows[7].debit, QStringLiteral("100.000")); // counted cash and the change money
        // Payment type 7, counted at -1,500, prints as 1.500 on the credit side under key 1510.
        QCOMPARE(rows[9].text, QStringLiteral("Reikningsviðskipti"));
        QCOMPARE(rows[9].credit, QStringLiteral("1.500"));

        QCOMPARE(itemText(page, "QRLabel6"), QStringLiteral("SAMTALS :"));
        // Debit total 150,000 = 3,000 (VSK B) + 7,000 (Greitt úr kassa) + 100,000 (Peningar) +
        // 40,000 (Debetkort). Credit total 136,950 = 100,000 + 5,000 + 10,000 + 20,000 + 450 +
        // 1,500.
        QCOMPARE(itemText(page, "QRExpr1"), QStringLiteral("150.000"));
        QCOMPARE(itemText(page, "QRExpr2"), QStringLiteral("136.950"));
        QVERIFY(page.item(QStringLiteral("QRExpr1"))->font.bold());
        QVERIFY(page.item(QStringLiteral("QRExpr1"))->font.italic());
    }

    // The form is one for the run: a period sheet after a single sheet keeps
    // nothing of it (date line, till line, lines).
    void singleThenPeriodOnTheSameForm()
    {
        // The single sheet leaves ten lines in the form's data set, which the period sheet must
        // replace rather than add to.
        TEndOfDayV1 single(db());
        single.loadEndOfDayFromID(QStringLiteral("2"));
        previewOf(single);
        TQ_Bokunarblad *form = Q_Bokunarblad();
        QCOMPARE(form->Lines.rowCount(), 10);

        TEndOfDayV1 period(db());
        // The end is midnight of 29 February, yet Z3 at 21:15 that day is counted (row 0 sums Z1,
        // Z2 and Z3), so the whole end day is included.
        period.loadEndOfDayFromDates(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime(QDate(2020, 2, 29), QTime(0, 0)));
        const ReportDocument doc = previewOf(period);
        // Both outputs fill the same form object rather than a fresh one.
        QCOMPARE(Q_Bokunarblad(), form);
        const ReportPage &page = doc.page(0);
        QCOMPARE(itemText(page, "QRLHeading"), QStringLiteral("Tímabil : 01.01.2020 til 29.02.2020"));
        QCOMPARE(itemText(page, "QRLDate"), QStringLiteral("<none>"));
        QCOMPARE(itemText(page, "QRLTill"), QStringLiteral("<none>"));
        QCOMPARE(itemText(page, "QRLCompanyName"), QStringLiteral("Bókhaldsþjónustan ehf."));
        // Checks every text on the page, so a date or till line left by the single sheet would be
        // caught even under another element name.
        for (const QString &t : page.texts())
            QVERIFY2(!t.contains(QStringLiteral("Kassi nr")) && !t.contains(QStringLiteral("Uppgjör dags")), qPrintable(t));

        const QVector<DetailRow> rows = detailRows(page);
        QCOMPARE(rows.size(), 10);
        // 125,000 + 100,000 + 15,000 = 240,000.
        QCOMPARE(rows[0].credit, QStringLiteral("240.000")); // Z1 + Z2 + Z3
        QCOMPARE(rows[7].text, QStringLiteral("Peningar"));
        // 20,000 + 15,000 + 80,000 = 115,000.
        QCOMPARE(rows[7].debit, QStringLiteral("115.000")); // the change money of Z2 and Z3 with Z2's cash
        // Debit grows from Z2's 150,000 by Z3's change money of 15,000 to 165,000. Credit grows
        // from 136,950 by the VSK A sales of Z1 (125,000) and Z3 (15,000) to 276,950.
        QCOMPARE(itemText(page, "QRExpr1"), QStringLiteral("165.000"));
        QCOMPARE(itemText(page, "QRExpr2"), QStringLiteral("276.950"));

        // And a single sheet again brings its lines back.
        TEndOfDayV1 again(db());
        again.loadEndOfDayFromID(QStringLiteral("1"));
        const ReportPage &last = previewOf(again).page(0);
        QCOMPARE(itemText(last, "QRLDate"), QStringLiteral("Uppgjör dags. : 10.01.2020 18:00:00"));
        QCOMPARE(itemText(last, "QRLTill"), QStringLiteral("Kassi nr: 1"));
        // Z1 has only VAT A sales, so it prints a single row.
        QCOMPARE(detailRows(last).size(), 1);
    }

    void emptyPeriod()
    {
        TEndOfDayV1 sheet(db());
        // No uppgjor row falls in June 2021.
        sheet.loadEndOfDayFromDates(QDateTime(QDate(2021, 6, 1), QTime(0, 0)), QDateTime(QDate(2021, 6, 30), QTime(0, 0)));
        const ReportDocument doc = previewOf(sheet);
        // An empty period still prints one page with the title and summary bands and no detail
        // print.
        QCOMPARE(doc.pageCount(), 1);
        const ReportPage &page = doc.page(0);
        QCOMPARE(page.bandCount(QStringLiteral("TitleBand1")), 1);
        QCOMPARE(page.bandCount(QStringLiteral("DetailBand1")), 0);
        QCOMPARE(page.bandCount(QStringLiteral("SummaryBand1")), 1);
        QCOMPARE(itemText(page, "QRLHeading"), QStringLiteral("Tímabil : 01.06.2021 til 30.06.2021"));
        // The totals have no zero hook: they print "0".
        QCOMPARE(itemText(page, "QRExpr1"), QStringLiteral("0"));
        QCOMPARE(itemText(page, "QRExpr2"), QStringLiteral("0"));
    }

    void pdfReadsBack()
    {
        QTemporaryDir dir;
        // The temporary folder and the PDF in it are removed when dir goes out of scope.
        const QString path = dir.filePath(QStringLiteral("Z2.pdf"));
        TEndOfDayV1 sheet(db());
        sheet.loadEndOfDayFromID(QStringLiteral("2"));
        previews.clear();
        TEndOfDayReports(db()).ExportInvoiceToPDF(sheet, path);
        // The PDF output goes through neither callback, so previews stays empty.
        QVERIFY(previews.isEmpty()); // no preview
        QVERIFY(QFile::exists(path));
        const QString text = pdfText(path);
        for (const QString &expected : {QStringLiteral("Bókunarblað"), QStringLiteral("Bókhaldsþjónustan ehf."),
                                        QStringLiteral("Uppgjör númer: Z2"), QStringLiteral("Uppgjör dags. : 15.01.2020 19:30:00"),
                                        QStringLiteral("Kassi nr: 2"), QStringLiteral("Bókh. lykill")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
        // Matches a pattern anywhere in the whole text. The patterns use \s+ between columns to
        // allow any layout spacing, and escape the dots to match the thousands separator
        // literally.
        const auto reads = [&text](const QString &pattern) {
            return QRegularExpression(pattern).match(text).hasMatch();
        };
        QVERIFY2(reads(QStringLiteral("Sala VSK A\\s+1000\\s+100\\.000")), qPrintable(text));
        QVERIFY2(reads(QStringLiteral("Greitt úr kassa\\s+7900\\s+7\\.000")), qPrintable(text));
        QVERIFY2(reads(QStringLiteral("SAMTALS :\\s+150\\.000\\s+136\\.950")), qPrintable(text));
        // The empty debit column of Sala VSK A must not print "0". A "0" between the key and the
        // 100.000 credit would match this pattern.
        QVERIFY2(!reads(QStringLiteral("Sala VSK A\\s+1000\\s+0\\s")), qPrintable(text));
    }

    void pdfPathThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("path");
        // The three rows are a folder that does not exist, the path of an existing folder, and an
        // empty path.
        QTest::newRow("missing folder") << QStringLiteral("/nonexistent-zz-folder/Z2.pdf");
        QTest::newRow("a folder") << QDir::tempPath();
        QTest::newRow("no name") << QString();
    }
    void pdfPathThatCannotBeWritten()
    {
        QFETCH(QString, path);
        TEndOfDayV1 sheet(db());
        sheet.loadEndOfDayFromID(QStringLiteral("1"));
        // Only a std::runtime_error whose message mentions PDF counts; any other exception type
        // escapes this catch.
        bool raised = false;
        try {
            TEndOfDayReports(db()).ExportInvoiceToPDF(sheet, path);
        } catch (const std::runtime_error &e) {
            raised = true;
            QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("PDF")), e.what());
        }
        QVERIFY(raised);
        // The empty path and the temp folder are skipped: an empty name has no file to look for,
        // and the temp folder exists as a folder regardless.
        if (!path.isEmpty() && path != QDir::tempPath())
            QVERIFY(!QFile::exists(path));
    }

    void printerOrPreview()
    {
        TEndOfDayV1 sheet(db());
        sheet.loadEndOfDayFromID(QStringLiteral("1"));
        previews.clear();
        printed.clear();
        // false prints: one document in printed and none in previews.
        TEndOfDayReports(db()).ExportInvoiceToPrinter(sheet, false);
        QCOMPARE(previews.size(), 0);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(itemText(printed.first().page(0), "QRLHeading"), QStringLiteral("Uppgjör númer: Z1"));
        // true previews the same sheet: previews gains one while printed stays at one.
        TEndOfDayReports(db()).ExportInvoiceToPrinter(sheet, true);
        QCOMPARE(previews.size(), 1);
        QCOMPARE(printed.size(), 1);
    }

    // The main window's start-up instance is the one filled.
    void usesTheStartupForm()
    {
        // Creates the main window's startup forms, then fetches the one registered under the class
        // name. qobject_cast yields null if that form is of another type.
        shell->form->createStartupForms();
        auto *startup = qobject_cast<TQ_Bokunarblad *>(shell->form->startupForm(QStringLiteral("TQ_Bokunarblad")));
        QVERIFY(startup);
        QCOMPARE(Q_Bokunarblad(), startup);
        TEndOfDayV1 sheet(db());
        sheet.loadEndOfDayFromID(QStringLiteral("2"));
        previewOf(sheet);
        // The sheet's lines land in the startup instance, whose data set is its own Lines model.
        QCOMPARE(startup->Lines.rowCount(), 10);
        QCOMPARE(startup->dataSet(), &startup->Lines);
    }
};

ZZ_TEST_MAIN(TestBokunarblad)
#include "tst_bokunarblad.moc"
