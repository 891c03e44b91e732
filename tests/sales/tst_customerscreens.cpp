/*
 * Drives the customer card (TFCustomerNew) and the customer list of the sales screens through
 * their widgets, as a user would, against a company database that the test shell starts and fills
 * with a small fixture. Each card test opens a card with an action and, for an update, a customer
 * number. It then types, ticks or picks values, presses save, and reads the outcome back through a
 * second connection with the one, column, rowOf and count helpers. Recorded dialog texts are
 * cleared before each test and the card is destroyed after it. Rows written by one test stay in
 * the shared database, so tests either use fresh numbers or rewrite the rows they rely on.
 */
#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/UCustomerList.h"
#include "sales/UCustomerNew.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

// The customer register and card, driven as a user drives them against a
// company database of the test server: every box of the card stored in its
// column, the card's checks, and the list reloaded on the edited customer.

namespace {

// Three customers that later tests read by number. 0101302989 has every box filled, both groups
// set, invoice rule 1 and an options row. 5001012880 has rule -1 and only a price group.
// 1203894569 is nearly empty. Both discount groups and both price groups exist so the card's combo
// boxes have entries besides "Enginn". Each customer has a different modified stamp.
const char *kFixture =
    "INSERT INTO CustomerDiscountGroup (id) VALUES ('A-flokkur'),('B-flokkur');"
    "INSERT INTO customerpricegroup (id, description) VALUES ('HEILDSALA','Heildsöluverð'),('SMASALA','Smásöluverð');"
    "INSERT INTO customers (id, name, ssn, email, phoneNo, faxNo, mobileNo, discountClubPoints, utibu,"
    " customerDiscountGroup, customerPriceGroup, PaymentRuleID, allowCredit, creditLimit, modified) VALUES"
    " ('0101302989','Anna Þórðardóttir','0101302989','anna@example.is','5551234','5550000','8991234',50,1,"
    "  'B-flokkur','HEILDSALA',1,1,250000,'2024-03-01 10:00:00'),"
    " ('5001012880','Álfaborg ehf.','5001012880','alfa@example.is','','','',0,0,'','SMASALA',-1,0,0,"
    "  '2024-03-05 10:00:00'),"
    " ('1203894569','Jón Jónsson','1203894569','','','','',0,0,'','',0,0,0,'2024-02-01 10:00:00');"
    "INSERT INTO customer_options (id, isForeign, option_1, option_5) VALUES ('0101302989',1,1,7);";

QString one(DbConnection &db, const QString &sql, const QString &id)
{
    SqlQuery q(db, sql);
    q.bind(QStringLiteral("id"), id);
    q.exec();
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

} // namespace

// The shell and the check connection live for the whole run, from initTestCase to cleanupTestCase.
// At most one card at a time is held in card, and openCard replaces it.
class TestCustomerScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShell::Shell> shell;
    // A second connection, named "check", used only to read back what the screens wrote.
    std::unique_ptr<DbConnection> db;
    std::unique_ptr<TFCustomerNew> card;
    // Collects the messages the screens show. Tests read them through lastText, texts and
    // messages, and init empties them before every test.
    DialogRecorder dialogs;

    // Action and CustomerIDToUpdate are set after construction but before show(). missingCustomer
    // sees the "not found" message as soon as openCard returns, so the card acts on them once it
    // is shown. Activating the window gives the focus tests real focus changes, which trigger the
    // number-to-kennitala copy; a failed activation only warns.
    TFCustomerNew &openCard(TFCustomerNew::TAction action, const QString &id = QString())
    {
        card = std::make_unique<TFCustomerNew>(shell->form.get());
        card->Action = action;
        card->CustomerIDToUpdate = id;
        card->show();
        QApplication::setActiveWindow(card.get());
        if (!QTest::qWaitForWindowActive(card.get()))
            qWarning("The card did not become active");
        return *card;
    }

    // The column name is pasted into the SQL inside backquotes while the id is bound, so callers
    // pass only column names written in this file.
    QString column(const QString &column, const QString &id)
    {
        return one(*db, QStringLiteral("select `%1` from customers where id = :id").arg(column), id);
    }

