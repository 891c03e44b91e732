// The item card, driven as a user does: opened from the item register,
// prices typed on either side, vendor, VAT class and category picked, barcodes
// entered, "Vista" and "Loka", and what the database holds afterwards.
#include "DialogRecorder.h"
#include "KeyInput.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/U_Admin_Items.h"
#include "catalog/U_Admin_ItemsCard.h"
#include "catalog/U_Admin_Voruflokkar.h"
#include "platform/CurrencyEdit.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/GridLayoutStore.h"
#include "platform/PickBox.h"
#include "platform/TabHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

namespace {

// 1001 (24 %) has a retail and a cost price but no wholesale price and one
// extra barcode; 2002 (11 %) a retail price and a barcode; 3003 (0 %) none.
const char *const kFixture =
    "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra þrep',11),(3,'Undanþegið',0);"
    "INSERT INTO birgi (id, company, Gjaldmidill) VALUES ('0000000001','Innnes ehf.','ISK'),('0000000002','Ölgerðin','ISK');"
    "INSERT INTO voruflokkar (nr, heiti, yfirflokkur) VALUES ('b','Matvara','a'),('baaa','Kaffi og te','b'),"
    " ('c','Drykkir','a'),('caaa','Gos','c');"
    "INSERT INTO items (id, name, birgi, voruflokkur1, VSK, qty, e_Innkost) VALUES"
    " ('1001','Kaffi','0000000001','baaa',1,12,850.4),('2002','Te','0000000002','baaa',2,3,0),"
    " ('3003','Vatn','0000000002','caaa',3,0,0);"
    "INSERT INTO salesprice (itemId, salesType, salesCode, unitPrice) VALUES"
    " ('1001',1,'SMASALA',1490),('1001',1,'KOSTNVERD',900),('2002',1,'SMASALA',1110);"
    "INSERT INTO barcodes (itemId, barcode) VALUES ('1001','5690000000011'),('2002','5690000000035');";

QString value(const QString &database, const QString &sql)
{
    auto conn = TestDb::connect(database, QStringLiteral("probe"));
    SqlQuery q(*conn, sql);
    q.exec();
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Every row of the item tables, to see that nothing changed.
QString snapshot(const QString &database)
{
    auto conn = TestDb::connect(database, QStringLiteral("snapshot"));
    QStringList out;
    // Each table is read in a fixed order, one line per row with the cells joined by "|", so the
    // result changes if any row is added, removed, or changed in any column but modified.
    for (const char *sql : {"select * from items order by id", "select * from salesprice order by id",
                            "select * from barcodes order by barcode"}) {
        SqlQuery q(*conn, QString::fromLatin1(sql));
        q.exec();
        while (q.next()) {
            QStringList cells;
            // The save stamps the rows it writes, and the stamp ticks with the
            // clock: compare the values, not when they were written.
            for (int i = 0; i < q.columnCount(); ++i)
                if (q.columnName(i).compare(QLatin1String("modified"), Qt::CaseInsensitive) != 0)
                    cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

std::unique_ptr<TestShell::Shell> startShell()
{
    auto shell = TestShell::start(QStringLiteral("Vöruspjald ehf."));
    TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
    TestShell::showSignedIn(*shell);
    // Keys go to the active window.
    QApplication::setActiveWindow(shell->form.get());
    if (!QTest::qWaitForWindowActive(shell->form.get()))
        return nullptr;
    return shell;
}

TF_Admin_Items *openRegister(TForm2 *f)
{
    f->ProcessItems();
    auto *screen = qobject_cast<TF_Admin_Items *>(f->cxPageControl1->activeScreen());
    if (!screen)
        return nullptr;
    QSignalSpy loaded(screen->cxGrid1, &DataGrid::rowsLoaded);
    if (!loaded.wait(20000))
        return nullptr;
    return screen;
}

int rowOf(const DataGrid *g, const QString &id)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->displayText(r, QStringLiteral("id")) == id)
            return r;
    return -1;
}

// Opens item `id` from the register with "Spjald".
TF_Admin_ItemsCard *openCard(TForm2 *f, const QString &id)
{
    TF_Admin_Items *reg = openRegister(f);
    if (!reg)
        return nullptr;
    // rowOf gives the source row, which setFocusedRow takes; an id that was not fetched gives -1.
    reg->cxGrid1->setFocusedRow(rowOf(reg->cxGrid1, id));
    // cxButton2 is the register's "Spjald". The card opens as the active tab, so the cast gives
    // null if anything else became active.
    QTest::mouseClick(reg->cxButton2, Qt::LeftButton);
    return qobject_cast<TF_Admin_ItemsCard *>(f->cxPageControl1->activeScreen());
}

TF_Admin_ItemsCard *openNewCard(TForm2 *f)
{
    TF_Admin_Items *reg = openRegister(f);
    if (!reg)
        return nullptr;
    // cxButton1 is the register's "Ný vara", which opens an empty card.
    QTest::mouseClick(reg->cxButton1, Qt::LeftButton);
    return qobject_cast<TF_Admin_ItemsCard *>(f->cxPageControl1->activeScreen());
}

// Replaces a box's text by typing, as a user does.
void typeInto(QWidget *box, const QString &text)
{
    // After a pop-up or a modal dialog the card's window takes the keys again.
    if (QApplication::activeWindow() != box->window()) {
        QApplication::setActiveWindow(box->window());
        // A QVERIFY in this helper returns only from the helper; the failure is still recorded and
        // fails the test.
        QVERIFY(QTest::qWaitForWindowActive(box->window()));
    }
    box->setFocus();
    // Focus is given through the event loop, so it is waited for before the keys are sent.
    QTRY_VERIFY(box->hasFocus());
    // Only a QLineEdit has its text selected first, so the typed text replaces it; any other box
    // gets the keys as they are typed.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
    KeyInput::type(text);
}

void pick(PickBox *box, const QString &key)
{
    box->showPopup();
    const QVariantList keys = box->shownKeys();
    // shownKeys holds the keys as QVariant, so the key must match in type and value, as the string
    // "2" does for the VAT class with id 2; the matching row is then picked as a click on it
    // would.
    const int row = keys.indexOf(QVariant(key));
    QVERIFY2(row >= 0, qPrintable(key));
    box->pickShown(row);
}

// Clicks a check box on its mark, as a user does.
void check(QCheckBox *box)
{
    const bool was = box->isChecked();
    // x 8 at half the height falls on the box's mark; the check after it fails if the click
    // missed.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QCOMPARE(box->isChecked(), !was);
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &nr)
{
    // The iterator walks every item, collapsed ones included, and matches on the category number
    // held in NrRole.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, TF_Admin_Voruflokkar::NrRole).toString() == nr)
            return *it;
    return nullptr;
}

// Picks category `nr` in the picker the "..." button opens; "" closes it with Esc.
void pickCategory(TF_Admin_ItemsCard *card, const QString &nr, QPoint *placedAt = nullptr)
{
    bool seen = false;
    // The picker is modal, so the button click below blocks until the picker closes; whenModal
    // runs this handler with the dialog while it is open, and seen records that the picker did
    // open.
    whenModal([&](QDialog *dlg) {
        auto *picker = qobject_cast<TF_Admin_Voruflokkar *>(dlg);
        if (!picker)
            return;
        seen = true;
        if (placedAt)
            *placedAt = picker->pos();
        if (nr.isEmpty()) {
            QTest::keyClick(picker->TreeView1, Qt::Key_Escape);
            return;
        }
        QTreeWidgetItem *node = findNode(picker->TreeView1, nr);
        // An unknown number rejects the picker, so the modal does not stay open; the caller's
        // check of the shown text then fails.
        if (!node) {
            picker->reject();
            return;
        }
        // A child under a collapsed node has no visible rect, so every ancestor is expanded before
        // the node's rect is measured.
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        const QPoint at = picker->TreeView1->visualItemRect(node).center();
        // The single click selects the node; the double-click on it chooses it and closes the
        // picker.
        QTest::mouseClick(picker->TreeView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(picker->TreeView1->viewport(), Qt::LeftButton, {}, at);
    });
    QTest::mouseClick(card->cxDBButtonEdit1Button, Qt::LeftButton);
    QVERIFY(seen);
}

double price(const QString &database, const QString &id, const QString &code)
{
    return value(database, QStringLiteral("select unitPrice from salesprice where itemId = '%1' and salesCode = '%2'")
                               .arg(id, code))
        .toDouble();
}

// What stands in the way of a save.
enum class Obstacle { ConnectionLost, RowHeld };

} // namespace

// Q_DECLARE_METATYPE lets Obstacle be used as a QTest data column.
Q_DECLARE_METATYPE(Obstacle)

class TestAdminItemsCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerCatalogForms(); }
    void init() { QFile::remove(GridLayoutStore::path(QStringLiteral("ItemsList"))); }

    void pricesKeepInStep_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("partnerText");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("stored");
        // Each row types into one box and reads its partner. At 24 %, 1000 with VAT shows 1000 /
        // 1.24 = 806,45 without; typing 806,45 shows 1.000,00 with VAT but stores 806.45 × 1.24 =
        // 999.998, the product before any rounding to two decimals.
        QTest::newRow("24 %, retail with VAT")
            << "1001" << "cxDBCurrencyEdit2" << "1000" << "cxCurrencyEdit1" << "806,45" << "SMASALA" << 1000.0;
        QTest::newRow("24 %, retail without VAT")
            << "1001" << "cxCurrencyEdit1" << "806,45" << "cxDBCurrencyEdit2" << "1.000,00" << "SMASALA" << 999.998;
        // "1.240" is typed with a thousands dot, and 1240 / 1.24 shows 1.000,00; typing 500
        // without VAT stores 500 × 1.24 = 620 under KOSTNVERD.
        QTest::newRow("24 %, cost with VAT")
            << "1001" << "cxDBKostnVerdEdit3" << "1.240" << "cxCurrencyEdit2" << "1.000,00" << "KOSTNVERD" << 1240.0;
        QTest::newRow("24 %, cost without VAT")
            << "1001" << "cxCurrencyEdit2" << "500" << "cxDBKostnVerdEdit3" << "620,00" << "KOSTNVERD" << 620.0;
        // 1001 has no HEILDSALA row; typing 100 without VAT creates one holding 124.
        QTest::newRow("24 %, wholesale row created")
            << "1001" << "cxCurrencyEdit3" << "100" << "cxDBCurrencyEdit4" << "124,00" << "HEILDSALA" << 124.0;
        // At 11 %, 1332 / 1.11 = 1200 and 555 / 1.11 = 500; at 0 % both sides hold the same
        // number, 249,5 shown as 249,50.
        QTest::newRow("11 %, retail with VAT")
            << "2002" << "cxDBCurrencyEdit2" << "1332" << "cxCurrencyEdit1" << "1.200,00" << "SMASALA" << 1332.0;
        QTest::newRow("11 %, wholesale with VAT")
            << "2002" << "cxDBCurrencyEdit4" << "555" << "cxCurrencyEdit3" << "500,00" << "HEILDSALA" << 555.0;
        QTest::newRow("0 %: both sides equal")
            << "3003" << "cxCurrencyEdit1" << "249,5" << "cxDBCurrencyEdit2" << "249,50" << "SMASALA" << 249.5;
    }
    void pricesKeepInStep()
    {
        QFETCH(QString, item);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, partner);
        QFETCH(QString, partnerText);
        QFETCH(QString, code);
        QFETCH(double, stored);
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        dialogs.clear(); // what the start showed
        TF_Admin_ItemsCard *card = openCard(shell->form.get(), item);
        QVERIFY(card);
        auto *edit = card->findChild<CurrencyEdit *>(box);
        auto *other = card->findChild<CurrencyEdit *>(partner);
        QVERIFY(edit && other);
        typeInto(edit, typed);
        // The partner is recomputed as the keys arrive, before the box is left.
        QCOMPARE(other->text(), partnerText);
        // Leaving the box shows what was typed in the price form.
        card->eName->setFocus();
        QVERIFY(edit->isValid());
        dialogs.clear();
        // cxButton2 is the card's "Vista"; a save that goes through shows only "Vara uppfærð" and
        // closes the card.
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Vara uppfærð")});
        QVERIFY(!card->isVisible());
        const double got = price(shell->database, item, code);
        // The message prints the stored value with 17 significant digits, so a difference hidden
        // by rounding still shows.
        QVERIFY2(std::fabs(got - stored) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
        // Exactly one row per item and code: the save updates the existing price row or creates
        // one, never a second.
        QCOMPARE(value(shell->database, QStringLiteral("select count(*) from salesprice where itemId = '%1' and salesCode = '%2'")
                                            .arg(item, code)),
                 QStringLiteral("1"));
    }

