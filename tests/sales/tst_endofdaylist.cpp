// The Z-report list "Dagsuppgjör" and the period dialog in a signed-in main
// window: the VAT-period choices and the dates they set (a leap year), the
// whole last day of a range, the single and the period sheet of one or
// several selected Z reports whatever the click order (preview, PDF with its
// proposed name, HTML), captions that follow the selection, nothing done
// without a selection, and the drill-down into the sales journal.

#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Report.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/UEndOfDayReportsList.h"
#include "sales/UEndOfDayReportsSumary.h"
#include "sales/UHTMLViewer.h"
#include "sales/U_SalesJournal.h"
#include "sales/VatPeriods.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

// Account keys and Z reports of 2024 (the clock stands at 20 March 2024):
//  Z1 January; Z2 the evening of 29 February; Z3, Z5, Z6 on 3, 5 and 9 March
//  (Z6 at 21:30) of three tills with Z4 between them; Z7 the first moment of
//  10 March; Z8 10 June, whose sales the drill-down shows.
static const char *kFixture =
    "INSERT INTO bokhaldslyklar (id, lykill, Texti, greidslu_ID) VALUES "
    "(1,'1000','Sala VSK A',0),(2,'1010','Sala VSK B',0),(3,'1020','Sala VSK C',0),"
    "(4,'2500','Útgefin gjafabréf',0),(5,'1500','Innborganir á reikning',0),(6,'7900','Greitt úr kassa',0),"
    "(7,'7800','Peningar',3),(8,'7810','Debetkort',2);"
    "INSERT INTO uppgjor (id, date, kassi_nr, Afgreidslur, HEILD_samt_mVsk, VskA_samt_mVsk) VALUES "
    "(1,'2024-01-15 18:00:00',1,10,10000,10000),"
    "(2,'2024-02-29 22:30:00',2,20,20000,20000),"
    "(3,'2024-03-03 18:00:00',1,30,30000,30000),"
    "(4,'2024-03-04 12:00:00',2,40,40000,40000),"
    "(5,'2024-03-05 19:00:00',2,50,50000,50000),"
    "(6,'2024-03-09 21:30:00',3,60,60000,60000),"
    "(7,'2024-03-10 00:00:00',1,70,70000,70000),"
    "(8,'2024-06-10 18:00:00',1,80,80000,80000);"
    "INSERT INTO uppgjor_greidsla (ZNumer, Greidsla_Tegund, Greidsla_talid) VALUES "
    "(1,3,10000),(2,3,20000),(3,3,30000),(4,2,40000),(5,3,50000),(6,3,60000),(7,3,70000),(8,3,80000);"
    "INSERT INTO kvittanir (id, date, salesperson, sum, HAfslattur, isLokid, NrKassa, Sma_SEQ) VALUES "
    "(201,'2024-06-10 12:00:00','anna',500,1,8,1,'7001'),"
    "(202,'2024-06-10 13:00:00','anna',700,1,8,1,'7002'),"
    "(203,'2024-06-09 12:00:00','anna',900,1,9,2,'7003'),"
    "(204,'2024-03-02 17:00:00','anna',100,1,8,1,'7004'),"
    "(205,'2024-09-18 17:00:00','anna',200,1,8,1,'7005'),"
    "(206,'2024-09-18 19:00:00','anna',300,1,8,1,'7006');";

