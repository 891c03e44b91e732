// "Vista sölur í excel": the two workbooks read back cell by cell (unzipped,
// the sheet XML parsed): Icelandic text, dates as text, amounts as numbers,
// receipt numbers as whole numbers; whole-day bounds; the payments name with
// "_Greidslur" before the extension; the question before overwriting; a
// workbook that cannot be written named in an error (a full disk with the
// system's reason) and never reported as saved; the usual file mode; the tab
// closed during an export.

#include "DialogRecorder.h"
#include "FileSizeLimit.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DateEdit.h"
#include "platform/RowStore.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/U_ExportSalesToExcel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// Two receipts fall on the first and last second of the exported day. Their neighbours lie one
// second outside it on either side. The payment rows tie receipts to payment types by greidslu_nr,
// so a payment whose type id has no greidsluform row has nothing to join.
static const char *kFixture =
    "INSERT INTO greidsluform (id, Nafn) VALUES (1, 'Peningar'), (4, 'Gjafabréf');"
    "INSERT INTO kvittanir (id, date, customer, salesperson, sum, vsk, VSKA, VSKB, VSKC, Sma_SEQ, NrKassa, HAfslattur, isLokid)"
    " VALUES"
    " (41, '2024-02-28 23:59:59', '', 'anna', 1, 0, 0, 0, 0, 'X1', 1, 1, 0),"
    " (42, '2024-02-29 00:00:00', '0101302989', 'Ásta Þöll', 1234.5, 239.02, 239.02, 0, 0, '00042', 2, 0.9, 7),"
    " (43, '2024-02-29 23:59:59', '', 'anna', -250, -48.39, -48.39, 0, 0, 'Ö43', 1, 1, 0),"
    " (44, '2024-03-01 00:00:00', '', 'anna', 9, 0, 0, 0, 0, 'X2', 1, 1, 0);"
    "INSERT INTO kvittanir_greidsla (date, kvittun_nr, greidslu_nr, upphaed) VALUES"
    " ('2024-02-29 00:00:00', 42, 1, 1000), ('2024-02-29 00:00:00', 42, 4, 234.5),"
    " ('2024-02-29 23:59:59', 43, 9, -250),"  // no such payment type: left out
    " ('2024-03-01 00:00:00', 44, 1, 9);";

