/*
 * Main window that drives start-up, the navigation menu, screen tabs and sign-in. In local mode it
 * reads the settings file, the menu file and the theme, may run the connection chooser, and then
 * connects to the local and portal databases. It ends the program when no usable database is left.
 * The navigation bar is built from the JSON menu, and each entry's action name maps through a
 * fixed table to a method that opens a registered screen as a tab. Sign-in runs from the event
 * loop after the first show. Closing, signing out and changing company first ask about open cards
 * with unsaved changes.
 */
#include "shell/Unit2.h"

#include "platform/DataGrid.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/NavBar.h"
#include "platform/Program.h"
#include "platform/ScreenWork.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"
#include "platform/UnsavedChanges.h"
#include "shell/ScreenRegistry.h"
#include "shell/U_InitConnection.h"
#include "shell/UOnlineLogin.h"
#include "shell/U_Login.h"
#include "shell/U_Startup.h"
#include "shell/u_PortalIniFile.h"
#include "shell/uCurrentCompanyInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QTimer>

// Set by the constructor and cleared by the destructor only while it still points at that window.
// The form resolver and other screens reach the main window, its settings and its connections
// through it.
TForm2 *Form2 = nullptr;

namespace {

const QString kConnectionFailed = QStringLiteral("Ekki tókst að tengjast gagnagrunn. Viltu athuga tengingar ?");
const QString kNoDatabase = QStringLiteral("Ekki hægt að keyra upp kerfið án gagnagrunns");

// Pairs a menu action name with the member function it runs, which takes no arguments.
struct Action {
    const char *name;
    void (TForm2::*method)();
};

// The action names of the menu, in the order they are compared.
const Action kActions[] = {
    {"GetProductList", &TForm2::ProcessItems},
    {"GetMultiSearchItems", &TForm2::ProcessMultiSearchItems},
    {"AccessCardsList", &TForm2::ProcessAccessCardsList},
    {"AccessCardsAccess", &TForm2::ProcessAccessCardsAccess},
    {"PortalChangeItemPrice", &TForm2::PortalChangeItemPrice},
    {"GetPortalClientLog", &TForm2::GetPortalClientLog},
    {"GetSettings", &TForm2::GetSettings},
    {"GetSalesJournal", &TForm2::ProcessSalesJournal},
    {"GetWorkingHourList", &TForm2::GetWorkingHourList},
    {"GetAnalyctics", &TForm2::ProcessAnalyctics},
    {"GetPortalItemsPriceChange", &TForm2::GetPortalItemsPriceChange},
    {"GetWebAttributes", &TForm2::GetWebAttributes},
    {"GetStockValueReport", &TForm2::GetStockValueReport},
    {"GetWebStoreItem", &TForm2::GetWebStoreItem},
    {"GetUnpaidList", &TForm2::GetCustomerInvoiceStatus},
    {"GetCustomerProjects", &TForm2::GetCustomerProjects},
    {"GetCustomerList", &TForm2::GetCustomerList},
    {"GetSubscriptions", &TForm2::GetSubscriptions},
    {"GetSalesToExcelExport", &TForm2::GetSalesToExcelExport},
    {"GetCustomerInvoices", &TForm2::GetCustomerInvoices},
    {"GetEndOfDayReportsList", &TForm2::GetEndOfDayReportsList},
    {"GetUpdateScripts", &TForm2::GetUpdateScripts},
    {"GetCustomerWorkList", &TForm2::GetCustomerWorkList},
    {"GetItemList", &TForm2::GetItemList},
};

// Forms created at start-up after the main window, in this order. Those the
// build does not hold yet are skipped.
const char *const kStartupForms[] = {"TFUpdateSoftware", "TFNewUser", "TF_Login", "TQ_Reikningur_A4_2",
                                     "TQ_Bokunarblad", "TFOnlineLogin"};

bool isIdentifier(const QString &name)
{
    // Matches a letter or underscore followed by letters, digits or underscores. For example
    // "btn_1" matches, while "1btn" and "a-b" do not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// A menu key that is missing (or null) fails the build at that point.
struct MenuError {};

// Throws MenuError when the parent is not an object, or when the key is missing, null, an array or
// an object. Numbers and booleans are turned into text, so 5 gives "5" and true gives "true".
QString requiredText(const QJsonValue &object, const char *key)
{
    if (!object.isObject())
        throw MenuError{};
    const QJsonValue v = object.toObject().value(QLatin1String(key));
    if (v.isUndefined() || v.isNull() || v.isArray() || v.isObject())
        throw MenuError{};
    return v.isString() ? v.toString() : v.toVariant().toString();
}

} // namespace

TForm2::TForm2(const StartOptions &options, QWidget *parent)
    : QMainWindow(parent)
    , LocalDBConnection(new DbConnection(QStringLiteral("LocalDBConnection"), this))
    , portalDBConnection(new DbConnection(QStringLiteral("portalDBConnection"), this))
    , LocalCompanyDBConnection(new DbConnection(QStringLiteral("LocalCompanyDBConnection"), this))
    , m_options(options)
{
    Form2 = this;
    // Resolves paths used by loaded forms. "Form2" gives this window and "Form2.x" gives its child
    // named x. Any other first part gives null, and parts after the second are ignored, so
    // "Form2.a.b" resolves to child a.
    FormLoader::setResolver([](const QString &path) -> QObject * {
        if (!Form2)
            return nullptr;
        const QStringList parts = path.split(QLatin1Char('.'));
        if (parts.value(0) != QLatin1String("Form2"))
            return nullptr;
        if (parts.size() == 1)
            return Form2;
        return Form2->findChild<QObject *>(parts.value(1));
    });
    FormLoader::load(this, QStringLiteral("Unit2"));
    cxPageControl1 = findChild<TabHost *>(QStringLiteral("cxPageControl1"));
    dxRibbonStatusBar1 = findChild<StatusPanels *>(QStringLiteral("dxRibbonStatusBar1"));
    dxNavBar1 = findChild<NavBar *>(QStringLiteral("dxNavBar1"));
    dxRibbon1 = findChild<QTabWidget *>(QStringLiteral("dxRibbon1"));
    // The progress bar comes from the status bar and gets an object name so it can be found by
    // name.
    cxProgressBar1 = dxRibbonStatusBar1->progressBar();
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    // Pins the ribbon to its natural height, so the layout does not stretch it.
    dxRibbon1->setFixedHeight(dxRibbon1->sizeHint().height());
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"))) {
        splitter->setStretchFactor(1, 1);
        // The navigation pane starts 150 pixels wide, and only the second pane grows when the
        // window is resized.
        splitter->setSizes({150, width() - 150});
    }
    // The ribbon's large buttons carry the platform's standard pictures.
    const std::pair<const char *, QStyle::StandardPixmap> icons[] = {
        {"dxBarLargeButton1", QStyle::SP_DialogCloseButton}, {"dxBarLargeButton2", QStyle::SP_BrowserReload},
        {"dxBarLargeButton3", QStyle::SP_DirHomeIcon},       {"dxBarLargeButton4", QStyle::SP_FileDialogDetailedView},
        {"dxBarLargeButton5", QStyle::SP_FileIcon},          {"dxBarLargeButton6", QStyle::SP_DriveFDIcon},
        {"dxBarLargeButton7", QStyle::SP_MessageBoxQuestion}};
    for (const auto &[name, pixmap] : icons)
        if (auto *b = findChild<QToolButton *>(QLatin1String(name))) {
            b->setIcon(style()->standardIcon(pixmap));
            b->setIconSize(QSize(32, 32));
        }
    // Double-clicking status panel 3, which names the connection, reopens the connection chooser.
    connect(dxRibbonStatusBar1, &StatusPanels::panelDoubleClicked, this, &TForm2::onStatusPanelDoubleClicked);
    FormCreate();
}

