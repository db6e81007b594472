/*
 * Runs the main window from start to shutdown. One table describes the governed commands; it
 * yields their actions, tool-bar buttons and submenus and, through runCommand, decides whether a
 * command opens an MDI child, a modal dialog or a modeless window. The command's name ties
 * together its action, its screen factory, its open window and its rights row. The constructor
 * builds the widgets, registers factories and callbacks, then calls FormCreate, which loads the
 * settings and opens the database; the first activation deals with data selection, log-on or start
 * password and opens the launcher. DbErrorFlg, SampleFlg and the list of governed actions decide
 * what is enabled. Closing runs once: child windows, optional backup, window state, lookups, then
 * the connections on a worker thread, so that a slow engine does not freeze the window.
 */
#include "Fmain.h"

#include <controls/MdiPlacement.h>
#include <controls/ScreenSupport.h>
#include <controls/ScreenContext.h>
#include <masters/MasterScreens.h>
#include <projects/ProjectScreens.h>
#include <purchases/PurchaseScreens.h>
#include <daily/DailyScreens.h>
#include <costing/CostingScreens.h>
#include <payments/PaymentScreens.h>
#include <reports/PeriodScreens.h>
#include <sales/SalesScreens.h>

#include "CommandIcon.h"
#include "Faccount.h"
#include "Fcode_update.h"
#include "Fdata_del.h"
#include "Fimport.h"
#include "Fkaisya.h"
#include "Fzip_update.h"
#include "Fbackup.h"
#include "Fdata_change.h"
#include "Fkankyo.h"
#include "Flogon.h"
#include "Fmenu.h"
#include "Fpassword.h"
#include "Frestore.h"
#include "PendingScreen.h"

#include <controls/Fclose.h>
#include <controls/KeyHook.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <printing/PrintHost.h>
#include <controls/Rights.h>
#include <data/DMdb_delete.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/MemberRange.h>
#include <data/Openers.h>
#include <data/UiHooks.h>
#include <data/UnfinishedRuns.h>
#include <platform/DateFormat.h>
#include <sql/Connection.h>
#include <sql/SqlError.h>
#include <sql/SqlLog.h>
#include <platform/StopSignals.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <platform/StartLog.h>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>
#include <thread>

// Set in the first statement of the constructor, so code called while the window is still being
// built can already reach it.
TF_main* F_main = nullptr;

