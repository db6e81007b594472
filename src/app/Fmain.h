#pragma once
// The MDI main window and the holder of the program-wide state: the settings (it is the one
// ProgramSettings of the run, so screens read F_main->EnterColor, F_main->DataSelectFlg …), the run
// flags, the commands with their tool bars, menus and rights, and the shared helpers
// (F_main->KISYU_CHECK(date)). Created by the entry after the data modules; its constructor connects,
// upgrades and opens the lookups unless the data selection will choose the database at the first
// activation, which then logs the user on and opens the main menu; its closing disconnects.
// Connection failures are shown and leave DbErrorFlg set; nothing escapes the constructor but
// programming errors.
#include <chrono>

#include <controls/GridExport.h>
#include <controls/ShellServices.h>
#include <platform/GlobalInstance.h>
#include <platform/Settings.h>

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QFrame;
class QMdiArea;
class QMenu;
class QTabWidget;
class QToolBar;
class QUrl;
class TMultiTitleRxDBGrid;

namespace sql {
class Connection;
}

class TF_main;
extern TF_main* F_main;

class TF_main : public QMainWindow, public ProgramSettings {
    Q_OBJECT

public:
    explicit TF_main(QWidget* parent = nullptr);
    ~TF_main() override;

    ProgramSettings& settings() { return *this; }
    ShellServices& shellServices() const { return *shell_; }

    // --- run state
    QString RegKey;       // "\Software\HOLVEX\VELNA": screens build their settings group from it
    QString ACCOUNT_ID;   // "-999" until someone logs on
    bool FirstActivateFlg = true;
    bool SampleFlg = false;   // the sample database is in use
    bool DbErrorFlg = false;  // the database could not be connected, upgraded or opened
    bool NoChildFlg = true;   // set by A_CHILD_COUNT
    QString DbVersion;        // filled when DM_db_m->GET_FIREBIRD_VERSION() runs
    QString ServerVersion;
    // PanelBorderColor is a member of ProgramSettings.

    // The Database parameters built at start-up from DBPath and ZIPPath.
    QString DBConnectString;
    QString ZIPConnectString;

    // False when the user chose, during start-up, to end the program: the entry then shows no window.
    bool ShowMainForm = true;

    // Closes the data and postal databases without touching any window (the end after a lost display
    // calls it from an exit handler). One close at a time: a second caller waits for the first at
    // most `patience`. True when both are closed.
    static bool closeDatabases(std::chrono::milliseconds patience);
    // Said when a database file is held by another running copy; the program then ends.
    static QString inUseText();
    // The questions after a start-up log-on or start-up password that did not succeed: the commands
    // stay off, and the user is offered another try.
    static QString notLoggedOnText();
    static QString noStartPasswordText();
    // A failed connection of the company's database: its error text, then the service question (a
    // server on this PC; Yes clears ShowMainForm) or the server checklist; sets DbErrorFlg.
    void connectionFailed(const QString& errorText);
    // Brings the attached company database into use, whichever way it was chosen: the schema upgrade
    // (a failure is said), a new company's first fiscal year, then the company record and accounts;
    // DbErrorFlg tells the outcome.
    void openDatabase();

    // --- components
    QMdiArea* MdiArea = nullptr;
    QWidget* P_MENU = nullptr;           // the tabbed tool bars
    QTabWidget* PageControl1 = nullptr;
    QFrame* B_MENU = nullptr;            // the thin line shown instead of P_MENU
    QMenu* MM_SYORI = nullptr;           // 処理(&S)
    QMenu* MM_WINDOW = nullptr;          // ウインドウ(&W)