namespace {

// One cell as read back. readSheet folds every string kind into "text". The style index points
// into cellXfs and is 0 when the s attribute is absent, since toInt of an empty string gives 0.
struct Cell {
    QString type; // "s"/"inlineStr" text, "n" number
    QString value;
    int style = 0;
};

// Pulls one part of the xlsx archive through the external unzip -p, which writes it to standard
// output, waiting up to 30 seconds. An absent part gives empty output, so the XML readers below
// see no elements, and lookups come back empty instead of failing.
QByteArray unzip(const QString &file, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Every cell of the first worksheet by its reference ("A1").
QMap<QString, Cell> readSheet(const QString &file, QString *sheetName = nullptr)
{
    // Shared strings are read first because an "s" cell holds only an index into this list. Each
    // si may hold several t runs, which are joined into one string.
    QStringList shared;
    QXmlStreamReader ss(unzip(file, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == QLatin1String("si"))
            current.clear();
        else if (ss.isStartElement() && ss.name() == QLatin1String("t"))
            current += ss.readElementText();
        else if (ss.isEndElement() && ss.name() == QLatin1String("si"))
            shared << current;
    }
    // Read only on request. Each sheet element overwrites the name, so the last one wins. With one
    // sheet, that is the first worksheet's name.
    if (sheetName) {
        QXmlStreamReader wb(unzip(file, QStringLiteral("xl/workbook.xml")));
        while (!wb.atEnd())
            if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet"))
                *sheetName = wb.attributes().value(QLatin1String("name")).toString();
    }
    QMap<QString, Cell> cells;
    // Only sheet1.xml is read, so any further worksheet is ignored.
    QXmlStreamReader x(unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // ref and cell carry state across events. A c start resets them, a v or t child fills the
    // value, and the c end stores the cell.
    QString ref;
    Cell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            cell = Cell{x.attributes().value(QLatin1String("t")).toString(), QString(),
                        x.attributes().value(QLatin1String("s")).toInt()};
            // A cell with no t attribute is numeric under the spreadsheet format's default, so it
            // is labelled "n".
            if (cell.type.isEmpty())
                cell.type = QStringLiteral("n");
        } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
            // v holds plain values and shared-string indexes. t holds inline string text, which
            // sits nested in an is element and is still reached here.
            cell.value = x.readElementText();
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            // Indexes are swapped for their text, and inline and formula strings are relabelled,
            // so a test sees one "text" kind however the writer stored strings. An index past the
            // list yields an empty string through QList::value.
            if (cell.type == QLatin1String("s"))
                cell = Cell{QStringLiteral("text"), shared.value(cell.value.toInt()), cell.style};
            else if (cell.type == QLatin1String("inlineStr") || cell.type == QLatin1String("str"))
                cell.type = QStringLiteral("text");
            // Cells without a value are stored too, so contains() can tell a written blank cell
            // from an absent one. at() treats both as blank.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

// "type:value" of a cell, "" when it is not there or blank.
QString at(const QMap<QString, Cell> &cells, const QString &ref)
{
    // A missing reference yields a default Cell with an empty value.
    const Cell c = cells.value(ref);
    // Example: a numeric cell holding 42 gives "n:42". A shared-string cell gives "text:" followed
    // by its string.
    return c.value.isEmpty() ? QString() : c.type + QLatin1Char(':') + c.value;
}

// The number format of a cell's style ("@", "0", or "" for none).
QString numberFormatOf(const QString &file, int style)
{
    // numFmt elements supply custom formats. Each xf inside cellXfs gives the format id of the
    // style at that position. The inCellXfs flag skips xf elements of other lists, such as
    // cellStyleXfs.
    QXmlStreamReader x(unzip(file, QStringLiteral("xl/styles.xml")));
    QMap<int, QString> custom;
    QList<int> xfIds;
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
            custom.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                          x.attributes().value(QLatin1String("formatCode")).toString());
        else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
            xfIds << x.attributes().value(QLatin1String("numFmtId")).toInt();
    }
    // A style index past the list falls back to id 0.
    const int id = xfIds.value(style, 0);
    if (custom.contains(id))
        return custom.value(id);
    // Ids not declared as custom are built-in: 49 is the text format and 1 is the whole-number
    // format. Any other id, 0 included, gives "".
    return id == 49 ? QStringLiteral("@") : id == 1 ? QStringLiteral("0") : QString();
}

} // namespace

// Tests of the sales export. The fixture company's database and its connection are set up once in
// initTestCase. The tests that call SalesExport directly share that connection. The screen tests
// start their own shell with the fixture loaded again.
class TestExportSales : public QObject {
    Q_OBJECT

    QString database;
    // Opened once in initTestCase and used by every test that calls SalesExport directly.
    std::unique_ptr<DbConnection> db;

private slots:
    void initTestCase()
    {
        // The database name is "m" followed by whatever createCompany returns. The fixture rows
        // are inserted before the connection is opened.
        database = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Útflutningur ehf."));
        TestDb::runSql(database, QString::fromUtf8(kFixture));
        db = TestDb::connect(database);
    }