namespace {

// Compared as text with the tab column of kCommands, and also used for the colour of A_LOGON and
// to pick the tab that gets it. The literal in the table rows must stay identical.
const QString kMaintenanceTab = QStringLiteral("保守・環境");

// The maker's pages opened by the help menu.
const QUrl kHomePage(QStringLiteral("https://velna.example/"));
// Handed to the system's browser by openUrl; a failure to open is logged and not shown.
const QUrl kSupportPage(QStringLiteral("https://velna.example/support/"));

// How runCommand opens a command. Mdi: a child window, found again through screens_ while it
// exists. Modal: built for each use and destroyed after exec. Modeless: a window of its own, also
// found again through screens_. Direct: no screen at all. A Modal or Modeless command without a
// factory falls back to an MDI placeholder.
enum class Kind { Mdi, Modal, Modeless, Direct };

// The commands that users' rights govern, in tool-bar order. tab: the tool-bar tab and submenu (none:
// no button, menu item or launcher button); group: separators in the submenu; form: the global name of
// the screen the command opens; glyph: the character of its image.
struct CommandDef {
    // Serves as the action's object name, the key of factories_ and screens_, and the value
    // matched against ACTION_NAME in the rights rows. Renaming it here alone breaks those links.
    const char* name;
    const char* caption;
    const char* hint;
    // Must equal an entry of kTabs exactly; createMenus walks kTabs, so a command with another
    // caption would get an action but no button or menu item.
    const char* tab;
    // Compared with the row before it in the same tab, so rows of one group must stand next to
    // each other.
    int group;
    // Names the placeholder window when no factory is registered. It is null for A_M_REFRESH,
    // which runCommand handles before any screen is made.
    const char* form;
    Kind kind;
    const char* glyph;
};

// Row order is the order of buttons and menu items. A new row needs its tab in kTabs, a factory
// unless the placeholder will do, and a line in createActions if a member is to point at its
// action. A_M_HINMEI and A_M_ZAISHITSU have no tab: their actions exist, take part in the rights
// and can be triggered by code, but appear in no menu.
const CommandDef kCommands[] = {
    {"A_M_CUSTMOR", "顧客", "顧客の登録・一覧を表示します。", "売上", 0, "F_custmor", Kind::Mdi, "顧"},
    {"A_M_KOJI", "工事", "工事の登録・一覧を表示します。", "売上", 0, "F_koji", Kind::Mdi, "工"},
    {"A_SEIKYU", "請求", "請求書の入力・一覧を表示します。", "売上", 1, "F_seikyu", Kind::Mdi, "請"},
    {"A_NYUKIN", "入金", "入金の入力・一覧を表示します。", "売上", 1, "F_nyukin", Kind::Mdi, "入"},
    {"A_NYUKIN_SYU", "区分別入金表", "区分別の入金明細表を表示します。", "売上", 2, "F_nyukin_syu", Kind::Mdi, "区"},
    {"A_NYUKIN_KOJI", "工事別入金表", "工事別の入金明細表を表示します。", "売上", 2, "F_nyukin_koji", Kind::Mdi, "別"},
    {"A_UKETE", "債権管理表", "債権の顛末を入力します。", "売上", 2, "F_ukete", Kind::Mdi, "債"},
    {"A_NYUKIN_YOTEI", "入金予定表", "入金予定表を表示します。", "売上", 2, "F_nyukin_yotei", Kind::Mdi, "予"},
    {"A_URIKAKE_ICHIRAN", "売掛金一覧表", "売掛金一覧表を表示します。", "売上", 2, "F_urikake_ichiran", Kind::Mdi, "掛"},
    {"A_URIKAKETYO", "売上帳", "売上帳を表示します。", "売上", 2, "F_uriagetyo", Kind::Mdi, "帳"},
    {"A_MISYU_ICHIRAN", "工事別未収入金一覧表", "工事別未収入金一覧表を表示します。", "売上", 2, "F_misyu", Kind::Mdi, "未"},
    {"A_M_UKEOI", "請負一覧表", "請負一覧表を表示します。", "売上", 2, "F_ukeoi", Kind::Mdi, "負"},

    {"A_M_GYOSYA", "仕入先", "仕入先の登録・一覧を表示します。", "仕入", 0, "F_gyosya", Kind::Mdi, "先"},
    {"A_DENPYO_ICHIRAN1", "仕入", "仕入伝票の入力・一覧を表示します。", "仕入", 1, "F_denpyo", Kind::Mdi, "仕"},
    {"A_SHIHARAI_ICHIRAN", "支払", "支払の入力・一覧を表示します。", "仕入", 1, "F_kessai", Kind::Mdi, "支"},
    {"A_SHIHARAI_SYU", "区分別支払表", "支払区分別の支払表を表示します。", "仕入", 2, "F_kessai_syu", Kind::Mdi, "区"},
    {"A_SHITE", "債務管理表", "債務の一覧表を表示します。", "仕入", 2, "F_shite", Kind::Mdi, "務"},
    {"A_SHIHARAI_YOTEI", "支払予定表", "支払予定表を表示します。", "仕入", 2, "F_kessai_yotei", Kind::Mdi, "予"},
    {"A_SHIIRE_SUII", "仕入推移表", "仕入先別の仕入推移表を表示します。", "仕入", 2, "F_shiire_suii", Kind::Mdi, "推"},
    {"A_TSUKIBETSU_SHIIRE", "月別仕入集計表", "月別仕入集計表を表示します。", "仕入", 2, "F_tsukibetsu_shiire", Kind::Mdi, "月"},
    {"A_KAIKAKE", "未払金一覧表", "未払金一覧表を表示します。", "仕入", 2, "F_miharai_ichiran", Kind::Mdi, "未"},
    {"A_SHIIRETYO", "仕入帳", "仕入帳を表示します。", "仕入", 2, "F_shiiretyo", Kind::Mdi, "帳"},
    {"A_KAMOKU_SHIIRE", "仕入検索", "仕入明細を検索します。", "仕入", 2, "F_denpyo_serch", Kind::Mdi, "検"},

    {"A_ZAIKO_ICHIRAN", "在庫", "在庫の一覧と出庫を入力します。", "在庫", 0, "F_zaiko", Kind::Mdi, "在"},
    {"A_SYUKKO_RIREKI", "入出庫履歴", "入出庫履歴を表示します。", "在庫", 1, "F_zaiko_rireki", Kind::Mdi, "履"},
    {"A_SYUKKO_SERCH", "出庫検索", "出庫明細を検索します。", "在庫", 1, "F_syukko_serch", Kind::Mdi, "検"},

    {"A_M_SYAIN", "社員", "社員の登録・一覧を表示します。", "日報", 0, "F_syain", Kind::Mdi, "社"},
    {"A_NIPPO_ICHIRAN", "日報", "日報の入力・一覧を表示します。", "日報", 1, "F_nippo", Kind::Mdi, "日"},
    {"A_NINKU", "人工表", "工事別の人工表を表示します。", "日報", 2, "F_ninku", Kind::Mdi, "人"},
    {"A_N_HAIBUN", "人工配分表", "人工配分表を表示します。", "日報", 2, "F_ninku_haibun", Kind::Mdi, "配"},
    {"A_NINKU_SUII", "人工推移表", "人工推移表を表示します。", "日報", 2, "F_ninku_suii", Kind::Mdi, "推"},
    {"A_ROUMU_SAGAKU", "労務費差額表", "労務費差額表を表示します。", "日報", 2, "F_roumu_sagaku", Kind::Modal, "差"},
    {"A_NIPPO_SERCH", "日報検索", "日報明細を検索します。", "日報", 2, "F_nippo_serch", Kind::Mdi, "検"},

    {"A_NENDO_SYUKEI", "年度別集計表", "年度別集計表を表示します。", "集計", 0, "F_nendo_syukei", Kind::Mdi, "年"},
    {"A_CUST_KOSEI", "顧客別集計表", "顧客別集計表を表示します。", "集計", 0, "F_cust_kosei", Kind::Mdi, "顧"},
    {"A_KANSEI", "完成工事集計表", "完成工事集計表を表示します。", "集計", 0, "F_kansei", Kind::Mdi, "完"},
    {"A_MISEI", "未成工事集計表", "未成工事集計表を表示します。", "集計", 0, "F_misei", Kind::Mdi, "未"},
    {"A_DAITYO", "工事台帳", "工事台帳を表示します。", "集計", 1, "F_koji_daityo", Kind::Mdi, "台"},
    {"A_TSUKIBETSU", "月別工事原価内訳書", "月別工事原価内訳書を表示します。", "集計", 1, "F_tsukibetsu_genka", Kind::Mdi, "月"},
    {"A_HAIBUN", "原価配分内訳書", "原価配分内訳書を表示します。", "集計", 1, "F_genka_haibun", Kind::Mdi, "原"},
    {"A_HAIFU", "共通原価配賦設定", "共通原価の配賦を設定します。", "集計", 2, "F_haifu_sub", Kind::Modal, "賦"},

    {"A_M_H_KAMOKU", "補助科目", "補助科目を登録します。", "仕入設定", 0, "F_hojo_kamoku", Kind::Mdi, "補"},
    {"A_M_SAIMOKU", "摘要", "摘要を登録します。", "仕入設定", 0, "F_saimoku", Kind::Mdi, "摘"},
    {"A_M_NOHINSAKI", "納品先", "納品先を登録します。", "仕入設定", 0, "F_nohinsaki", Kind::Mdi, "納"},
    {"A_M_HINMEI", "部材", "部材を登録します。", nullptr, 0, "F_hinmei", Kind::Mdi, "部"},
    {"A_M_ZAISHITSU", "材質", "材質を登録します。", nullptr, 0, "F_zaishitsu", Kind::Mdi, "材"},

    {"A_M_C_SYOZOKU", "顧客区分", "顧客区分を登録します。", "基本設定", 0, "F_c_syozoku", Kind::Mdi, "顧"},
    {"A_M_G_SYOZOKU", "仕入先区分", "仕入先区分を登録します。", "基本設定", 0, "F_g_syozoku", Kind::Mdi, "仕"},
    {"A_M_K_KUBUN", "請負区分", "請負区分を登録します。", "基本設定", 0, "F_k_kubun", Kind::Mdi, "請"},
    {"A_M_ACCOUNT", "ユーザー", "ユーザーと権限を登録します。", "基本設定", 1, "F_account", Kind::Mdi, "ユ"},
    {"A_M_KAISYA", "自社情報", "自社情報を登録します。", "基本設定", 1, "F_kaisya", Kind::Modal, "社"},

    {"A_M_REFRESH", "最新データに更新", "マスタを最新のデータに更新します。", "保守・環境", 0, nullptr, Kind::Direct, "新"},
    {"A_KANKYO", "環境設定", "環境設定を行います。", "保守・環境", 0, "F_kankyo", Kind::Modal, "設"},
    {"A_BACKUP", "データのバックアップ", "データをバックアップします。", "保守・環境", 1, "F_backup", Kind::Modal, "保"},
    {"A_RESTORE", "データの復元", "バックアップからデータを復元します。", "保守・環境", 1, "F_restore", Kind::Modal, "復"},
    {"A_DELETE", "データの削除", "過去のデータを削除します。", "保守・環境", 1, "F_data_del", Kind::Modal, "削"},
    {"A_YUBIN_UTIL", "郵便番号辞書更新", "郵便番号辞書を更新します。", "保守・環境", 2, "F_zip_update", Kind::Modeless, "〒"},
};

// Decides the order of the tool-bar tabs and of the submenus, since createMenus creates both while
// walking this list.
const QStringList kTabs{QStringLiteral("売上"), QStringLiteral("仕入"), QStringLiteral("在庫"), QStringLiteral("日報"),
                        QStringLiteral("集計"), QStringLiteral("仕入設定"), QStringLiteral("基本設定"), kMaintenanceTab};

// Linear search by object name. Null means the name is no row of the table, as for A_MENU or
// A_LOGON; runCommand then does nothing. The result points into the static table and stays valid
// for the whole run.
const CommandDef* commandDef(const QString& name)
{
    for (const CommandDef& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// The two commands that A_ENABLEDExecute and A_ACTION_CONTROLExecute keep off while SampleFlg is
// set, whatever the user's rights say.
bool isBackupOrRestore(const QString& name)
{
    return name == QLatin1String("A_BACKUP") || name == QLatin1String("A_RESTORE");
}

}  // namespace

// The order matters: createMenus looks up actions made by createActions, layoutControls places
// widgets made by createControls, and FormCreate comes last because it opens the database and may
// already need the hooks and callbacks registered here.
TF_main::TF_main(QWidget* parent) : QMainWindow(parent)
{
    F_main = this;
    setObjectName(QStringLiteral("F_main"));
    setWindowTitle(QStringLiteral("VELNA"));
    shell_ = new ShellServices(settings(), this);
    // Created without a parent, so the destructor deletes it explicitly.
    gridExport_ = new GridExport(settings());
    gridExport_->parentWindow = this;
    createControls();
    createActions();
    createMenus();
    layoutControls();
    // Installed on the application, not on this window, so eventFilter sees the events of every
    // widget and has to sort out for itself which ones belong here.
    qApp->installEventFilter(this);
    // Gives the rights code access to actions by name. The callback captures this window, which is
    // why the destructor replaces it with an empty one.
    Rights::setCommandLookup([this](const QString& name) { return action(name); });
    // Factories are only stored here; a screen is built when its command runs. Registering the
    // same name again replaces the earlier factory.
    setScreenFactory(QStringLiteral("A_M_ACCOUNT"), [](TF_main* owner) { return new TF_account(owner); });
    setScreenFactory(QStringLiteral("A_KANKYO"), [](TF_main* owner) { return new TF_kankyo(owner); });
    setScreenFactory(QStringLiteral("A_BACKUP"), [](TF_main* owner) { return new TF_backup(owner); });
    setScreenFactory(QStringLiteral("A_M_KAISYA"), [](TF_main* owner) { return new TF_kaisya(owner); });
    setScreenFactory(QStringLiteral("A_RESTORE"), [](TF_main* owner) { return new TF_restore(owner); });
    // The backup object is a temporary: it lives for this one call and is gone when
    // AUTO_BACKUP_EXE returns.
    autoBackup = [this] { TF_backup(this).AUTO_BACKUP_EXE(); };
    // Master screens, and the pickers that code entry in data fields opens.
    ScreenContext::setSettings(this);
    ScreenContext::setShell(shell_);
    ScreenContext::setExporter(gridExport_);
    ScreenContext::setMainWindow(this);
    ScreenContext::setMdiArea(MdiArea);
    // Passed as a function, so each caller reads the fiscal start from the company record as it is
    // at that moment, not as it was at start-up. The same holds for SampleFlg below.
    ScreenContext::setFiscalStart([this] { return KISYU(); });
    ScreenContext::setSampleData([this] { return SampleFlg; });
    // Maintenance: deletion of old data, the postal-code dictionary, and the code-width and import
    // dialogs that the list windows open.
    setScreenFactory(QStringLiteral("A_DELETE"), [](TF_main* owner) { return new TF_data_del(owner); });
    setScreenFactory(QStringLiteral("A_YUBIN_UTIL"), [](TF_main* owner) { return new TF_zip_update(owner); });
    ScreenContext::setCodeUpdate(&TF_code_update::run);
    ScreenContext::setImportRecords(&TF_import::run);
    registerMasterPickers();
    registerProjectPickers();
    // The slip dialogs of purchases and stock, opened across folders.
    registerPurchaseScreens();
    // Reports print through this opener: the print hosts run the reports built so far, every other
    // name still gets the placeholder's message.
    static PrintHosts printHosts;
    // The opener receives the address of a static object, which outlives this window; the
    // destructor still uninstalls it.
    PrintHostOpener::install(&printHosts);
    installUiHooks();
    // Each module lists the commands it can open. The name is captured by value because the
    // factory runs long after the loop variable is gone.
    for (const QString& command : masterWindowCommands())
        setScreenFactory(command, [command](TF_main*) { return createMasterWindow(command); });
    for (const QString& command : projectWindowCommands())
        setScreenFactory(command, [command](TF_main*) { return createProjectWindow(command); });
    for (const QString& command : purchaseWindowCommands())
        setScreenFactory(command, [command](TF_main*) { return createPurchaseWindow(command); });
    // Daily reports: the list, the labour-cost table and the report dialog as the slip opener.
    registerDailyScreens();
    // Unlike the three loops above, these factories pass the main window on to the screen they
    // create.
    for (const QString& command : dailyWindowCommands())
        setScreenFactory(command, [command](TF_main* owner) { return createDailyWindow(command, owner); });
    for (const QString& command : costingWindowCommands())
        setScreenFactory(command, [command](TF_main* owner) { return createCostingWindow(command, owner); });
    // Sales, payments and the period reports.
    registerSalesScreens();
    for (const QString& command : salesWindowCommands())
        setScreenFactory(command, [command](TF_main* owner) { return createSalesWindow(command, owner); });
    registerPaymentScreens();
    for (const QString& command : paymentWindowCommands())
        setScreenFactory(command, [command](TF_main* owner) { return createPaymentWindow(command, owner); });
    registerPeriodScreens();
    for (const QString& command : periodWindowCommands())
        setScreenFactory(command, [command](TF_main* owner) { return createPeriodWindow(command, owner); });
    // Whatever the start-up above left out is logged by name here, and again at each call of it.
    if (const QStringList unset = Openers::missing(); !unset.isEmpty())
        qInfo().noquote() << "not installed at start-up:" << unset.join(QStringLiteral(", "));
    // Last, because it can show notices and questions and can run a database upgrade, all of which
    // rely on what was set up above.
    FormCreate();
}

// Withdraws the callbacks that capture this window before its members go, so that nothing can call
// into a destroyed object through them.
TF_main::~TF_main()
{
    qApp->removeEventFilter(this);
    Rights::setCommandLookup({});
    PrintHostOpener::install(nullptr);
    // Assigning an empty Hooks object drops both functions set by installUiHooks.
    UiHooks::hooks() = {};
    delete gridExport_;
}

// ---- construction -------------------------------------------------------------------------------

void TF_main::createControls()
{
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A child that closes hands the keys to the one the user came from (a list drilled into returns
    // to its list), not to the first one opened.
    MdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A screen with a FormActivate slot runs it each time it becomes the active child.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
        // Qt also sends this signal with a null pointer when no child is active any more, for
        // example after the last one closes.
        QWidget* w = sub ? sub->widget() : nullptr;
        // The check by name lets screens without such a slot pass silently; invokeMethod would log
        // a warning for them. The slot must be known to the meta-object, so a plain member
        // function is not found.
        if (w && w->metaObject()->indexOfSlot("FormActivate()") >= 0)
            QMetaObject::invokeMethod(w, "FormActivate");
    });

    // The panel with the command tabs. FormCreate shows either this panel or the thin line B_MENU,
    // depending on MenuTab.
    P_MENU = new QWidget(this);
    P_MENU->setObjectName(QStringLiteral("P_MENU"));
    PageControl1 = new QTabWidget(P_MENU);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 80px; } QTabBar::tab:hover { color: #1C4F9C; }"));

    // Stands in for the panel as a one-pixel border above the MDI area when the tabs are hidden.
    B_MENU = new QFrame(this);
    B_MENU->setObjectName(QStringLiteral("B_MENU"));
    B_MENU->setFrameShape(QFrame::HLine);
    B_MENU->setFrameShadow(QFrame::Plain);
    B_MENU->setFixedHeight(1);
}

// Creates the table's actions first, then points the members at them, then makes the actions that
// are not in the table. Those last ones are not governed, so turning the commands off for lack of
// rights leaves them usable.
void TF_main::createActions()
{
    // The object name and this window as direct parent are both needed: action() finds an action
    // by exactly these two.
    const auto make = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    for (const CommandDef& c : kCommands) {
        QAction* a = make(c.name, QString::fromUtf8(c.caption));
        const QString hint = QString::fromUtf8(c.hint);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        // For a row without a tab the null pointer becomes an empty string, the same argument that
        // gives the plain colour used for A_CLOSE below.
        a->setIcon(CommandIcon::make(QString::fromUtf8(c.glyph), CommandIcon::tabColour(QString::fromUtf8(c.tab))));
        // Switches the action off at once. It stays off until the first activation has settled the
        // log-on or the start password.
        addGovernedAction(a);
        // One handler for all rows; runCommand finds out from the object name what to open.
        connect(a, &QAction::triggered, this, [this, a] { runCommand(a); });
    }
    // Works only after the loop above. A name that is not in the table would leave the member
    // null.
    const auto member = [this](const char* name) { return action(QString::fromLatin1(name)); };
    A_M_CUSTMOR = member("A_M_CUSTMOR");
    A_M_KOJI = member("A_M_KOJI");
    A_SEIKYU = member("A_SEIKYU");
    A_NYUKIN = member("A_NYUKIN");
    A_NYUKIN_SYU = member("A_NYUKIN_SYU");
    A_NYUKIN_KOJI = member("A_NYUKIN_KOJI");
    A_UKETE = member("A_UKETE");
    A_NYUKIN_YOTEI = member("A_NYUKIN_YOTEI");
    A_URIKAKE_ICHIRAN = member("A_URIKAKE_ICHIRAN");
    A_URIKAKETYO = member("A_URIKAKETYO");
    A_MISYU_ICHIRAN = member("A_MISYU_ICHIRAN");
    A_M_UKEOI = member("A_M_UKEOI");
    A_M_GYOSYA = member("A_M_GYOSYA");
    A_DENPYO_ICHIRAN1 = member("A_DENPYO_ICHIRAN1");
    A_SHIHARAI_ICHIRAN = member("A_SHIHARAI_ICHIRAN");
    A_SHIHARAI_SYU = member("A_SHIHARAI_SYU");
    A_SHITE = member("A_SHITE");
    A_SHIHARAI_YOTEI = member("A_SHIHARAI_YOTEI");
    A_SHIIRE_SUII = member("A_SHIIRE_SUII");
    A_TSUKIBETSU_SHIIRE = member("A_TSUKIBETSU_SHIIRE");
    A_KAIKAKE = member("A_KAIKAKE");
    A_SHIIRETYO = member("A_SHIIRETYO");
    A_KAMOKU_SHIIRE = member("A_KAMOKU_SHIIRE");
    A_ZAIKO_ICHIRAN = member("A_ZAIKO_ICHIRAN");
    A_SYUKKO_RIREKI = member("A_SYUKKO_RIREKI");
    A_SYUKKO_SERCH = member("A_SYUKKO_SERCH");
    A_M_SYAIN = member("A_M_SYAIN");
    A_NIPPO_ICHIRAN = member("A_NIPPO_ICHIRAN");
    A_NINKU = member("A_NINKU");
    A_N_HAIBUN = member("A_N_HAIBUN");
    A_NINKU_SUII = member("A_NINKU_SUII");
    A_ROUMU_SAGAKU = member("A_ROUMU_SAGAKU");
    A_NIPPO_SERCH = member("A_NIPPO_SERCH");
    A_NENDO_SYUKEI = member("A_NENDO_SYUKEI");
    A_CUST_KOSEI = member("A_CUST_KOSEI");
    A_KANSEI = member("A_KANSEI");
    A_MISEI = member("A_MISEI");
    A_DAITYO = member("A_DAITYO");
    A_TSUKIBETSU = member("A_TSUKIBETSU");
    A_HAIBUN = member("A_HAIBUN");
    A_HAIFU = member("A_HAIFU");
    A_M_H_KAMOKU = member("A_M_H_KAMOKU");
    A_M_SAIMOKU = member("A_M_SAIMOKU");
    A_M_NOHINSAKI = member("A_M_NOHINSAKI");
    A_M_HINMEI = member("A_M_HINMEI");
    A_M_ZAISHITSU = member("A_M_ZAISHITSU");
    A_M_C_SYOZOKU = member("A_M_C_SYOZOKU");
    A_M_G_SYOZOKU = member("A_M_G_SYOZOKU");
    A_M_K_KUBUN = member("A_M_K_KUBUN");
    A_M_ACCOUNT = member("A_M_ACCOUNT");
    A_M_KAISYA = member("A_M_KAISYA");
    A_M_REFRESH = member("A_M_REFRESH");
    A_KANKYO = member("A_KANKYO");
    A_BACKUP = member("A_BACKUP");
    A_RESTORE = member("A_RESTORE");
    A_DELETE = member("A_DELETE");
    A_YUBIN_UTIL = member("A_YUBIN_UTIL");

    const QColor plain = CommandIcon::tabColour(QString());
    A_MENU = make("A_MENU", QStringLiteral("メインメニュー"));
    A_MENU->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12));
    A_MENU->setToolTip(QStringLiteral("メインメニューを表示します。"));
    A_MENU->setIcon(CommandIcon::make(QStringLiteral("メ"), QColor(0x3A, 0x5A, 0x8C)));
    connect(A_MENU, &QAction::triggered, this, &TF_main::A_MENUExecute);

    A_LOGON = make("A_LOGON", QStringLiteral("ユーザー切替"));
    A_LOGON->setToolTip(QStringLiteral("ログオンするユーザーを切り替えます。"));
    A_LOGON->setIcon(CommandIcon::make(QStringLiteral("替"), CommandIcon::tabColour(kMaintenanceTab)));
    // Off until FormActivate finds more than one account. It is not a governed action, so
    // A_DISABLED does not touch it and a user whose rights are all off can still switch.
    A_LOGON->setEnabled(false);
    connect(A_LOGON, &QAction::triggered, this, &TF_main::A_LOGONExecute);

    A_CLOSE = make("A_CLOSE", QStringLiteral("終了"));
    A_CLOSE->setToolTip(QStringLiteral("プログラムを終了します。"));
    A_CLOSE->setIcon(CommandIcon::make(QStringLiteral("終"), plain));
    connect(A_CLOSE, &QAction::triggered, this, &TF_main::A_CLOSEExecute);

    A_MANUAL = make("A_MANUAL", QStringLiteral("マニュアル"));
    A_MANUAL->setIcon(CommandIcon::make(QStringLiteral("説"), plain));
    connect(A_MANUAL, &QAction::triggered, this, &TF_main::A_MANUALExecute);
    A_HOMEPAGE = make("A_HOMEPAGE", QStringLiteral("ホームページ"));
    connect(A_HOMEPAGE, &QAction::triggered, this, &TF_main::A_HOMEPAGEExecute);
    A_ONLINE_SUPPORT = make("A_ONLINE_SUPPORT", QStringLiteral("オンラインテクニカルサポート"));
    connect(A_ONLINE_SUPPORT, &QAction::triggered, this, &TF_main::A_ONLINE_SUPPORTExecute);

    // From here to A_FB_SVC_CHK the actions get no menu entry or button in this window; code runs
    // several of them through trigger(). QAction ignores trigger() while disabled, so disabling
    // one of them would silently skip its step.
    A_AUTO_BACKUP = make("A_AUTO_BACKUP", QStringLiteral("自動バックアップ"));
    connect(A_AUTO_BACKUP, &QAction::triggered, this, &TF_main::A_AUTO_BACKUPExecute);
    A_CHILD_COUNT = make("A_CHILD_COUNT", QStringLiteral("子フォーム数カウント"));
    connect(A_CHILD_COUNT, &QAction::triggered, this, &TF_main::A_CHILD_COUNTExecute);
    A_ENABLED = make("A_ENABLED", QStringLiteral("アクション使用可"));
    connect(A_ENABLED, &QAction::triggered, this, &TF_main::A_ENABLEDExecute);
    A_DISABLED = make("A_DISABLED", QStringLiteral("アクション使用不可"));
    connect(A_DISABLED, &QAction::triggered, this, &TF_main::A_DISABLEDExecute);
    A_ACTION_CONTROL = make("A_ACTION_CONTROL", QStringLiteral("A_ACTION_CONTROL"));
    connect(A_ACTION_CONTROL, &QAction::triggered, this, &TF_main::A_ACTION_CONTROLExecute);
    A_DATE_SELECT_UTIL = make("A_DATE_SELECT_UTIL", QStringLiteral("データ選択"));
    connect(A_DATE_SELECT_UTIL, &QAction::triggered, this, &TF_main::A_DATE_SELECT_UTILExecute);
    A_FB_SVC_CHK = make("A_FB_SVC_CHK", QStringLiteral("A_FB_SVC_CHK"));
    connect(A_FB_SVC_CHK, &QAction::triggered, this, &TF_main::A_FB_SVC_CHKExecute);

    WindowCascade1 = make("WindowCascade1", QStringLiteral("重ねて表示(&C)"));
    connect(WindowCascade1, &QAction::triggered, this, [this] { MdiArea->cascadeSubWindows(); });
    WindowTileHorizontal1 = make("WindowTileHorizontal1", QStringLiteral("上下に並べて表示(&H)"));
    connect(WindowTileHorizontal1, &QAction::triggered, this, &TF_main::WindowTileHorizontal1Execute);
    WindowTileVertical1 = make("WindowTileVertical1", QStringLiteral("左右に並べて表示(&T)"));
    connect(WindowTileVertical1, &QAction::triggered, this, &TF_main::WindowTileVertical1Execute);
    WindowMinimizeAll1 = make("WindowMinimizeAll1", QStringLiteral("すべてを最小化(&M)"));
    connect(WindowMinimizeAll1, &QAction::triggered, this, &TF_main::WindowMinimizeAll1Execute);
    WindowArrange1 = make("WindowArrange1", QStringLiteral("アイコンの整列(&A)"));
    connect(WindowArrange1, &QAction::triggered, this, &TF_main::WindowArrange1Execute);

    // Shortcuts work without a menu entry.
    addActions({A_MENU, A_CLOSE});
}

