#pragma once
// The MDI main window and the holder of the program-wide state: the settings (it is the one
// ProgramSettings of the run, so screens read F_main->EnterColor, F_main->DataSelectFlg …), the run
// flags, the commands, and the shared helpers (F_main->KISYU_CHECK(date)). Created by the entry after
// the data modules; its constructor connects, upgrades and opens the lookups, its first activation
// chooses the data and opens the main menu, its closing disconnects. Connection failures are shown
// and leave DbErrorFlg set; nothing escapes the constructor but programming errors.
#include <controls/ShellServices.h>
#include <platform/Settings.h>

#include <QList>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QFrame;
class QMdiArea;
class QMenu;
class QTabWidget;
class QToolBar;

namespace sql {
class Connection;
}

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

    // Connects conn to the database file at path as the server settings say. When they point to this
    // PC and no server answers there, the file is opened with the embedded engine instead (a PC
    // without a Firebird server). True when that happened. Throws sql::DbError.
    static bool connectDatabase(sql::Connection& conn, const QString& path, const ServerSettings& server);

    // --- components
    QMdiArea* MdiArea = nullptr;
    QWidget* P_MENU = nullptr;           // the tabbed tool bars
    QTabWidget* PageControl1 = nullptr;
    QFrame* B_MENU = nullptr;            // the thin line shown instead of P_MENU
    QMenu* MM_SYORI = nullptr;           // 処理(&S)
    QMenu* MM_WINDOW = nullptr;          // ウインドウ(&W)

    // --- commands
    QAction* A_KANKYO = nullptr;
    QAction* A_MENU = nullptr;
    QAction* A_CLOSE = nullptr;
    QAction* A_CHILD_COUNT = nullptr;
    QAction* A_ENABLED = nullptr;
    QAction* A_AUTO_BACKUP = nullptr;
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

    // The automatic backup at exit; set by the backup screen's owner.
    std::function<void()> autoBackup;

    // The main menu window while it is open.
    QMdiSubWindow* menuWindow() const { return menuWindow_; }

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

    // The connection-failure messages.
    static QString serverChecklistText();
    static QString serviceQuestionText();
    static QString serviceCheckHintText();

public slots:
    void A_KANKYOExecute();
    void A_MENUExecute();
    void A_CLOSEExecute();
    void A_CHILD_COUNTExecute();
    void A_ENABLEDExecute();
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
    void placeWindow();
    bool connectDatabases();
    void connectionFailed(const QString& errorText);
    void openDatabase();
    void setGovernedEnabled(bool on);
    void updateWindowMenu();
    void installUiHooks();

    ShellServices* shell_ = nullptr;
    QList<QAction*> governed_;
    QPointer<QMdiSubWindow> menuWindow_;
    bool placedOnWorkArea_ = false;
    bool shown_ = false;
    bool closed_ = false;
};

extern TF_main* F_main;
