// The item register, driven through the main window as the user does: sign
// in, open "Vöruskrá", read the grid, type in the filter row, click the
// buttons and the ribbon's export buttons.
#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/U_Admin_Items.h"
#include "catalog/U_Admin_ItemsCard.h"
#include "platform/DataGrid.h"
#include "platform/GridLayoutStore.h"
#include "platform/IniFile.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"
#include "shell/U_Login.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>

namespace {

// A back-office user to sign in with, three named items and `count` more.
QString itemsSql(int count)
{
    // The three named items cover what the tests read: 1001 has a vendor and a category that
    // exist, 1002 a vendor and a category found in neither table, and 1003 a name that starts with
    // Þ and no modified time. Anna's password, 4321, is what signIn types.
    QString sql = QStringLiteral(
        "INSERT INTO solumenn (name, fullnafn, passw, adgangur) VALUES ('anna', 'Anna Jónsdóttir', '4321', 3);"
        "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra þrep',11),(3,'Undanþegið',0);"
        "INSERT INTO birgi (id, company) VALUES ('0000000001','Innnes ehf.'),('0000000002','Ölgerðin');"
        "INSERT INTO voruflokkar (nr, heiti, yfirflokkur) VALUES ('b','Matvara','a'),('baaa','Kaffi og te','b');"
        "INSERT INTO items (id, name, birgi, voruflokkur1, cost_vsk, cost, qty, modified) VALUES"
        " ('1001','Kaffi','0000000001','baaa',1490,1342.34,12,'2026-03-05 14:30:00'),"
        " ('1002','kaffibolli','7777777777','zzzz',2990,2693.69,-1,'2026-03-06 09:00:00'),"
        " ('1003','Þórður Ásgeirsson','0000000002','b',5000,4032.26,3,NULL);");
    // Each generated item gets a fixed-width id, V and its number padded to five digits (seq 42
    // gives V00042), so no full id is part of another; cost_vsk is the number itself. With count 0
    // nothing is added and the table holds only the three named items.
    if (count > 0)
        sql += QStringLiteral("INSERT INTO items (id, name, birgi, voruflokkur1, cost_vsk) SELECT CONCAT('V', LPAD(seq, 5, '0')),"
                              " CONCAT('Vara ', seq), '0000000002', 'baaa', seq FROM seq_1_to_%1;")
                   .arg(count);
    return sql;
}

void signIn(TForm2 *f)
{
    // The login form is modal and runs its own event loop, so a timer polling every 10 ms answers
    // it from inside that loop. It acts only while the active modal widget is the login form, and
    // stops when this function returns and the timer is destroyed.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (auto *login = qobject_cast<TF_Login *>(QApplication::activeModalWidget())) {
            login->ePassw->setText(QStringLiteral("4321"));
            login->findChild<QAbstractButton *>(QStringLiteral("Button11"))->click();
        }
    });
    poll.start(10);
    f->show();
    // QTRY_VERIFY keeps the event loop turning until the login form exists and reports success;
    // that is what lets the poll above fire at all.
    QTRY_VERIFY(f->startupForm(QStringLiteral("TF_Login"))
                && static_cast<TF_Login *>(f->startupForm(QStringLiteral("TF_Login")))->LoginOK);
}

std::unique_ptr<TestShell::Shell> startShell(int items, const QMap<QString, QString> &overrides = {})
{
    // The overrides map settings keys, written as section/name, to values and go to
    // TestShell::start; the row-limit test sets ScreenItemsList/LimitDataRows through them.
    auto shell = TestShell::start(QStringLiteral("Vöruskrá ehf."), overrides);
    // The rows go in before sign-in, since signIn types the password of the user that itemsSql
    // inserts.
    TestDb::runSql(shell->database, itemsSql(items));
    signIn(shell->form.get());
    return shell;
}

// Opens the register from the menu action and waits for its rows.
TF_Admin_Items *openRegister(TForm2 *f)
{
    f->ProcessItems();
    auto *screen = qobject_cast<TF_Admin_Items *>(f->cxPageControl1->activeScreen());
    if (!screen)
        return nullptr;
    // The spy is made after ProcessItems returns, so it catches rowsLoaded only because the rows
    // arrive later through the event loop; a load finished inside ProcessItems would make the wait
    // time out. A timeout, or a screen of another type, gives nullptr, which the callers' QVERIFY
    // turns into a failure.
    QSignalSpy loaded(screen->cxGrid1, &DataGrid::rowsLoaded);
    if (!loaded.wait(20000))
        return nullptr;
    return screen;
}