// Builds the fixed frame of MM_SYORI first and inserts the submenus into it afterwards. For each
// tab, the same pass over kCommands fills the submenu and the tool bar, so the two show the same
// commands in the same order.
void TF_main::createMenus()
{
    MM_SYORI = menuBar()->addMenu(QStringLiteral("処理(&S)"));
    MM_SYORI->setObjectName(QStringLiteral("MM_SYORI"));
    MM_SYORI->addAction(A_MENU);
    MM_SYORI->addSeparator();
    // The closing part first: commandMenu puts the groups before its last separator.
    MM_SYORI->addSeparator();
    // Also reachable through the maintenance submenu, since the command is a row of the table as
    // well.
    MM_SYORI->addAction(A_M_REFRESH);
    MM_SYORI->addSeparator();
    MM_SYORI->addAction(A_LOGON);
    MM_SYORI->addSeparator();
    MM_SYORI->addAction(A_CLOSE);
    for (const QString& tab : kTabs) {
        QMenu* menu = commandMenu(tab);
        QToolBar* bar = toolBarTab(tab);
        // No row has a negative group, so the first item of a submenu gets no separator above it.
        int group = -1;
        for (const CommandDef& c : kCommands) {
            if (!c.tab || tab != QString::fromUtf8(c.tab))
                continue;
            // Separators appear where the group changes. The groups of 日報 run 0, 1, 2, 2, 2, 2, 2,
            // which gives two separators: after 社員 and after 日報. The tool bar gets none.
            if (group >= 0 && c.group != group)
                menu->addSeparator();
            group = c.group;
            QAction* a = action(QString::fromLatin1(c.name));
            menu->addAction(a);
            bar->addAction(a);
        }
        // A_LOGON is not a row of the table, so the loop above cannot add it; it goes to the end
        // of this tab by hand.
        if (tab == kMaintenanceTab) {
            menu->addSeparator();
            menu->addAction(A_LOGON);
            bar->addAction(A_LOGON);
        }
    }

    MM_WINDOW = menuBar()->addMenu(QStringLiteral("ウインドウ(&W)"));
    MM_WINDOW->setObjectName(QStringLiteral("MM_WINDOW"));
    // Rebuilt each time the menu opens, so child windows need not report when they open, close or
    // change their title.
    connect(MM_WINDOW, &QMenu::aboutToShow, this, &TF_main::updateWindowMenu);
    updateWindowMenu();

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("MM_HELP"));
    help->addActions({A_MANUAL, A_HOMEPAGE, A_ONLINE_SUPPORT});
}