    void loadedPricesShowBothSides()
    {
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        dialogs.clear(); // what the start showed
        TForm2 *f = shell->form.get();
        TF_Admin_ItemsCard *card = openCard(f, QStringLiteral("1001"));
        QVERIFY(card);
        QCOMPARE(f->cxPageControl1->tabText(f->cxPageControl1->currentIndex()), QStringLiteral("1001 - Kaffi"));
        QCOMPARE(card->lblName->text(), QStringLiteral("Kaffi"));
        QCOMPARE(card->lblId->text(), QStringLiteral("1001"));
        // 1490 / 1.24 = 1201.61, and 900 / 1.24 = 725.806 is shown as 725,81; with no wholesale
        // row the wholesale box shows 0,00.
        QCOMPARE(card->cxDBCurrencyEdit2->text(), QStringLiteral("1.490,00"));
        QCOMPARE(card->cxCurrencyEdit1->text(), QStringLiteral("1.201,61"));
        QCOMPARE(card->cxDBKostnVerdEdit3->text(), QStringLiteral("900,00"));
        QCOMPARE(card->cxCurrencyEdit2->text(), QStringLiteral("725,81"));
        QCOMPARE(card->cxDBCurrencyEdit4->text(), QStringLiteral("0,00"));
        QCOMPARE(card->cxDBCurrencyEdit1->text(), QStringLiteral("850")); // purchase price in whole units
        QCOMPARE(card->eQty->text(), QStringLiteral("12"));
        QVERIFY(card->eQty->isReadOnly());
        QCOMPARE(card->cxDBButtonEdit1->text(), QStringLiteral("Kaffi og te"));
        QCOMPARE(card->cbVendor->text(), QStringLiteral("Innnes ehf."));
        QCOMPARE(card->cbVAT->text(), QStringLiteral("Almennt"));
        // The price list holds the item's rows; the barcode entry is open.
        QVERIFY(card->cxPageControl1->isTabVisible(2));
        // 1001 has two price rows in the fixture, SMASALA and KOSTNVERD.
        QCOMPARE(card->cxGridSalesPrice->rowCount(), 2);
        QVERIFY(card->eBarcodeInsertEdit->isEnabled());

        // Saved untouched: no wholesale row appears and nothing else changes.
        const QString before = snapshot(shell->database);
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Vara uppfærð"));
        QCOMPARE(snapshot(shell->database), before);
    }

