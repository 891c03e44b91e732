#pragma once
// The main window: the one object through which every screen reaches the
// shared state (connections, settings, company header, status bar, tab area).

#include "platform/Db.h"

#include <QMainWindow>
#include <QPointer>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class NavBar;
class QProgressBar;
class QTabWidget;
class QToolButton;
class StatusPanels;
class TabHost;
class TCurrentCompanyInfo;
class TPortalClientSetting;

class TForm2 : public QMainWindow {
    Q_OBJECT
public:
    /// How the program was started: local mode names a settings file (relative
    /// to the program folder); cloud mode names none.
    struct StartOptions {
        bool localMode = false;
        QString settingsFile;
    };

    explicit TForm2(const StartOptions &options, QWidget *parent = nullptr);
    ~TForm2() override;

    // Shared state, read and written by the screens.
    DbConnection *LocalDBConnection;
    DbConnection *portalDBConnection;
    DbConnection *LocalCompanyDBConnection;
    std::unique_ptr<TPortalClientSetting> Settings;
    std::unique_ptr<TCurrentCompanyInfo> CurrentCompanyInfo;
    QString JSONMenu;
    QString SoftwareVersion;

    // Components of the layout.
    TabHost *cxPageControl1 = nullptr;
    StatusPanels *dxRibbonStatusBar1 = nullptr;
    QProgressBar *cxProgressBar1 = nullptr;
    NavBar *dxNavBar1 = nullptr;
    QTabWidget *dxRibbon1 = nullptr;

    bool localMode() const { return m_options.localMode; }

    /// Docks a form that the caller created as the last tab and shows it.
    void OpenForm(QWidget *form);
    bool ConnectToLocalDB();
    void ConnectToPortalDB();
    void ResetDBConnectionVariables();
    void SetTheme();
    /// "select id, name from company" on the system connection, executed.
    SqlQuery GetCompanyFromDB();
    void CreateMenu();
    void readMenuJSONFromFile();
    QString EnDeCrypt(const QString &value) const;
    /// A start-up form (report form) created once for the whole run.
    QWidget *startupForm(const QString &formClass) const;
    /// Creates the forms that live for the whole run (after the main window).
    void createStartupForms();

    /// The click handler of the first equal action name; empty when none.
    std::function<void()> GetOnClickAction(const QString &actionName);
    /// Builds the navigation bar from JSONMenu (CreateMenu calls it).
    void getGroupsAndButtonsFromJSON();
    /// Opens a new instance of a screen form as the last tab; a screen that is
    /// not part of this build opens as an empty tab with its caption.
    QWidget *openScreen(const QString &formClass, const QString &caption);
    /// Shows the sign-in dialog of the mode modally (start and sign-out).
    void showSignIn();
    /// Before the company connection changes: every screen open shows and
    /// acts on rows of the company before, so all of them close. A card with
    /// changes not saved asks first; kept, nothing closes and false is
    /// returned, and the caller must leave the connection as it is. Nothing
    /// closes either while a screen's work still runs (it is said why).
    bool closeCompanyScreens();
    /// Before every screen closes (a change of company, Logout, the main
    /// window closing): each open card with changes not saved is brought
    /// forward and the clerk is asked, saying what happens to its changes
    /// (`consequence`) and asking `question`. False when the clerk keeps one.
    bool unsavedChangesGivenUp(const QString &consequence, const QString &question);

public slots:
    // Menu actions (the action table of the navigation menu).
    void ProcessItems();
    void ProcessMultiSearchItems();
    void ProcessAccessCardsList();
    void ProcessAccessCardsAccess();
    void PortalChangeItemPrice();
    void GetPortalClientLog();
    void GetSettings();
    void ProcessSalesJournal();
    void GetWorkingHourList();
    void ProcessAnalyctics();
    void GetPortalItemsPriceChange();
    void GetWebAttributes();
    void GetStockValueReport();
    void GetWebStoreItem();
    void GetCustomerInvoiceStatus();
    void GetCustomerProjects();
    void GetCustomerList();
    void GetSubscriptions();
    void GetSalesToExcelExport();
    void GetCustomerInvoices();
    void GetEndOfDayReportsList();
    void GetUpdateScripts();
    void GetCustomerWorkList();
    void GetItemList();

    // Ribbon buttons.
    void LogoutClick();
    void CheckUpdateClick();
    void ChangeCompanyLogin();
    void ExcelExportClick();
    void TextExportClick();
    void PdfExportClick();
    void KestarHelpClick();
    /// Said by the Excel and Text exports when the active tab has no list.
    static QString nothingToExportText();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void exportActiveGrid(bool excel);
    void applyTimeouts();
    void onStatusPanelDoubleClicked(int panel);

    StartOptions m_options;
    bool m_shownOnce = false;
    QHash<QString, QWidget *> m_startupForms;

    friend class TestShellAccess;
};

/// The main window of the run (the layouts' "Form2").
extern TForm2 *Form2;