QStringList ids(const DataGrid *g)
{
    QStringList out;
    // orderedRows follows the proxy, so the list is in the order shown, after sorting and
    // filtering, unlike rowOf, which walks source rows.
    for (int r : g->proxy()->orderedRows())
        out << g->displayText(r, QStringLiteral("id"));
    return out;
}

int rowOf(const DataGrid *g, const QString &id)
{
    // Returns a source row index, as displayText and setFocusedRow take it, or -1 when the id was
    // not fetched; the row-limit test uses that -1 to find an item the limit left out.
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->displayText(r, QStringLiteral("id")) == id)
            return r;
    return -1;
}

QPoint captionPoint(DataGrid *g, const QString &column)
{
    QHeaderView *h = g->view()->horizontalHeader();
    const int logical = g->columnIndex(column);
    // Scrolling the column into view first makes sectionViewportPosition fall inside the visible
    // header. The x is the middle of the section and y 5 lies within the header, so the click
    // lands on the caption and not on a section edge.
    g->view()->scrollTo(g->proxy()->index(0, logical));
    return QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, 5);
}

QByteArray unzip(const QString &file, const QString &member)
{
    QProcess p;
    // An xlsx file is a zip archive, and unzip -p writes the named member to standard output. If
    // the tool is missing or fails, the result is empty and the callers' contains checks fail.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

} // namespace

