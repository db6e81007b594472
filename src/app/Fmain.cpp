#include "Fmain.h"

#include "Fdata_change.h"

#include <controls/Fclose.h>
#include <controls/KeyHook.h>
#include <controls/MessageBox.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/UiHooks.h>
#include <platform/DateFormat.h>
#include <sql/Connection.h>
#include <sql/SqlError.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TF_main* F_main = nullptr;

namespace {

// The client library's code for "no answer from the server" (isc_network_error): refused, unreachable,
// timed out. A missing file or a refused log-on carries other codes.
constexpr long kNetworkError = 335544721L;

const QString kMaintenanceTab = QStringLiteral("保守・環境");

// Restores the cursor however the block is left.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Stands in for the main menu launcher until it is built: the date, the company and the data in use.
class MainMenuPlaceholder : public QWidget {
public:
    explicit MainMenuPlaceholder(bool sample)
    {
        setObjectName(QStringLiteral("F_menu"));
        setWindowTitle(QStringLiteral("メインメニュー"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 16, 24, 16);
        layout->setSpacing(8);

        auto* today = new QLabel(DateFormat::toText(QDate::currentDate()), this);
        today->setObjectName(QStringLiteral("L_DATE"));
        auto* company = new QLabel(companyName(), this);
        company->setObjectName(QStringLiteral("L_KAISYA"));
        QFont f = company->font();
        f.setPointSizeF(f.pointSizeF() * 1.4);
        f.setBold(true);
        company->setFont(f);
        layout->addWidget(today);
        layout->addWidget(company);
        if (sample) {
            auto* s = new QLabel(QStringLiteral("【サンプルデータ】"), this);
            s->setObjectName(QStringLiteral("L_SAMPLE"));
            s->setStyleSheet(QStringLiteral("color: red;"));
            layout->addWidget(s);
        }
        layout->addStretch();
    }

private:
    static QString companyName()
    {
        ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
        if (!ds || !ds->isActive() || ds->isEmpty())
            return QString();
        return ds->fieldByName(QStringLiteral("KAISYA_NAME")).asString();
    }
};

}  // namespace

TF_main::TF_main(QWidget* parent) : QMainWindow(parent)
{
    F_main = this;
    setObjectName(QStringLiteral("F_main"));
    setWindowTitle(QStringLiteral("VELNA"));
    shell_ = new ShellServices(settings(), this);
    createControls();
    createActions();
    createMenus();
    layoutControls();
    qApp->installEventFilter(this);
    FormCreate();
}

TF_main::~TF_main()
{
    qApp->removeEventFilter(this);
    UiHooks::hooks() = {};
    if (F_main == this)
        F_main = nullptr;
}

// ---- construction -------------------------------------------------------------------------------

void TF_main::createControls()
{
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    P_MENU = new QWidget(this);
    P_MENU->setObjectName(QStringLiteral("P_MENU"));
    PageControl1 = new QTabWidget(P_MENU);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 80px; }"));

    B_MENU = new QFrame(this);
    B_MENU->setObjectName(QStringLiteral("B_MENU"));
    B_MENU->setFrameShape(QFrame::HLine);
    B_MENU->setFrameShadow(QFrame::Plain);
    B_MENU->setFixedHeight(1);
}

void TF_main::createActions()
{
    const auto make = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    A_KANKYO = make("A_KANKYO", QStringLiteral("環境設定"));
    A_KANKYO->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(A_KANKYO, &QAction::triggered, this, &TF_main::A_KANKYOExecute);
    addGovernedAction(A_KANKYO);

    A_MENU = make("A_MENU", QStringLiteral("メインメニュー"));
    A_MENU->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12));
    A_MENU->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    connect(A_MENU, &QAction::triggered, this, &TF_main::A_MENUExecute);

    A_CLOSE = make("A_CLOSE", QStringLiteral("終了"));
    connect(A_CLOSE, &QAction::triggered, this, &TF_main::A_CLOSEExecute);

    A_CHILD_COUNT = make("A_CHILD_COUNT", QStringLiteral("子フォーム数カウント"));
    connect(A_CHILD_COUNT, &QAction::triggered, this, &TF_main::A_CHILD_COUNTExecute);

    A_ENABLED = make("A_ENABLED", QStringLiteral("アクション使用可"));
    connect(A_ENABLED, &QAction::triggered, this, &TF_main::A_ENABLEDExecute);

    A_AUTO_BACKUP = make("A_AUTO_BACKUP", QStringLiteral("自動バックアップ"));
    connect(A_AUTO_BACKUP, &QAction::triggered, this, &TF_main::A_AUTO_BACKUPExecute);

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