// The stretch factor on the MDI area gives it all the height that the panel or the line does not
// need.
void TF_main::layoutControls()
{
    auto* panelLayout = new QVBoxLayout(P_MENU);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(PageControl1);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(P_MENU);
    layout->addWidget(B_MENU);
    layout->addWidget(MdiArea, 1);
    setCentralWidget(central);
    // A fallback size; placeWindow normally replaces it from FormCreate.
    resize(1024, 720);
}

// Searches direct children only, so an action of the same name inside a child screen is not picked
// up. Returns null for an unknown name, and callers that take names from the database have to
// check for it.
QAction* TF_main::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

// Puts an action under the control of the rights. Null and already listed actions are ignored, so
// a repeated call neither duplicates the entry nor switches off a command that has since been
// allowed.
void TF_main::addGovernedAction(QAction* a)
{
    if (!a || governed_.contains(a))
        return;
    a->setEnabled(false);
    governed_.append(a);
}

// Finds the tab by its caption and creates it only if it is absent, so repeated calls for one
// caption return the same tool bar.
QToolBar* TF_main::toolBarTab(const QString& caption)
{
    for (int i = 0; i < PageControl1->count(); ++i) {
        if (PageControl1->tabText(i) == caption)
            return PageControl1->widget(i)->findChild<QToolBar*>();
    }
    auto* page = new QWidget(PageControl1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(caption, page);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    layout->addWidget(bar);
    PageControl1->addTab(page, caption);
    return bar;
}

// Finds or creates the submenu with this caption in MM_SYORI. Its place is found by counting
// separators from the end, so the closing part built in createMenus must keep exactly three of
// them.
QMenu* TF_main::commandMenu(const QString& caption)
{
    // A non-null menu() marks the entries that are submenus; ordinary commands with the same text
    // are passed over.
    for (QAction* a : MM_SYORI->actions()) {
        if (a->menu() && a->text() == caption)
            return a->menu();
    }
    // New groups go after the last group, before the closing part of the menu (最新データに更新,
    // ユーザー切替 and 終了, each after a separator).
    auto* menu = new QMenu(caption, MM_SYORI);
    const QList<QAction*> items = MM_SYORI->actions();
    QAction* before = nullptr;
    int separators = 0;
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        // At the first call the items are A_MENU, separator, separator, A_M_REFRESH, separator,
        // A_LOGON, separator, A_CLOSE, at indexes 0 to 7. Counting back meets separators at 6, 4
        // and 2, so the submenu goes before index 2, between the two neighbouring separators. The
        // next submenu goes before that same separator and so lands after the first.
        if (items.at(i)->isSeparator() && ++separators == 3) {
            before = items.at(i);
            break;
        }
    }
    // With fewer than three separators the position stays null, and Qt then appends the submenu at
    // the end.
    MM_SYORI->insertMenu(before, menu);
    return menu;
}

// ---- start-up -----------------------------------------------------------------------------------