namespace {

// Runs pdftotext on the saved file with layout kept and UTF-8 output sent to stdout ("-"), so
// tests can search the PDF for visible strings. If the process fails to start, exits non-zero or
// runs past 30 seconds, the marker string is returned instead of empty text, so a failing QVERIFY2
// shows the reason in its message.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads one named item from the first page of a captured report. A report with no pages and a
// missing item give two different markers, so a failed QCOMPARE shows which of the two happened.
QString itemText(const ReportDocument &doc, const char *name)
{
    if (doc.pageCount() == 0)
        return QStringLiteral("<no page>");
    const ReportItem *item = doc.page(0).item(QLatin1String(name));
    return item ? item->text() : QStringLiteral("<none>");
}

// Picks an item of a combo box as a user does: open the list, click the item.
void choose(QComboBox *combo, const QString &text)
{
    // findText by default matches exactly and case-sensitively, and gives -1 when nothing matches.
    // The QVERIFY2 below then fails the test, but it returns only from this helper, not from the
    // test that called it.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    // Opening the popup and closing it again both happen asynchronously, so each step waits for
    // the list's visibility to change. Without the first wait, visualRect could be taken from a
    // view that is not yet laid out.
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QVERIFY(QTest::qWaitFor([list] { return list->isVisible(); }));
    const QRect rect = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    // The popup must be gone before the index is checked, so that the choice is committed and any
    // slot tied to it has run before the caller reads the date fields.
    QVERIFY(QTest::qWaitFor([list] { return !list->isVisible(); }));
    QCOMPARE(combo->currentIndex(), index);
}

} // namespace

// Shared state for every test: dialogs records file requests and messages, shell holds the
// signed-in main window, and previews collects each report sent to output through the handler set
// in initTestCase. init empties both recorders, so counts such as previews.size() == 1 refer to
// the current test only.
class TestEndOfDayList : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    // Reset in cleanupTestCase only after the output handler is cleared, so the handler, which
    // captures this, cannot be called during teardown.
    std::unique_ptr<TestShell::Shell> shell;
    QVector<ReportDocument> previews;

    // Opens the list through the main form's menu command, as a user would. The result can be
    // null, which is why every caller checks it with QVERIFY first.
    TFEndOfDayReportsList *openList()
    {
        return TestShell::openFromMenu<TFEndOfDayReportsList>(*shell, &TForm2::GetEndOfDayReportsList);
    }

    // Returns the Z numbers in the view model's row order, so comparisons also check the grid's
    // sort. With the default period this gives newest first: "7", "6", "5", "4", "3".
    static QStringList shownIds(const TFEndOfDayReportsList &list)
    {
        QStringList out;
        const QTableView *view = list.cxGrid1->view();
        const int column = list.cxGrid1->columnIndex(QStringLiteral("id"));
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, column).data().toString();
        return out;
    }

    // Sets both date fields before clicking the list's fetch button, so the query sees the new
    // range. A second call replaces the rows of the first one.
    static void fetch(TFEndOfDayReportsList &list, const QDate &from, const QDate &to)
    {
        list.cxDateEdit1->setDate(from);
        list.cxDateEdit2->setDate(to);
        QTest::mouseClick(list.cxButton1, Qt::LeftButton);
    }

    // Clicks the rows of these Z numbers, the first plainly, the others with Ctrl.
    static void clickRows(TFEndOfDayReportsList &list, const QStringList &ids)
    {
        // Row positions are looked up once, before any click. Each click lands on the centre of
        // the row's first cell. A plain click replaces the selection and a Ctrl click toggles one
        // row, so {"5", "5"} selects 5 and then takes it out again.
        QTableView *view = list.cxGrid1->view();
        const QStringList shown = shownIds(list);
        bool first = true;
        for (const QString &id : ids) {
            const int row = shown.indexOf(id);
            QVERIFY2(row >= 0, qPrintable(id));
            const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers() : Qt::ControlModifier, at);
            first = false;
        }
    }