TForm2::~TForm2()
{
    // Tabs are closed before the start-up forms are deleted, and the map is emptied so nothing
    // keeps the deleted pointers.
    cxPageControl1->closeAllTabs();
    qDeleteAll(m_startupForms);
    m_startupForms.clear();
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::FormCreate()
{
    // Outside local mode no settings or menu file is read, so JSONMenu stays empty and CreateMenu
    // leaves an empty navigation bar.
    if (m_options.localMode) {
        try {
            Settings = std::make_unique<TPortalClientSetting>(Program::folder() + QLatin1Char('/') + m_options.settingsFile);
        } catch (const IniFileError &e) {
            // A file that is there but cannot be read is not taken as all
            // defaults: a later save would replace it with them.
            Dialogs::message(Dialogs::Kind::Error, QString::fromUtf8(e.what()));
            // Ends the program at once; returning skips the rest of start-up.
            Program::end(0);
            return;
        }
        readMenuJSONFromFile();
        SetTheme();
        ResetDBConnectionVariables();
        if (Settings->AskForConnectionsAtStartup) {
            // The chooser is modal and may already change the local connection settings and
            // connect.
            TF_Startup chooser(this);
            chooser.exec();
        }
        // Checked because the chooser, or a failed connection inside it, may have asked the
        // program to end.
        if (Program::endRequested())
            return;
        if (Settings->ConnectTolocalDB) {
            // Connects with whatever local settings are current now, including those the chooser
            // set. A failure asks whether to edit the connection or end the program.
            ConnectToLocalDB();
            if (Program::endRequested())
                return;
        } else {
            Dialogs::message(Dialogs::Kind::Error, kNoDatabase);
            Program::end(0);
            return;
        }
        if (Settings->ConnectToPortalDB)
            ConnectToPortalDB();
    }
    CreateMenu();
}

void TForm2::createStartupForms()
{
    for (const char *name : kStartupForms) {
        const QString formClass = QLatin1String(name);
        QWidget *form = nullptr;
        // The login form is built directly as a child of this window. The other forms come from
        // the registry, and a null result leaves that class out of the map.
        if (formClass == QLatin1String("TF_Login"))
            form = new TF_Login(this);
        else
            form = ScreenRegistry::create(formClass);
        if (form)
            m_startupForms.insert(formClass, form);
    }
}

QWidget *TForm2::startupForm(const QString &formClass) const
{
    // Returns null for a class that was never created.
    return m_startupForms.value(formClass);
}

void TForm2::readMenuJSONFromFile()
{
    JSONMenu.clear();
    QFile f(Program::folder() + QStringLiteral("/setup.json"));
    // A missing or unreadable menu file only warns; JSONMenu stays empty and the navigation bar is
    // built empty.
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::message(Dialogs::Kind::Warning,
                         QStringLiteral("Ekki tókst að lesa valmyndina \"setup.json\": %1").arg(f.errorString()));
        return;
    }
    const QByteArray bytes = f.readAll();
    // The encoding follows the byte-order mark; without one, the ANSI code page.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // The mark is dropped before decoding so it does not become the text's first character.
        JSONMenu = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        JSONMenu = decode(bytes.mid(2));
    } else {
        JSONMenu = Cp1252::decode(bytes);
    }
}

