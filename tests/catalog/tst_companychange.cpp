// "Change Company" with screens open: the screens of the company before
// close, and the windows they opened beside the main window with them, so
// no list, card or window shows or acts on its rows under the new company.
// A card with unsaved changes asks first; kept, the connection stays. The
// test has a database server of its own, so the chooser lists only this
// test's companies.
#include "DialogRecorder.h"
#include "GridRows.h"
#include "KeyInput.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "fakestore/FakeStore.h"

#include "catalog/CatalogForms.h"
#include "catalog/U_Admin_Items.h"
#include "catalog/U_Admin_ItemsCard.h"
#include "catalog/U_WebItemAttribute.h"
#include "catalog/U_WebItemAttributeTerms.h"
#include "platform/DataGrid.h"
#include "platform/ScreenWork.h"
#include "platform/TabHost.h"
#include "shell/U_Startup.h"
#include "shell/u_PortalIniFile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

const char *const kItems = "INSERT INTO items (id, name, qty) VALUES ('1101', 'Kaffi', %1), ('1102', 'Te', 3);";

QString nameOf1101(const QString &database)
{
    auto db = TestDb::connect(database, QStringLiteral("check"));
    SqlQuery q(*db, QStringLiteral("select name from items where id = '1101'"));
    q.exec();
    return q.next() ? q.asString(0) : QStringLiteral("<none>");
}

} // namespace