    // --- commands
    // Governed by the users' rights (disabled until the fixed set or a user's rights apply), by tool-bar tab.
    // 売上
    QAction* A_M_CUSTMOR = nullptr;
    QAction* A_M_KOJI = nullptr;
    QAction* A_SEIKYU = nullptr;
    QAction* A_NYUKIN = nullptr;
    QAction* A_NYUKIN_SYU = nullptr;
    QAction* A_NYUKIN_KOJI = nullptr;
    QAction* A_UKETE = nullptr;
    QAction* A_NYUKIN_YOTEI = nullptr;
    QAction* A_URIKAKE_ICHIRAN = nullptr;
    QAction* A_URIKAKETYO = nullptr;
    QAction* A_MISYU_ICHIRAN = nullptr;
    QAction* A_M_UKEOI = nullptr;
    // 仕入
    QAction* A_M_GYOSYA = nullptr;
    QAction* A_DENPYO_ICHIRAN1 = nullptr;
    QAction* A_SHIHARAI_ICHIRAN = nullptr;
    QAction* A_SHIHARAI_SYU = nullptr;
    QAction* A_SHITE = nullptr;
    QAction* A_SHIHARAI_YOTEI = nullptr;
    QAction* A_SHIIRE_SUII = nullptr;
    QAction* A_TSUKIBETSU_SHIIRE = nullptr;
    QAction* A_KAIKAKE = nullptr;
    QAction* A_SHIIRETYO = nullptr;
    QAction* A_KAMOKU_SHIIRE = nullptr;
    // 在庫
    QAction* A_ZAIKO_ICHIRAN = nullptr;
    QAction* A_SYUKKO_RIREKI = nullptr;
    QAction* A_SYUKKO_SERCH = nullptr;
    // 日報
    QAction* A_M_SYAIN = nullptr;
    QAction* A_NIPPO_ICHIRAN = nullptr;
    QAction* A_NINKU = nullptr;
    QAction* A_N_HAIBUN = nullptr;
    QAction* A_NINKU_SUII = nullptr;
    QAction* A_ROUMU_SAGAKU = nullptr;
    QAction* A_NIPPO_SERCH = nullptr;
    // 集計
    QAction* A_NENDO_SYUKEI = nullptr;
    QAction* A_CUST_KOSEI = nullptr;
    QAction* A_KANSEI = nullptr;
    QAction* A_MISEI = nullptr;
    QAction* A_DAITYO = nullptr;
    QAction* A_TSUKIBETSU = nullptr;
    QAction* A_HAIBUN = nullptr;
    QAction* A_HAIFU = nullptr;
    // 仕入設定 (部材 and 材質 have no button or menu item)
    QAction* A_M_H_KAMOKU = nullptr;
    QAction* A_M_SAIMOKU = nullptr;
    QAction* A_M_NOHINSAKI = nullptr;
    QAction* A_M_HINMEI = nullptr;
    QAction* A_M_ZAISHITSU = nullptr;
    // 基本設定
    QAction* A_M_C_SYOZOKU = nullptr;
    QAction* A_M_G_SYOZOKU = nullptr;
    QAction* A_M_K_KUBUN = nullptr;
    QAction* A_M_ACCOUNT = nullptr;
    QAction* A_M_KAISYA = nullptr;
    // 保守・環境
    QAction* A_M_REFRESH = nullptr;
    QAction* A_KANKYO = nullptr;
    QAction* A_BACKUP = nullptr;
    QAction* A_RESTORE = nullptr;
    QAction* A_DELETE = nullptr;
    QAction* A_YUBIN_UTIL = nullptr;
    // 入金区分: the receipt kinds' list where the other kinds are kept; it follows the right of 入金.

    // Outside the rights.
    QAction* A_MENU = nullptr;
    QAction* A_LOGON = nullptr;  // enabled only when more than one account exists
    QAction* A_CLOSE = nullptr;
    QAction* A_MANUAL = nullptr;
    QAction* A_HOMEPAGE = nullptr;
    QAction* A_ONLINE_SUPPORT = nullptr;
    QAction* A_AUTO_BACKUP = nullptr;
    QAction* A_CHILD_COUNT = nullptr;
    QAction* A_ENABLED = nullptr;
    QAction* A_DISABLED = nullptr;
    QAction* A_ACTION_CONTROL = nullptr;
    QAction* A_DATE_SELECT_UTIL = nullptr;
    QAction* A_FB_SVC_CHK = nullptr;
    QAction* WindowCascade1 = nullptr;
    QAction* WindowTileHorizontal1 = nullptr;
    QAction* WindowTileVertical1 = nullptr;
    QAction* WindowMinimizeAll1 = nullptr;
    QAction* WindowArrange1 = nullptr;