// Matches style names without regard to case. For example, a theme "fusion" selects the platform's
// "Fusion" style.
void TForm2::SetTheme()
{
    if (!Settings || Settings->Theme.isEmpty())
        return;
    // A skin name we do not know keeps the built-in look.
    for (const QString &key : QStyleFactory::keys())
        if (key.compare(Settings->Theme, Qt::CaseInsensitive) == 0) {
            QApplication::setStyle(key);
            return;
        }
}

void TForm2::ResetDBConnectionVariables()
{
    // Only the local and portal connections are reset; the company connection gets its parameters
    // in ConnectToLocalDB.
    for (DbConnection *c : {LocalDBConnection, portalDBConnection})
        c->params = DbConnection::Params{};
}

void TForm2::applyTimeouts()
{
    // A server that stops answering gives an error after this time instead of
    // freezing the window; connections that screens make follow the same setting.
    DbConnection::setDefaultReadWriteTimeout(Settings->DBTimeout);
    // Each of the three connections takes the timeout that was just set as the default, so all of
    // them use the same value.
    for (DbConnection *c : {LocalDBConnection, portalDBConnection, LocalCompanyDBConnection})
        c->readWriteTimeoutSeconds = DbConnection::defaultReadWriteTimeout();
}

bool TForm2::ConnectToLocalDB()
{
    applyTimeouts();
    // The fields go in the order server, port, user, password, database.
    LocalDBConnection->params = {Settings->LocalServername, Settings->LocalPortnumber, Settings->LocalUsername,
                                 Settings->LocalPassword, Settings->LocalDatabase};
    // Only the local connection gets a 15-second limit on connecting.
    LocalDBConnection->connectTimeoutSeconds = 15;
    LocalCompanyDBConnection->params = LocalDBConnection->params;
    LocalCompanyDBConnection->params.database = QStringLiteral("system");
    try {
        LocalDBConnection->Connect();
        // The status panel names the connection as soon as the local database answers, before the
        // company details are read.
        dxRibbonStatusBar1->setPanelText(3, Settings->LocalConnectionName);
        LocalCompanyDBConnection->Connect();
        auto info = std::make_unique<TCurrentCompanyInfo>(LocalCompanyDBConnection);
        QString companyId = Settings->LocalDatabase;
        // Every "m" or "M" is removed to get the company ID, so "m12" gives "12".
        companyId.remove(QLatin1Char('m'), Qt::CaseInsensitive);
        info->GetCurrentCompanyInfo(companyId);
        // The old company info is replaced only after the new one has been read.
        CurrentCompanyInfo = std::move(info);
        setWindowTitle(QStringLiteral("KestarPOS Cloud - ") + CurrentCompanyInfo->Name);
        return true;
    } catch (const DbError &) {
        // The server's message is not shown here: the question offers the editor.
    }
    // The header of the company before would print on the new company's papers.
    CurrentCompanyInfo.reset();
    // Either way the method returns false. Choosing Yes opens the connection editor but does not
    // try to connect again here.
    if (Dialogs::message(Dialogs::Kind::Error, kConnectionFailed, Dialogs::Yes | Dialogs::No) == Dialogs::Yes) {
        TF_InitConnection editor(this);
        editor.exec();
    } else {
        Program::end(0);
    }
    return false;
}