void TF_main::createMenus()
{
    MM_SYORI = menuBar()->addMenu(QStringLiteral("処理(&S)"));
    MM_SYORI->setObjectName(QStringLiteral("MM_SYORI"));
    MM_SYORI->addAction(A_MENU);
    MM_SYORI->addSeparator();
    commandMenu(kMaintenanceTab)->addAction(A_KANKYO);
    MM_SYORI->addSeparator();
    MM_SYORI->addAction(A_CLOSE);

    MM_WINDOW = menuBar()->addMenu(QStringLiteral("ウインドウ(&W)"));
    MM_WINDOW->setObjectName(QStringLiteral("MM_WINDOW"));
    connect(MM_WINDOW, &QMenu::aboutToShow, this, &TF_main::updateWindowMenu);
    updateWindowMenu();

    toolBarTab(kMaintenanceTab)->addAction(A_KANKYO);
}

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
    resize(1024, 720);
}

QAction* TF_main::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TF_main::addGovernedAction(QAction* a)
{
    if (!a || governed_.contains(a))
        return;
    a->setEnabled(false);
    governed_.append(a);
}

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
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    bar->setMovable(false);
    layout->addWidget(bar);
    PageControl1->addTab(page, caption);
    return bar;
}

QMenu* TF_main::commandMenu(const QString& caption)
{
    for (QAction* a : MM_SYORI->actions()) {
        if (a->menu() && a->text() == caption)
            return a->menu();
    }
    // New groups go before the closing part of the menu (the last separator and 終了).
    auto* menu = new QMenu(caption, MM_SYORI);
    const QList<QAction*> items = MM_SYORI->actions();
    QAction* before = nullptr;
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (items.at(i)->isSeparator()) {
            before = items.at(i);
            break;
        }
    }
    MM_SYORI->insertMenu(before, menu);
    return menu;
}

// ---- start-up -----------------------------------------------------------------------------------

void TF_main::FormCreate()
{
    RegKey = QStringLiteral("\\Software\\HOLVEX\\VELNA");
    ACCOUNT_ID = QStringLiteral("-999");
    FirstActivateFlg = true;
    SampleFlg = false;
    DbErrorFlg = false;

    PanelBorderColor = GetWinVer().major > 5 ? Colors::clActiveBorder : TColor(0xA4A0A0);

    // The grid key hook: an event filter, which works on every system Qt runs on except the Windows
    // versions before 10, where it is left out as it always was.
#ifdef Q_OS_WIN
    const bool keyHook = GetWinVer().major >= 10;
#else
    const bool keyHook = true;
#endif
    if (keyHook && !DM_keyhook)
        new TDM_keyhook(this);

    load();
    shell_->loadCustomColors();
    placeWindow();

    DBConnectString = connectionString(DBPath, server);
    ZIPConnectString = connectionString(ZIPPath, server);

    installUiHooks();
    if (DM_db_m)
        connect(DM_db_m, &TDM_db_m::versionRead, this, [this](const QString& serverVersion, const QString& dbVersion) {
            ServerVersion = serverVersion;
            DbVersion = dbVersion;
        });
    if (connectDatabases())
        openDatabase();

    P_MENU->setVisible(MenuTab);
    B_MENU->setVisible(!MenuTab);
}

void TF_main::installUiHooks()
{
    UiHooks::Hooks& h = UiHooks::hooks();
    h.showNotice = [this](const QString& text) { showNotice(text, this); };
    h.closeNotice = [] { closeNotice(); };
    h.errorBox = [this](const QString& text) { Msg::error(text, this); };
    h.warningBox = [this](const QString& text) { Msg::warn(text, nullptr, this); };
}

void TF_main::placeWindow()
{
    if (const std::optional<QRect> r = loadMainWindowRect()) {
        move(r->topLeft());
        resize(r->size());
        placedOnWorkArea_ = false;
        return;
    }
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        setGeometry(s->availableGeometry());
    placedOnWorkArea_ = true;
}

bool TF_main::connectDatabase(sql::Connection& conn, const QString& path, const ServerSettings& server)
{
    conn.setParams(TDM_db_m::connectionParams(connectionString(path, server)));
    try {
        conn.connect();
        return false;
    } catch (const sql::DbError& e) {
        if (server.Server == QLatin1String("True") || !isLocalServer(server) || !e.hasCode(kNetworkError))
            throw;
        qWarning().noquote() << "no database server answers on this PC; opening" << path
                             << "with the embedded engine:" << e.message();
    }
    conn.setParams(TDM_db_m::connectionParams(path));
    conn.connect();
    return true;
}