class TestAdminItems : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerCatalogForms(); }
    // Each test starts from the default column layout; layoutIsRestoredAfterClosingAndReopening
    // writes this file when the register is closed.
    void init() { QFile::remove(GridLayoutStore::path(QStringLiteral("ItemsList"))); }

    void rowLimitBoundsTheRegisterAndTheProgress_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("footer"); // under the item number: the count, and what the limit left out
        // 5 000 generated items plus the three named ones make 5 003. The footer shows the count
        // fetched and, only when the limit cut rows off, a second line with the rows shown out of
        // the total, in Icelandic number format.
        QTest::newRow("default limit, more items") << 1000 << 1000
                                                   << QStringList{"Fjöldi Vörur: 1000", "1.000 fyrstu af 5.003"};
        QTest::newRow("three blocks") << 3000 << 3000 << QStringList{"Fjöldi Vörur: 3000", "3.000 fyrstu af 5.003"};
        QTest::newRow("fewer items than the limit") << 10000 << 5003 << QStringList{"Fjöldi Vörur: 5003"};
    }
    void rowLimitBoundsTheRegisterAndTheProgress()
    {
        QFETCH(int, limit);
        QFETCH(int, rows);
        QFETCH(QStringList, footer);
        DialogRecorder dialogs;
        QMap<QString, QString> settings;
        // The default case sets nothing, so it checks the built-in limit of 1000 rather than a
        // value from the settings.
        if (limit != 1000)
            settings.insert(QStringLiteral("ScreenItemsList/LimitDataRows"), QString::number(limit));
        auto shell = startShell(5000, settings);
        TForm2 *f = shell->form.get();
        QProgressBar *bar = f->cxProgressBar1;
        QList<int> maxima;
        QList<int> values;
        QStringList statusWhileLoading;
        // Only positive values are recorded, each with the bar's maximum and the first status
        // panel's text at that moment, so the checks below see the state during loading and not at
        // the bar's start or reset.
        connect(bar, &QProgressBar::valueChanged, this, [&](int v) {
            if (v <= 0)
                return; // the bar's start and reset
            values << v;
            maxima << bar->maximum();
            statusWhileLoading << f->dxRibbonStatusBar1->panelText(0);
        });
        // The window keeps handling events while rows arrive.
        bool eventsDuringLoad = false;
        f->ProcessItems();
        auto *screen = qobject_cast<TF_Admin_Items *>(f->cxPageControl1->activeScreen());
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Vöruskrá"));
        QCOMPARE(f->cxPageControl1->tabText(f->cxPageControl1->currentIndex()), QStringLiteral("Vöruskrá"));
        // A zero-time timer fires the first time the event loop runs after this point. Seeing the
        // progress bar visible while the grid has no rows yet shows that the loader returns to the
        // event loop before the rows are in.
        QTimer::singleShot(0, this, [&] {
            eventsDuringLoad = f->dxRibbonStatusBar1->progressVisible() && screen->cxGrid1->rowCount() == 0;
        });
        QSignalSpy loaded(screen->cxGrid1, &DataGrid::rowsLoaded);
        QVERIFY(loaded.wait(20000));

        DataGrid *g = screen->cxGrid1;
        QCOMPARE(g->rowCount(), rows);
        QCOMPARE(g->footerLines(QStringLiteral("id")), footer);
        QCOMPARE(g->footerText(QStringLiteral("id")), footer.join(QLatin1Char(' ')));
        if (g->isVisible())
            QCOMPARE(g->shownFooterLines(QStringLiteral("id")), footer);
        // MyItemsRecordCount is the number of items in the table, 5003 in every case, whatever the
        // limit let through.
        QCOMPARE(screen->MyItemsRecordCount, 5003);
        QVERIFY(eventsDuringLoad);
        // The bar's maximum is the rows really fetched, and it advanced per block.
        QVERIFY(!maxima.isEmpty());
        for (int m : maxima)
            QCOMPARE(m, rows);
        // With 1000 rows per block the first step is 1000, or all rows when there are fewer; a
        // step at 2000 appears only when more than 2000 rows are fetched, as with 3000 and 5003
        // here.
        QVERIFY(values.contains(qMin(1000, rows)));
        if (rows > 2000)
            QVERIFY(values.contains(2000));
        QVERIFY(statusWhileLoading.contains(QStringLiteral("Open table items...")));
        // Afterwards: bar at 0 and hidden, no status text.
        QCOMPARE(bar->value(), 0);
        QVERIFY(!f->dxRibbonStatusBar1->progressVisible());
        QCOMPARE(f->dxRibbonStatusBar1->panelText(0), QString());

        // The filter row searches only the rows fetched.
        QString outside;
        // Looks for the first generated id that the limit left out. When all 5003 rows are
        // fetched, the loop ends with outside empty and the check below is skipped.
        for (int i = 1; i <= 5000 && outside.isEmpty(); ++i) {
            const QString id = QStringLiteral("V%1").arg(i, 5, 10, QLatin1Char('0'));
            if (rowOf(g, id) < 0)
                outside = id;
        }
        if (rows < 5003) {
            QVERIFY(!outside.isEmpty());
            g->setFilterText(QStringLiteral("id"), outside);
            QCOMPARE(g->filteredRowCount(), 0);
        }
        // The last source row's id is unique among the fetched rows, so filtering on it leaves
        // exactly that row.
        const QString inside = g->displayText(g->rowCount() - 1, QStringLiteral("id"));
        g->setFilterText(QStringLiteral("id"), inside);
        QCOMPARE(ids(g), QStringList{inside});
    }

    void vendorsAndCategoriesThatDoNotExistShowEmpty()
    {
        DialogRecorder dialogs;
        auto shell = startShell(0);
        TF_Admin_Items *screen = openRegister(shell->form.get());
        QVERIFY(screen);
        DataGrid *g = screen->cxGrid1;
        // Item 1002 points at vendor 7777777777 and category zzzz, which exist in neither table,
        // so both lookup columns must show empty text while the row itself still appears.
        const int kaffi = rowOf(g, QStringLiteral("1001"));
        const int bolli = rowOf(g, QStringLiteral("1002"));
        QCOMPARE(g->displayText(kaffi, QStringLiteral("VendorName")), QStringLiteral("Innnes ehf."));
        QCOMPARE(g->displayText(kaffi, QStringLiteral("ItemCategory")), QStringLiteral("Kaffi og te"));
        QCOMPARE(g->displayText(bolli, QStringLiteral("VendorName")), QString());
        QCOMPARE(g->displayText(bolli, QStringLiteral("ItemCategory")), QString());
        QCOMPARE(g->columnCaption(QStringLiteral("VendorName")), QStringLiteral("Birgi"));
        QCOMPARE(g->columnCaption(QStringLiteral("ItemCategory")), QStringLiteral("Vöruflokkur"));
        QCOMPARE(g->columnCaption(QStringLiteral("cost_vsk")), QStringLiteral("Verð með vsk"));
        // 32 columns are visible by default; exportsThroughTheRibbon counts the same 32 fields in
        // the caption line of the text export.
        QCOMPARE(g->visibleColumns().size(), 32);
        // The stored 1490 is shown as currency, with Icelandic separators and two decimals.
        QCOMPARE(g->displayText(kaffi, QStringLiteral("cost_vsk")), QStringLiteral("1.490,00 kr."));
    }

    void layoutIsRestoredAfterClosingAndReopening()
    {
        DialogRecorder dialogs;
        auto shell = startShell(20);
        TForm2 *f = shell->form.get();
        TF_Admin_Items *screen = openRegister(f);
        QVERIFY(screen);
        DataGrid *g = screen->cxGrid1;
        // Hide "Birgja vörunúmer" from the caption's menu.
        std::unique_ptr<QMenu> menu(g->createHeaderMenu(g->columnIndex(QStringLiteral("birgi_vorunr"))));
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Fela dálk"))
                a->trigger();
        QVERIFY(!g->isColumnVisible(QStringLiteral("birgi_vorunr")));
        // Sort by name, descending, with two clicks on its caption.
        QHeaderView *header = g->view()->horizontalHeader();
        // The first click sorts by name ascending, the second turns the sort descending.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, captionPoint(g, QStringLiteral("name")));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, captionPoint(g, QStringLiteral("name")));
        QCOMPARE(ids(g).first(), QStringLiteral("1003")); // Þórður last in Icelandic order
        // A width set by hand, so the checks after reopening can show that widths are not restored
        // from the layout file.
        g->setColumnWidth(QStringLiteral("name"), 433);

        f->cxPageControl1->closeTab(f->cxPageControl1->indexOf(screen)); // frees the screen
        // The layout is written when the screen is freed, one INI section per column: after the
        // hide and the descending sort, the file holds Visible 0 for birgi_vorunr and SortOrder 2
        // for name.
        IniFile ini(GridLayoutStore::path(QStringLiteral("ItemsList")));
        QCOMPARE(ini.readString(QStringLiteral("birgi_vorunr"), QStringLiteral("Visible"), QString()), QStringLiteral("0"));
        QCOMPARE(ini.readString(QStringLiteral("name"), QStringLiteral("SortOrder"), QString()), QStringLiteral("2"));

        screen = openRegister(f);
        QVERIFY(screen);
        g = screen->cxGrid1;
        QVERIFY(!g->isColumnVisible(QStringLiteral("birgi_vorunr")));
        // Both the grid's own state and the header section must be hidden, so the hidden column is
        // not left on screen.
        QVERIFY(g->view()->horizontalHeader()->isSectionHidden(g->columnIndex(QStringLiteral("birgi_vorunr"))));
        QCOMPARE(g->sortColumns().size(), 1);
        QCOMPARE(g->sortColumns().first().first, QStringLiteral("name"));
        QCOMPARE(g->sortColumns().first().second, Qt::DescendingOrder);
        QCOMPARE(ids(g).first(), QStringLiteral("1003"));
        // Widths are fitted to the contents again.
        QVERIFY(g->columnWidth(QStringLiteral("name")) != 433);
        // The width is fitted again: at least the advance of the longest name in the fixture.
        QVERIFY(g->columnWidth(QStringLiteral("name"))
                >= g->view()->fontMetrics().horizontalAdvance(QStringLiteral("Þórður Ásgeirsson")));
    }

    void filterRowFindsWithoutRegardToCase()
    {
        DialogRecorder dialogs;
        auto shell = startShell(50);
        TF_Admin_Items *screen = openRegister(shell->form.get());
        QVERIFY(screen);
        DataGrid *g = screen->cxGrid1;
        QLineEdit *editor = g->filterEditor(QStringLiteral("name"));
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->placeholderText(), QStringLiteral("Smelltu hér til að leita"));
        QTest::keyClicks(editor, QStringLiteral("kaffi"));
        // After 200 ms all 53 rows (50 generated plus 3 named) still show, so the filter waits
        // before it applies; within two seconds it has applied.
        QTest::qWait(200);
        QCOMPARE(g->filteredRowCount(), 53); // not yet
        QTRY_COMPARE_WITH_TIMEOUT(g->filteredRowCount(), 2, 2000);
        // Lowercase "kaffi" matches Kaffi and kaffibolli but none of the "Vara" items, and the
        // footer counts only the rows that pass the filter.
        QCOMPARE(ids(g), (QStringList{"1001", "1002"}));
        QCOMPARE(g->footerText(QStringLiteral("id")), QStringLiteral("Fjöldi Vörur: 2"));
    }

    void emptyTableShowsTheEmptyText()
    {
        DialogRecorder dialogs;
        auto shell = startShell(0);
        // Sign-in may show messages of its own; clearing them here leaves only what the register
        // shows for the final check.
        dialogs.clear(); // what the start showed
        TForm2 *f = shell->form.get();
        // The items are deleted after startShell has inserted them, so the register opens on an
        // empty table.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM items;"));
        TF_Admin_Items *screen = openRegister(f);
        QVERIFY(screen);
        DataGrid *g = screen->cxGrid1;
        QCOMPARE(g->rowCount(), 0);
        QVERIFY(g->isShowingEmptyText());
        QCOMPARE(g->emptyText(), QStringLiteral("<Enginn gögn fundust>"));
        QCOMPARE(g->footerText(QStringLiteral("id")), QStringLiteral("Fjöldi Vörur: 0"));
        QCOMPARE(g->focusedRow(), -1);
        // "Spjald" and a double-click have no row to open.
        const int tabs = f->cxPageControl1->count();
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        // With no rows, this point near the top of the viewport hits no row; neither the button
        // nor the double-click may open a card or show a message.
        QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(f->cxPageControl1->count(), tabs);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
    }

    void exportsThroughTheRibbon()
    {
        DialogRecorder dialogs;
        auto shell = startShell(5);
        TForm2 *f = shell->form.get();
        TF_Admin_Items *screen = openRegister(f);
        QVERIFY(screen);
        const QString xlsx = shell->path(QStringLiteral("vorur.xlsx"));
        // fileNext sets the file name the next file dialog returns, so the export writes to it
        // without user input.
        dialogs.fileNext(xlsx);
        f->ExcelExportClick();
        QVERIFY(QFile::exists(xlsx));
        const QString strings = QString::fromUtf8(unzip(xlsx, QStringLiteral("xl/sharedStrings.xml")));
        const QString sheet = QString::fromUtf8(unzip(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
        QVERIFY(strings.contains(QStringLiteral("Þórður Ásgeirsson")));
        QVERIFY(strings.contains(QStringLiteral("Vörunúmer")));
        QVERIFY(strings.contains(QStringLiteral("Innnes ehf.")));
        // The shared strings hold the captions, the cell texts and the footer line: 5 generated
        // items plus 3 named make 8.
        QVERIFY(strings.contains(QStringLiteral("Fjöldi Vörur: 8")));
        // "Verð með vsk" (column K) of the first item is a number.
        QVERIFY2(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"K\\d+\"[^>]*><v>1490</v></c>"))), qPrintable(sheet.left(3000)));

        const QString txt = shell->path(QStringLiteral("vorur.txt"));
        dialogs.fileNext(txt);
        f->TextExportClick();
        QFile file(txt);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines end in CR LF; the 9 non-empty lines are the caption line plus the 8 items.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 9);
        QVERIFY(lines[0].startsWith(QStringLiteral("Vörunúmer\tVöruheiti\tBirgi\tBirgja vörunúmer\t")));
        QCOMPARE(lines[0].split(QLatin1Char('\t')).size(), 32);
        bool found = false;
        for (const QString &l : lines)
            found = found || l.startsWith(QStringLiteral("1003\tÞórður Ásgeirsson\tÖlgerðin\t"));
        QVERIFY(found);
    }

    void cardOpensOnTheFocusedRow()
    {
        DialogRecorder dialogs;
        auto shell = startShell(0);
        TForm2 *f = shell->form.get();
        TF_Admin_Items *screen = openRegister(f);
        QVERIFY(screen);
        DataGrid *g = screen->cxGrid1;
        // rowOf gives the source row, which setFocusedRow takes; the card then opens on the row
        // that has the focus.
        g->setFocusedRow(rowOf(g, QStringLiteral("1001")));
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton); // "Spjald"
        auto *card = qobject_cast<TF_Admin_ItemsCard *>(f->cxPageControl1->activeScreen());
        QVERIFY(card);
        QCOMPARE(f->cxPageControl1->tabText(f->cxPageControl1->currentIndex()), QStringLiteral("1001 - Kaffi"));
        // An existing item opens in Edit state, with its row as row 0 of MyTable1.
        QVERIFY(card->MyTable1State == TF_Admin_ItemsCard::DataState::Edit);
        QCOMPARE(card->MyTable1.asString(0, QStringLiteral("id")), QStringLiteral("1001"));
        QCOMPARE(card->MyTable1.asString(0, QStringLiteral("birgi")), QStringLiteral("0000000001"));

        // A double-click on a row does the same.
        f->cxPageControl1->setCurrentWidget(screen);
        // A double-click acts on the row under the pointer in the shown order, so 1003's source
        // row is mapped to the proxy and the centre of its second cell is used; the single click
        // first focuses that row.
        const int row = g->proxy()->mapFromSource(g->model()->index(rowOf(g, QStringLiteral("1003")), 0)).row();
        const QPoint at = g->view()->visualRect(g->proxy()->index(row, 1)).center();
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f->cxPageControl1->tabText(f->cxPageControl1->currentIndex()), QStringLiteral("1003 - Þórður Ásgeirsson"));

        // "Ný vara": an empty card with the new-item defaults.
        f->cxPageControl1->setCurrentWidget(screen);
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        card = qobject_cast<TF_Admin_ItemsCard *>(f->cxPageControl1->activeScreen());
        QVERIFY(card);
        QCOMPARE(f->cxPageControl1->tabText(f->cxPageControl1->currentIndex()), QStringLiteral("ÓSTOFNUÐ VARA"));
        // The new card is in Insert state with the defaults checked below: VAT class 1, vendor
        // 0000000000, category baaa, discount 0 and no item number.
        QVERIFY(card->MyTable1State == TF_Admin_ItemsCard::DataState::Insert);
        QCOMPARE(card->MyTable1.value(0, QStringLiteral("VSK")).toInt(), 1);
        QCOMPARE(card->MyTable1.asString(0, QStringLiteral("birgi")), QStringLiteral("0000000000"));
        QCOMPARE(card->MyTable1.asString(0, QStringLiteral("voruflokkur1")), QStringLiteral("baaa"));
        QCOMPARE(card->MyTable1.value(0, QStringLiteral("discount")).toInt(), 0);
        QCOMPARE(card->MyTable1.asString(0, QStringLiteral("id")), QString());
    }

    void anItemDeletedMeanwhileOpensNoCard()
    {
        DialogRecorder dialogs;
        auto shell = startShell(0);
        TForm2 *f = shell->form.get();
        TF_Admin_Items *screen = openRegister(f);
        QVERIFY(screen);
        // The item is removed after the register fetched it, so the grid still shows 1002 when
        // "Spjald" is clicked; the card must find nothing, open no tab and only report it.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM items WHERE id = '1002';"));
        screen->cxGrid1->setFocusedRow(rowOf(screen->cxGrid1, QStringLiteral("1002")));
        const int tabs = f->cxPageControl1->count();
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        QCOMPARE(f->cxPageControl1->count(), tabs);
        QCOMPARE(f->cxPageControl1->activeScreen(), screen);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Varan 1002 fannst ekki."));
    }

    void lokaClosesTheScreen()
    {
        DialogRecorder dialogs;
        auto shell = startShell(0);
        TForm2 *f = shell->form.get();
        TF_Admin_Items *screen = openRegister(f);
        QVERIFY(screen);
        const int index = f->cxPageControl1->indexOf(screen);
        // cxButton3 is the register's "Loka"; afterwards the tab at the screen's former index is
        // not visible.
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        QVERIFY(!f->cxPageControl1->isTabVisible(index));
    }

    void closingTheTabWhileRowsArriveIsSafe()
    {
        DialogRecorder dialogs;
        // 3000 items take more than one block of 1000, so the load still has work left when the
        // tab closes.
        auto shell = startShell(3000);
        dialogs.clear(); // what the start showed
        TForm2 *f = shell->form.get();
        f->ProcessItems();
        // The QPointer becomes null when the screen is destroyed, which the QTRY_VERIFY below
        // waits for.
        QPointer<QWidget> screen = f->cxPageControl1->activeScreen();
        QVERIFY(screen);
        // Runs inside the load's first pause for window events.
        QTimer::singleShot(0, this, [&] { f->cxPageControl1->closeTab(f->cxPageControl1->indexOf(screen)); });
        QTRY_VERIFY(screen.isNull());
        // The short wait lets any load step still queued run after the screen is gone; it must not
        // bring back the progress bar, the status text or a dialog.
        QTest::qWait(50);
        QVERIFY(!f->dxRibbonStatusBar1->progressVisible());
        QCOMPARE(f->dxRibbonStatusBar1->panelText(0), QString());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
    }
};

ZZ_TEST_MAIN(TestAdminItems)
#include "tst_admin_items.moc"