void TF_main::FormCreate()
{
    RegKey = QStringLiteral("\\Software\\HOLVEX\\VELNA");
    // The starting values are set before load() runs, so nothing read there is reset afterwards.
    ACCOUNT_ID = QStringLiteral("-999");
    FirstActivateFlg = true;
    SampleFlg = false;
    DbErrorFlg = false;

    // Windows versions with a major number of 5 or less, such as XP, get the fixed colour instead
    // of the system's border colour.
    PanelBorderColor = GetWinVer().major > 5 ? Colors::clActiveBorder : TColor(0xA4A0A0);

    // The grid key hook: an event filter, which works on every system Qt runs on except the Windows
    // versions before 10, where it is left out as it always was.
#ifdef Q_OS_WIN
    const bool keyHook = GetWinVer().major >= 10;
#else
    const bool keyHook = true;
#endif
    // Skipped when a hook already exists, so keys are not filtered twice.
    if (keyHook && !DM_keyhook)
        new TDM_keyhook(this);

    // Comes before everything that depends on stored settings, such as the window's rectangle, the
    // database paths and the server.
    load();
    shell_->loadCustomColors();
    placeWindow();

    // Both strings are built from the same server setting; the postal-code one is only handed over
    // further down, without connecting.
    DBConnectString = connectionString(DBPath, server);
    ZIPConnectString = connectionString(ZIPPath, server);

    // A deletion of old data a kill cut short is mended before anything opens its database (it is
    // told of at the first activation).
    if (UnfinishedRuns::cutDeletion()) {
        showNotice(QStringLiteral("データベースを点検しています．．．"), this);
        // Runs while no connection of this program is open yet; the notice covers the time it
        // takes.
        TDM_db_delete::mendCutDeletion();
        closeNotice();
    }

    // Must precede openDatabase, whose upgrade step can already emit the signal.
    connectBusyNotice();
    // Connected before the first connection is made, so the versions read then reach ServerVersion
    // and DbVersion.
    if (DM_db_m)
        connect(DM_db_m, &TDM_db_m::versionRead, this, [this](const QString& serverVersion, const QString& dbVersion) {
            ServerVersion = serverVersion;
            DbVersion = dbVersion;
        });
    // The postal-code database waits for its first use (an address search or its update).
    if (DM_db_m) {
        // Only the parameters are set. The callback below does the connecting when it is first
        // needed, with the path and server valid at that time.
        DM_db_m->SQLC_ZIP.setParams(TDM_db_m::connectionParams(ZIPConnectString));
        DM_db_m->attachZip = [this](sql::Connection& zip) { TDM_db_m::connectDatabase(zip, ZIPPath, server); };
    }
    // With the data selection at the first activation, the database the user picks there is the
    // first one opened; the sample, which it offers first, is attached meanwhile.
    if (DataSelectFlg && DM_db_m)
        DM_db_m->attachAhead(TF_data_change::samplePath(), server);
    // The order of the conditions matters: with the data selection pending no connection is tried,
    // and openDatabase runs only on an open connection.
    if (!DataSelectFlg && connectDatabases())
        openDatabase();

    // Exactly one of the two is visible: the panel with the tabs, or the line that replaces it.
    P_MENU->setVisible(MenuTab);
    B_MENU->setVisible(!MenuTab);
}

// Shows a notice while the schema upgrade writes: true opens it and false closes it. Does nothing
// without the lookup module.
void TF_main::connectBusyNotice()
{
    if (!DM_db_lookup)
        return;
    connect(DM_db_lookup, &TDM_db_lookup::upgradeWriting, this, [this](bool writing) {
        if (writing)
            showNotice(QStringLiteral("データベース更新中．．．"), this);
        else
            closeNotice();
    });
}

// Lets the data layer ask and warn without knowing any window. Both functions capture this window,
// so the destructor clears them.
void TF_main::installUiHooks()
{
    UiHooks::Hooks& h = UiHooks::hooks();
    h.askYesNo = [this](const QString& text) { return Msg::ask(text, QMessageBox::Yes, this); };
    h.warn = [this](const QString& text) { Msg::warn(text, nullptr, this); };
}

// Uses the stored rectangle or, without one, the whole work area. placedOnWorkArea_ remembers
// which, because keepOnScreen must later make room for the frame only in the second case.
void TF_main::placeWindow()
{
    // The window's own area, as stored: the frame is the window manager's, added around it.
    if (const std::optional<QRect> r = loadMainWindowRect()) {
        setGeometry(*r);
        placedOnWorkArea_ = false;
        return;
    }
    // If there is no screen at all, the size set in layoutControls stays.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        setGeometry(s->availableGeometry());
    placedOnWorkArea_ = true;
}

// Returns true only with SQLC_DB connected. A failed attempt has been reported to the user and has
// set DbErrorFlg by the time it returns false, so the caller needs no message of its own.
bool TF_main::connectDatabases()
{
    if (!DM_db_m)
        return false;
    try {
        TDM_db_m::connectDatabase(DM_db_m->SQLC_DB, DBPath, server);
        return true;
    } catch (const sql::DbError& e) {
        qCInfo(lcSql).noquote() << e.operation() << e.message();
        // Handled apart from other failures: neither the question about the service nor the server
        // checklist would help here, so connectionFailed is not called.
        if (e.fileInUseElsewhere()) {
            // Nothing here can free the file: say so and end, rather than show a program without data.
            qCInfo(lcSql) << "database in use by another copy";
            Msg::error(inUseText(), this);
            ShowMainForm = false;
            DbErrorFlg = true;
            return false;
        }
        connectionFailed(e.message());
    } catch (const std::exception& e) {
        // what() delivers bytes in the system's own encoding, hence the conversion before display.
        connectionFailed(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QString TF_main::inUseText()
{
    return QStringLiteral("データは、実行中の別の VELNA が使用しています。\r\n"
                          "（このPCの別のユーザーや別の画面で起動しているものも含みます。）\r\n\r\n"
                          "そちらを終了してから起動し直してください。プログラムを終了します。");
}

// Shown when the server is another machine. 3050 is Firebird's standard port.
QString TF_main::serverChecklistText()
{
    return QStringLiteral("サーバと接続できません。\r\n\r\n以下の点を確認してください。\r\n\r\n"
                          "　①　サーバが起動しているか。\r\n"
                          "　②　ネットワークが物理的に切断されていないか。\r\n"
                          "　③　ファイアウォールでポートの3050番が塞がれていないか。\r\n"
                          "　④　アプリケーションの環境設定に正しい接続情報が登録されているか。");
}

// Asked when the server is this PC; a yes triggers A_FB_SVC_CHK.
QString TF_main::serviceQuestionText()
{
    return QStringLiteral("データベースと接続できません。\r\n\r\nサービス確認ツールを起動しますか?");
}

// Shows commands for the user to run in a terminal; the program itself starts none of them.
QString TF_main::serviceCheckHintText()
{
    return QStringLiteral("Firebird サーバの状態は、端末で次のように確認できます。\r\n\r\n"
                          "　・サービスの状態：　systemctl status firebird3.0\r\n"
                          "　・サービスの起動：　sudo systemctl start firebird3.0\r\n"
                          "　・ポート3050番の待ち受け：　ss -ltn | grep 3050\r\n\r\n"
                          "サーバを使わずにこのPCのデータベースを直接開くときは、"
                          "環境設定の接続を「ローカル接続」にしてください。");
}

// Shows the engine's message first, then advice that depends on where the server is: the service
// question for this PC, the checklist for another machine. DbErrorFlg is set on every path, which
// later limits the commands to the settings. Needs DM_db_m, which connectDatabases has checked.
void TF_main::connectionFailed(const QString& errorText)
{
    Msg::plain(errorText, this);
    try {
        // Clears whatever the failed attempt left of the connection. An error here is only logged,
        // because the user has already seen the real one.
        DM_db_m->SQLC_DB.disconnect();
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "disconnect after a failed connection:" << e.message();
    }
    if (isLocalServer(server)) {
        if (Msg::ask(serviceQuestionText(), QMessageBox::Yes, this)) {
            // Set before the hint is shown; A_FB_SVC_CHKExecute then shows its box without a
            // parent if this window is not visible yet.
            ShowMainForm = false;
            A_FB_SVC_CHK->trigger();
        }
    } else {
        Msg::error(serverChecklistText(), this);
    }
    DbErrorFlg = true;
}

// Expects a connected database. The steps build on each other: the schema is brought up to date
// first, then the first fiscal year is fixed, and the lookups are opened on the result. A failed
// upgrade ends the sequence, so nothing reads tables of an older level.
void TF_main::openDatabase()
{
    if (!DM_db_lookup->DB_UPDATE()) {
        // The specific cause comes first, if there is one, followed by the general message.
        if (!DM_db_lookup->upgradeError().isEmpty())
            Msg::error(DM_db_lookup->upgradeError(), this);
        Msg::error(QStringLiteral("データベースのアップデートに失敗しました。"), this);
        DbErrorFlg = true;
        return;
    }
    qCInfo(lcStart) << "schema level checked";
    // A new company's first opening fixes its first fiscal year.
    if (!DM_db_m->FIRST_FISCAL_YEAR(QDate::currentDate()))
        qWarning() << "the first fiscal year could not be written";
    // A failure to open the lookups counts like a failed connection: FormActivate then offers only
    // the settings command.
    DbErrorFlg = !DM_db_lookup->Master_Open();
    qCInfo(lcStart) << "company and accounts read";
}

// FormShow belongs to the first show only; hiding the window and showing it again, as
// restoreApplication may do, must not place it anew.
void TF_main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TF_main::FormShow()
{
    // A frame known at the show (no window manager to add one later) needs no second placing.
    framed_ = frameGeometry() != geometry();
    keepOnScreen();
    // Activation may not be reported at all (no window manager), so the first show runs it too.
    QTimer::singleShot(0, this, &TF_main::FormActivate);
}

// On the work area, the window must shrink by its frame, since setGeometry sets the inner area and
// the frame is added outside it. The position check at the end runs for a stored rectangle as
// well.
void TF_main::keepOnScreen()
{
    if (placedOnWorkArea_) {
        // The frame's thickness on each side, as the difference between inner and outer rectangle.
        // With margins of 8 left, 31 top, 8 right and 8 bottom, a work area of 1920 x 1040 at 0,0
        // gives an inner area of 1904 x 1001 at 8,31.
        const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                             frameGeometry().right() - geometry().right(),
                             frameGeometry().bottom() - geometry().bottom());
        if (const QScreen* s = screen())
            setGeometry(s->availableGeometry().marginsRemoved(frame));
    }
    FORM_POSITION_CHK(this);
}

// Serves two purposes at activation: placing the window again once the window manager has added
// its frame, and starting FormActivate for the first time.
void TF_main::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // framed_ makes this happen once. Without it every later activation would move a window the
    // user has since placed elsewhere.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && shown_ && !framed_ &&
        frameGeometry() != geometry()) {
        framed_ = true;
        keepOnScreen();
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FirstActivateFlg)
        QTimer::singleShot(0, this, &TF_main::FormActivate);
}