    QString rowOf(const QString &id)
    {
        return one(*db, QStringLiteral("select concat_ws('|', id, name, address, postCode, city, country, ssn, phoneNo,"
                                       " faxNo, mobileNo, email, contactName, discount, creditLimit, isHeildsali,"
                                       " allowCredit, discountClubMember, discountClubPoints, contactLocation,"
                                       " coalesce(note, ''), utkeyrsla, utibu, PaymentRuleID, useKrofupott,"
                                       " customerDiscountGroup, customerPriceGroup, modified) from customers where id = :id"),
                   id)
            + QLatin1Char('|') + one(*db, QStringLiteral("select concat_ws('|', isForeign, option_1, option_5) from customer_options where id = :id"), id);
    }

    // Returns the first column of the first row as an integer, or -1 when the query yields no row.
    int count(const QString &sql)
    {
        SqlQuery q(*db, sql);
        q.exec();
        return q.next() ? q.asInteger(0) : -1;
    }

private slots:
    // Runs once before all tests. The fixture is loaded before the check connection is opened and
    // before the signed-in main form is shown, so every screen opened later finds the groups and
    // customers.
    void initTestCase()
    {
        registerSalesForms();
        shell = TestShell::start(QStringLiteral("Viðskiptavinir ehf."));
        TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
        db = TestDb::connect(shell->database, QStringLiteral("check"));
        TestShell::showSignedIn(*shell);
    }

    // The card is a child of the shell's form but owned by the unique_ptr. It is released before
    // the shell so the form does not delete it first.
    void cleanupTestCase()
    {
        card.reset();
        db.reset();
        shell.reset();
    }

    void init() { dialogs.clear(); }
    // Each test opens its own card, and none stays open into the next test.
    void cleanup() { card.reset(); }

    // A new card: empty boxes, "0" in both number boxes, "SMASALA" as price
    // group, no discount group, no invoice type, the focus on "Númer"; the
    // contact's "Sími" cannot be typed into.
    void newCardShows()
    {
        TFCustomerNew &f = openCard(TFCustomerNew::sNew);
        QCOMPARE(f.windowTitle(), QStringLiteral("Viðskiptavinur"));
        QCOMPARE(f.edId->text(), QString());
        QCOMPARE(f.edDiscount->text(), QStringLiteral("0"));
        QCOMPARE(f.edCreditLimit->text(), QStringLiteral("0"));
        QCOMPARE(f.cbPriceGroup->currentText(), QStringLiteral("SMASALA"));
        QCOMPARE(f.cbDiscountGroup->currentText(), QStringLiteral("Enginn"));
        QStringList groups;
        for (int i = 0; i < f.cbDiscountGroup->count(); ++i)
            groups << f.cbDiscountGroup->itemText(i);
        // "Enginn" comes first, followed by the two groups inserted by the fixture.
        QCOMPARE(groups, (QStringList{QStringLiteral("Enginn"), QStringLiteral("A-flokkur"), QStringLiteral("B-flokkur")}));
        // Index -1 means no invoice type is chosen yet, so the combo box shows its placeholder
        // text.
        QCOMPARE(f.cbPaymentRule->currentIndex(), -1);
        QCOMPARE(f.cbPaymentRule->placeholderText(), QStringLiteral("Veljið..."));
        QVERIFY(!f.edId->isReadOnly());
        QVERIFY(f.edContactPhone->isReadOnly());
        QVERIFY(!f.cbAllowCredit->isChecked());
    }