void TForm2::ConnectToPortalDB()
{
    applyTimeouts();
    portalDBConnection->params = {Settings->PortalServername, Settings->PortalPortnumber, Settings->PortalUsername,
                                  Settings->PortalPassword, Settings->PortalDatabase};
    // A failed portal connection is silent, and start-up goes on.
    try {
        portalDBConnection->Connect();
    } catch (const DbError &) {
        // Screens that use the portal report its absence themselves.
    }
}

SqlQuery TForm2::GetCompanyFromDB()
{
    // Runs against the "system" database. Callers step through the rows with next(), as the
    // company chooser does.
    SqlQuery q(*LocalCompanyDBConnection, QStringLiteral("select id, name from company"));
    q.exec();
    return q;
}

QString TForm2::EnDeCrypt(const QString &value) const
{
    return TPortalClientSetting::EnDeCrypt(value);
}

void TForm2::CreateMenu()
{
    getGroupsAndButtonsFromJSON();
}

void TForm2::getGroupsAndButtonsFromJSON()
{
    // The bar is emptied first, so a rebuild never adds to an old menu.
    dxNavBar1->clear();
    if (JSONMenu.isEmpty())
        return;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(JSONMenu.toUtf8(), &parseError);
    // The menu must be a JSON array of groups. Each group is an object with "caption" and an
    // "actions" array, and each action has "caption", "uniqueName" and "action".
    if (!doc.isArray()) { // not JSON, or not an array: an empty bar
        Dialogs::warning(QStringLiteral("Valmyndin er ekki gild og er því tóm: %1")
                             .arg(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                                : QStringLiteral("ekki fylki")));
        return;
    }
    // The window's component names, gathered once: searching the window for
    // every entry made a large menu quadratic.
    QSet<QString> componentNames{objectName()};
    for (const QObject *o : findChildren<QObject *>())
        if (!o->objectName().isEmpty())
            componentNames.insert(o->objectName());
    try {
        for (const QJsonValue group : doc.array()) {
            // The group is added before its caption is checked, so a group that fails its checks
            // can remain in the bar without all of its items.
            const int g = dxNavBar1->addGroup();
            dxNavBar1->setGroupCaption(g, requiredText(group, "caption"));
            const QJsonValue actions = group.toObject().value(QLatin1String("actions"));
            if (!actions.isArray())
                throw MenuError{};
            for (const QJsonValue action : actions.toArray()) {
                // The item is created before its checks, but it is linked to the group last, so an
                // action that fails any check is never linked.
                const int item = dxNavBar1->addItem();
                dxNavBar1->setItemCaption(item, requiredText(action, "caption"));
                const QString name = requiredText(action, "uniqueName");
                // An empty unique name is allowed. A non-empty one must be an identifier and may
                // not repeat another item's name or any component's name.
                if (!name.isEmpty()
                    && (!isIdentifier(name) || dxNavBar1->hasItemNamed(name) || componentNames.contains(name)))
                    throw MenuError{};
                dxNavBar1->setItemName(item, name);
                // An action name not found in the table gives an empty handler.
                dxNavBar1->setItemHandler(item, GetOnClickAction(requiredText(action, "action")));
                dxNavBar1->linkItem(g, item);
            }
        }
    } catch (const MenuError &) {
        // The build ends here; what was linked so far stays.
        Dialogs::warning(QStringLiteral("Valmyndin er gölluð og er aðeins sýnd að hluta."));
    }
}