private slots:
    // The order matters. Forms are registered and the clock fixed at 20 March 2024 before the
    // shell starts, and the fixture is loaded before the window is shown signed in. The output
    // handler then routes every printed report into previews, so previews can be checked and no
    // real printer is used.
    void initTestCase()
    {
        registerSalesForms();
        Clock::set(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        shell = TestShell::start(QStringLiteral("Dagsuppgjör ehf."));
        TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
        TestShell::showSignedIn(*shell);
        QVERIFY(shell->form->isVisible());
        ReportDocument::setOutputHandler({[this](const ReportDocument &d) { previews << d; }, {}});
    }

    // Undoes initTestCase in reverse: the handler that captures this goes first, then the window,
    // then the fixed clock.
    void cleanupTestCase()
    {
        ReportDocument::clearOutputHandler();
        shell.reset();
        Clock::set(QDateTime());
    }

    // The clock is fixed again here because vatPeriodChoice moves it to other days, and later
    // tests expect March 2024.
    void init()
    {
        dialogs.clear();
        previews.clear();
        Clock::set(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    }

    // Closes every tab of the main form's page control, including the journal docked by drillDown,
    // so the next test starts from a known tab count.
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    // Each two-month VAT period ends at 23:59:59.999 on its last day. The rows cover both February
    // lengths (29 in 2024, 28 in 2023), a middle period and the last period of the year.
    void vatPeriodBounds_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("leap February") << 0 << 2024 << QDateTime(QDate(2024, 1, 1), QTime(0, 0))
                                       << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
        QTest::newRow("common February") << 0 << 2023 << QDateTime(QDate(2023, 1, 1), QTime(0, 0))
                                         << QDateTime(QDate(2023, 2, 28), QTime(23, 59, 59, 999));
        QTest::newRow("April") << 1 << 2024 << QDateTime(QDate(2024, 3, 1), QTime(0, 0))
                               << QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59, 999));
        QTest::newRow("December") << 5 << 2024 << QDateTime(QDate(2024, 11, 1), QTime(0, 0))
                                  << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999));
    }
    // The round trip through indexOf checks that both ends belong to the same period. For example,
    // 29 Feb 2024 gives index 0, and so does 1 Jan 2024.
    void vatPeriodBounds()
    {
        QFETCH(int, index);
        QFETCH(int, year);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QCOMPARE(VatPeriods::from(index, year), from);
        QCOMPARE(VatPeriods::to(index, year), to);
        QCOMPARE(VatPeriods::indexOf(from.date()), index);
        QCOMPARE(VatPeriods::indexOf(to.date()), index);
    }

    // Shown: the current VAT period is chosen and its Z reports listed.
    void opensOnTheCurrentPeriod()
    {
        // With the clock at 20 March 2024 the period is March–April. Z3 to Z7 (3–10 March) fall in
        // it, Z2 (29 Feb) and Z8 (June) do not, and they are listed newest first.
        TFEndOfDayReportsList *list = openList();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->windowTitle(), QStringLiteral("Dagsuppgjör"));
        QStringList items;
        for (int i = 0; i < list->cxComboBox1->count(); ++i)
            items << list->cxComboBox1->itemText(i);
        QCOMPARE(items, (QStringList{"Janúar - Febrúar", "Mars - April", "Maí - Júni", "Júli - Ágúst",
                                     "September - Október", "Nóvember - Desember"}));
        QCOMPARE(list->cxComboBox1->currentText(), QStringLiteral("Mars - April"));
        QCOMPARE(list->cxDateEdit1->date(), QDate(2024, 3, 1));
        QCOMPARE(list->cxDateEdit2->date(), QDate(2024, 4, 30));
        QCOMPARE(shownIds(*list), (QStringList{"7", "6", "5", "4", "3"}));

        QStringList captions;
        for (const QString &c : list->cxGrid1->visibleColumns())
            captions << list->cxGrid1->columnCaption(c);
        QCOMPARE(captions, (QStringList{"ZNúmer", "Kassi nr.", "Dagsetning", "Nettósala", "Fj afgreiðslur"}));
        // Row 4 is the last row, Z3: its 30000 is shown with dot grouping and " kr", and its date
        // as dd.MM.yyyy.
        QCOMPARE(list->cxGrid1->displayText(4, QStringLiteral("HEILD_samt_mVsk")), QStringLiteral("30.000 kr"));
        QCOMPARE(list->cxGrid1->displayText(4, QStringLiteral("date")), QStringLiteral("03.03.2024"));
        QVERIFY(list->cxGrid1->filterRowVisible());
        QCOMPARE(list->cxGrid1->filterHint(), QStringLiteral("Smelltu hér til að leita"));
    }

    // today sets the clock before the list opens, so the period's year comes from it. In the last
    // row, 5 Jan 2025 with "Mars - April" chosen gives dates in 2025. The 2023 row ends on 28
    // February, and no Z report of the fixture is in 2023.
    void vatPeriodChoice_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("ids");
        // The Z report of the leap day's evening belongs to the period.
        QTest::newRow("leap year") << QDate(2024, 3, 20) << "Janúar - Febrúar" << QDate(2024, 1, 1) << QDate(2024, 2, 29)
                                   << QStringList{"2", "1"};
        QTest::newRow("common year") << QDate(2023, 8, 1) << "Janúar - Febrúar" << QDate(2023, 1, 1)
                                     << QDate(2023, 2, 28) << QStringList{};
        QTest::newRow("May - June") << QDate(2024, 3, 20) << "Maí - Júni" << QDate(2024, 5, 1) << QDate(2024, 6, 30)
                                    << QStringList{"8"};
        QTest::newRow("July - August") << QDate(2024, 3, 20) << "Júli - Ágúst" << QDate(2024, 7, 1)
                                       << QDate(2024, 8, 31) << QStringList{};
        QTest::newRow("the year of today") << QDate(2025, 1, 5) << "Mars - April" << QDate(2025, 3, 1)
                                           << QDate(2025, 4, 30) << QStringList{};
    }
    void vatPeriodChoice()
    {
        QFETCH(QDate, today);
        QFETCH(QString, item);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, ids);
        // Set before openList, because the list fills its period and year when it opens.
        Clock::set(QDateTime(today, QTime(9, 0)));
        TFEndOfDayReportsList *list = openList();
        QVERIFY(list);
        choose(list->cxComboBox1, item);
        QCOMPARE(list->cxDateEdit1->date(), from);
        QCOMPARE(list->cxDateEdit2->date(), to);
        // Fetched at once, without "Sækja".
        QCOMPARE(shownIds(*list), ids);
    }

    // The last day of the range counts whole: the evening's Z report is in,
    // the next day's first moment is out.
    void lastDayOfTheRangeCountsWhole()
    {
        // Each fetch traces a boundary. 3–9 March includes Z6 at 21:30 on 9 March but not Z7 at
        // midnight on the 10th. 29 Feb alone gives Z2 at 22:30. 10 March alone gives Z7, so the
        // first moment of the day counts.
        TFEndOfDayReportsList *list = openList();
        QVERIFY(list);
        fetch(*list, QDate(2024, 3, 3), QDate(2024, 3, 9));
        QCOMPARE(shownIds(*list), (QStringList{"6", "5", "4", "3"}));
        fetch(*list, QDate(2024, 2, 29), QDate(2024, 2, 29));
        QCOMPARE(shownIds(*list), QStringList{"2"});
        fetch(*list, QDate(2024, 3, 10), QDate(2024, 3, 10));
        QCOMPARE(shownIds(*list), QStringList{"7"});
    }

    // vatA is the sum of every Z report between the earliest and latest selected date, whether or
    // not it was selected. For 3 and 5, that is 30000 + 40000 + 50000 = 120.000. For 3, 5 and 6,
    // the sum is 180.000, and it is the same in either click order. One selected row gives the
    // single sheet named after the Z number.
    void sheetOfTheSelection_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("vatA");
        QTest::addColumn<QString>("pdfName");
        QTest::addColumn<QString>("previewCaption");
        QTest::addColumn<QString>("pdfCaption");
        QTest::addColumn<QString>("html");
        QTest::newRow("one") << QStringList{"5"} << "Uppgjör númer: Z5"
                             << "50.000" << "Z5" << "Print Preview" << "Vista sem PDF" << "ZNúmer : 5 <br>";
        // Z4 lies between the selected ones and counts, though not selected.
        QTest::newRow("three, oldest first") << QStringList{"3", "5", "6"} << "Tímabil : 03.03.2024 til 09.03.2024"
                                             << "180.000" << "ZTimabil" << "Prenta tímabil" << "Vista Tímabil sem PDF"
                                             << "Tímabil : 03.03.2024 til 09.03.2024 <br>";
        QTest::newRow("three, newest first") << QStringList{"6", "3", "5"} << "Tímabil : 03.03.2024 til 09.03.2024"
                                             << "180.000" << "ZTimabil" << "Prenta tímabil" << "Vista Tímabil sem PDF"
                                             << "Tímabil : 03.03.2024 til 09.03.2024 <br>";
        QTest::newRow("two") << QStringList{"5", "3"} << "Tímabil : 03.03.2024 til 05.03.2024"
                             << "120.000" << "ZTimabil" << "Prenta tímabil" << "Vista Tímabil sem PDF"
                             << "Tímabil : 03.03.2024 til 05.03.2024 <br>";
    }
    void sheetOfTheSelection()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, heading);
        QFETCH(QString, vatA);
        QFETCH(QString, pdfName);
        QFETCH(QString, previewCaption);
        QFETCH(QString, pdfCaption);
        QFETCH(QString, html);
        TFEndOfDayReportsList *list = openList();
        QVERIFY(list);
        fetch(*list, QDate(2024, 3, 3), QDate(2024, 3, 9));
        clickRows(*list, clicks);
        // Checked first, so a row missed by a click shows up here rather than as a wrong sum
        // later.
        QCOMPARE(list->cxGrid1->selectedRows().size(), clicks.size());
        // The button captions follow the selection: one row gives the single-sheet wording and any
        // other count gives the period wording.
        QCOMPARE(list->cxButton2->text(), previewCaption);
        QCOMPARE(list->cxButton3->text(), pdfCaption);

        // Preview.
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        // Exactly one document was sent to output, which confirms that the preview goes through
        // the handler set in initTestCase.
        QCOMPARE(previews.size(), 1);
        QCOMPARE(itemText(previews.first(), "QRLHeading"), heading);
        QCOMPARE(itemText(previews.first(), "QRDBText4"), vatA); // the first line: VAT A sales

        // PDF, with the proposed name.
        QTemporaryDir dir;
        // The path is primed before the click so that the recorder answers the save request with
        // it and no real file dialog blocks the test.
        const QString path = dir.filePath(QStringLiteral("blad.pdf"));
        dialogs.fileNext(path);
        QTest::mouseClick(list->cxButton3, Qt::LeftButton);
        // The proposed name, the default suffix and the filter are all checked, followed by the
        // confirmation message shown after a successful write.
        QCOMPARE(dialogs.fileRequests.size(), 1);
        QCOMPARE(dialogs.fileRequests.first().proposedName, pdfName);
        QCOMPARE(dialogs.fileRequests.first().defaultSuffix, QStringLiteral("pdf"));
        QVERIFY(dialogs.fileRequests.first().filter.contains(QStringLiteral("*.pdf")));
        QCOMPARE(dialogs.lastText(), QStringLiteral("PDF skrá vistuð"));
        // Checks the written file itself, not only the message. On failure the extracted text, or
        // the pdftotext marker, is printed.
        const QString text = pdfText(path);
        QVERIFY2(text.contains(heading) && text.contains(vatA), qPrintable(text));

        // HTML in the viewer.
        QString shown;
        // Runs inside the modal dialog the next click opens. It copies the viewer's HTML and
        // accepts any dialog, so the click returns instead of blocking.
        whenModal([&shown](QDialog *dlg) {
            if (auto *viewer = qobject_cast<TFHTMLViewer *>(dlg))
                shown = viewer->HTML;
            dlg->accept();
        });
        QTest::mouseClick(list->cxButton4, Qt::LeftButton);
        QVERIFY2(shown.contains(html), qPrintable(shown));
        // The VAT A amount must sit in a right-aligned cell with a space on each side, as the HTML
        // sheet writes it.
        QVERIFY2(shown.contains(QStringLiteral("<td align=\"right\"> ") + vatA + QStringLiteral(" </td>")), qPrintable(shown));
    }

    // A cancelled PDF dialog writes nothing and says nothing.
    void pdfCancelled()
    {
        // No path is primed with fileNext here. The test expects the save request to be made, with
        // the proposed name Z3, and no message to follow.
        TFEndOfDayReportsList *list = openList();
        QVERIFY(list);
        fetch(*list, QDate(2024, 3, 3), QDate(2024, 3, 9));
        clickRows(*list, {"3"});
        QTest::mouseClick(list->cxButton3, Qt::LeftButton);
        QCOMPARE(dialogs.fileRequests.size(), 1);
        QCOMPARE(dialogs.fileRequests.first().proposedName, QStringLiteral("Z3"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A plain click on 5, then a plain click and a Ctrl click on 5, leaves nothing selected. With
    // no rows selected the caption shows the period wording, yet all three buttons must do
    // nothing.
    void nothingSelectedDoesNothing()
    {
        TFEndOfDayReportsList *list = openList();
        QVERIFY(list);
        fetch(*list, QDate(2024, 3, 3), QDate(2024, 3, 9));
        clickRows(*list, {"5"});
        clickRows(*list, {"5", "5"}); // Ctrl-click takes the row out again
        QCOMPARE(list->cxGrid1->selectedRows(), QList<int>());
        QCOMPARE(list->cxButton2->text(), QStringLiteral("Prenta tímabil"));
        bool modal = false;
        // A modal that appears is rejected and recorded. The 400 ms wait below is longer than the
        // 300 passed here, so a late dialog would still be seen.
        whenModal([&modal](QDialog *dlg) {
            modal = true;
            dlg->reject();
        }, 300);
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        QTest::mouseClick(list->cxButton3, Qt::LeftButton);
        QTest::mouseClick(list->cxButton4, Qt::LeftButton);
        QTest::qWait(400);
        QVERIFY(!modal);
        QVERIFY(previews.isEmpty());
        QVERIFY(dialogs.fileRequests.isEmpty());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // "Skoða söludagbók" docks the journal of the focused Z report: the sales
    // of 100 days either side that carry its number.
    void drillDown()
    {
        // June holds only Z8, so row 0 is the focused Z report. The expected journal dates are 100
        // days either side of 10 June: 2 March and 18 September.
        TFEndOfDayReportsList *list = openList();
        QVERIFY(list);
        fetch(*list, QDate(2024, 6, 1), QDate(2024, 6, 30));
        clickRows(*list, {"8"});
        TabHost *tabs = shell->form->cxPageControl1;
        const int before = tabs->count();

        QTableView *view = list->cxGrid1->view();
        const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
        // The context menu is raised by sending the event directly to the viewport at row 0,
        // rather than by a right click. The test then waits for the popup to become visible.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &menuEvent);
        QVERIFY(QTest::qWaitFor([list] { return list->PopupMenu1->isVisible(); }));
        QCOMPARE(list->Skoasoludagbok1->text(), QStringLiteral("Skoða söludagbók"));
        // Clicks the centre of the action's own rectangle in the popup, so the click lands on this
        // command whatever its position in the menu.
        QTest::mouseClick(list->PopupMenu1, Qt::LeftButton, {}, list->PopupMenu1->actionGeometry(list->Skoasoludagbok1).center());

        // The journal is added as a new tab and made current.
        QCOMPARE(tabs->count(), before + 1);
        QCOMPARE(tabs->currentIndex(), tabs->count() - 1);
        auto *journal = qobject_cast<TF_SalesJournal *>(tabs->currentWidget());
        QVERIFY(journal);
        QVERIFY(journal->isVisible());
        QCOMPARE(journal->cxDateEdit1->date(), QDate(2024, 3, 2));
        QCOMPARE(journal->cxDateEdit2->date(), QDate(2024, 9, 18));
        // Only receipts whose isLokid is 8 pass. Among them, 2 March 17:00 is out and 18 September
        // 17:00 is in, which fits a window of 100 days either side of Z8's own time, 18:00.
        QCOMPARE(journal->filter(), QStringLiteral("islokid='8'"));
        QVERIFY(journal->filtered());
        QStringList receipts;
        for (int r = 0; r < journal->cxGrid1->rowCount(); ++r)
            receipts << journal->cxGrid1->value(r, QStringLiteral("Sma_SEQ")).toString();
        receipts.sort();
        // 2 March 17:00 is before the window, 18 September 19:00 after it.
        QCOMPARE(receipts, (QStringList{"7001", "7002", "7005"}));

        // "Sækja" drops the Z number: every sale of the date fields' days.
        QTest::mouseClick(journal->cxButton1, Qt::LeftButton);
        receipts.clear();
        for (int r = 0; r < journal->cxGrid1->rowCount(); ++r)
            receipts << journal->cxGrid1->value(r, QStringLiteral("Sma_SEQ")).toString();
        receipts.sort();
        // With the Z number dropped, receipt 7003 (isLokid 9, 9 June) and receipt 7004 (2 March
        // 17:00) now appear.
        QCOMPARE(receipts, (QStringList{"7001", "7002", "7003", "7004"}));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The period dialog opens modally, so all its steps run in the whenModal handler. Any other
    // dialog is rejected at once. The file path is primed before the click because the PDF is
    // saved from inside the dialog.
    void periodDialog()
    {
        TFEndOfDayReportsList *list = openList();
        QVERIFY(list);
        const QStringList listed = shownIds(*list);
        QString title;
        QDate presetFrom, presetTo, chosenFrom, chosenTo;
        QString saved;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("timabil.pdf"));
        dialogs.fileNext(path);
        whenModal([&](QDialog *dlg) {
            auto *d = qobject_cast<TFEndOfDayReportsSumary *>(dlg);
            if (!d) {
                dlg->reject();
                return;
            }
            title = d->windowTitle();
            presetFrom = d->cxDateEdit1->date();
            presetTo = d->cxDateEdit2->date();
            // Choosing a period in the dialog resets only its own date fields. The three buttons
            // are then clicked in order, and the test ends by checking that no modal widget is
            // still active.
            choose(d->cxComboBox1, QStringLiteral("Janúar - Febrúar"));
            chosenFrom = d->cxDateEdit1->date();
            chosenTo = d->cxDateEdit2->date();
            QTest::mouseClick(d->cxButton1, Qt::LeftButton);
            QTest::mouseClick(d->cxButton2, Qt::LeftButton);
            QTest::mouseClick(d->cxButton3, Qt::LeftButton);
        });
        QTest::mouseClick(list->cxButton5, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Bókunarblað - Tímabil"));
        QCOMPARE(presetFrom, QDate(2024, 3, 1));
        QCOMPARE(presetTo, QDate(2024, 4, 30));
        QCOMPARE(chosenFrom, QDate(2024, 1, 1));
        QCOMPARE(chosenTo, QDate(2024, 2, 29));
        // The dialog's choice only sets its dates; the list stays as it was.
        QCOMPARE(shownIds(*list), listed);

        QCOMPARE(previews.size(), 1);
        QCOMPARE(itemText(previews.first(), "QRLHeading"), QStringLiteral("Tímabil : 01.01.2024 til 29.02.2024"));
        // Z1's 10000 plus Z2's 20000 give 30.000, because the leap day's evening falls in
        // January–February.
        QCOMPARE(itemText(previews.first(), "QRDBText4"), QStringLiteral("30.000")); // Z1 and the leap day's Z2
        QCOMPARE(dialogs.fileRequests.size(), 1);
        QCOMPARE(dialogs.fileRequests.first().proposedName, QStringLiteral("ZTimabil"));
        QVERIFY(pdfText(path).contains(QStringLiteral("Tímabil : 01.01.2024 til 29.02.2024")));
        QCOMPARE(dialogs.lastText(), QStringLiteral("PDF skrá vistuð"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The last of the list's buttons must hide the list.
    void closeButton()
    {
        TFEndOfDayReportsList *list = openList();
        QVERIFY(list);
        QTest::mouseClick(list->cxButton6, Qt::LeftButton);
        QVERIFY(!list->isVisible());
    }
};

// Builds main for this test class. The moc include below is needed because a Q_OBJECT class is
// declared in this .cpp file.
ZZ_TEST_MAIN(TestEndOfDayList)
#include "tst_endofdaylist.moc"