    // Each row names a widget by objectName, what to put in it, and the column and text expected
    // afterwards. For a combo box, typed is an index when it parses as an integer, otherwise item
    // text; a check box is simply ticked. An empty box name leaves the card as it opened, testing
    // the defaults. The column "options" stands for the isForeign|option_1|option_5 string from
    // customer_options.
    void newCustomerBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Kennitala") << "edSsn" << "2902872339" << "ssn" << "2902872339";
        QTest::newRow("Nafn") << "edName" << "Þórður Ásgeirsson" << "name" << "Þórður Ásgeirsson";
        QTest::newRow("Heimilisfang") << "edAddress" << "Laugavegur 1" << "address" << "Laugavegur 1";
        QTest::newRow("Póstnúmer") << "edPostCode" << "101" << "postCode" << "101";
        QTest::newRow("Staður") << "edCity" << "Reykjavík" << "city" << "Reykjavík";
        QTest::newRow("Land") << "edCountry" << "Ísland" << "country" << "Ísland";
        QTest::newRow("Vinnustaður") << "edContactLocation" << "Landspítali" << "contactLocation" << "Landspítali";
        QTest::newRow("Sími") << "edPhone" << "5881234" << "phoneNo" << "5881234";
        QTest::newRow("Tölvupóstur") << "edEmail" << "thordur@example.is" << "email" << "thordur@example.is";
        QTest::newRow("Tengiliður") << "edContactName" << "Gunna" << "contactName" << "Gunna";
        QTest::newRow("Athugasemdir") << "memoNote" << "Línur\ntvær" << "note" << "Línur\ntvær";
        QTest::newRow("Fastur afsláttur") << "edDiscount" << "15" << "discount" << "15";
        // An emptied number box is stored as 0, not refused.
        QTest::newRow("Fastur afsláttur empty") << "edDiscount" << "" << "discount" << "0";
        // The largest 32-bit int is accepted; one more is refused in refused().
        QTest::newRow("Úttektarheimild") << "edCreditLimit" << "2147483647" << "creditLimit" << "2147483647";
        QTest::newRow("Úttektarheimild empty") << "edCreditLimit" << "" << "creditLimit" << "0";
        QTest::newRow("Lánsviðskipti") << "cbAllowCredit" << "x" << "allowCredit" << "1";
        QTest::newRow("Afhendingarseðill") << "cbIsHeildsali" << "x" << "isHeildsali" << "1";
        QTest::newRow("Greiðsluseðlar") << "cbUseKrofupott" << "x" << "useKrofupott" << "1";
        // Typed "-1" parses as an integer, so index -1 clears the choice and the card stores -1.
        QTest::newRow("Reikningstegund none") << "cbPaymentRule" << "-1" << "PaymentRuleID" << "-1";
        QTest::newRow("Mánaðarreikningur") << "cbPaymentRule" << "1" << "PaymentRuleID" << "1";
        QTest::newRow("Staðgreiðslureikningur") << "cbPaymentRule" << "0" << "PaymentRuleID" << "0";
        QTest::newRow("Verðflokkur default") << "" << "" << "customerPriceGroup" << "SMASALA";
        QTest::newRow("Verðflokkur HEILDSALA") << "cbPriceGroup" << "HEILDSALA" << "customerPriceGroup" << "HEILDSALA";
        // "Enginn" is no price group: nothing stored, not the word.
        QTest::newRow("Verðflokkur Enginn") << "cbPriceGroup" << "Enginn" << "customerPriceGroup" << "";
        QTest::newRow("Afsláttarflokkar") << "cbDiscountGroup" << "A-flokkur" << "customerDiscountGroup" << "A-flokkur";
        QTest::newRow("Afsláttarflokkar Enginn") << "cbDiscountGroup" << "Enginn" << "customerDiscountGroup" << "";
        // Ticking isForeign fills the first of the three option slots.
        QTest::newRow("Erlendur viðs.") << "cbIsForeign" << "x" << "options" << "1|0|0";
        // This box is stored in option_1, the middle slot.
        QTest::newRow("Reikn á netfang") << "cbSendInvoiceToEmail" << "x" << "options" << "0|1|0";
        QTest::newRow("no points") << "" << "" << "discountClubPoints" << "0";
    }

    // Each box of a new card lands in its column.
    void newCustomerBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        // A static counter gives each data row its own number, N1, N2 and so on. Every row saves a
        // new customer into the shared database, where a repeated number would be refused as
        // taken.
        static int n = 0;
        const QString id = QStringLiteral("N%1").arg(++n);
        TFCustomerNew &f = openCard(TFCustomerNew::sNew);
        f.edId->setText(id);
        // The name is looked up as each widget type in turn. An empty or unknown name matches
        // none, so the card is saved untouched.
        if (auto *edit = f.findChild<QLineEdit *>(box))
            edit->setText(typed);
        else if (auto *memo = f.findChild<QPlainTextEdit *>(box))
            memo->setPlainText(typed);
        else if (auto *check = f.findChild<QCheckBox *>(box))
            check->setChecked(true);
        else if (auto *combo = f.findChild<QComboBox *>(box)) {
            bool isIndex = false;
            const int index = typed.toInt(&isIndex);
            // For example, "1" selects index 1. "HEILDSALA" and "Enginn" do not parse as integers,
            // so findText supplies their index.
            combo->setCurrentIndex(isIndex ? index : combo->findText(typed));
        }
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Viðskiptavinur vistaður"));
        // A successful save closes the card.
        QVERIFY(!f.isVisible());
        if (column == QLatin1String("options"))
            QCOMPARE(one(*db, QStringLiteral("select concat_ws('|', isForeign, option_1, option_5) from customer_options where id = :id"), id),
                     stored);
        else
            QCOMPARE(column == QLatin1String("note") ? one(*db, QStringLiteral("select note from customers where id = :id"), id)
                                                     : this->column(column, id),
                     stored);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("creditLimit");
        QTest::addColumn<QString>("message");
        // An empty number would match every sale that has no customer.
        QTest::newRow("empty number") << "" << "0" << "Sláið inn númer viðskiptavinar.";
        // A number of only spaces is refused the same way as an empty one.
        QTest::newRow("blank number") << "   " << "0" << "Sláið inn númer viðskiptavinar.";
        // The number already held by a fixture customer.
        QTest::newRow("number taken") << "0101302989" << "0" << "Viðskiptavinur með númerið „0101302989“ er þegar til.";
        // 2147483648 is one past the largest limit accepted in newCustomerBoxes. X1 is unused, so
        // only the limit can cause the refusal.
        QTest::newRow("credit beyond 32 bits") << "X1" << "2147483648" << "Úttektarheimild má mest vera 2147483647.";
    }

    // Refused with a message before anything is written; the card stays open.
    void refused()
    {
        QFETCH(QString, id);
        QFETCH(QString, creditLimit);
        QFETCH(QString, message);
        // The customer count and the existing row are captured first. Afterwards they prove that
        // nothing was inserted and that the taken number's row was not overwritten.
        const int before = count(QStringLiteral("select count(*) from customers"));
        const QString anna = rowOf(QStringLiteral("0101302989"));
        TFCustomerNew &f = openCard(TFCustomerNew::sNew);
        f.edId->setText(id);
        f.edName->setText(QStringLiteral("Nýr"));
        f.edCreditLimit->setText(creditLimit);
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(dialogs.lastText(), message);
        QVERIFY(f.isVisible());
        QCOMPARE(count(QStringLiteral("select count(*) from customers")), before);
        QCOMPARE(rowOf(QStringLiteral("0101302989")), anna);
    }

    // A box takes no more than its column holds.
    void boxesHoldTheirColumns()
    {
        TFCustomerNew &f = openCard(TFCustomerNew::sNew);
        f.edName->setFocus();
        // keyClicks rather than setText, so the box's length limit and input checks apply as they
        // do for a user.
        QTest::keyClicks(f.edName, QString(200, QLatin1Char('a')));
        // 200 letters typed, 150 kept.
        QCOMPARE(f.edName->text().size(), 150);
        f.edCreditLimit->setFocus();
        QTest::keyClicks(f.edCreditLimit, QStringLiteral("12a-3"));
        // The box starts as "0" with the cursor after it. The letter and the minus are dropped and
        // the digits are appended, so "12a-3" gives "0123".
        QCOMPARE(f.edCreditLimit->text(), QStringLiteral("0123"));
    }

    // Leaving "Númer" copies it into an empty "Kennitala" only.
    void numberCopiedToSsn()
    {
        TFCustomerNew &f = openCard(TFCustomerNew::sNew);
        f.edId->setFocus();
        QTest::keyClicks(f.edId, QStringLiteral("1111111119"));
        // Moving the focus away from the number box is what triggers the copy.
        f.edName->setFocus();
        QCOMPARE(f.edSsn->text(), QStringLiteral("1111111119"));
        f.edSsn->setText(QStringLiteral("2222222229"));
        f.edId->setFocus();
        // Appending "0" changes the number, but the kennitala now holds text set by the test
        // rather than the copy, so it stays.
        QTest::keyClicks(f.edId, QStringLiteral("0"));
        f.edName->setFocus();
        QCOMPARE(f.edSsn->text(), QStringLiteral("2222222229"));
    }

    // The kennitala copied from the number follows the number, as typed,
    // until the user types a kennitala of their own.
    void kennitalaFollowsTheNumber_data()
    {
        QTest::addColumn<QString>("firstNumber");
        QTest::addColumn<QString>("typedSsn"); // typed after leaving the number; "" = none
        QTest::addColumn<QString>("number");   // the number typed over the first
        QTest::addColumn<QString>("savedSsn");
        QTest::newRow("number changed after leaving it") << "1111111119" << "" << "2222222229" << "2222222229";
        QTest::newRow("number shortened") << "4444444449" << "" << "44444" << "44444";
        QTest::newRow("kennitala of the user's own stays") << "1111111119" << "3333333339" << "5555555559" << "3333333339";
    }
    void kennitalaFollowsTheNumber()
    {
        QFETCH(QString, firstNumber);
        QFETCH(QString, typedSsn);
        QFETCH(QString, number);
        QFETCH(QString, savedSsn);
        TFCustomerNew &f = openCard(TFCustomerNew::sNew);
        f.edId->setFocus();
        QTest::keyClicks(f.edId, firstNumber);
        f.edName->setFocus(); // leaving "Númer" copies it
        QCOMPARE(f.edSsn->text(), firstNumber);
        if (!typedSsn.isEmpty()) {
            f.edSsn->setFocus();
            // Selecting all first makes the typed kennitala replace the copied one.
            f.edSsn->selectAll();
            QTest::keyClicks(f.edSsn, typedSsn);
        }
        f.edId->setFocus();
        // Selecting all makes the new number replace the first instead of extending it. In the
        // "number shortened" row, "44444" replaces all ten digits.
        f.edId->selectAll();
        QTest::keyClicks(f.edId, number);
        f.edName->setFocus();
        f.edName->setText(QStringLiteral("Nýr viðskiptavinur"));
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Viðskiptavinur vistaður"));
        QCOMPARE(column(QStringLiteral("ssn"), number), savedSsn);
        // The first number typed was never saved as a customer of its own.
        QCOMPARE(count(QStringLiteral("select count(*) from customers where id = '%1'").arg(firstNumber)), 0);
        // The rows are removed because later data rows reuse numbers; 1111111119 is the first
        // number in two rows.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM customers WHERE id = '%1'; "
                                                       "DELETE FROM customer_options WHERE id = '%1';").arg(number));
    }

    // Two cards on one customer, as on two workstations: the later save of
    // a box the other card changed is refused, naming the customer, and the
    // card keeps what was typed; changes of different boxes both stand; in
    // either order.
    void twoCardsOnOneCustomer_data()
    {
        QTest::addColumn<QString>("onA"); // "name", "email", "note" or "foreign"
        QTest::addColumn<QString>("onB");
        QTest::addColumn<bool>("aFirst");
        QTest::addColumn<QString>("refusedAs"); // caption in the message; "" = both saved
        QTest::newRow("name and e-mail, A first") << "name" << "email" << true << "";
        QTest::newRow("name and e-mail, B first") << "name" << "email" << false << "";
        QTest::newRow("note and foreign flag, B first") << "note" << "foreign" << false << "";
        QTest::newRow("name on both, A first") << "name" << "name" << true << "Nafn";
        QTest::newRow("name on both, B first") << "name" << "name" << false << "Nafn";
        QTest::newRow("note on both, B first") << "note" << "note" << false << "Athugasemdir";
        QTest::newRow("the same flag ticked on both") << "foreign" << "foreign" << true << "";
    }
    // Two cards on the same customer are opened before either saves, so both load the same values.
    // The data decides which box each card changes and which card saves first.
    void twoCardsOnOneCustomer()
    {
        QFETCH(QString, onA);
        QFETCH(QString, onB);
        QFETCH(bool, aFirst);
        QFETCH(QString, refusedAs);
        const QString id = QStringLiteral("5001012880");
        // As the fixture has it.
        TestDb::runSql(shell->database, QStringLiteral("UPDATE customers SET name = 'Álfaborg ehf.', email = 'alfa@example.is',"
                                                       " note = NULL WHERE id = '5001012880';"
                                                       "DELETE FROM customer_options WHERE id = '5001012880';"));
        // No window activation is needed here, since these steps rely on no focus change.
        const auto open = [&] {
            auto c = std::make_unique<TFCustomerNew>(shell->form.get());
            c->Action = TFCustomerNew::sUpdate;
            c->CustomerIDToUpdate = id;
            c->show();
            return c;
        };
        auto a = open();
        auto b = open();
        // Each change carries the card's letter, so the stored value shows which card's save
        // stood.
        const auto change = [](TFCustomerNew &c, const QString &field, const QString &who) {
            if (field == QLatin1String("name"))
                c.edName->setText(QStringLiteral("Álfaborg ") + who);
            else if (field == QLatin1String("email"))
                c.edEmail->setText(who + QStringLiteral("@alfaborg.is"));
            else if (field == QLatin1String("note"))
                c.memoNote->setPlainText(QStringLiteral("Athugasemd ") + who);
            else
                c.cbIsForeign->setChecked(true);
        };
        // The foreign flag lives in customer_options; the other fields are customers columns.
        const auto stored = [&](const QString &field) {
            if (field == QLatin1String("foreign"))
                return one(*db, QStringLiteral("select isForeign from customer_options where id = :id"), id);
            return column(field, id);
        };
        // The value a field holds after a save by the named card; for the flag, "1".
        const auto expected = [](const QString &field, const QString &who) {
            if (field == QLatin1String("name"))
                return QStringLiteral("Álfaborg ") + who;
            if (field == QLatin1String("email"))
                return who + QStringLiteral("@alfaborg.is");
            if (field == QLatin1String("note"))
                return QStringLiteral("Athugasemd ") + who;
            return QStringLiteral("1");
        };
        change(*a, onA, QStringLiteral("A"));
        change(*b, onB, QStringLiteral("B"));
        TFCustomerNew &first = aFirst ? *a : *b;
        TFCustomerNew &second = aFirst ? *b : *a;
        const QString firstField = aFirst ? onA : onB, secondField = aFirst ? onB : onA;
        const QString firstWho = aFirst ? QStringLiteral("A") : QStringLiteral("B");
        const QString secondWho = aFirst ? QStringLiteral("B") : QStringLiteral("A");

        // The first save must succeed on its own with exactly one message.
        QTest::mouseClick(first.btnSave, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Viðskiptavinur vistaður")});
        // Cleared so the second save's messages are counted on their own.
        dialogs.clear();
        QTest::mouseClick(second.btnSave, Qt::LeftButton);
        // Whatever becomes of the second save, the first card's change must still be stored.
        QCOMPARE(stored(firstField), expected(firstField, firstWho));
        if (refusedAs.isEmpty()) {
            QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Viðskiptavinur vistaður")});
            QCOMPARE(stored(secondField), expected(secondField, secondWho));
        } else {
            // Exactly one error. It names the number, the name as loaded, and the caption of the
            // box both cards changed.
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
            QVERIFY2(dialogs.lastText().contains(QStringLiteral("Viðskiptavinurinn hefur breyst síðan spjaldið var opnað: "
                                                                "5001012880 - Álfaborg ehf. (breytt: %1)").arg(refusedAs)),
                     qPrintable(dialogs.lastText()));
            QVERIFY(second.isVisible());
            // The refused card keeps what was typed. Only name and note clash in the data, so one
            // of those two boxes is read.
            QCOMPARE(secondField == QLatin1String("note") ? second.memoNote->toPlainText() : second.edName->text(),
                     expected(secondField, secondWho));
        }
    }

    // An existing customer's card shows every stored value; its number and
    // the contact's phone cannot be typed into.
    void existingCardShows()
    {
        TFCustomerNew &f = openCard(TFCustomerNew::sUpdate, QStringLiteral("0101302989"));
        QCOMPARE(f.edId->text(), QStringLiteral("0101302989"));
        QVERIFY(f.edId->isReadOnly());
        QCOMPARE(f.edName->text(), QStringLiteral("Anna Þórðardóttir"));
        QCOMPARE(f.edPhone->text(), QStringLiteral("5551234"));
        // The contact's phone box shows the customer's own phone number.
        QCOMPARE(f.edContactPhone->text(), QStringLiteral("5551234"));
        QVERIFY(f.edContactPhone->isReadOnly());
        QCOMPARE(f.cbDiscountGroup->currentText(), QStringLiteral("B-flokkur"));
        QCOMPARE(f.cbPriceGroup->currentText(), QStringLiteral("HEILDSALA"));
        QCOMPARE(f.cbPaymentRule->currentText(), QStringLiteral("Mánaðarreikningur"));
        QCOMPARE(f.edCreditLimit->text(), QStringLiteral("250000"));
        QVERIFY(f.cbAllowCredit->isChecked());
        QVERIFY(f.cbIsForeign->isChecked());
        // option_1 = 1 in the fixture ticks this box, matching the middle option slot in
        // newCustomerBoxes.
        QVERIFY(f.cbSendInvoiceToEmail->isChecked());
    }

    // Saved without a change: the rows stay as they were (fields not on the
    // card included), apart from the time stamp the database keeps.
    void unchangedSaveKeepsRow()
    {
        // Removes every date-time-shaped text, so the modified stamp changed by the save does not
        // count. Columns not shown on the card, such as option_5, must still match.
        const auto strip = [](QString s) {
            return s.remove(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")));
        };
        const QString before = rowOf(QStringLiteral("0101302989"));
        TFCustomerNew &f = openCard(TFCustomerNew::sUpdate, QStringLiteral("0101302989"));
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Viðskiptavinur vistaður"));
        QCOMPARE(strip(rowOf(QStringLiteral("0101302989"))), strip(before));
    }

    // A number changed behind the read-only box does not renumber the customer.
    void numberNeverChanges()
    {
        const int before = count(QStringLiteral("select count(*) from customers"));
        TFCustomerNew &f = openCard(TFCustomerNew::sUpdate, QStringLiteral("1203894569"));
        // setText bypasses the read-only box and stands for a changed number reaching the save.
        f.edId->setText(QStringLiteral("9999999999"));
        f.edName->setText(QStringLiteral("Jón Jónsson yngri"));
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        QCOMPARE(column(QStringLiteral("name"), QStringLiteral("1203894569")), QStringLiteral("Jón Jónsson yngri"));
        // No customer exists under the typed number.
        QCOMPARE(column(QStringLiteral("name"), QStringLiteral("9999999999")), QStringLiteral("<none>"));
        QCOMPARE(count(QStringLiteral("select count(*) from customers")), before);
    }

    // A customer who is gone cannot be saved over.
    void missingCustomer()
    {
        // The message appears as the card opens, before any save.
        TFCustomerNew &f = openCard(TFCustomerNew::sUpdate, QStringLiteral("0000000000"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("Viðskiptavinur „0000000000“ fannst ekki."));
        // With the save button disabled, nothing can be written over the missing customer.
        QVERIFY(!f.btnSave->isEnabled());
    }

    // The list: newest change first, the five columns, and after "Spjald"
    // and "Vista" the edited customer focused again at its new place.
    void listAndCard()
    {
        // Opens the list as a tab; the current tab widget is taken to be the list.
        shell->form->GetCustomerList();
        auto *list = qobject_cast<TFCustomerList *>(shell->form->cxPageControl1->currentWidget());
        QVERIFY(list);
        DataGrid &g = *list->cxGrid1;
        // Waits for rows, since the grid may fill after the call returns.
        QTRY_VERIFY(g.rowCount() > 0);
        QCOMPARE(g.visibleColumns(), (QStringList{QStringLiteral("id"), QStringLiteral("ssn"), QStringLiteral("name"),
                                                  QStringLiteral("email"), QStringLiteral("modified")}));
        QCOMPARE(g.columnCaption(QStringLiteral("modified")), QStringLiteral("Síðast breytt"));
        QVERIFY(g.filterRowVisible());
        // Customers added by earlier tests are listed too, so the expected count is read from the
        // database rather than fixed.
        QCOMPARE(g.rowCount(), count(QStringLiteral("select count(*) from customers")));
        QStringList shown;
        // Collects the numbers in display order and checks each row's stamp is no newer than the
        // row above it.
        for (int r = 0; r < g.rowCount(); ++r) {
            shown << g.value(r, QStringLiteral("id")).toString();
            if (r > 0)
                QVERIFY(g.value(r - 1, QStringLiteral("modified")).toDateTime() >= g.value(r, QStringLiteral("modified")).toDateTime());
        }
        const int last = g.rowCount() - 1;

        const int row = shown.indexOf(QStringLiteral("5001012880"));
        QVERIFY(row >= 0 && row <= last);
        g.setFocusedRow(row);
        // whenModal receives the steps to run on the card that the following click opens. The
        // click then returns only after those steps have run and the save has been made.
        whenModal([](QDialog *dlg) {
            auto *c = qobject_cast<TFCustomerNew *>(dlg);
            QVERIFY(c);
            c->edName->setText(QStringLiteral("Álfaborg hf."));
            QTest::mouseClick(c->btnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        QCOMPARE(column(QStringLiteral("name"), QStringLiteral("5001012880")), QStringLiteral("Álfaborg hf."));
        // After the save, the list reloads and focuses the edited customer again.
        QCOMPARE(g.value(g.focusedRow(), QStringLiteral("id")).toString(), QStringLiteral("5001012880"));
        // Changed last, so among the first listed.
        QCOMPARE(g.value(g.focusedRow(), QStringLiteral("modified")), g.value(0, QStringLiteral("modified")));
        QCOMPARE(g.value(g.focusedRow(), QStringLiteral("name")).toString(), QStringLiteral("Álfaborg hf."));

        // "Stofna nýjan": the new customer is in the list afterwards.
        whenModal([](QDialog *dlg) {
            auto *c = qobject_cast<TFCustomerNew *>(dlg);
            QVERIFY(c);
            QCOMPARE(c->Action, TFCustomerNew::sNew);
            c->edId->setText(QStringLiteral("7777777777"));
            c->edName->setText(QStringLiteral("Nýr viðskiptavinur"));
            QTest::mouseClick(c->btnSave, Qt::LeftButton);
        });
        const int before = g.rowCount();
        // This button opens a card with Action sNew; its save adds one row to the grid.
        QTest::mouseClick(list->cxButton1, Qt::LeftButton);
        QCOMPARE(g.rowCount(), before + 1);
        // Closing every tab lets the next test's GetCustomerList leave a fresh list as the current
        // tab.
        shell->form->cxPageControl1->closeAllTabs();
    }

    // "Síðast breytt" in the filter row: what is typed finds the customers
    // whose change shows (or is stored) so, around the turn of a year.
    void dateFilterOfTheList_data()
    {
        // typed is what the user enters in the filter box of the "modified" column; ids are the
        // numbers expected to remain.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ids"); // newest change first
        QTest::newRow("month and year") << "12.2019" << QStringList{"9100000002", "9100000005", "9100000001"};
        QTest::newRow("end of a day") << "3.12.2019" << QStringList{"9100000005", "9100000001"};
        QTest::newRow("as stored") << "2019-12" << QStringList{"9100000002", "9100000005", "9100000001"};
        QTest::newRow("last minute of the year") << "31.12.2019 23:59" << QStringList{"9100000002"};
        QTest::newRow("midnight") << "01.01.2020 00:00" << QStringList{"9100000003"};
        QTest::newRow("a year") << "2020" << QStringList{"9100000003"};
        QTest::newRow("day first") << "12.03.2019" << QStringList{"9100000004"};
        // % stands for any run of characters and _ for any single one. Among that month's rows,
        // only one stamp has minutes ending in 9.
        QTest::newRow("pattern") << "%.12.2019 __:_9" << QStringList{"9100000002"};
        // No month has a day 32, so no row remains.
        QTest::newRow("none") << "32.12.2019" << QStringList{};
    }
    void dateFilterOfTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, ids);
        // INSERT IGNORE lets every data row run this statement; the rows inserted by the first
        // data row stay and no duplicate error stops the later ones.
        TestDb::runSql(shell->database,
                       QStringLiteral("INSERT IGNORE INTO customers (id, name, modified) VALUES"
                                      " ('9100000001','Dagur 1','2019-12-03 14:30:00'),"
                                      " ('9100000002','Dagur 2','2019-12-31 23:59:59'),"
                                      " ('9100000003','Dagur 3','2020-01-01 00:00:00'),"
                                      " ('9100000004','Dagur 4','2019-03-12 12:25:00'),"
                                      " ('9100000005','Dagur 5','2019-12-13 08:00:00');"));
        shell->form->GetCustomerList();
        auto *list = qobject_cast<TFCustomerList *>(shell->form->cxPageControl1->currentWidget());
        QVERIFY(list);
        DataGrid &g = *list->cxGrid1;
        // More than five rows shows the new rows have loaded alongside the fixture's.
        QTRY_VERIFY(g.rowCount() > 5);
        QLineEdit *editor = g.filterEditor(QStringLiteral("modified"));
        QVERIFY(editor && editor->isVisible());
        // The spy is attached before typing so no filterApplied signal is missed.
        QSignalSpy applied(&g, &DataGrid::filterApplied);
        QTest::keyClicks(editor, typed);
        // The filter may be applied some time after the typing, so the test waits up to three
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(applied.count() >= 1, 3000);
        QStringList shown;
        for (int r = 0; r < g.filteredRowCount(); ++r)
            shown << g.displayText(g.proxy()->sourceRow(r), QStringLiteral("id"));
        // The order matters as well as the set, newest change first.
        QCOMPARE(shown, ids);
        shell->form->cxPageControl1->closeAllTabs();
    }
};

ZZ_TEST_MAIN(TestCustomerScreens)
#include "tst_customerscreens.moc"