    void changingTheVatClassUsesTheNewRateForTheNextEdit()
    {
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        dialogs.clear(); // what the start showed
        TF_Admin_ItemsCard *card = openCard(shell->form.get(), QStringLiteral("1001"));
        QVERIFY(card);
        // Class 2 is 11 %. The boxes keep the values worked out at 24 %, and only the next edit
        // uses the new rate: 1110 / 1.11 = 1000.
        pick(card->cbVAT, QStringLiteral("2"));
        QCOMPARE(card->cbVAT->text(), QStringLiteral("Lægra þrep"));
        QCOMPARE(card->cxCurrencyEdit1->text(), QStringLiteral("1.201,61")); // nothing recomputed yet
        typeInto(card->cxDBCurrencyEdit2, QStringLiteral("1110"));
        QCOMPARE(card->cxCurrencyEdit1->text(), QStringLiteral("1.000,00"));
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        // The item's VSK column stores the class id, not the rate.
        QCOMPARE(value(shell->database, QStringLiteral("select VSK from items where id = '1001'")), QStringLiteral("2"));
    }

    void newItemFromTheRegister()
    {
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        dialogs.clear(); // what the start showed
        TForm2 *f = shell->form.get();
        TF_Admin_ItemsCard *card = openNewCard(f);
        QVERIFY(card);
        QCOMPARE(f->cxPageControl1->tabText(f->cxPageControl1->currentIndex()), QStringLiteral("ÓSTOFNUÐ VARA"));
        // The price tab, index 2, stays hidden until the item exists.
        QVERIFY(!card->cxPageControl1->isTabVisible(2)); // "Verð"
        QCOMPARE(card->cxPageControl1->tabText(2), QStringLiteral("Verð"));
        // No barcode before the item is stored.
        QVERIFY(!card->eBarcodeInsertEdit->isEnabled());
        QVERIFY(!card->cxGridBarCodes->newItemRowVisible());
        QCOMPARE(card->cxDBButtonEdit1->text(), QStringLiteral("Kaffi og te")); // "baaa"
        QCOMPARE(card->cbVAT->text(), QStringLiteral("Almennt"));

        // The name holds an apostrophe, double quotes, a backslash, a percent sign and Icelandic
        // letters, so the check below shows each is stored unchanged.
        const QString name = QStringLiteral("Þórður's \"súkkulaði\" \\ 50% ð");
        typeInto(card->eId, QStringLiteral("5005-Á"));
        typeInto(card->eName, name);
        QCOMPARE(card->lblName->text(), name);
        typeInto(card->eEAN, QStringLiteral("5690000005005"));
        pick(card->cbVendor, QStringLiteral("0000000002"));
        typeInto(card->eVendorItemNo, QStringLiteral("Ö-12"));
        typeInto(card->eVendorItemName, QStringLiteral("SÚKKULAÐI 'STÓRT'"));
        typeInto(card->eQtyOrder, QStringLiteral("6"));
        typeInto(card->eQtyStatus, QStringLiteral("24"));
        typeInto(card->ePlacement, QStringLiteral("Hilla 3\\B"));
        // Class 2 (11 %) is picked before the prices, so 500 typed as cost without VAT stores 500
        // × 1.11 = 555 under KOSTNVERD.
        pick(card->cbVAT, QStringLiteral("2"));
        typeInto(card->cxDBCurrencyEdit1, QStringLiteral("400"));
        typeInto(card->cxDBCurrencyEdit2, QStringLiteral("1110"));
        typeInto(card->cxCurrencyEdit2, QStringLiteral("500"));
        check(card->cbDiscountLocked);
        typeInto(card->eDiscount, QStringLiteral("10"));
        check(card->cbAskForPrice);
        check(card->cbGjafabref);
        pickCategory(card, QStringLiteral("caaa"));
        QCOMPARE(card->cxDBButtonEdit1->text(), QStringLiteral("Gos"));
        card->cxPageControl1->setCurrentIndex(1);
        typeInto(card->memoDescription, QStringLiteral("<p>Lína 1</p>"));
        // Return in the description inserts a line break, which is stored as "\n" between the two
        // lines.
        KeyInput::press(Qt::Key_Return);
        KeyInput::type(QStringLiteral("Lína \\2 'ð'"));

        dialogs.clear();
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Vara uppfærð")});
        QVERIFY(!card->isVisible());

        auto conn = TestDb::connect(shell->database, QStringLiteral("check"));
        SqlQuery q(*conn, QStringLiteral("select * from items where id = :id"));
        q.bind(QStringLiteral("id"), QStringLiteral("5005-Á"));
        q.exec();
        QVERIFY(q.next());
        // qty stays 0 because the quantity box is read-only; the other columns hold exactly what
        // was typed, picked or ticked.
        const QList<QPair<QString, QString>> expected = {
            {"name", name}, {"birgi", "0000000002"}, {"birgi_vorunr", "Ö-12"},
            {"birgi_voruheiti", "SÚKKULAÐI 'STÓRT'"}, {"e_Innkost", "400"}, {"EAN", "5690000005005"},
            {"discount", "10"}, {"discount_locked", "1"}, {"qty", "0"}, {"qty_status", "24"}, {"qty_order", "6"},
            {"placement", "Hilla 3\\B"}, {"voruflokkur1", "caaa"}, {"VSK", "2"}, {"Ovirk", "0"}, {"gjafabref", "1"},
            {"Description", "<p>Lína 1</p>\nLína \\2 'ð'"}, {"AskForPrice", "1"}, {"isNetItem", "0"},
        };
        for (const auto &[column, text] : expected)
            QVERIFY2(q.asString(column) == text, qPrintable(column + QStringLiteral(": ") + q.asString(column)));
        // A new item gets all three price rows: SMASALA and KOSTNVERD from the typed prices and
        // HEILDSALA at 0 though no wholesale price was typed, unlike the untouched existing item
        // in loadedPricesShowBothSides.
        QCOMPARE(value(shell->database,
                       QStringLiteral("select group_concat(concat_ws(' ', salesCode, salesType, round(unitPrice, 3)) "
                                      "order by salesCode) from salesprice where itemId = '5005-Á'")),
                 QStringLiteral("HEILDSALA 1 0.000,KOSTNVERD 1 555.000,SMASALA 1 1110.000"));

        // The register shows the new item when it is opened again.
        TF_Admin_Items *reg = openRegister(f);
        QVERIFY(reg);
        // openRegister opens the register anew and reads its rows, so the new item is found with
        // its name and category.
        const int row = rowOf(reg->cxGrid1, QStringLiteral("5005-Á"));
        QVERIFY(row >= 0);
        QCOMPARE(reg->cxGrid1->displayText(row, QStringLiteral("name")), name);
        QCOMPARE(reg->cxGrid1->displayText(row, QStringLiteral("ItemCategory")), QStringLiteral("Gos"));
    }