bool TF_main::connectDatabases()
{
    if (!DM_db_m)
        return false;
    try {
        connectDatabase(DM_db_m->SQLC_DB, DBPath, server);
        connectDatabase(DM_db_m->SQLC_ZIP, ZIPPath, server);
        return true;
    } catch (const sql::DbError& e) {
        qWarning().noquote() << e.operation() << e.message();
        connectionFailed(e.message());
    } catch (const std::exception& e) {
        connectionFailed(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QString TF_main::serverChecklistText()
{
    return QStringLiteral("サーバと接続できません。\r\n\r\n以下の点を確認してください。\r\n\r\n"
                          "　①　サーバが起動しているか。\r\n"
                          "　②　ネットワークが物理的に切断されていないか。\r\n"
                          "　③　ファイアウォールでポートの3050番が塞がれていないか。\r\n"
                          "　④　アプリケーションの環境設定に正しい接続情報が登録されているか。");
}

QString TF_main::serviceQuestionText()
{
    return QStringLiteral("データベースと接続できません。\r\n\r\nサービス確認ツールを起動しますか?");
}

QString TF_main::serviceCheckHintText()
{
    return QStringLiteral("Firebird サーバの状態は、端末で次のように確認できます。\r\n\r\n"
                          "　・サービスの状態：　systemctl status firebird3.0\r\n"
                          "　・サービスの起動：　sudo systemctl start firebird3.0\r\n"
                          "　・ポート3050番の待ち受け：　ss -ltn | grep 3050\r\n\r\n"
                          "サーバを使わずにこのPCのデータベースを直接開くときは、"
                          "環境設定の接続を「ローカル接続」にしてください。");
}

void TF_main::connectionFailed(const QString& errorText)
{
    Msg::plain(errorText, this);
    try {
        DM_db_m->SQLC_DB.disconnect();
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "disconnect after a failed connection:" << e.message();
    }
    if (isLocalServer(server)) {
        if (Msg::ask(serviceQuestionText(), QMessageBox::Yes, this)) {
            ShowMainForm = false;
            A_FB_SVC_CHK->trigger();
        }
    } else {
        Msg::error(serverChecklistText(), this);
    }
    DbErrorFlg = true;
}

void TF_main::openDatabase()
{
    if (!DM_db_lookup->DB_UPDATE()) {
        Msg::error(QStringLiteral("データベースのアップデートに失敗しました。"), this);
        DbErrorFlg = true;
        return;
    }
    DbErrorFlg = !DM_db_lookup->Master_Open();
}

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
    if (placedOnWorkArea_) {
        // The work area is for the whole window, frame included.
        const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                             frameGeometry().right() - geometry().right(),
                             frameGeometry().bottom() - geometry().bottom());
        if (const QScreen* s = screen())
            setGeometry(s->availableGeometry().marginsRemoved(frame));
    }
    FORM_POSITION_CHK(this);
    // Activation may not be reported at all (no window manager), so the first show runs it too.
    QTimer::singleShot(0, this, &TF_main::FormActivate);
}

void TF_main::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FirstActivateFlg)
        QTimer::singleShot(0, this, &TF_main::FormActivate);
}

void TF_main::FormActivate()
{
    if (!FirstActivateFlg || closed_)
        return;
    FirstActivateFlg = false;
    update();
    try {
        if (!DbErrorFlg && DataSelectFlg)
            A_DATE_SELECT_UTIL->trigger();
        // The data selection may have left the database unusable: then, as after a failed start,
        // only the settings command is offered, never commands over a closed connection.
        if (DbErrorFlg) {
            setGovernedEnabled(false);
            A_KANKYO->setEnabled(true);
        } else {
            // Until the log-on screens exist, every user gets the fixed set.
            A_ENABLED->trigger();
        }
    } catch (const std::exception& e) {
        qWarning() << "first activation:" << e.what();
    }
    QTimer::singleShot(200, this, [this] {
        if (!closed_)
            A_MENU->trigger();
    });
}

// ---- commands -----------------------------------------------------------------------------------

void TF_main::setGovernedEnabled(bool on)
{
    for (QAction* a : std::as_const(governed_))
        a->setEnabled(on);
}

void TF_main::A_ENABLEDExecute()
{
    // Backup and restore never run on the sample data.
    for (QAction* a : std::as_const(governed_)) {
        const QString name = a->objectName();
        const bool backupOrRestore = name == QLatin1String("A_BACKUP") || name == QLatin1String("A_RESTORE");
        a->setEnabled(!backupOrRestore || !SampleFlg);
    }
}

void TF_main::A_KANKYOExecute()
{
    const auto s = Settings::open();
    Msg::info(QStringLiteral("環境設定の画面はまだありません。\r\n設定は次のファイルで変更できます。\r\n\r\n%1\r\n\r\n"
                             "データベース：　%2")
                  .arg(QDir::toNativeSeparators(s->fileName()), DBPath),
              this);
}