// Runs its body once, although both FormShow and changeEvent can queue it. It tells of interrupted
// runs, lets the user choose the data if so set, settles which commands are enabled, and opens the
// launcher.
void TF_main::FormActivate()
{
    // Also stops a call still queued when the window was closed in the meantime.
    if (!FirstActivateFlg || closed_)
        return;
    // Cleared before any dialog opens: closing a dialog activates this window again, and
    // changeEvent would otherwise queue a second run.
    FirstActivateFlg = false;
    update();
    try {
        // A backup, restore or deletion a kill ended part-way: its leftovers go, and the user is told once.
        for (const QString& text : UnfinishedRuns::tidyUp())
            Msg::info(text, this);
        if (!DbErrorFlg && DataSelectFlg)
            A_DATE_SELECT_UTIL->trigger();
        // The data selection may have left the database unusable: then, as after a failed start,
        // only the settings command is offered, never commands over a closed connection.
        if (DbErrorFlg) {
            // The settings command is itself governed, so it has to be switched on after all of
            // them are switched off.
            setGovernedEnabled(false);
            A_KANKYO->setEnabled(true);
        } else {
            ClientDataSet* accounts = DM_db_lookup->CDS_T_ACCOUNT;
            const int count = accounts->isActive() ? accounts->recordCount() : 0;
            // Switching users makes sense only with several accounts; a dataset that is not open
            // counts as none.
            A_LOGON->setEnabled(count > 1);
            // Three cases. Several accounts: LOGON applies the rights of the chosen one. One
            // account or none, without a start password: all commands are enabled. One or none
            // with a start password: they are enabled once it is entered correctly.
            if (count > 1) {
                // Without a log-on the commands stay off: say so and offer it again (later ユーザー切替).
                // A stop asked for meanwhile (a signal) ends the offers: its boxes answer by themselves.
                while (!LOGON() && !stopping() && Msg::ask(notLoggedOnText(), QMessageBox::Yes, this)) {
                }
            } else if (TF_password::startPassword().isEmpty()) {
                A_ENABLED->trigger();
            } else {
                // A wrong or cancelled password leaves every business command off; the menu still opens.
                for (;;) {
                    // A new dialog for each try, so no earlier input or result remains in it.
                    TF_password dialog(this);
                    dialog.exec();
                    update();
                    if (dialog.OK_FLG) {
                        A_ENABLED->trigger();
                        break;
                    }
                    // stopping() is tested first, so that no question appears once the program is
                    // to end.
                    if (stopping() || !Msg::ask(noStartPasswordText(), QMessageBox::Yes, this))
                        break;
                }
            }
        }
    } catch (const std::exception& e) {
        // An error is logged and the start goes on: the launcher still opens, with the commands in
        // the state reached so far.
        qWarning() << "first activation:" << e.what();
    }
    if (!stopping())
        A_MENU->trigger();
}

// ---- commands -----------------------------------------------------------------------------------

bool TF_main::stopping() const
{
    return closed_ || StopSignals::requested();
}

// Sets every governed action alike, without regard to SampleFlg. Both callers use it to switch
// off; switching on goes through A_ENABLEDExecute, which knows the exceptions.
void TF_main::setGovernedEnabled(bool on)
{
    for (QAction* a : std::as_const(governed_))
        a->setEnabled(on);
}

// Enables the governed commands without looking at rights. An ordinary command always comes out
// on; backup and restore come out on only when SampleFlg is false.
void TF_main::A_ENABLEDExecute()
{
    // Backup and restore never run on the sample data.
    for (QAction* a : std::as_const(governed_))
        a->setEnabled(!isBackupOrRestore(a->objectName()) || !SampleFlg);
}

void TF_main::A_DISABLEDExecute()
{
    setGovernedEnabled(false);
}

// Applies the rights rows of ACCOUNT_ID to the governed actions. It changes only commands that
// have a row, so the caller must set the starting state first: LOGON switches everything off
// beforehand, which makes a missing row mean "not allowed".
void TF_main::A_ACTION_CONTROLExecute()
{
    if (!DM_db_m || !DM_db_m->SQLC_DB.isConnected())
        return;
    ClientDataSet* ds = DM_db_m->CDS_ACC_ACTION;
    try {
        // Closed first so that the query runs again with the new account instead of keeping the
        // previous user's rows.
        ds->close();
        ds->setParam(QStringLiteral("ACCOUNT_ID"), ACCOUNT_ID);
        ds->open();
    } catch (const std::exception& e) {
        qWarning() << "rights of" << ACCOUNT_ID << "not read:" << e.what();
        // Leaves the actions as they are. After LOGON that means all governed commands stay off,
        // so unreadable rights do not open anything.
        ds->close();
        return;
    }
    ds->disableControls();
    // Commands without a row keep their state. Rows name governed commands only; a row naming a
    // command that no longer exists is skipped.
    try {
        for (ds->first(); !ds->eof(); ds->next()) {
            QAction* a = action(ds->fieldByName(QStringLiteral("ACTION_NAME")).asString());
            // The check against governed_ keeps a row from switching an action such as A_CLOSE or
            // A_LOGON.
            if (!a || !governed_.contains(a))
                continue;
            // Only this exact text allows a command; an empty or different value switches it off.
            const bool allowed = ds->fieldByName(QStringLiteral("KYOKA")).asString() == QStringLiteral("許可");
            a->setEnabled(allowed && (!isBackupOrRestore(a->objectName()) || !SampleFlg));
        }
    } catch (const std::exception& e) {
        qWarning() << "rights of" << ACCOUNT_ID << "not applied:" << e.what();
    }
    // Reached after an exception in the loop too, so disableControls above is always balanced.
    ds->enableControls();
    ds->close();
}

// The result is ignored on purpose here: a cancelled switch returns before the commands are
// touched, so they keep their state.
void TF_main::A_LOGONExecute()
{
    LOGON();
}

// Returns whether the password was right. Rights are changed only after success, in two steps
// whose order matters: everything off, then the rows of the new account.
bool TF_main::LOGON()
{
    bool loggedOn = false;
    {
        // The inner block destroys the dialog before update() repaints the window beneath it.
        TF_logon dialog(this);
        dialog.exec();
        loggedOn = dialog.OK_FLG;
    }
    update();
    if (!loggedOn)
        return false;
    // Nothing of the previous user's rights carries over to the new one.
    A_DISABLED->trigger();
    // Reads ACCOUNT_ID, which the dialog has set by now.
    A_ACTION_CONTROL->trigger();
    // At the first log-on the launcher does not exist yet; later switches find it open and change
    // the name it shows.
    if (F_menu)
        F_menu->L_USER->setText(accountName(ACCOUNT_ID));
    return true;
}

QString TF_main::notLoggedOnText()
{
    return QStringLiteral("ログオンしていないため、メニューのコマンドは使用できません。\r\n\r\nもう一度ログオンしますか？\r\n"
                          "（「いいえ」のときは、後から［ユーザー切替］でログオンできます。）");
}

QString TF_main::noStartPasswordText()
{
    return QStringLiteral("起動パスワードが確認できないため、メニューのコマンドは使用できません。\r\n\r\nもう一度入力しますか？\r\n"
                          "（「いいえ」のときは、プログラムを起動し直すと入力できます。）");
}

// Looks the name up in the lookup data already open, without a query of its own. Returns an empty
// string while that data is closed.
QString TF_main::accountName(const QString& accountId)
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->CDS_T_ACCOUNT : nullptr;
    if (!ds || !ds->isActive())
        return QString();
    return ds->lookup(QStringLiteral("ACCOUNT_ID"), {accountId}, QStringLiteral("ACCOUNT_NAME")).toString();
}

void TF_main::setScreenFactory(const QString& actionName, ScreenFactory create)
{
    factories_.insert(actionName, std::move(create));
}