    void refusedInputWritesNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each row types bad input into one box. The message names the box's caption in Icelandic
        // quotes and repeats the text typed; price boxes need a number, eQtyOrder and eDiscount a
        // whole number.
        QTest::newRow("retail with VAT not a number") << "cxDBCurrencyEdit2" << "12a" << "„Smásöluverð með VSK“ er ekki tala: 12a";
        QTest::newRow("cost without VAT not a number") << "cxCurrencyEdit2" << "tíu" << "„Kostnaðarverð án VSK“ er ekki tala: tíu";
        QTest::newRow("purchase price") << "cxDBCurrencyEdit1" << "1,2,3" << "„Innkaupaverð“ er ekki tala: 1,2,3";
        QTest::newRow("reorder point not whole") << "eQtyOrder" << "1,5" << "„Pöntunarmark“ er ekki heil tala: 1,5";
        QTest::newRow("discount") << "eDiscount" << "x" << "„Afsláttur“ er ekki heil tala: x";
        QTest::newRow("no item number") << "eId" << "" << "Vörunúmer vantar.";
        // The limits count characters: 31 Þ exceed 30 for the item number and 151 ð exceed 150 for
        // the name, though each of these letters takes two bytes in UTF-8.
        QTest::newRow("over-long item number")
            << "eId" << QString(31, QChar(0x00DE)) << "Vörunúmer má ekki vera lengra en 30 stafir.";
        QTest::newRow("over-long name") << "eName" << QString(151, QChar(0x00F0)) << "„Vöruheiti“ má ekki vera lengra en 150 stafir.";
    }
    void refusedInputWritesNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        dialogs.clear(); // what the start showed
        TF_Admin_ItemsCard *card = openCard(shell->form.get(), QStringLiteral("1001"));
        QVERIFY(card);
        // A good change besides it, which must not be written either.
        typeInto(card->eName, QStringLiteral("Kaffi gull"));
        QWidget *w = card->findChild<QWidget *>(box);
        QVERIFY(w);
        if (typed.isEmpty()) {
            // Typing an empty string sends no keys, so the item number is selected and deleted
            // instead.
            static_cast<QLineEdit *>(w)->setFocus();
            static_cast<QLineEdit *>(w)->selectAll();
            KeyInput::press(Qt::Key_Delete);
        } else {
            typeInto(w, typed);
        }
        const QString before = snapshot(shell->database);
        dialogs.clear();
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{message});
        // A refusal is shown as an error; the card stays open in Edit state so the box can be
        // corrected and saved again.
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        QCOMPARE(snapshot(shell->database), before);
        QVERIFY(card->isVisible()); // stays open to be mended
        QVERIFY(card->MyTable1State == TF_Admin_ItemsCard::DataState::Edit);
    }

    // Two cards on one item, as on two workstations: the later save of a
    // value the other card changed meanwhile is refused, naming the item,
    // and keeps what was typed; changes of different values both stand; in
    // either order.
    void twoCardsOnOneItem_data()
    {
        QTest::addColumn<QString>("onA"); // the box card A changes
        QTest::addColumn<QString>("onB");
        QTest::addColumn<bool>("aFirst");
        QTest::addColumn<QString>("refusedAs"); // the caption in the message; "" = both saved
        QTest::newRow("name and location, A first") << "eName" << "ePlacement" << true << "";
        QTest::newRow("name and location, B first") << "eName" << "ePlacement" << false << "";
        // A name on A and a retail price on B are different values, so both saves stand.
        QTest::newRow("name and retail price, B first") << "eName" << "cxDBCurrencyEdit2" << false << "";
        QTest::newRow("name on both, A first") << "eName" << "eName" << true << "Vöruheiti";
        QTest::newRow("name on both, B first") << "eName" << "eName" << false << "Vöruheiti";
        QTest::newRow("retail price on both, A first") << "cxDBCurrencyEdit2" << "cxDBCurrencyEdit2" << true << "Smásöluverð";
        // 1001 has no wholesale row, so each card would create one; the second must still be
        // refused as a change to Heildsöluverð.
        QTest::newRow("a first wholesale price on both, B first")
            << "cxDBCurrencyEdit4" << "cxDBCurrencyEdit4" << false << "Heildsöluverð";
    }
    void twoCardsOnOneItem()
    {
        QFETCH(QString, onA);
        QFETCH(QString, onB);
        QFETCH(bool, aFirst);
        QFETCH(QString, refusedAs);
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        TForm2 *f = shell->form.get();
        TF_Admin_ItemsCard *a = openCard(f, QStringLiteral("1001"));
        TF_Admin_ItemsCard *b = openCard(f, QStringLiteral("1001"));
        QVERIFY(a && b && a != b);
        // Each card types a text naming itself, so the stored value shows whose save stood; price
        // boxes get 1590 from A and 1690 from B.
        const auto typed = [](const QString &box, const QString &who) {
            if (box == QLatin1String("eName"))
                return QStringLiteral("Kaffi ") + who;
            if (box == QLatin1String("ePlacement"))
                return QStringLiteral("Hilla ") + who;
            return who == QLatin1String("A") ? QStringLiteral("1590") : QStringLiteral("1690");
        };
        // Prices are read with group_concat, so two rows for one code would show as two values
        // instead of one.
        const auto stored = [&](const QString &box) {
            if (box == QLatin1String("eName"))
                return value(shell->database, QStringLiteral("select name from items where id = '1001'"));
            if (box == QLatin1String("ePlacement"))
                return value(shell->database, QStringLiteral("select placement from items where id = '1001'"));
            const QString code = box == QLatin1String("cxDBCurrencyEdit2") ? QStringLiteral("SMASALA") : QStringLiteral("HEILDSALA");
            return value(shell->database, QStringLiteral("select group_concat(unitPrice) from salesprice "
                                                         "where itemId = '1001' and salesCode = '%1'").arg(code));
        };
        const auto change = [&](TF_Admin_ItemsCard *card, const QString &box, const QString &who) {
            f->cxPageControl1->setCurrentWidget(card);
            typeInto(card->findChild<QWidget *>(box), typed(box, who));
        };
        change(a, onA, QStringLiteral("A"));
        change(b, onB, QStringLiteral("B"));
        // first and second follow aFirst, as do the boxes and the typed names, so both orders are
        // checked by the same assertions.
        TF_Admin_ItemsCard *first = aFirst ? a : b, *second = aFirst ? b : a;
        const QString firstBox = aFirst ? onA : onB, secondBox = aFirst ? onB : onA;
        const QString firstWho = aFirst ? QStringLiteral("A") : QStringLiteral("B");
        const QString secondWho = aFirst ? QStringLiteral("B") : QStringLiteral("A");

        dialogs.clear();
        f->cxPageControl1->setCurrentWidget(first);
        QTest::mouseClick(first->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Vara uppfærð")});
        dialogs.clear();
        f->cxPageControl1->setCurrentWidget(second);
        QTest::mouseClick(second->cxButton2, Qt::LeftButton);
        // One row per price code, whatever happened.
        QCOMPARE(value(shell->database, QStringLiteral("select count(*) from salesprice where itemId = '1001' "
                                                       "group by salesCode order by count(*) desc limit 1")),
                 QStringLiteral("1"));
        if (refusedAs.isEmpty()) {
            QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Vara uppfærð")});
            QCOMPARE(stored(firstBox), typed(firstBox, firstWho));
            QCOMPARE(stored(secondBox), typed(secondBox, secondWho));
            return;
        }
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        // The message names the item by number and name and the caption of the value changed
        // meanwhile, and says nothing was saved.
        QVERIFY2(dialogs.lastText().startsWith(QStringLiteral("Varan hefur breyst síðan spjaldið var opnað: 1001 - Kaffi "
                                                              "(breytt: %1). Ekkert var vistað.").arg(refusedAs)),
                 qPrintable(dialogs.lastText()));
        // The first save stays in the database; the second card keeps its own typed value, read as
        // a number from a CurrencyEdit and as text from a line edit.
        QCOMPARE(stored(firstBox), typed(firstBox, firstWho));
        QVERIFY(second->isVisible()); // to be redone after opening the item again
        const QWidget *box = second->findChild<QWidget *>(secondBox);
        if (auto *amount = qobject_cast<const CurrencyEdit *>(box))
            QCOMPARE(amount->value(), typed(secondBox, secondWho).toDouble());
        else
            QCOMPARE(static_cast<const QLineEdit *>(box)->text(), typed(secondBox, secondWho));
        // Saving again is refused again: the card does not take the other change for its own.
        dialogs.clear();
        // The second card still compares against what it read when it opened, so a second try
        // meets the same conflict and the first card's value stays.
        QTest::mouseClick(second->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(stored(firstBox), typed(firstBox, firstWho));
    }

    // An item the tills made with a number longer than the price rows hold
    // (30 characters): a price of it is refused, never stored under the
    // number cut short; its other columns are still stored.
    void priceOfALongItemNumber_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("retail with VAT") << "cxDBCurrencyEdit2";
        QTest::newRow("cost without VAT") << "cxCurrencyEdit2";
        QTest::newRow("wholesale with VAT") << "cxDBCurrencyEdit4";
    }
    void priceOfALongItemNumber()
    {
        QFETCH(QString, box);
        // One character more than a price row's item number holds.
        const QString id = QStringLiteral("7001-ÁBCDEFGHIJKLMNOPQRSTUVWXYZ"); // 31 characters
        QCOMPARE(id.size(), 31);
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        // The item is inserted directly, as a till would make it.
        TestDb::runSql(shell->database, QStringLiteral("INSERT INTO items (id, name, VSK) VALUES ('%1', 'Langt númer', 1);").arg(id));
        TF_Admin_ItemsCard *card = openCard(shell->form.get(), id);
        QVERIFY(card);
        // The card holds the full 31-character number, not one cut to 30.
        QCOMPARE(card->Item.storedId(), id);
        typeInto(card->findChild<QWidget *>(box), QStringLiteral("990"));
        const QString before = snapshot(shell->database);
        dialogs.clear();
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        // The whole save is refused, the typed price and everything else with it, so the snapshot
        // does not change.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Verð vörunnar %1 er ekki hægt að vista: verðskráin rúmar ekki "
                                                             "lengra vörunúmer en 30 stafi. Ekkert var vistað.").arg(id)});
        QCOMPARE(snapshot(shell->database), before);
        QVERIFY(card->isVisible());
        // The LIKE catches a price row stored under any shortened form of the number.
        QCOMPARE(value(shell->database, QStringLiteral("select count(*) from salesprice where itemId like '7001-%'")),
                 QStringLiteral("0"));

        // Without a price change the item itself is stored.
        TF_Admin_ItemsCard *other = openCard(shell->form.get(), id);
        QVERIFY(other);
        typeInto(other->eName, QStringLiteral("Langt númer, nýtt heiti"));
        dialogs.clear();
        QTest::mouseClick(other->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Vara uppfærð")});
        QCOMPARE(value(shell->database, QStringLiteral("select name from items where id = '%1'").arg(id)),
                 QStringLiteral("Langt númer, nýtt heiti"));
    }

    void barcodes()
    {
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        dialogs.clear(); // what the start showed
        TForm2 *f = shell->form.get();
        TF_Admin_ItemsCard *card = openCard(f, QStringLiteral("1001"));
        QVERIFY(card);
        // Tab 3 holds the barcodes; 1001 has one barcode in the fixture.
        card->cxPageControl1->setCurrentIndex(3);
        QCOMPARE(card->cxPageControl1->tabText(3), QStringLiteral("Strikamerki"));
        DataGrid *g = card->cxGridBarCodes;
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(g->displayText(0, QStringLiteral("barcode")), QStringLiteral("5690000000011"));
        QCOMPARE(g->columnCaption(QStringLiteral("itemId")), QStringLiteral("Vörunúmer"));

        // Enter in the barcode box stores the code at once, without "Vista", and empties the box
        // for the next code.
        typeInto(card->eBarcodeInsertEdit, QStringLiteral("5690000000042"));
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(card->eBarcodeInsertEdit->text(), QString());
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(value(shell->database, QStringLiteral("select itemId from barcodes where barcode = '5690000000042'")),
                 QStringLiteral("1001"));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));

        // Another item's barcode: the server's message, nothing stored, the text stays.
        const QString before = snapshot(shell->database);
        // 5690000000035 belongs to 2002; the server's duplicate-key message is shown as it comes,
        // and the text stays in the box to be corrected.
        typeInto(card->eBarcodeInsertEdit, QStringLiteral("5690000000035"));
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Duplicate entry '5690000000035' for key 'barcode'")});
        QCOMPARE(card->eBarcodeInsertEdit->text(), QStringLiteral("5690000000035"));
        QCOMPARE(snapshot(shell->database), before);
        QCOMPARE(g->rowCount(), 2);

        // Enter on an empty box stores nothing.
        card->eBarcodeInsertEdit->clear();
        dialogs.clear();
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(snapshot(shell->database), before);
        QVERIFY(dialogs.messages.isEmpty());

        // A barcode changed in the grid, and one entered in its new-item row.
        auto rowOfCode = [g](const QString &code) {
            for (int r = 0; r < g->rowCount(); ++r)
                if (g->displayText(r, QStringLiteral("barcode")) == code)
                    return r;
            return -1;
        };
        g->setFocusedCell(rowOfCode(QStringLiteral("5690000000042")), QStringLiteral("barcode"));
        g->view()->setFocus();
        // With a cell focused, typing starts editing it and Return commits the edit, which is
        // stored; QTRY waits for the grid to show it.
        KeyInput::type(QStringLiteral("5690000000059"));
        KeyInput::press(Qt::Key_Return);
        QTRY_VERIFY(rowOfCode(QStringLiteral("5690000000059")) >= 0);
        // focusNewItemRow puts the focus in the grid's row for a new record; Return there inserts
        // a barcode for the item.
        g->focusNewItemRow(QStringLiteral("barcode"));
        KeyInput::type(QStringLiteral("5690000000066"));
        KeyInput::press(Qt::Key_Return);
        QTRY_COMPARE(g->rowCount(), 3);
        QCOMPARE(value(shell->database, QStringLiteral("select group_concat(barcode order by barcode) from barcodes "
                                                       "where itemId = '1001'")),
                 QStringLiteral("5690000000011,5690000000059,5690000000066"));
        // Changed to another item's barcode: the server's message, nothing changes.
        g->setFocusedCell(rowOfCode(QStringLiteral("5690000000066")), QStringLiteral("barcode"));
        g->view()->setFocus();
        KeyInput::type(QStringLiteral("5690000000035"));
        KeyInput::press(Qt::Key_Return);
        QTRY_COMPARE(dialogs.texts(), QStringList{QStringLiteral("Duplicate entry '5690000000035' for key 'barcode'")});
        // The refused edit leaves the row with the code it had.
        QCOMPARE(rowOfCode(QStringLiteral("5690000000066")) >= 0, true);
        dialogs.clear();
        // The database is changed behind the card: 066 is deleted and 059 renamed to 042, leaving
        // 011 and 042 for 1001.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM barcodes WHERE barcode = '5690000000066';"));
        TestDb::runSql(shell->database, QStringLiteral("UPDATE barcodes SET barcode = '5690000000042' WHERE barcode = '5690000000059';"));
        card->cxPageControl1->setCurrentIndex(0);
        // Moving to another item and back makes the card read the barcodes again, so the grid
        // shows the two rows the database now holds.
        QVERIFY(card->navigate(TF_Admin_ItemsCard::NavigatorMove::Next));
        QVERIFY(card->navigate(TF_Admin_ItemsCard::NavigatorMove::First)); // reads the barcodes again
        card->cxPageControl1->setCurrentIndex(3);
        QCOMPARE(g->rowCount(), 2);

        // Delete in the grid removes the focused barcode after asking.
        int row = -1;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->displayText(r, QStringLiteral("barcode")) == QLatin1String("5690000000011"))
                row = r;
        g->setFocusedCell(row, QStringLiteral("barcode"));
        g->view()->setFocus();
        // answerNext answers the confirmation with Yes before the key is pressed.
        dialogs.answerNext(Dialogs::Yes);
        QTest::keyClick(g->view(), Qt::Key_Delete);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Eyða strikamerkinu 5690000000011?"));
        QCOMPARE(value(shell->database, QStringLiteral("select group_concat(barcode) from barcodes where itemId = '1001'")),
                 QStringLiteral("5690000000042"));
        QCOMPARE(g->rowCount(), 1);
        // Barcodes are stored at once; "Loka" keeps them.
        QTest::mouseClick(card->cxButton1, Qt::LeftButton);
        QVERIFY(!card->isVisible());
        QCOMPARE(value(shell->database, QStringLiteral("select count(*) from barcodes where itemId = '1001'")),
                 QStringLiteral("1"));
    }

    void renameFromTheCard()
    {
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        dialogs.clear(); // what the start showed
        TForm2 *f = shell->form.get();
        TF_Admin_ItemsCard *card = openCard(f, QStringLiteral("1001"));
        QVERIFY(card);
        // Onto a number in use: refused by the server, nothing moves, the card stays.
        typeInto(card->eId, QStringLiteral("2002"));
        const QString before = snapshot(shell->database);
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        QVERIFY2(dialogs.lastText().startsWith(QStringLiteral("Duplicate entry '2002'")), qPrintable(dialogs.lastText()));
        QCOMPARE(snapshot(shell->database), before);
        QVERIFY(card->isVisible());
        // A free number: the item, its prices and its barcodes move together.
        typeInto(card->eId, QStringLiteral("1001-B"));
        dialogs.clear();
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Vara uppfærð")});
        QCOMPARE(value(shell->database, QStringLiteral("select count(*) from items where id = '1001'")), QStringLiteral("0"));
        QCOMPARE(value(shell->database, QStringLiteral("select name from items where id = '1001-B'")), QStringLiteral("Kaffi"));
        QCOMPARE(value(shell->database, QStringLiteral("select count(*) from salesprice where itemId = '1001-B'")),
                 QStringLiteral("2"));
        QCOMPARE(value(shell->database, QStringLiteral("select itemId from barcodes where barcode = '5690000000011'")),
                 QStringLiteral("1001-B"));
    }

    void navigatorStoresChangesBeforeMoving()
    {
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        dialogs.clear();
        TForm2 *f = shell->form.get();
        TF_Admin_ItemsCard *card = openCard(f, QStringLiteral("1001"));
        QVERIFY(card);
        // The navigator's next button walks the items 1001, 2002, 3003 in that order.
        auto *next = card->findChild<QToolButton *>(QStringLiteral("DBNavigator1Next"));
        QVERIFY(next && next->isVisible());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(card->Item.storedId(), QStringLiteral("2002"));
        QCOMPARE(card->eName->text(), QStringLiteral("Te"));
        QCOMPARE(f->cxPageControl1->tabText(f->cxPageControl1->currentIndex()), QStringLiteral("2002 - Te"));
        // A changed item is stored when the card leaves it.
        typeInto(card->eName, QStringLiteral("Grænt te"));
        typeInto(card->cxDBCurrencyEdit2, QStringLiteral("999"));
        // Both changes are pending; the click on next saves them, with no message, before moving
        // to 3003.
        QVERIFY(card->hasUnsavedChanges());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(card->Item.storedId(), QStringLiteral("3003"));
        QCOMPARE(value(shell->database, QStringLiteral("select name from items where id = '2002'")), QStringLiteral("Grænt te"));
        QCOMPARE(price(shell->database, QStringLiteral("2002"), QStringLiteral("SMASALA")), 999.0);
        QVERIFY(dialogs.messages.isEmpty());
        // At the end nothing moves; a page back stops at the first item.
        QVERIFY(!card->navigate(TF_Admin_ItemsCard::NavigatorMove::Next));
        QVERIFY(card->navigate(TF_Admin_ItemsCard::NavigatorMove::PriorPage));
        QCOMPARE(card->Item.storedId(), QStringLiteral("1001"));
        QVERIFY(card->navigate(TF_Admin_ItemsCard::NavigatorMove::Last));
        QCOMPARE(card->Item.storedId(), QStringLiteral("3003"));
        QVERIFY(card->navigate(TF_Admin_ItemsCard::NavigatorMove::First));
        QCOMPARE(card->Item.storedId(), QStringLiteral("1001"));
        // A change that is refused keeps the card on its item.
        typeInto(card->cxDBCurrencyEdit2, QStringLiteral("abc"));
        const QString before = snapshot(shell->database);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(card->Item.storedId(), QStringLiteral("1001"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("„Smásöluverð með VSK“ er ekki tala: abc")});
        QCOMPARE(snapshot(shell->database), before);
        // A new item has no navigator.
        TF_Admin_ItemsCard *fresh = openNewCard(f);
        QVERIFY(fresh);
        QVERIFY(!fresh->findChild<QWidget *>(QStringLiteral("DBNavigator1"))->isVisible());
    }

    // A save that cannot go through says why, writes nothing and keeps the
    // card with what was typed; once the cause is gone, the same card stores
    // the change. A till (or another clerk) holding the item's row in an
    // open transaction refuses the save within a few seconds, saying that
    // someone else is saving it, and the connection's own lock waits are put
    // back (without the bound the read time-out would cut the wait and call
    // it a dropped connection).
    void saveThatCannotGoThrough_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<QString>("said"); // how the message begins
        QTest::newRow("connection lost") << Obstacle::ConnectionLost << "";
        QTest::newRow("row held by a till")
            << Obstacle::RowHeld
            << "Einhver annar (kassi eða annar notandi) er að vista þessa færslu núna. Ekkert var vistað.";
    }
    void saveThatCannotGoThrough()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(QString, said);
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        TForm2 *f = shell->form.get();
        TF_Admin_ItemsCard *card = openCard(f, QStringLiteral("1001"));
        QVERIFY(card);
        typeInto(card->eName, QStringLiteral("Kaffi gull"));
        std::unique_ptr<DbConnection> till;
        if (obstacle == Obstacle::RowHeld) {
            // Long lock waits of 40 and 45 seconds are set on the form's connection, so a refusal
            // within a few seconds must come from the save's own bound; afterwards these same
            // values must be back.
            SqlQuery::execute(*f->LocalDBConnection,
                              QStringLiteral("SET SESSION innodb_lock_wait_timeout = 40, SESSION lock_wait_timeout = 45"));
            till = TestDb::connect(shell->database, QStringLiteral("till"));
            // The till's connection locks 1001's row with SELECT ... FOR UPDATE inside an open
            // transaction, so a write to that row from any other connection has to wait.
            SqlQuery::execute(*till, QStringLiteral("START TRANSACTION"));
            SqlQuery::execute(*till, QStringLiteral("SELECT id FROM items WHERE id = '1001' FOR UPDATE"));
        } else {
            // Disconnect drops the form's own connection, so the save meets a lost connection.
            f->LocalDBConnection->Disconnect();
        }
        const QString before = snapshot(shell->database);
        dialogs.clear();
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        // For a lost connection said is empty and any text passes, but the message itself must not
        // be empty.
        QVERIFY(!dialogs.lastText().isEmpty());
        QVERIFY2(dialogs.lastText().startsWith(said), qPrintable(dialogs.lastText()));
        QVERIFY(card->isVisible());
        QCOMPARE(card->eName->text(), QStringLiteral("Kaffi gull"));
        QCOMPARE(snapshot(shell->database), before);
        // No override cursor is left set after the failed save.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        if (obstacle == Obstacle::RowHeld) {
            SqlQuery waits(*f->LocalDBConnection,
                           QStringLiteral("select @@SESSION.innodb_lock_wait_timeout, @@SESSION.lock_wait_timeout"));
            waits.exec();
            QVERIFY(waits.next());
            QCOMPARE(waits.asInteger(0), 40);
            QCOMPARE(waits.asInteger(1), 45);
            // ROLLBACK ends the till's transaction and frees the row; in the other case Connect
            // restores the connection. Either way the same card, still holding "Kaffi gull", then
            // saves.
            SqlQuery::execute(*till, QStringLiteral("ROLLBACK"));
        } else {
            f->LocalDBConnection->Connect();
        }
        dialogs.clear();
        QTest::mouseClick(card->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Vara uppfærð")});
        QCOMPARE(value(shell->database, QStringLiteral("select name from items where id = '1001'")), QStringLiteral("Kaffi gull"));
    }

    void categoryPickerAndLoka()
    {
        DialogRecorder dialogs;
        auto shell = startShell();
        QVERIFY(shell);
        dialogs.clear(); // what the start showed
        TF_Admin_ItemsCard *card = openCard(shell->form.get(), QStringLiteral("2002"));
        QVERIFY(card);
        // Esc leaves the category as it was; the picker sits right of the box.
        QPoint at;
        // An empty number makes pickCategory press Esc; at receives the picker's position on
        // screen.
        pickCategory(card, QString(), &at);
        QCOMPARE(card->cxDBButtonEdit1->text(), QStringLiteral("Kaffi og te"));
        // (within the few pixels a window system may move a window)
        QVERIFY2((at - card->categoryPickerPosition()).manhattanLength() <= 8,
                 qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        // Esc leaves the item's voruflokkur1 at baaa as well as the shown text.
        QCOMPARE(card->Item.text(QStringLiteral("voruflokkur1")), QStringLiteral("baaa"));
        // A top-level category can be chosen.
        pickCategory(card, QStringLiteral("c"));
        QCOMPARE(card->cxDBButtonEdit1->text(), QStringLiteral("Drykkir"));
        // "Loka" stores nothing.
        const QString before = snapshot(shell->database);
        typeInto(card->eName, QStringLiteral("Grænt te"));
        QTest::mouseClick(card->cxButton1, Qt::LeftButton);
        QVERIFY(!card->isVisible());
        QCOMPARE(snapshot(shell->database), before);
        QVERIFY(dialogs.messages.isEmpty());
    }
};

ZZ_TEST_MAIN(TestAdminItemsCard)
#include "tst_admin_itemscard.moc"