    // A command by its name ("A_BACKUP"); nullptr when the window has none of that name.
    QAction* action(const QString& name) const;
    // The commands that users' rights govern: disabled until the fixed set or the rights apply.
    void addGovernedAction(QAction* a);
    const QList<QAction*>& governedActions() const { return governed_; }
    // The tool bar on the tab of that caption of PageControl1, created when missing; and the
    // submenu of that caption under 処理(&S).
    QToolBar* toolBarTab(const QString& caption);
    QMenu* commandMenu(const QString& caption);

    // How a command builds its screen: the function creates it (with its condition dialog) owned by the
    // main window and returns it. An MDI screen is created on first use and brought to the front later;
    // it frees itself when its window closes, so the next use creates it anew. A modal screen (a
    // QDialog) is created, shown modally and freed at each use. A command without its screen yet opens a
    // plain MDI window with the screen's caption. A modeless screen (郵便番号辞書更新) is a window of
    // its own, kept while it is open.
    using ScreenFactory = std::function<QWidget*(TF_main* owner)>;
    void setScreenFactory(const QString& actionName, ScreenFactory create);
    bool hasScreen(const QString& actionName) const { return factories_.contains(actionName); }
    // The open screen of an MDI (or modeless) command; nullptr while it is not open.
    QWidget* screenOf(const QString& actionName) const;
    // The commands whose screens are not built yet (they open a placeholder window).
    QStringList pendingScreens() const;

    // The automatic backup at exit; set by the backup screen's owner.
    std::function<void()> autoBackup;

    // The main menu window while it is open.
    QMdiSubWindow* menuWindow() const { return menuWindow_; }
    // Closes the open screens, the newest first; the main menu stays when keepMenu.
    void closeScreens(bool keepMenu);
    // The name CDS_T_ACCOUNT holds for the account id; empty when there is none.
    static QString accountName(const QString& accountId);

    // --- shared helpers
    static TImeMode GetImeMode(QWidget* control) { return ShellServices::GetImeMode(control); }
    static void Imeset(QWidget* window, TImeMode mode) { ShellServices::Imeset(window, mode); }
    static QString GetDateStr(const QString& text) { return ShellServices::GetDateStr(text); }
    // False, after the warning when show is set, for a date before KISYU of the company record.
    bool KISYU_CHECK(const QDate& date, bool show = true) const;
    // KISYU of the company record; null when the company lookup is not open or has no fiscal start.
    QDate KISYU() const;
    // The member-range rule with MEMBER_ID of the company record. Throws std::invalid_argument
    // for an id that is not a whole number.
    bool CAN_EDIT(const QString& id) const;
    static void GRID_COLWIDTH_CONTROL(QTableView* grid, const QString& fieldName,
                                      const std::function<QString(int)>& fieldOfColumn, bool borderLineFlg = false)
    {
        ShellServices::GRID_COLWIDTH_CONTROL(grid, fieldName, fieldOfColumn, borderLineFlg);
    }
    static void FORM_POSITION_CHK(QWidget* form) { ShellServices::FORM_POSITION_CHK(form); }
    static QString ZENKAKU_TO_HANKAKU(const QString& text) { return ShellServices::ZENKAKU_TO_HANKAKU(text); }
    static QString HANKAKU_TO_ZENKAKU(const QString& text) { return ShellServices::HANKAKU_TO_ZENKAKU(text); }
    static QString GetMyDocFolderPath() { return ShellServices::GetMyDocFolderPath(); }
    static QString GetTmpFolderPath() { return ShellServices::GetTmpFolderPath(); }
    static QString GetProductVersion() { return ShellServices::GetProductVersion(); }
    static SystemInfo::Version GetWinVer() { return ShellServices::GetWinVer(); }
    static bool IsWOW64() { return ShellServices::IsWOW64(); }
    void OnColor(QWidget* field) { shell_->OnColor(field); }
    static void OffColor(QWidget* field) { ShellServices::OffColor(field); }
    void useFocusColour(QWidget* window) { shell_->useFocusColour(window); }
    // Grid exports (the save dialog and the spreadsheet program as GridExport asks them).
    GridExport& gridExport() const { return *gridExport_; }
    void CSV_EXPORT(const QString& fileName, TMultiTitleRxDBGrid* grid) { gridExport_->CSV_EXPORT(fileName, grid); }
    void EXCEL_EXPORT(TMultiTitleRxDBGrid* grid) { gridExport_->EXCEL_EXPORT(grid); }