std::function<void()> TForm2::GetOnClickAction(const QString &actionName)
{
    // Compares case-sensitively and takes the first match in table order. The returned function
    // calls the matched member on this window.
    for (const Action &a : kActions)
        if (actionName == QLatin1String(a.name))
            return [this, m = a.method] { (this->*m)(); };
    return {};
}

QWidget *TForm2::openScreen(const QString &formClass, const QString &caption)
{
    // An unregistered class gets a blank placeholder named after the class and titled with the
    // caption. A registered screen keeps the title it gives itself.
    QWidget *screen = ScreenRegistry::create(formClass);
    if (!screen) {
        screen = new QWidget;
        screen->setObjectName(formClass);
        screen->setWindowTitle(caption);
    }
    OpenForm(screen);
    return screen;
}

void TForm2::OpenForm(QWidget *form)
{
    cxPageControl1->dock(form);
}

// Menu actions.
void TForm2::ProcessItems() { openScreen(QStringLiteral("TF_Admin_Items"), QStringLiteral("Vöruskrá")); }
void TForm2::ProcessMultiSearchItems() { openScreen(QStringLiteral("TF_ItemSearchMultiLocation"), QStringLiteral("Leit Fjölverslun")); }
void TForm2::ProcessAccessCardsList() { openScreen(QStringLiteral("TF_AccessCardsList"), QStringLiteral("F_AccessCardsList")); }
void TForm2::ProcessAccessCardsAccess() { openScreen(QStringLiteral("TF_AccessCard_Access"), QStringLiteral("Aðgangskerfi - Innskráningar")); }
void TForm2::PortalChangeItemPrice() {}
void TForm2::GetPortalClientLog() { openScreen(QStringLiteral("TF_PortalClientLog"), QStringLiteral("Portal Client Log")); }
void TForm2::GetSettings() { openScreen(QStringLiteral("TF_Settings"), QStringLiteral("Stillingar")); }
void TForm2::ProcessSalesJournal() { openScreen(QStringLiteral("TF_SalesJournal"), QStringLiteral("Söludagbók")); }
void TForm2::GetWorkingHourList() { openScreen(QStringLiteral("TF_WorkingHoursList"), QStringLiteral("Tímaskráningar")); }
void TForm2::ProcessAnalyctics() { openScreen(QStringLiteral("TF_Analyctics"), QStringLiteral("Greiningar")); }
void TForm2::GetPortalItemsPriceChange() { openScreen(QStringLiteral("TF_PortalItems"), QStringLiteral("Portal Verðbreytingar")); }
void TForm2::GetWebAttributes() { openScreen(QStringLiteral("TF_WebItemAttribute"), QStringLiteral("Vöruafbrigði")); }
void TForm2::GetStockValueReport() { openScreen(QStringLiteral("TStockValueReport"), QStringLiteral("Verðmæti birgða")); }
void TForm2::GetWebStoreItem() { openScreen(QStringLiteral("TF_WebStoreItem"), QStringLiteral("Vefverslunarvörur")); }
void TForm2::GetCustomerInvoiceStatus() { openScreen(QStringLiteral("TF_UnpaidInvoices"), QStringLiteral("Aldursgreining krafna")); }
void TForm2::GetCustomerProjects() { openScreen(QStringLiteral("Tf_CustomerProjects"), QStringLiteral("Tímaskráningar Vekefna")); }
void TForm2::GetCustomerList() { openScreen(QStringLiteral("TFCustomerList"), QStringLiteral("Viðskiptavinir")); }
void TForm2::GetSubscriptions() { openScreen(QStringLiteral("TF_Subscriptions"), QStringLiteral("Þjónustusamningar")); }
void TForm2::GetSalesToExcelExport() { openScreen(QStringLiteral("TF_ExportSalesToExcel"), QStringLiteral("Vista sölur í excel")); }
void TForm2::GetCustomerInvoices() { openScreen(QStringLiteral("TF_CustomerInvoices"), QStringLiteral("Reikningar")); }
void TForm2::GetEndOfDayReportsList() { openScreen(QStringLiteral("TFEndOfDayReportsList"), QStringLiteral("Dagsuppgjör")); }
void TForm2::GetUpdateScripts() { openScreen(QStringLiteral("TFUpdateScripts"), QStringLiteral("FUpdateScripts")); }
void TForm2::GetCustomerWorkList() { openScreen(QStringLiteral("TFCustomerWorkList"), QStringLiteral("Verkefni og Reikningar")); }
void TForm2::GetItemList() { openScreen(QStringLiteral("TItemsList"), QStringLiteral("Vöruskrá")); }