    // The suffix goes before the last dot of the file name only. A dot in a folder name does not
    // count. A name with no dot, or whose only dot leads it, gets the suffix at the end.
    void paymentsFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("extension") << "sala.xlsx" << "sala_Greidslur.xlsx";
        QTest::newRow("folder") << "/tmp/gögn/sala.xlsx" << "/tmp/gögn/sala_Greidslur.xlsx";
        QTest::newRow("no extension") << "sala" << "sala_Greidslur";
        QTest::newRow("dot in folder only") << "/tmp/a.b/sala" << "/tmp/a.b/sala_Greidslur";
        QTest::newRow("two dots") << "sala.2024.xlsx" << "sala.2024_Greidslur.xlsx";
        QTest::newRow("hidden name") << "/tmp/.sala" << "/tmp/.sala_Greidslur";
    }

    void paymentsFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(SalesExport::paymentsFileName(name), expected);
    }

    // One day: its first and last second in, the neighbours' out.
    void workbooksCellByCell()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sala.xlsx"));
        QList<QPair<int, int>> steps;
        QStringList statuses;
        // Both bounds are the same day, so the day's first and last second must be in and the
        // neighbouring seconds out.
        SalesExport::exportPeriod(*db, QDate(2024, 2, 29), QDate(2024, 2, 29), file,
                                  [&](int w, int t) { steps << qMakePair(w, t); },
                                  [&](const QString &s) { statuses << s; });
        // One status per workbook, receipts first.
        QCOMPARE(statuses, (QStringList{"Sæki sölugögn", "Sæki greiðslur"}));
        // Each row reports (written, total). Each workbook has two rows for the day, so the pairs
        // run 1 to 2 and start over for the payments workbook.
        QCOMPARE(steps, (QList<QPair<int, int>>{{1, 2}, {2, 2}, {1, 2}, {2, 2}}));

        QString sheetName;
        const auto r = readSheet(file, &sheetName);
        QCOMPARE(sheetName, QStringLiteral("my data"));
        QStringList header;
        for (const char *c : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "I1", "J1", "K1", "L1", "M1"})
            header << r.value(QLatin1String(c)).value;
        QCOMPARE(header, (QStringList{"date", "customer", "salesperson", "sum", "vsk", "VSKA", "VSKB", "VSKC", "Sma_SEQ",
                                      "NrKassa", "HAfslattur", "isLokid", "kvittun_nr"}));
        // Thirteen columns, A to M, and nothing past M.
        QVERIFY(!r.contains(QStringLiteral("N1")));
        QVERIFY(!r.contains(QStringLiteral("A4"))); // two rows only
        // The order of the two receipts in the sheet is not fixed. Receipt 42's row is found by
        // its M value, and the other receipt takes the remaining row. If M2 holds 42, row42 is 2
        // and row43 is 5 - 2 = 3; otherwise the reverse.
        const int row42 = at(r, QStringLiteral("M2")) == QLatin1String("n:42") ? 2 : 3;
        const int row43 = 5 - row42;
        auto c = [&](const char *col, int row) { return at(r, QLatin1String(col) + QString::number(row)); };
        // Dates are stored as text in day.month.year form, not as date serials.
        QCOMPARE(c("A", row42), QStringLiteral("text:29.02.2024"));
        QCOMPARE(c("B", row42), QStringLiteral("text:0101302989"));
        QCOMPARE(c("C", row42), QStringLiteral("text:Ásta Þöll"));
        QCOMPARE(c("D", row42), QStringLiteral("n:1234.5"));
        QCOMPARE(c("E", row42), QStringLiteral("n:239.02"));
        QCOMPARE(c("I", row42), QStringLiteral("text:00042")); // leading zeros kept
        // J and L hold text although their source columns look numeric. D, E, K and M hold
        // numbers.
        QCOMPARE(c("J", row42), QStringLiteral("text:2"));
        QCOMPARE(c("K", row42), QStringLiteral("n:0.9"));
        QCOMPARE(c("L", row42), QStringLiteral("text:7"));
        QCOMPARE(c("M", row42), QStringLiteral("n:42"));
        QCOMPARE(c("A", row43), QStringLiteral("text:29.02.2024"));
        // An empty customer is left as a blank cell rather than an empty string.
        QCOMPARE(c("B", row43), QString()); // empty text: a blank cell
        QCOMPARE(c("D", row43), QStringLiteral("n:-250"));
        QCOMPARE(c("I", row43), QStringLiteral("text:Ö43"));
        // Amounts and receipt numbers carry the "0" format, and text columns carry "@", read
        // through each cell's style index.
        QCOMPARE(numberFormatOf(file, r.value(QStringLiteral("D2")).style), QStringLiteral("0"));
        QCOMPARE(numberFormatOf(file, r.value(QStringLiteral("M2")).style), QStringLiteral("0"));
        QCOMPARE(numberFormatOf(file, r.value(QStringLiteral("C2")).style), QStringLiteral("@"));

        const QString payments = dir.filePath(QStringLiteral("sala_Greidslur.xlsx"));
        QVERIFY(QFile::exists(payments));
        const auto p = readSheet(payments);
        QCOMPARE(QStringList({p.value("A1").value, p.value("B1").value, p.value("C1").value, p.value("D1").value}),
                 (QStringList{"date", "kvittun_nr", "upphaed", "Nafn"}));
        // Each row is joined as "A|B|C|D" and the rows are sorted, since their sheet order is not
        // fixed. Receipt 43's payment has no matching type, so exactly two rows remain.
        QStringList rows;
        for (int row = 2; row <= 3; ++row)
            rows << QStringList{at(p, QStringLiteral("A%1").arg(row)), at(p, QStringLiteral("B%1").arg(row)),
                                at(p, QStringLiteral("C%1").arg(row)), at(p, QStringLiteral("D%1").arg(row))}
                        .join(QLatin1Char('|'));
        rows.sort();
        QCOMPARE(rows, (QStringList{"text:29.02.2024|n:42|n:1000|text:Peningar", "text:29.02.2024|n:42|n:234.5|text:Gjafabréf"}));
        QVERIFY(!p.contains(QStringLiteral("A4")));
        // Only the two workbooks remain, hidden files counted.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
    }

    void emptyPeriodGivesHeadersOnly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tomt.xlsx"));
        // A period with no sales, exported with no progress or status callbacks.
        SalesExport::exportPeriod(*db, QDate(2020, 1, 1), QDate(2020, 1, 31), file);
        const auto r = readSheet(file);
        // The header row is written even when there are no data rows.
        QCOMPARE(r.value(QStringLiteral("M1")).value, QStringLiteral("kvittun_nr"));
        QVERIFY(!r.contains(QStringLiteral("A2")));
        // The payments workbook still gets its four header columns.
        QVERIFY(readSheet(dir.filePath(QStringLiteral("tomt_Greidslur.xlsx"))).contains(QStringLiteral("D1")));
    }

    // The screen: VAT period presets, the question before overwriting, an
    // error that names the file and no "Vistun lokið" after it.
    void screen()
    {
        DialogRecorder dialogs;
        registerSalesForms();
        // The clock is fixed so the screen's default preset is worked out from a known now. It is
        // reset at the end so later tests do not inherit it.
        Clock::set(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        auto shell = TestShell::start(QStringLiteral("Excel ehf."));
        TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
        TestShell::showSignedIn(*shell);
        TabHost *tabs = shell->form->cxPageControl1;
        const int before = tabs->count();
        shell->form->GetSalesToExcelExport();
        auto *s = qobject_cast<TF_ExportSalesToExcel *>(tabs->widget(before));
        QVERIFY(s);
        QCOMPARE(tabs->tabText(before), QStringLiteral("Vista sölur í excel"));
        // The default preset is the two-month VAT period holding the clock's month. The date edits
        // run from its first day to its last.
        QCOMPARE(s->cxComboBox1->currentText(), QStringLiteral("Mars - April"));
        QCOMPARE(s->cxDateEdit1->date(), QDate(2024, 3, 1));
        QCOMPARE(s->cxDateEdit2->date(), QDate(2024, 4, 30));
        QVERIFY(!s->cxProgressBar1->isVisible());
        // Index 0 is the first two-month period. Its end date is the last day of the second month,
        // the 29th in this year.
        s->cxComboBox1->setCurrentIndex(0);
        QCOMPARE(s->cxDateEdit1->date(), QDate(2024, 1, 1));
        QCOMPARE(s->cxDateEdit2->date(), QDate(2024, 2, 29));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sala.xlsx"));
        // The file dialog's answer is queued before the click, because the click runs the whole
        // export before returning.
        dialogs.fileNext(file);
        s->cxButton1->click();
        QCOMPARE(dialogs.fileRequests.size(), 1);
        QCOMPARE(dialogs.fileRequests[0].defaultSuffix, QStringLiteral("xlsx"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("Vistun lokið"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("sala_Greidslur.xlsx"))));
        QVERIFY(!s->cxProgressBar1->isVisible());
        // After a success the progress bar is hidden and the label is cleared.
        QVERIFY(s->cxLabel4->text().isEmpty());

        // Both exist now: No leaves them as they are.
        const QByteArray old = unzip(file, QStringLiteral("xl/worksheets/sheet1.xml"));
        // A preset period with no fixture sales, so an overwrite with Yes shows up as A2
        // vanishing.
        s->cxComboBox1->setCurrentIndex(5);
        dialogs.clear();
        dialogs.fileNext(file);
        // With No, the first export's sheet must stay byte for byte.
        dialogs.answerNext(Dialogs::No);
        s->cxButton1->click();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Confirmation);
        // The question names the payments workbook, the second of the two files in the way.
        QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("sala_Greidslur.xlsx")));
        QCOMPARE(unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")), old);
        // Yes writes over them.
        dialogs.clear();
        dialogs.fileNext(file);
        dialogs.answerNext(Dialogs::Yes);
        s->cxButton1->click();
        QCOMPARE(dialogs.lastText(), QStringLiteral("Vistun lokið"));
        QVERIFY(!readSheet(file).contains(QStringLiteral("A2")));

        // A folder that is not there: the error names the file, nothing saved.
        dialogs.clear();
        // The folder is never created, so writing the receipts workbook fails.
        const QString missing = dir.filePath(QStringLiteral("ekki-til/sala.xlsx"));
        dialogs.fileNext(missing);
        s->cxButton1->click();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs.messages[0].text.contains(missing), qPrintable(dialogs.messages[0].text));
        QVERIFY(!dialogs.texts().contains(QStringLiteral("Vistun lokið")));
        // After the error the button is enabled again and the bar is hidden, so another try is
        // possible.
        QVERIFY(s->cxButton1->isEnabled());
        QVERIFY(!s->cxProgressBar1->isVisible());
        // Closing the tab and clearing the clock keeps this screen and the fixed time out of later
        // tests.
        tabs->closeAllTabs();
        Clock::set(QDateTime());
    }

    // A payments workbook that cannot be written after the receipts were:
    // an error naming it, and no success.
    void paymentsWorkbookNotWritable()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sala.xlsx"));
        // A directory with the payments workbook's name makes that write fail only after the
        // receipts workbook has been written.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sala_Greidslur.xlsx"))); // a folder in the way
        try {
            SalesExport::exportPeriod(*db, QDate(2024, 2, 29), QDate(2024, 2, 29), file);
            // Reached only when exportPeriod returns without throwing.
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("sala_Greidslur.xlsx")), e.what());
        }
        // Only the receipts workbook remains, with no temporary file from the failed payments
        // write.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
    }

    // The tab closed while the workbooks are written: the export stops at
    // that row, the workbook under way is not put in place and leaves no
    // temporary file, nothing is reported saved, the cursor is back and the
    // screen is freed once the export has returned. A receipts workbook
    // finished before the close stays whole.
    void closingTheTabWhileItExports_data()
    {
        // Counts positive progress values across both workbooks. With two rows each, 1 and 2 fall
        // in the receipts workbook and 3 in the payments workbook.
        QTest::addColumn<int>("closeAtRow"); // the n-th row written, over both workbooks
        QTest::addColumn<QStringList>("left");
        QTest::newRow("receipts under way") << 1 << QStringList{};
        QTest::newRow("receipts' last row") << 2 << QStringList{};
        // Only a close during the payments workbook keeps the finished receipts workbook.
        QTest::newRow("payments under way") << 3 << QStringList{"sala.xlsx"};
    }
    void closingTheTabWhileItExports()
    {
        QFETCH(int, closeAtRow);
        QFETCH(QStringList, left);
        DialogRecorder dialogs;
        registerSalesForms();
        auto shell = TestShell::start(QStringLiteral("Lokun útflutnings ehf."));
        TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
        TestShell::showSignedIn(*shell);
        // Messages from the shell's start are dropped so the final check sees only the export's.
        dialogs.clear(); // what the start showed
        TabHost *tabs = shell->form->cxPageControl1;
        const int before = tabs->count();
        shell->form->GetSalesToExcelExport();
        // A QPointer, so that the screen's later deletion shows as s becoming null.
        QPointer<TF_ExportSalesToExcel> s = qobject_cast<TF_ExportSalesToExcel *>(tabs->widget(before));
        QVERIFY(s);
        s->cxDateEdit1->setDate(QDate(2024, 2, 29));
        s->cxDateEdit2->setDate(QDate(2024, 2, 29));

        QTemporaryDir dir;
        dialogs.fileNext(dir.filePath(QStringLiteral("sala.xlsx")));
        int rowsWritten = 0;
        bool closed = false;
        QObject probe;
        // The connection belongs to probe and ends with it. Only positive values count as written
        // rows. The tab is closed from inside the progress signal, in the middle of the export.
        connect(s->cxProgressBar1, &QProgressBar::valueChanged, &probe, [&](int value) {
            if (value <= 0)
                return;
            QVERIFY2(!closed, "the export went on after its tab was closed");
            if (++rowsWritten == closeAtRow)
                closed = TestShell::clickTabClose(*shell, s);
        });
        // The click returns only after the export has stopped, so the checks below see its final
        // state.
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);

        QVERIFY(closed);
        QCOMPARE(tabs->count(), before);
        // System entries are listed too, so no leftover of any kind is missed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), left);
        if (!left.isEmpty())
            QVERIFY(readSheet(dir.filePath(left.first())).contains(QStringLiteral("M3"))); // whole
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
        QVERIFY(!QApplication::overrideCursor());
        // Flushing deferred deletes lets a screen freed with deleteLater after the export be gone
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(s.isNull());
    }

    // A full disk (here a file-size limit) names the system's reason in
    // Icelandic, not the zip library's code; no part of a workbook is left.
    void fullDiskNamesTheReason()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sala.xlsx"));
        RowStore rows;
        // Only the receipts query is fetched, over a whole year, and only the receipts workbook is
        // written. The fetched rows must be non-empty so a write actually happens.
        SalesExport::fetch(*db, SalesExport::receiptsSql(), QDate(2024, 1, 1), QDate(2024, 12, 31), rows);
        QVERIFY(rows.rowCount() > 0);
        const QString message = failingWrite([&] { SalesExport::writeWorkbook(rows, file); });
        // The message starts with the Icelandic save failure, the file path and a colon.
        QVERIFY2(message.startsWith(QStringLiteral("Ekki tókst að vista skrána ") + file + QStringLiteral(": ")),
                 qPrintable(message));
        // It ends with the C library's text for EFBIG, decoded from the local encoding.
        QVERIFY2(message.endsWith(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("Zip")), qPrintable(message));
        // System entries are counted too, so any partial file would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }

    // The workbooks get the mode of any new file: the user's umask decides,
    // as for every other export.
    void workbooksFollowTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        // The mode is 0666 with the mask bits cleared: 0666 & ~022 = 0644, 0666 & ~002 = 0664, and
        // 0666 & ~077 = 0600.
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("002") << 002 << 0664;
        QTest::newRow("077") << 077 << 0600;
    }
    void workbooksFollowTheUmask()
    {
        QFETCH(int, mask);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sala.xlsx"));
        // umask is process-wide, so it is restored right after the export, before any comparison
        // can return early.
        const mode_t old = umask(mode_t(mask));
        SalesExport::exportPeriod(*db, QDate(2024, 2, 29), QDate(2024, 2, 29), file);
        umask(old);
        for (const QString &f : {file, dir.filePath(QStringLiteral("sala_Greidslur.xlsx"))}) {
            struct stat st {};
            QCOMPARE(stat(QFile::encodeName(f).constData(), &st), 0);
            // Only the permission bits are compared, not the file type bits.
            QCOMPARE(int(st.st_mode & 0777), mode);
        }
    }
};

ZZ_TEST_MAIN(TestExportSales)
#include "tst_exportsales.moc"