// Null if the screen was never opened or has been destroyed since, because screens_ holds guarded
// pointers.
QWidget* TF_main::screenOf(const QString& actionName) const
{
    return screens_.value(actionName).data();
}

// Lists the commands that would open a placeholder now. Direct commands are left out, as they need
// no factory.
QStringList TF_main::pendingScreens() const
{
    QStringList names;
    for (const CommandDef& c : kCommands)
        if (c.kind != Kind::Direct && !factories_.contains(QLatin1String(c.name)))
            names << QString::fromLatin1(c.name);
    return names;
}

// Common entry of all table commands. The refresh command is tested first because it has no form
// name a placeholder could use.
void TF_main::runCommand(QAction* a)
{
    const CommandDef* c = commandDef(a->objectName());
    if (!c)
        return;
    const bool built = factories_.contains(a->objectName());
    if (a == A_M_REFRESH) {
        A_M_REFRESHExecute();
    } else if (c->kind == Kind::Modal && built) {
        openModalScreen(a);
    } else if (c->kind == Kind::Modeless && built) {
        openModelessScreen(a);
    } else {
        // MDI screens, and every screen not built yet (a placeholder window).
        openMdiScreen(a);
    }
}

// Brings the command's window to the front, building it first if there is none. Afterwards the
// command and the launcher are switched on again on both paths, success and failure, so an error
// does not leave them dead.
void TF_main::openMdiScreen(QAction* a)
{
    // While the screen is built, its command and the launcher are off: a second click creates nothing.
    a->setEnabled(false);
    if (F_menu)
        F_menu->setEnabled(false);
    const QString name = a->objectName();
    try {
        // The guarded pointer turns null when the window is destroyed, so the next call builds a
        // new one instead of using a dead address.
        QPointer<QWidget> w = screens_.value(name);
        const bool created = !w;
        if (created) {
            // Counts before the new screen exists, so NoChildFlg tells whether it is the first
            // child.
            A_CHILD_COUNT->trigger();
            const CommandDef* c = commandDef(name);
            if (const auto f = factories_.find(name); f != factories_.end())
                w = (*f)(this);
            else
                w = new PendingScreen(QString::fromLatin1(c->form), a->text());
            screens_.insert(name, w);
        }
        update();
        if (w)
            showAsMdiChild(w, created);
    } catch (const std::exception& e) {
        qWarning() << "opening" << name << "failed:" << e.what();
        // Called inside the handler, where current_exception() still refers to the error just
        // caught.
        Screen::showError(this, std::current_exception());
    }
    a->setEnabled(true);
    if (F_menu)
        F_menu->setEnabled(true);
}

// Common way into the MDI area for screens and launcher. It passes on the size the widget has at
// this point.
QMdiSubWindow* TF_main::showAsMdiChild(QWidget* w, bool created)
{
    (void)created;
    // The first window fills the area; a window opened before comes back where it was.
    return MdiPlacement::show(MdiArea, w, w->size());
}

// Expects a registered factory; runCommand has checked that. The screen is not kept in screens_,
// so every opening starts afresh.
void TF_main::openModalScreen(QAction* a)
{
    const QString name = a->objectName();
    try {
        // Owns the dialog for the length of this call. Qt takes a deleted child off its parent's
        // list, so a parent set by the factory does not lead to a second deletion.
        std::unique_ptr<QWidget> w(factories_.value(name)(this));
        if (!w)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(w.get()))
            dialog->exec();
        update();
        // The launcher shows the company's name and fiscal end as the company record now has them.
        if ((a == A_M_KAISYA || a == A_RESTORE) && F_menu)
            F_menu->FormActivate();
    } catch (const std::exception& e) {
        qWarning() << "opening" << name << "failed:" << e.what();
        Screen::showError(this, std::current_exception());
    }
}

// Keeps one window per command: a second call raises the existing one.
void TF_main::openModelessScreen(QAction* a)
{
    const QString name = a->objectName();
    QPointer<QWidget> w = screens_.value(name);
    if (!w) {
        w = factories_.value(name)(this);
        if (!w)
            return;
        // Closing destroys the window, which empties the guarded pointer in screens_, so the next
        // call builds a new one.
        w->setAttribute(Qt::WA_DeleteOnClose);
        screens_.insert(name, w);
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void TF_main::A_M_REFRESHExecute()
{
    try {
        // Limited to the try block, so the normal cursor is back before the message or the error
        // box appears.
        Screen::BusyCursor wait;
        DM_db_lookup->Master_Refresh();
    } catch (const std::exception& e) {
        qWarning() << "refreshing the lookups failed:" << e.what();
        Screen::showError(this, std::current_exception());
        return;
    }
    Msg::info(QStringLiteral("最新のデータに更新しました。"), this);
}

// Shows the launcher: restores and activates the existing window, or creates it. The action is not
// governed, so the launcher opens even when every business command is off.
void TF_main::A_MENUExecute()
{
    if (menuWindow_) {
        if (menuWindow_->isMinimized())
            menuWindow_->showNormal();
        MdiArea->setActiveSubWindow(menuWindow_);
        menuWindow_->raise();
        return;
    }
    // As in openMdiScreen, counted before the launcher is added.
    A_CHILD_COUNT->trigger();
    auto* menu = new TF_menu(this);
    update();
    menuWindow_ = showAsMdiChild(menu, true);
}

// Works on a copy of the list, so windows that close do not disturb the loop, and goes from the
// newest to the oldest, closing drilled-into screens before the ones they came from. With keepMenu
// the launcher stays.
void TF_main::closeScreens(bool keepMenu)
{
    const QList<QMdiSubWindow*> children = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = children.size() - 1; i >= 0; --i)
        if (!keepMenu || children.at(i) != menuWindow_)
            children.at(i)->close();
}

void TF_main::A_MANUALExecute()
{
    // Expected next to the program file, whatever the current directory is.
    openUrl(QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("マニュアル.pdf"))));
}

void TF_main::A_HOMEPAGEExecute()
{
    openUrl(kHomePage);
}

void TF_main::A_ONLINE_SUPPORTExecute()
{
    openUrl(kSupportPage);
}

void TF_main::openUrl(const QUrl& url)
{
    if (!QDesktopServices::openUrl(url))
        qWarning() << "nothing opened" << url;
}

// Takes the same path as the window's close button, through closeEvent.
void TF_main::A_CLOSEExecute()
{
    close();
}

// Records whether the MDI area is empty at this moment. It is triggered just before a window is
// created, because afterwards the answer would always be no.
void TF_main::A_CHILD_COUNTExecute()
{
    NoChildFlg = MdiArea->subWindowList().isEmpty();
}

// Quietly does nothing without an open connection or a backup function.
void TF_main::A_AUTO_BACKUPExecute()
{
    if (DM_db_m && DM_db_m->SQLC_DB.isConnected() && autoBackup)
        autoBackup();
}

// Lets the user choose the database. The lookups are closed before the connection they read from,
// and the dialog opens only when the disconnect succeeded.
void TF_main::A_DATE_SELECT_UTILExecute()
{
    {
        Screen::BusyCursor wait;
        DM_db_lookup->Master_Close();
        try {
            // At the start nothing is connected yet.
            DM_db_m->SQLC_DB.disconnect();
        } catch (const sql::DbError& e) {
            qWarning().noquote() << "disconnect before the data selection:" << e.message();
            Msg::error(QStringLiteral("データベースの切断ができません。"), this);
            return;
        }
    }
    TF_data_change dialog(this);
    const int chosen = dialog.exec();
    // Needed whichever way the dialog ended: the database attached ahead in FormCreate has served
    // its purpose once the choice is made.
    DM_db_m->dropAttachAhead();
    if (chosen != QDialog::Accepted) {
        // Closed without a choice: no database is open now, so say so instead of looking connected.
        DbErrorFlg = true;
    }
}

void TF_main::A_FB_SVC_CHKExecute()
{
    // At start-up the main window may not be visible yet; the box then stands alone instead of
    // belonging to a hidden window.
    Msg::info(serviceCheckHintText(), isVisible() ? this : nullptr);
}

// Tiles only windows that are visible and not minimised; the others keep their state.
void TF_main::WindowTileHorizontal1Execute()
{
    // One above the other, each as wide as the area.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : MdiArea->subWindowList())
        if (!w->isMinimized() && w->isVisible())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    // Whole-number division: an area 700 high with 3 windows gives 233 each, at 0, 233 and 466,
    // and one pixel stays free at the bottom.
    const int h = area.height() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // A maximised window has to return to its normal state before it can take the new
        // geometry.
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(0, i * h, area.width(), h);
    }
}

void TF_main::WindowTileVertical1Execute()
{
    // Side by side, each as high as the area.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : MdiArea->subWindowList())
        if (!w->isMinimized() && w->isVisible())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    // The same division across the width: 1000 for 3 windows gives 333 each, at 0, 333 and 666.
    const int w = area.width() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(i * w, 0, w, area.height());
    }
}

void TF_main::WindowMinimizeAll1Execute()
{
    for (QMdiSubWindow* w : MdiArea->subWindowList())
        w->showMinimized();
}