    // The connection-failure messages.
    static QString serverChecklistText();
    // What the end of the program waits for when the engine does not let go of the database.
    static QString waitingForEngineText();
    static QString serviceQuestionText();
    static QString serviceCheckHintText();

public slots:
    void A_M_REFRESHExecute();
    void A_MENUExecute();
    void A_LOGONExecute();
    // One log-on; true when an account logged on (its rights switched on).
    bool LOGON();
    void A_CLOSEExecute();
    void A_MANUALExecute();
    void A_HOMEPAGEExecute();
    void A_ONLINE_SUPPORTExecute();
    void A_CHILD_COUNTExecute();
    void A_ENABLEDExecute();
    void A_DISABLEDExecute();
    void A_ACTION_CONTROLExecute();
    void A_AUTO_BACKUPExecute();
    void A_DATE_SELECT_UTILExecute();
    void A_FB_SVC_CHKExecute();
    void WindowTileHorizontal1Execute();
    void WindowTileVertical1Execute();
    void WindowMinimizeAll1Execute();
    void WindowArrange1Execute();

    // A second copy of the program was started: come back when minimised or hidden, and to the front.
    void restoreApplication();
    // The first-activation steps; later calls do nothing.
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createActions();
    void createMenus();
    void layoutControls();

    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    // closeDatabases() beside the event loop: after a few seconds the user is told what the program
    // waits for and may end it. A stop by signal or after a lost display asks nobody and gives up.
    void closeDatabasesWaiting();
    void placeWindow();
    // The work area for the whole window, frame included, on the first start, and the frame kept on
    // the screen. Run at the show and again at the first activation: a window manager adds its frame
    // after the show, and only then does the window know it.
    void keepOnScreen();
    bool connectDatabases();
    void setGovernedEnabled(bool on);
    void updateWindowMenu();
    // The schema upgrade's busy notice while it writes.
    void connectBusyNotice();
    void installUiHooks();
    void runCommand(QAction* a);
    void openMdiScreen(QAction* a);
    void openModalScreen(QAction* a);
    void openModelessScreen(QAction* a);
    QMdiSubWindow* showAsMdiChild(QWidget* screen, bool created);
    void openUrl(const QUrl& url);

    ShellServices* shell_ = nullptr;
    GridExport* gridExport_ = nullptr;
    QList<QAction*> governed_;
    QHash<QString, ScreenFactory> factories_;
    QHash<QString, QPointer<QWidget>> screens_;
    QPointer<QMdiSubWindow> menuWindow_;
    // Closed, or asked to stop by a signal: start-up questions are no longer offered again.
    bool stopping() const;
    bool placedOnWorkArea_ = false;
    bool shown_ = false;
    bool framed_ = false;  // placed again with the frame the window manager added
    bool closed_ = false;

    GlobalInstance<TF_main> global_{F_main, this, InstanceClaim::ByOwner};
};