void TF_main::A_MENUExecute()
{
    if (menuWindow_) {
        if (menuWindow_->isMinimized())
            menuWindow_->showNormal();
        MdiArea->setActiveSubWindow(menuWindow_);
        menuWindow_->raise();
        return;
    }
    A_CHILD_COUNT->trigger();
    auto* menu = new MainMenuPlaceholder(SampleFlg);
    QMdiSubWindow* sub = MdiArea->addSubWindow(menu);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(sub->sizeHint().expandedTo(QSize(460, 280)));
    menuWindow_ = sub;
    update();
    sub->show();
    MdiArea->setActiveSubWindow(sub);
}

void TF_main::A_CLOSEExecute()
{
    close();
}

void TF_main::A_CHILD_COUNTExecute()
{
    NoChildFlg = MdiArea->subWindowList().isEmpty();
}

void TF_main::A_AUTO_BACKUPExecute()
{
    if (DM_db_m && DM_db_m->SQLC_DB.isConnected() && autoBackup)
        autoBackup();
}

void TF_main::A_DATE_SELECT_UTILExecute()
{
    {
        WaitCursor wait;
        DM_db_lookup->Master_Close();
        try {
            DM_db_m->SQLC_DB.disconnect();
        } catch (const sql::DbError& e) {
            qWarning().noquote() << "disconnect before the data selection:" << e.message();
            Msg::error(QStringLiteral("データベースの切断ができません。"), this);
            return;
        }
    }
    TF_data_change dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        // Closed without a choice: no database is open now, so say so instead of looking connected.
        DbErrorFlg = true;
    }
}

void TF_main::A_FB_SVC_CHKExecute()
{
    Msg::info(serviceCheckHintText(), isVisible() ? this : nullptr);
}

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
    const int h = area.height() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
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
    MM_WINDOW->clear();
    MM_WINDOW->addActions({WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1, WindowArrange1});
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    MM_WINDOW->addSeparator();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows.at(i);
        QAction* a = MM_WINDOW->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == MdiArea->activeSubWindow());
        connect(a, &QAction::triggered, w, [this, w] {
            if (w->isMinimized())
                w->showNormal();
            MdiArea->setActiveSubWindow(w);
        });
    }
}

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

bool TF_main::KISYU_CHECK(const QDate& date, bool show) const
{
    return ShellServices::KISYU_CHECK(date, show, KISYU());
}

bool TF_main::CAN_EDIT(const QString& id) const
{
    std::optional<qint64> member;
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    if (ds && ds->isActive() && !ds->isEmpty()) {
        const Field& f = ds->fieldByName(QStringLiteral("MEMBER_ID"));
        if (!f.isNull())
            member = f.asInt64();
    }
    return ShellServices::CAN_EDIT(id, member);
}

// ---- shutdown -----------------------------------------------------------------------------------

void TF_main::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    event->accept();
}

void TF_main::FormCloseQuery()
{
    if (closed_)
        return;
    closed_ = true;

    const QList<QMdiSubWindow*> children = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = children.size() - 1; i >= 0; --i)
        children.at(i)->close();

    auto* notice = new TF_close(this);
    setEnabled(false);
    notice->showAndPaint();
    try {
        QAction* backup = action(QStringLiteral("A_BACKUP"));
        if (AutoBackUp && backup && backup->isEnabled() && DM_db_m && DM_db_m->SQLC_DB.isConnected() && !SampleFlg
            && !DbErrorFlg) {
            notice->setText(QStringLiteral("データベースバックアップ中．．．"));
            notice->paintNow();
            A_AUTO_BACKUP->trigger();
        }
        notice->setText(QStringLiteral("データベース切断中．．．"));
        notice->paintNow();

        saveMainWindowState(isMaximized(), QRect(pos(), size()));

        if (DM_db_m) {
            if (DM_db_m->SQLC_DB.isConnected()) {
                if (DM_db_lookup)
                    DM_db_lookup->Master_Close();
                DM_db_m->SQLC_DB.disconnect();
            }
            if (DM_db_m->SQLC_ZIP.isConnected())
                DM_db_m->SQLC_ZIP.disconnect();
        }
    } catch (const std::exception& e) {
        qWarning() << "closing:" << e.what();
    }
    closeNotice();
    setEnabled(true);
}

bool TF_main::eventFilter(QObject* watched, QEvent* event)
{
    // Tool tips of the main window and its screens follow the ShowHint setting.
    if (event->type() == QEvent::ToolTip && !ShowHint) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && (w == this || isAncestorOf(w)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