void TForm2::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only show events the program causes run FormShow; those coming from the window system do
    // not.
    if (!event->spontaneous())
        FormShow();
}

void TForm2::FormShow()
{
    // Opened from the message loop, so ending the program there leaves it.
    QTimer::singleShot(0, this, [this] { showSignIn(); });
}

void TForm2::showSignIn()
{
    // Does nothing once the program has been asked to end, for example after a failed start-up.
    if (Program::endRequested())
        return;
    if (m_options.localMode) {
        // In local mode the login form is created on first use and always shown modally. It is
        // cast without a type check because the map entry under that name is always a TF_Login.
        auto *login = static_cast<TF_Login *>(startupForm(QStringLiteral("TF_Login")));
        if (!login) {
            createStartupForms();
            login = static_cast<TF_Login *>(startupForm(QStringLiteral("TF_Login")));
        }
        login->exec();
        return;
    }
    // Cloud mode builds the start-up forms only once and shows the cloud login only when it is a
    // dialog. Without that form, the program ends with a message.
    if (m_startupForms.isEmpty())
        createStartupForms();
    if (QWidget *cloud = startupForm(QStringLiteral("TFOnlineLogin"))) {
        if (auto *dlg = qobject_cast<QDialog *>(cloud))
            dlg->exec();
        return;
    }
    Dialogs::message(Dialogs::Kind::Error,
                     QStringLiteral("Innskráning í skýið er ekki í þessari útgáfu; ræstu forritið með stillingaskrá."));
    Program::end(0);
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // Once the program has been asked to end, it closes without asking about unsaved changes. A
    // refusal keeps the window open.
    if (!Program::endRequested()
        && !unsavedChangesGivenUp(QStringLiteral("Þegar forritinu er lokað tapast breytingarnar."),
                                  QStringLiteral("Loka samt forritinu?"))) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TForm2::FormClose()
{
    // The cloud sign-in's files go; but a local settings file (or its server
    // list) that happens to carry one of those names is the user's own.
    QStringList inUse;
    if (m_options.localMode && Settings) {
        inUse << QFileInfo(Settings->fileName()).absoluteFilePath();
        if (!Settings->DBServerFile.isEmpty()) {
            const QString list = Program::localFileName(Settings->DBServerFile);
            inUse << QFileInfo(list).absoluteFilePath();
            if (QFileInfo(list).isRelative())
                inUse << QFileInfo(QDir(Program::folder()), list).absoluteFilePath();
        }
    } else if (m_options.localMode) {
        inUse << QFileInfo(Program::folder() + QLatin1Char('/') + m_options.settingsFile).absoluteFilePath();
    }
    // Two paths name the same file when their absolute paths are equal or, if both exist, when
    // their canonical paths are equal, which also covers links.
    auto sameFile = [&inUse](const QString &path) {
        const QFileInfo info(path);
        for (const QString &used : inUse) {
            const QFileInfo u(used);
            if (u.absoluteFilePath() == info.absoluteFilePath()
                || (u.exists() && info.exists() && u.canonicalFilePath() == info.canonicalFilePath()))
                return true;
        }
        return false;
    };
    for (const QString &name : {QStringLiteral("/configOnline.ini"), QStringLiteral("/dbserverOnline.xml")}) {
        const QString path = Program::folder() + name;
        if (!sameFile(path))
            QFile::remove(path);
    }
}

void TForm2::LogoutClick()
{
    // If the user keeps unsaved changes, nothing is closed or signed out.
    if (!unsavedChangesGivenUp(QStringLiteral("Við útskráningu lokast allir gluggar og breytingarnar tapast."),
                               QStringLiteral("Skrá samt út?")))
        return;
    cxPageControl1->closeAllTabs();
    // Marks the local login as not done and signs the cloud login out, then clears the user panel
    // and asks for a new sign-in.
    if (auto *login = static_cast<TF_Login *>(startupForm(QStringLiteral("TF_Login"))))
        login->LoginOK = false;
    if (auto *cloud = qobject_cast<TFOnlineLogin *>(startupForm(QStringLiteral("TFOnlineLogin"))))
        cloud->signOut();
    dxRibbonStatusBar1->setPanelText(2, QString()); // names the signed-in user
    showSignIn();
}

void TForm2::CheckUpdateClick()
{
    // The dialog is created for this use only and deleted after it closes. A non-dialog screen is
    // deleted without being shown.
    if (QWidget *dlg = ScreenRegistry::create(QStringLiteral("TFUpdateSoftware"))) {
        if (auto *d = qobject_cast<QDialog *>(dlg))
            d->exec();
        delete dlg;
        return;
    }
    Dialogs::information(QStringLiteral("Sjálfvirk uppfærsla er ekki í þessari útgáfu."));
}

void TForm2::ChangeCompanyLogin()
{
    TF_Startup chooser(this);
    chooser.exec();
}

// Returns false and changes nothing while any screen work is still running or when the user keeps
// unsaved changes. Otherwise it closes every tab and returns true.
bool TForm2::closeCompanyScreens()
{
    TabHost *tabs = cxPageControl1;
    // Work paused for this question (a list read in blocks) still reads
    // through the connection that is about to be replaced; it ends first.
    if (ScreenWork::anyRunning()) {
        QString working;
        // Selects the first visible tab whose work is still running and names it in the message.
        // When only a closed tab is still working, a different message is shown.
        for (int i = 0; i < tabs->count() && working.isEmpty(); ++i)
            if (ScreenWork::running(tabs->widget(i)) && tabs->isTabVisible(i)) {
                tabs->setCurrentIndex(i);
                working = tabs->tabText(i);
            }
        Dialogs::information(working.isEmpty()
                                 ? QStringLiteral("Gluggi sem var lokað er enn að ljúka vinnslu sinni. Skiptu um "
                                                  "fyrirtæki þegar henni er lokið.")
                                 : QStringLiteral("„%1“ er enn að vinna. Skiptu um fyrirtæki þegar vinnslunni er lokið "
                                                  "eða flipanum hefur verið lokað.")
                                       .arg(working));
        return false;
    }
    if (!unsavedChangesGivenUp(QStringLiteral("Þegar skipt er um fyrirtæki lokast allir gluggar fyrirtækisins og "
                                              "breytingarnar tapast."),
                               QStringLiteral("Skipta samt um fyrirtæki?")))
        return false;
    tabs->closeAllTabs();
    return true;
}

bool TForm2::unsavedChangesGivenUp(const QString &consequence, const QString &question)
{
    // A tab the user closed gave its changes up; an open card is asked about.
    TabHost *tabs = cxPageControl1;
    // Asks about each visible tab with unsaved changes in tab order, selecting each tab first. The
    // first refusal returns false, and later tabs are not asked.
    for (int i = 0; i < tabs->count(); ++i) {
        const auto *edits = dynamic_cast<const UnsavedChanges *>(tabs->widget(i));
        if (!tabs->isTabVisible(i) || !edits || !edits->hasUnsavedChanges())
            continue;
        tabs->setCurrentIndex(i);
        if (!Dialogs::confirm(QStringLiteral("„%1“ hefur breytingar sem ekki hafa verið vistaðar. %2\n%3")
                                  .arg(tabs->tabText(i), consequence, question)))
            return false;
    }
    return true;
}

// Panel 3 is the one that shows the connection name.
void TForm2::onStatusPanelDoubleClicked(int panel)
{
    if (panel == 3)
        ChangeCompanyLogin();
}

void TForm2::exportActiveGrid(bool excel)
{
    // Asked before the file name: a name chosen for nothing would suggest a
    // file was written.
    QWidget *screen = cxPageControl1->activeScreen();
    // Only a grid named "cxGrid1" inside the active screen can be exported.
    auto *grid = screen ? screen->findChild<DataGrid *>(QStringLiteral("cxGrid1")) : nullptr;
    if (!grid) {
        Dialogs::information(nothingToExportText());
        return;
    }
    const QString fileName = excel ? Dialogs::saveFileName(QStringLiteral("Excel"), QStringLiteral("Excel (*.xlsx)"), QStringLiteral("xlsx"))
                                   : Dialogs::saveFileName(QStringLiteral("Text"), QStringLiteral("Text (*.txt)"), QStringLiteral("txt"));
    // An empty file name means the save dialog was cancelled, so nothing is written.
    if (fileName.isEmpty())
        return;
    if (excel)
        grid->exportToXlsx(fileName);
    else
        grid->exportToText(fileName);
}

QString TForm2::nothingToExportText()
{
    return QStringLiteral("Ekkert er til að flytja út: opnaðu fyrst lista sem á að vista.");
}

void TForm2::ExcelExportClick() { exportActiveGrid(true); }
void TForm2::TextExportClick() { exportActiveGrid(false); }

void TForm2::PdfExportClick()
{
    // The multi-store item search prints its own grid; until it is open there
    // is nothing to print.
    for (QWidget *screen : cxPageControl1->screens())
        if (screen->objectName() == QLatin1String("F_ItemSearchMultiLocation")) {
            QMetaObject::invokeMethod(screen, "ExportGridToPdf");
            return;
        }
    Dialogs::information(QStringLiteral("Opnaðu Leit Fjölverslun til að prenta hana sem PDF."));
}

void TForm2::KestarHelpClick()
{
    if (QWidget *dlg = ScreenRegistry::create(QStringLiteral("TF_KestarHelp"))) {
        // The property is set before the dialog opens, and the dialog is deleted once it closes.
        dlg->setProperty("NotCloseOnExit", true);
        if (auto *d = qobject_cast<QDialog *>(dlg))
            d->exec();
        delete dlg;
        return;
    }
    Dialogs::information(QStringLiteral("Tengingaprófun er ekki í þessari útgáfu."));
}
