#include "DialogRecorder.h"
#include "KeyInput.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/PickBox.h"
#include "sales/UCustomerInvoiceNew.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

// The new-invoice screen driven as a user drives it, on a company database
// of the test server: the customer picker, items picked in the line grid,
// prices, quantities and discounts typed into it, lines deleted, totals read
// off the screen.

namespace {

// Two VAT classes; an item at 124 including 24 % VAT, one at 1110 including
// 11 % with a 10 % discount of its own, and one more. Two customers, the
// first in key order being Þórður.
const char *kFixture =
    "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra þrep',11);"
    "INSERT INTO items (id, name, cost_vsk, VSK, discount) VALUES"
    " ('1001','Kaffibolli',124,1,0),"
    " ('2002','Kaffi 400g',1110,2,10),"
    " ('3003','Þvottaefni',2480,1,0);"
    "INSERT INTO customers (id, name, ssn, address, postCode) VALUES"
    " ('0101302989','Anna Þórðardóttir','0101302989','Laugavegur 12','101 Reykjavík'),"
    " ('5001012880','Álfaborg ehf.','5001012880','Skútuvogi 1','104 Reykjavík');";

const QString kSku = QStringLiteral("vorunr");
const QString kPrice = QStringLiteral("FIELD_NAME0");
const QString kQty = QStringLiteral("magn");
const QString kDiscount = QStringLiteral("afslattur");
const QString kTotal = QStringLiteral("FIELD_NAME3");

QPushButton *button(QWidget *form, const QString &text)
{
    for (QPushButton *b : form->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

class TestCustomerInvoiceNew : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShell::Shell> m_shell;
    std::unique_ptr<TFCustomerInvoiceNew> m_form;

    TFCustomerInvoiceNew &open()
    {
        m_form = std::make_unique<TFCustomerInvoiceNew>(m_shell->form.get());
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        if (!QTest::qWaitForWindowActive(m_form.get()))
            qWarning("The screen did not become active");
        return *m_form;
    }

    DataGrid &grid() { return *m_form->cxGrid1; }

    QString totals() const
    {
        return m_form->lblTotalWithoutVat->text() + QLatin1Char('/') + m_form->lblVat->text() + QLatin1Char('/')
            + m_form->lblTotal->text();
    }

    /// F2, the item number typed into the open list, Enter.
    bool pickItem(const QString &sku)
    {
        const int before = grid().rowCount();
        KeyInput::press(Qt::Key_F2);
        auto *box = qobject_cast<PickBox *>(grid().cellEditor());
        if (!box)
            return false;
        KeyInput::type(sku);
        KeyInput::press(Qt::Key_Return);
        const bool ok = QTest::qWaitFor([&] { return grid().rowCount() == before + 1; }, 2000);
        return ok;
    }

    /// Types into the focused cell and presses Enter.
    void enter(const QString &text)
    {
        KeyInput::type(text);
        KeyInput::press(Qt::Key_Return); // the edit is reported once the editor has gone
    }

    void focusCell(int row, const QString &column)
    {
        grid().setFocusedCell(row, column);
        grid().view()->setFocus();
    }

    QString tableChecksums()
    {
        auto conn = TestDb::connect(m_shell->database, QStringLiteral("checksums"));
        SqlQuery q(*conn, QStringLiteral("checksum table kvittanir, kvittanir_items, kvittanir_greidsla, reikningur,"
                                         " reikninga_faerslur, temp_kvittanir, temp_kvittanir_items, miniworkoptions,"
                                         " customers, customer_options, items"));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.asString(0) + QLatin1Char('=') + q.asString(1);
        return out.join(QLatin1Char(' '));
    }

private slots:
    void init()
    {
        DialogRecorder startup; // the menu file's absence is reported
        m_shell = TestShell::start(QStringLiteral("Reikningar ehf."));
        TestDb::runSql(m_shell->database, QString::fromUtf8(kFixture));
    }

    void cleanup()
    {
        m_form.reset();
        m_shell.reset();
    }

    // On showing: the first customer chosen and shown, the invoice's dates,
    // an empty grid with its new-item row and totals of 0.
    void showing()
    {
        TFCustomerInvoiceNew &f = open();
        QCOMPARE(f.windowTitle(), QStringLiteral("Nýr reikningur"));
        QCOMPARE(f.cbCustomer->rowCount(), 2);
        QCOMPARE(f.cbCustomer->key().toString(), QStringLiteral("0101302989"));
        QCOMPARE(f.cbCustomer->text(), QStringLiteral("Anna Þórðardóttir"));
        QCOMPARE(f.lblName->text(), QStringLiteral("Anna Þórðardóttir"));
        QCOMPARE(f.lblSSN->text(), QStringLiteral("Kt 0101302989"));
        QCOMPARE(f.lblAddress->text(), QStringLiteral("Laugavegur 12"));
        QCOMPARE(f.lblPostCode->text(), QStringLiteral("101 Reykjavík"));
        QCOMPARE(f.deDate->date(), QDate::currentDate());
        QCOMPARE(f.deGjalddagi->date(), QDate::currentDate());
        QCOMPARE(f.deEindagi->date(), QDate::currentDate());
        QCOMPARE(f.deDate->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(grid().rowCount(), 0);
        QVERIFY(grid().newItemRowVisible());
        QCOMPARE(grid().visibleColumns(), (QStringList{kSku, QStringLiteral("voruheiti"), kPrice, kQty, kDiscount, kTotal}));
        QStringList captions;
        for (const QString &c : grid().visibleColumns())
            captions << grid().columnCaption(c);
        QCOMPARE(captions, (QStringList{QStringLiteral("Vöurnr"), QStringLiteral("Vara"), QStringLiteral("Verð"),
                                        QStringLiteral("Magn"), QStringLiteral("Afsláttur"), QStringLiteral("Samtals")}));
        QCOMPARE(grid().footerText(kTotal), QStringLiteral("0"));
        QCOMPARE(totals(), QStringLiteral("0/0/0"));
        QVERIFY(!grid().filterRowVisible());
    }

    // F2 goes to the new-item row's item number with the list of all items
    // open: "Vörunr" and "Vöruheiti", 450 pixels wide.
    void f2OpensTheItemList()
    {
        TFCustomerInvoiceNew &f = open();
        f.memoAthugasemd->setFocus();
        KeyInput::press(Qt::Key_F2);
        QVERIFY(grid().isNewItemRowFocused());
        QCOMPARE(grid().focusedColumn(), kSku);
        auto *box = qobject_cast<PickBox *>(grid().cellEditor());
        QVERIFY(box);
        QTRY_VERIFY(box->isPopupVisible());
        QCOMPARE(box->shownKeys(), (QVariantList{QStringLiteral("1001"), QStringLiteral("2002"), QStringLiteral("3003")}));
        QCOMPARE(box->listView()->window()->width(), 450);
        auto *header = box->listView()->model();
        QCOMPARE(header->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Vörunr"));
        QCOMPARE(header->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Vöruheiti"));
        QCOMPARE(box->listView()->columnWidth(0), 60);
        QVERIFY(box->listView()->columnWidth(1) >= 150);
        KeyInput::type(QStringLiteral("þvott"));
        QCOMPARE(box->shownKeys(), (QVariantList{QStringLiteral("3003")}));
    }

    // An item at 124 including 24 % VAT: "Verð" 100, "Samtals" 100, totals
    // 100, 24 and 124, and the focus on the new line's quantity.
    void pickingAnItem()
    {
        TFCustomerInvoiceNew &f = open();
        QVERIFY(pickItem(QStringLiteral("1001")));
        QCOMPARE(grid().rowCount(), 1);
        QCOMPARE(grid().displayText(0, kSku), QStringLiteral("1001"));
        QCOMPARE(grid().displayText(0, QStringLiteral("voruheiti")), QStringLiteral("Kaffibolli"));
        QCOMPARE(grid().displayText(0, kPrice), QStringLiteral("100"));
        QCOMPARE(grid().displayText(0, kQty), QStringLiteral("1"));
        QCOMPARE(grid().displayText(0, kDiscount), QStringLiteral("0"));
        QCOMPARE(grid().displayText(0, kTotal), QStringLiteral("100"));
        QCOMPARE(grid().footerText(kTotal), QStringLiteral("100"));
        QCOMPARE(totals(), QStringLiteral("100/24/124"));
        QCOMPARE(grid().focusedRow(), 0);
        QCOMPARE(grid().focusedColumn(), kQty);
        QVERIFY(!grid().cellEditor());

        // The item's own discount comes along; lines keep their order.
        QVERIFY(pickItem(QStringLiteral("2002")));
        QCOMPARE(grid().displayText(1, kDiscount), QStringLiteral("10"));
        QCOMPARE(grid().displayText(1, kPrice), QStringLiteral("1.000"));
        QCOMPARE(grid().displayText(1, kTotal), QStringLiteral("900"));
        QCOMPARE(grid().focusedRow(), 1);
        QCOMPARE(totals(), QStringLiteral("1.000/123/1.123"));
        Q_UNUSED(f);
    }

    // Quantity 2 doubles the line and the totals; discount 50 halves them;
    // a price of 200 without VAT makes 248 with it.
    void editingTheLine()
    {
        open();
        QVERIFY(pickItem(QStringLiteral("1001")));
        enter(QStringLiteral("2")); // the focus is on "Magn" already
        QTRY_COMPARE(totals(), QStringLiteral("200/48/248"));
        QCOMPARE(grid().displayText(0, kQty), QStringLiteral("2"));
        QCOMPARE(grid().displayText(0, kTotal), QStringLiteral("200"));
        // Enter moved on to "Afsláttur" of the same line.
        QCOMPARE(grid().focusedRow(), 0);
        QCOMPARE(grid().focusedColumn(), kDiscount);
        enter(QStringLiteral("50"));
        QTRY_COMPARE(totals(), QStringLiteral("100/24/124"));
        QCOMPARE(grid().displayText(0, kDiscount), QStringLiteral("50"));
        QCOMPARE(grid().footerText(kTotal), QStringLiteral("100"));

        focusCell(0, kPrice);
        enter(QStringLiteral("200"));
        // 200 × 1.24 = 248 a unit; two at half price.
        QTRY_COMPARE(totals(), QStringLiteral("200/48/248"));
        QCOMPARE(grid().displayText(0, kPrice), QStringLiteral("200"));
        QCOMPARE(grid().focusedRow(), 0);

        // Icelandic decimals in the quantity.
        focusCell(0, kQty);
        enter(QStringLiteral("0,5"));
        QTRY_COMPARE(totals(), QStringLiteral("50/12/62"));
        QCOMPARE(grid().displayText(0, kQty), QStringLiteral("0,5"));
    }

    // Text that is no number: the conversion error is shown and the line
    // stays as it was.
    void notANumber_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::newRow("quantity") << kQty << "tveir";
        QTest::newRow("discount") << kDiscount << "10%";
        QTest::newRow("price") << kPrice << "abc";
        QTest::newRow("empty quantity") << kQty << "";
    }
    void notANumber()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        open();
        QVERIFY(pickItem(QStringLiteral("1001")));
        DialogRecorder dialogs;
        focusCell(0, column);
        QVERIFY(grid().editFocusedCell());
        auto *line = qobject_cast<QLineEdit *>(grid().cellEditor());
        QVERIFY(line);
        line->selectAll();
        if (typed.isEmpty())
            KeyInput::press(Qt::Key_Backspace);
        KeyInput::type(typed);
        KeyInput::press(Qt::Key_Return);
        QTRY_COMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Error);
        QCOMPARE(dialogs.lastText(), QStringLiteral("'%1' is not a valid floating point value").arg(typed));
        QCOMPARE(totals(), QStringLiteral("100/24/124"));
        QCOMPARE(grid().displayText(0, kQty), QStringLiteral("1"));
        QCOMPARE(grid().displayText(0, kDiscount), QStringLiteral("0"));
        QCOMPARE(grid().displayText(0, kPrice), QStringLiteral("100"));
    }

    // Delete removes the focused line and keeps the focus at its place, or
    // on the new last line; with no line there it changes nothing.
    void deletingLines()
    {
        open();
        QVERIFY(pickItem(QStringLiteral("1001")));
        QVERIFY(pickItem(QStringLiteral("2002")));
        QVERIFY(pickItem(QStringLiteral("3003")));
        QCOMPARE(totals(), QStringLiteral("3.000/603/3.603"));

        focusCell(1, QStringLiteral("voruheiti"));
        KeyInput::press(Qt::Key_Delete);
        QCOMPARE(grid().rowCount(), 2);
        QCOMPARE(grid().displayText(0, kSku), QStringLiteral("1001"));
        QCOMPARE(grid().displayText(1, kSku), QStringLiteral("3003"));
        QCOMPARE(grid().focusedRow(), 1);
        QCOMPARE(totals(), QStringLiteral("2.100/504/2.604"));

        KeyInput::press(Qt::Key_Delete); // the last line: the new last one is focused
        QCOMPARE(grid().rowCount(), 1);
        QCOMPARE(grid().focusedRow(), 0);

        // The new-item row has no line.
        KeyInput::press(Qt::Key_F2);
        QVERIFY(grid().cellEditor());
        KeyInput::press(Qt::Key_Escape); // closes the list
        KeyInput::press(Qt::Key_Escape); // and the editor
        QTRY_VERIFY(!grid().cellEditor());
        QVERIFY(grid().isNewItemRowFocused());
        KeyInput::press(Qt::Key_Delete);
        QCOMPARE(grid().rowCount(), 1);
        QVERIFY(m_form->isVisible()); // Escape did not close the screen

        focusCell(0, QStringLiteral("voruheiti"));
        KeyInput::press(Qt::Key_Delete);
        QCOMPARE(grid().rowCount(), 0);
        QCOMPARE(totals(), QStringLiteral("0/0/0"));
        QCOMPARE(grid().footerText(kTotal), QStringLiteral("0"));
        grid().view()->setFocus();
        KeyInput::press(Qt::Key_Delete); // an empty grid
        QCOMPARE(totals(), QStringLiteral("0/0/0"));
    }

    // Edits on the new-item row before an item is picked change nothing.
    void editingTheNewItemRow()
    {
        open();
        QVERIFY(pickItem(QStringLiteral("1001")));
        grid().focusNewItemRow(kQty);
        QVERIFY(grid().cellEditor());
        KeyInput::type(QStringLiteral("5"));
        KeyInput::press(Qt::Key_Return);
        QTest::qWait(20);
        QCOMPARE(grid().rowCount(), 1);
        QCOMPARE(totals(), QStringLiteral("100/24/124"));
    }

    // Another customer picked after lines were entered: a new, empty invoice
    // for that customer.
    void anotherCustomer()
    {
        TFCustomerInvoiceNew &f = open();
        QVERIFY(pickItem(QStringLiteral("1001")));
        f.cbCustomer->lineEdit()->setFocus();
        f.cbCustomer->lineEdit()->selectAll();
        KeyInput::type(QStringLiteral("álfa"));
        QVERIFY(f.cbCustomer->isPopupVisible());
        QCOMPARE(f.cbCustomer->shownKeys(), (QVariantList{QStringLiteral("5001012880")}));
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(f.cbCustomer->text(), QStringLiteral("Álfaborg ehf."));
        QCOMPARE(f.lblName->text(), QStringLiteral("Álfaborg ehf."));
        QCOMPARE(f.lblSSN->text(), QStringLiteral("Kt 5001012880"));
        QCOMPARE(f.lblAddress->text(), QStringLiteral("Skútuvogi 1"));
        QCOMPARE(grid().rowCount(), 0);
        QCOMPARE(totals(), QStringLiteral("0/0/0"));

        // Closing the list without a choice keeps the invoice.
        QVERIFY(pickItem(QStringLiteral("3003")));
        f.cbCustomer->lineEdit()->setFocus();
        KeyInput::press(Qt::Key_Down);
        QVERIFY(f.cbCustomer->isPopupVisible());
        KeyInput::press(Qt::Key_Escape);
        QCOMPARE(grid().rowCount(), 1);
        QCOMPARE(f.lblName->text(), QStringLiteral("Álfaborg ehf."));
    }

    // Without customers the invoice starts with an empty customer.
    void noCustomers()
    {
        TestDb::runSql(m_shell->database, QStringLiteral("delete from customers"));
        TFCustomerInvoiceNew &f = open();
        QCOMPARE(f.cbCustomer->rowCount(), 0);
        QCOMPARE(f.cbCustomer->text(), QString());
        QCOMPARE(f.lblName->text(), QString());
        QCOMPARE(f.lblSSN->text(), QStringLiteral("Kt "));
        QVERIFY(pickItem(QStringLiteral("1001")));
        QCOMPARE(totals(), QStringLiteral("100/24/124"));
    }

    // "Vista" says saving is not there yet and writes nothing.
    void saveWritesNothing()
    {
        const QString before = tableChecksums();
        TFCustomerInvoiceNew &f = open();
        QVERIFY(pickItem(QStringLiteral("1001")));
        DialogRecorder dialogs;
        QTest::mouseClick(button(&f, QStringLiteral("Vista")), Qt::LeftButton);
        QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("Þessi virkni er ennþá í vinnslu og er ekki hægt að vista reikning einsog er")}));
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Information);
        QCOMPARE(tableChecksums(), before);
        QVERIFY(f.isVisible());
    }

    // Shown modally as the invoice list shows it; "Loka" ends it.
    void modalAndClosed()
    {
        TFCustomerInvoiceNew f(m_shell->form.get());
        bool sawLines = false;
        whenModal([&](QDialog *dlg) {
            QCOMPARE(dlg, &f);
            sawLines = f.cxGrid1->newItemRowVisible() && f.lblName->text() == QStringLiteral("Anna Þórðardóttir");
            QTest::mouseClick(button(&f, QStringLiteral("Loka")), Qt::LeftButton);
        });
        f.exec();
        QVERIFY(sawLines);
        QVERIFY(!f.isVisible());
    }
};

ZZ_TEST_MAIN(TestCustomerInvoiceNew)
#include "tst_customerinvoicenew.moc"