// Places minimised windows from left to right and starts a new row above when the width is used
// up. y is the bottom pixel line of the current row.
void TF_main::WindowArrange1Execute()
{
    // Minimised windows in a row along the bottom edge.
    const QRect area = MdiArea->viewport()->rect();
    int x = 0;
    int y = area.bottom();
    for (QMdiSubWindow* w : MdiArea->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize s = w->size();
        // With an area of 500 x 400 and windows of 160 x 30, three fit, at x 0, 160 and 320 with
        // their top at 370. The fourth would reach 640, so it starts a row with its top at 340.
        // The test x > 0 keeps a window wider than the area in the row it would begin.
        if (x > 0 && x + s.width() > area.width()) {
            x = 0;
            y -= s.height();
        }
        w->move(x, y - s.height() + 1);
        x += s.width();
    }
}

void TF_main::updateWindowMenu()
{
    // Deletes the window entries, which belong to the menu. The five fixed actions belong to the
    // main window and survive, so they can be added again.
    MM_WINDOW->clear();
    MM_WINDOW->addActions({WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1, WindowArrange1});
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    MM_WINDOW->addSeparator();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows.at(i);
        // Numbers start at 1, and the ampersand makes the first digit the access key. The title is
        // filled in last, so a percent sign in it is not taken for a place marker.
        QAction* a = MM_WINDOW->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == MdiArea->activeSubWindow());
        // The window is the context object: if it is destroyed, the connection goes with it, and
        // the captured pointer is not used any more.
        connect(a, &QAction::triggered, w, [this, w] {
            if (w->isMinimized())
                w->showNormal();
            MdiArea->setActiveSubWindow(w);
        });
    }
}

// Brings the window back from minimised or hidden. Only the minimised bit is removed, so a
// maximised window comes back maximised.
void TF_main::restoreApplication()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

// ---- helpers that read the company record -------------------------------------------------------

QDate TF_main::KISYU() const
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    return ds->fieldByName(QStringLiteral("KISYU")).asDate();
}

// Supplies the company's date to the shared check; show is passed through unchanged.
bool TF_main::KISYU_CHECK(const QDate& date, bool show) const
{
    return ShellServices::KISYU_CHECK(date, show, KISYU());
}

bool TF_main::CAN_EDIT(const QString& id) const
{
    return MemberRange::canEdit(id);
}

// ---- shutdown -----------------------------------------------------------------------------------

void TF_main::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    event->accept();
}

// The shutdown in its required order: child windows, backup while the database is still connected,
// window state, lookups, connections. An error in the middle steps is logged and the connections
// are closed all the same.
void TF_main::FormCloseQuery()
{
    // A second close request can arrive while this one is still waiting for the engine in an event
    // loop; it must not start the sequence again.
    if (closed_)
        return;
    closed_ = true;

    // The launcher is closed too.
    closeScreens(false);

    // Without a display nothing is shown or painted: Qt ends the process when it next reads the dead
    // connection, before the database is closed.
    const bool display = !StopSignals::displayLost();
    // Stays null without a display, so each later use is guarded by display or by a test of the
    // pointer.
    TF_close* notice = nullptr;
    if (display) {
        notice = new TF_close(this);
        // Keeps the user from starting commands while the program is closing down.
        setEnabled(false);
        notice->showAndPaint();
    }
    try {
        // The enabled state of the backup command stands for the user's right to it: someone who
        // may not back up by hand does not trigger the automatic backup either.
        QAction* backup = action(QStringLiteral("A_BACKUP"));
        // A stop ends the program within moments: the backup waits for the next 終了.
        if (display && !StopSignals::requested() && AutoBackUp && backup && backup->isEnabled() && DM_db_m && DM_db_m->SQLC_DB.isConnected() && !SampleFlg
            && !DbErrorFlg) {
            notice->setText(QStringLiteral("データベースバックアップ中．．．"));
            notice->paintNow();
            A_AUTO_BACKUP->trigger();
        }
        if (notice) {
            notice->setText(QStringLiteral("データベース切断中．．．"));
            notice->paintNow();
        }

        // The window's own area: stored as the frame's corner and put back as the window's, the
        // window would move by the frame's width at every start.
        saveMainWindowState(isMaximized(), geometry());

        // The lookups are closed here, on the window's own thread, before the worker thread takes
        // down the connection they use.
        if (DM_db_m && DM_db_m->SQLC_DB.isConnected() && DM_db_lookup)
            DM_db_lookup->Master_Close();
    } catch (const std::exception& e) {
        qWarning() << "closing:" << e.what();
    }
    closeDatabasesWaiting();
    if (notice)
        closeNotice();
    setEnabled(true);
}

// Disconnects both databases and can be called from any thread that may have to end the program.
// Returns false if another call held the lock longer than patience, or if a disconnect failed.
bool TF_main::closeDatabases(std::chrono::milliseconds patience)
{
    // Shared by all callers, so two threads cannot disconnect the same connections at once.
    static std::timed_mutex closing;
    std::unique_lock<std::timed_mutex> lock(closing, patience);
    if (!lock.owns_lock())
        return false;
    if (!DM_db_m)
        return true;
    DM_db_m->dropAttachAhead();
    // A failure is noted and the loop goes on, so that an error with the main database does not
    // keep the postal-code one open.
    bool closed = true;
    for (sql::Connection* conn : {&DM_db_m->SQLC_DB, &DM_db_m->SQLC_ZIP}) {
        try {
            conn->disconnect();
        } catch (const std::exception& e) {
            qWarning() << "closing:" << e.what();
            closed = false;
        }
    }
    return closed;
}

// Disconnecting can block for long inside the engine, so it runs on a worker thread while this one
// watches the time. Every way out either joins the worker or ends the process with _exit;
// destroying a thread object that is still running would abort the program.
void TF_main::closeDatabasesWaiting()
{
    using namespace std::chrono_literals;
    if (!DM_db_m)
        return;
    // Screens closed above go now, with their datasets, before the connections go on another thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Shared between the two threads. The worker holds its own reference, so the flag exists as
    // long as either of them needs it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([done] {
        // An hour stands for waiting without a practical limit; the loops below decide when to
        // give up.
        closeDatabases(std::chrono::hours(1));
        // Set whether or not the disconnects succeeded: it says that the worker has finished, and
        // errors have been logged by then.
        done->store(true);
    });
    QElapsedTimer clock;
    clock.start();
    constexpr qint64 kPatienceMs = 3000;       // then the user is told
    constexpr qint64 kQuietPatienceMs = 6000;  // nobody to tell: the program ends without the engine
    // With a stop requested nobody is there to answer a box, so this path only sleeps and polls,
    // and gives up after 6 seconds.
    if (StopSignals::requested()) {
        while (!done->load()) {
            if (clock.elapsed() > kQuietPatienceMs) {
                qCritical("the database engine did not answer within %lld s: ending without it", kQuietPatienceMs / 1000);
                ::_exit(1);
            }
            std::this_thread::sleep_for(20ms);
        }
        worker.join();
        return;
    }
    // Otherwise a local event loop keeps the window painting; the timer looks every 50 ms whether
    // the worker is done.
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(50);
    std::unique_ptr<QMessageBox> box;
    connect(&tick, &QTimer::timeout, &loop, [&] {
        // Also left when a stop signal arrives; the loop after it then waits without asking.
        if (done->load() || StopSignals::requested()) {
            loop.quit();
            return;
        }
        // The box is made once, and not before 3 seconds have passed, so a normal close shows
        // nothing.
        if (box || clock.elapsed() < kPatienceMs)
            return;
        qWarning() << "waiting for the database engine to close" << DM_db_m->SQLC_DB.params().database;
        box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("確認"), waitingForEngineText());
        box->setObjectName(QStringLiteral("MB_WAIT_ENGINE"));
        QPushButton* end = box->addButton(QStringLiteral("待たずに終了(&E)"), QMessageBox::DestructiveRole);
        box->setStandardButtons(QMessageBox::NoButton);
        // Must not block: the timer has to go on checking, and removes the box by itself when the
        // engine answers after all.
        box->setWindowModality(Qt::NonModal);
        connect(end, &QPushButton::clicked, box.get(), [] {
            // Ends the process at once, without destructors, because the worker is still inside
            // the engine and cannot be joined.
            qCritical("ended by the user while waiting for the database engine");
            ::_exit(1);
        });
        box->show();
    });
    tick.start();
    loop.exec();
    tick.stop();
    box.reset();
    // A stop signal or a lost display while waiting: nobody to ask any more.
    while (!done->load()) {
        // Measured from the start of the wait, so 3000 + 6000 = 9000 ms in all. If the worker has
        // already finished, the loop body does not run at all.
        if (clock.elapsed() > kPatienceMs + kQuietPatienceMs) {
            qCritical("the database engine did not answer: ending without it");
            ::_exit(1);
        }
        std::this_thread::sleep_for(20ms);
    }
    worker.join();
}

QString TF_main::waitingForEngineText()
{
    return QStringLiteral("データベースの切断を待っています。\r\n\r\n"
                          "データベースエンジンが応答しません。このパソコンの他のプログラム（他のVELNA、バックアップなど）が"
                          "データベースを使用中の可能性があります。\r\n\r\n"
                          "［待たずに終了］でこのプログラムを終了できます。登録済みのデータは失われません。");
}

// Installed on the application in the constructor. Returning true swallows the event, so the tool
// tip does not appear.
bool TF_main::eventFilter(QObject* watched, QEvent* event)
{
    // Tool tips of the main window and its screens follow the ShowHint setting.
    if (event->type() == QEvent::ToolTip && !ShowHint) {
        // isAncestorOf covers only widgets within the same window. MDI children therefore follow
        // the setting here, while a dialog in a window of its own is not affected.
        if (auto* w = qobject_cast<QWidget*>(watched); w && (w == this || isAncestorOf(w)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