class TestCompanyChange : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb::OwnServer> server;
    std::unique_ptr<TestShell::Shell> shell;
    DialogRecorder dialogs;
    QString reykjavik; // the shell's company database
    QString akureyri;

    TForm2 *form() { return shell->form.get(); }
    TabHost *tabs() { return form()->cxPageControl1; }
    QString companyDatabase() { return form()->LocalDBConnection->params.database; }

    TF_Admin_Items *openRegister()
    {
        form()->ProcessItems();
        auto *list = qobject_cast<TF_Admin_Items *>(tabs()->activeScreen());
        if (!list)
            return nullptr;
        QSignalSpy loaded(list->cxGrid1, &DataGrid::rowsLoaded);
        return loaded.wait(20000) ? list : nullptr;
    }

    // "Spjald" on item `id` of the list.
    TF_Admin_ItemsCard *openCard(TF_Admin_Items *list, const QString &id)
    {
        list->cxGrid1->setFocusedRow(GridRows::rowWith(*list->cxGrid1, QStringLiteral("id"), id));
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        return qobject_cast<TF_Admin_ItemsCard *>(tabs()->activeScreen());
    }

    // "Change Company" on the ribbon; in the chooser the server, then the
    // company named (if the choice of server went through); then the chooser
    // is closed. Returns what the chooser's boxes showed at the end.
    QString changeCompany(const QString &company)
    {
        QString shown;
        whenModal([&](QDialog *d) {
            auto *chooser = qobject_cast<TF_Startup *>(d);
            if (!chooser) {
                d->reject();
                return;
            }
            chooser->cbConnections->setCurrentIndex(1);
            emit chooser->cbConnections->activated(1);
            if (chooser->cbCompany->isVisible() && chooser->cbConnections->currentIndex() == 1)
                chooser->cbCompany->setCurrentIndex(chooser->cbCompany->findText(company));
            shown = chooser->cbConnections->currentText() + QStringLiteral(" / ")
                    + (chooser->cbCompany->isVisible() ? chooser->cbCompany->currentText() : QString());
            chooser->close();
        });
        auto *button = form()->findChild<QAbstractButton *>(QStringLiteral("dxBarLargeButton3"));
        if (!button)
            return QStringLiteral("<no Change Company button>");
        button->click();
        return shown;
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<TestDb::OwnServer>();
        server->usedByTestDb();
        registerCatalogForms();
        shell = TestShell::start(QStringLiteral("Verslun Reykjavík"));
        reykjavik = shell->database;
        TestDb::runSql(reykjavik, QString::fromLatin1(kItems).arg(117));
        akureyri = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Verslun Akureyri"));
        TestDb::runSql(akureyri, QString::fromLatin1(kItems).arg(8));
        // One server in the list besides the settings file's own: this test's.
        QFile list(shell->path(QStringLiteral("servers.xml")));
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Servers><Connections><Name>Búðir</Name>"
                                  "<IP>127.0.0.1</IP><Username>%1</Username><Password>%2</Password><PORT>%3</PORT>"
                                  "<database>%4</database></Connections></Servers>")
                       .arg(TestDb::user(), TPortalClientSetting::EnDeCrypt(TestDb::password()).toHtmlEscaped())
                       .arg(TestDb::port())
                       .arg(reykjavik)
                       .toUtf8());
        list.close();
        form()->Settings->DBServerFile = shell->path(QStringLiteral("servers.xml"));
        TestShell::showSignedIn(*shell);
        QApplication::setActiveWindow(form());
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    void cleanupTestCase()
    {
        shell.reset();
        server.reset();
    }

    void init() { dialogs.clear(); }

    // A list and a card with a changed name are open on Reykjavík. Kept, the
    // card stays and so does the connection; given up, both screens close
    // and Akureyri's list and card show Akureyri's stock of the same item.
    // Back to Reykjavík with only a list open: nothing is asked.
    void screensOfTheCompanyBeforeClose()
    {
        TF_Admin_Items *list = openRegister();
        QVERIFY(list);
        QCOMPARE(list->cxGrid1->displayText(GridRows::rowWith(*list->cxGrid1, QStringLiteral("id"), QStringLiteral("1101")),
                                            QStringLiteral("qty")),
                 QStringLiteral("117"));
        TF_Admin_ItemsCard *card = openCard(list, QStringLiteral("1101"));
        QVERIFY(card);
        card->eName->setFocus();
        card->eName->selectAll();
        KeyInput::type(QStringLiteral("Kaffi gull"));
        QVERIFY(card->hasUnsavedChanges());
        const QPointer<QWidget> listBefore = list, cardBefore = card;

        // Kept.
        dialogs.answerNext(Dialogs::No);
        QCOMPARE(changeCompany(QStringLiteral("Verslun Akureyri")), QStringLiteral("Prófun / "));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Confirmation);
        QVERIFY2(dialogs.lastText().startsWith(QStringLiteral("„1101 - Kaffi“ hefur breytingar sem ekki hafa verið "
                                                              "vistaðar.")),
                 qPrintable(dialogs.lastText()));
        QCOMPARE(companyDatabase(), reykjavik);
        QVERIFY(form()->LocalDBConnection->Connected());
        QCOMPARE(tabs()->count(), 2);
        QCOMPARE(tabs()->activeScreen(), card);
        QCOMPARE(card->eName->text(), QStringLiteral("Kaffi gull"));

        // Given up.
        dialogs.clear();
        QCOMPARE(changeCompany(QStringLiteral("Verslun Akureyri")), QStringLiteral("Búðir / Verslun Akureyri"));
        QCOMPARE(dialogs.messages.size(), 1); // the card, asked once
        QCOMPARE(companyDatabase(), akureyri);
        QCOMPARE(tabs()->count(), 0);
        QTRY_VERIFY(!listBefore && !cardBefore);
        QCOMPARE(form()->windowTitle(), QStringLiteral("KestarPOS - Búðir - Verslun Akureyri"));
        // Nothing was saved at Reykjavík.
        QCOMPARE(nameOf1101(reykjavik), QStringLiteral("Kaffi"));

        list = openRegister();
        QVERIFY(list);
        QCOMPARE(list->cxGrid1->displayText(GridRows::rowWith(*list->cxGrid1, QStringLiteral("id"), QStringLiteral("1101")),
                                            QStringLiteral("qty")),
                 QStringLiteral("8"));
        card = openCard(list, QStringLiteral("1101"));
        QVERIFY(card);
        QCOMPARE(card->eQty->text(), QStringLiteral("8"));
        tabs()->closeTab(tabs()->indexOf(card));

        // A list alone holds nothing to lose: it closes without a question.
        dialogs.clear();
        QCOMPARE(changeCompany(QStringLiteral("Verslun Reykjavík")), QStringLiteral("Búðir / Verslun Reykjavík"));
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(companyDatabase(), reykjavik);
        QCOMPARE(tabs()->count(), 0);
    }

    // The terms window of a web-store attribute is a window of its own
    // beside the main window. It goes with the company's screens: left
    // open, it would list the company's terms before and write new ones
    // into the next company's database under the ids of the one before.
    // No window of the company before stays, inside the tabs or outside.
    void termsWindowGoesWithTheCompany()
    {
        FakeStore store(FakeStore::Options{.strict = true});
        store.seed(QJsonDocument::fromJson(R"({
          "attributes": [{"id": 8, "name": "Stærðir", "slug": "pa_staerdir", "type": "select",
                          "order_by": "name", "has_archives": false}],
          "terms": {"8": [{"id": 80, "name": "S", "slug": "s", "description": "", "menu_order": 0, "count": 0}]}
        })").object());
        TPortalClientSetting &settings = *form()->Settings;
        settings.ApiPath = store.base();
        settings.ApiConsumerKey = store.options().key;
        settings.ApiConsumerSecret = store.options().secret;
        settings.WebstoreAuthType = 1;

        form()->GetWebAttributes();
        auto *screen = qobject_cast<TF_WebItemAttribute *>(tabs()->activeScreen());
        QVERIFY(screen);
        GridRows::focus(*screen->cxGrid1, QStringLiteral("name"), QStringLiteral("Stærðir"));
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        const QPointer<TF_WebItemAttributeTerms> terms = F_WebItemAttributeTerms;
        QVERIFY(terms);
        QVERIFY(terms->isVisible());
        QVERIFY(terms->isWindow());
        QCOMPARE(GridRows::column(*terms->cxGrid1, QStringLiteral("name")), QStringList{QStringLiteral("S")});
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join('\n')));

        const QString before = companyDatabase();
        const QString next = before == reykjavik ? QStringLiteral("Verslun Akureyri") : QStringLiteral("Verslun Reykjavík");
        QCOMPARE(changeCompany(next), QStringLiteral("Búðir / ") + next);
        QVERIFY(companyDatabase() != before);
        QCOMPARE(tabs()->count(), 0);
        QTRY_VERIFY(!terms);
        QVERIFY(!F_WebItemAttributeTerms);
        QStringList stillShown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != form())
                stillShown << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" ") + w->windowTitle();
        QCOMPARE(stillShown, QStringList());
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // While a screen's work still runs (paused, as for this click), the
    // connection it reads through stays: the change is refused, saying why.
    void notWhileAScreenWorks()
    {
        auto *screen = new QWidget;
        screen->setWindowTitle(QStringLiteral("Aldursgreining krafna"));
        form()->OpenForm(screen);
        const QString before = companyDatabase();
        {
            ScreenWork work(screen);
            QCOMPARE(changeCompany(QStringLiteral("Verslun Akureyri")), QStringLiteral("Prófun / "));
            QCOMPARE(dialogs.texts(),
                     QStringList{QStringLiteral("„Aldursgreining krafna“ er enn að vinna. Skiptu um fyrirtæki þegar "
                                                "vinnslunni er lokið eða flipanum hefur verið lokað.")});
            QCOMPARE(companyDatabase(), before);
            QCOMPARE(tabs()->count(), 1);
        }
        // Done, it closes with the change.
        dialogs.clear();
        QCOMPARE(changeCompany(QStringLiteral("Verslun Akureyri")), QStringLiteral("Búðir / Verslun Akureyri"));
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(tabs()->count(), 0);
        QCOMPARE(companyDatabase(), akureyri);
    }
};

ZZ_TEST_MAIN(TestCompanyChange)
#include "tst_companychange.moc"
