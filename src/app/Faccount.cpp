#include "Faccount.h"

#include "Faccount_sub.h"
#include "FormPanels.h"
#include "Fmain.h"

#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TF_account* F_account = nullptr;

namespace {

const QString kFormName = QStringLiteral("F_account");
const QString kNoId = QStringLiteral("0000000000");

ClientDataSet* list()
{
    return DM_db_m->CDS_Q_ACCOUNT;
}

}  // namespace

TF_account::TF_account(TF_main* owner) : QWidget(owner), main_(owner)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("ユーザー"));
    setWindowIcon(main_->A_M_ACCOUNT->icon());
    createControls();
    layoutControls();
    RxDBGrid1->setDataSet(list());
    RxDBGrid1->restoreLayout(*main_, kFormName);
    F_account = this;
}

TF_account::~TF_account()
{
    if (F_account == this)
        F_account = nullptr;
}

void TF_account::createControls()
{
    const auto make = [this](const char* name, const QString& caption, QKeySequence key, const QString& hint) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // Function keys act only while this window is the active child.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setToolTip(hint);
        addAction(a);
        return a;
    };
    A_INSERT = make("A_INSERT", QStringLiteral("新規"), QKeySequence(Qt::Key_F1), QStringLiteral("ユーザーを新規に登録します。"));
    A_LOAD = make("A_LOAD", QStringLiteral("編集"), QKeySequence(Qt::Key_F2), QStringLiteral("選択したユーザーを編集します。"));
    A_DELETE = make("A_DELETE", QStringLiteral("削除"), QKeySequence(Qt::Key_F3), QStringLiteral("選択したユーザーを削除します。"));
    A_EXCEL = make("A_EXCEL", QStringLiteral("Excel出力"), QKeySequence(Qt::Key_F8), QStringLiteral("一覧をExcelに出力します。"));
    A_CSV_OUT = make("A_CSV_OUT", QStringLiteral("テキストファイル出力"), QKeySequence(), QStringLiteral("一覧をテキストファイルに出力します。"));
    A_CD_FORMAT = make("A_CD_FORMAT", QStringLiteral("CodeNoの桁数変更"), QKeySequence(), QStringLiteral("CodeNoの桁数を変更します。"));
    A_ALL = make("A_ALL", QStringLiteral("全件表示"), QKeySequence(), QStringLiteral("すべてのユーザーを表示します。"));
    A_CLOSE = make("A_CLOSE", QStringLiteral("閉じる"), QKeySequence(Qt::Key_F12), QStringLiteral("この画面を閉じます。"));
    A_INSERT->setIcon(main_->A_M_ACCOUNT->icon());
    // The code width change is a screen of its own, not built yet.
    A_CD_FORMAT->setEnabled(false);
    connect(A_INSERT, &QAction::triggered, this, &TF_account::A_INSERTExecute);
    connect(A_LOAD, &QAction::triggered, this, &TF_account::A_LOADExecute);
    connect(A_DELETE, &QAction::triggered, this, &TF_account::A_DELETEExecute);
    connect(A_EXCEL, &QAction::triggered, this, &TF_account::A_EXCELExecute);
    connect(A_CSV_OUT, &QAction::triggered, this, &TF_account::A_CSV_OUTExecute);
    connect(A_ALL, &QAction::triggered, this, &TF_account::A_ALLExecute);
    connect(A_CLOSE, &QAction::triggered, this, &TF_account::A_CLOSEExecute);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* menu = MainMenu1->addMenu(QStringLiteral("ユーザー(&A)"));
    menu->addActions({A_INSERT, A_LOAD, A_DELETE});
    menu->addSeparator();
    menu->addActions({A_EXCEL, A_CSV_OUT});
    menu->addSeparator();
    menu->addActions({A_CD_FORMAT, A_ALL});
    menu->addSeparator();
    menu->addAction(A_CLOSE);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {A_INSERT, A_LOAD, A_DELETE, A_EXCEL, A_CLOSE}) {
        QAction* shown = ToolBar1->addAction(a->text() + QStringLiteral(" [") + a->shortcut().toString() + QLatin1Char(']'));
        shown->setToolTip(a->toolTip());
        shown->setEnabled(a->isEnabled());
        connect(shown, &QAction::triggered, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, shown, &QAction::setEnabled);
        if (a == A_EXCEL)
            ToolBar1->insertSeparator(shown);
        if (a == A_CLOSE)
            ToolBar1->insertSeparator(shown);
    }

    LMDSimplePanel1 = FormPanels::titlePanel(QStringLiteral("【ユーザー】"), *main_, this);
    LMDSimplePanel1->setObjectName(QStringLiteral("LMDSimplePanel1"));

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setTitleHeight(20);
    RxDBGrid1->setColumns({
        {.fieldName = QStringLiteral("ACCOUNT_CD"), .caption = QStringLiteral("CodeNo"), .titleAlignment = Qt::AlignHCenter,
         .width = 80, .alignment = Qt::AlignHCenter},
        {.fieldName = QStringLiteral("ACCOUNT_NAME"), .caption = QStringLiteral("ユーザー名"), .width = 150},
        {.fieldName = QStringLiteral("BIKOU"), .caption = QStringLiteral("備考"), .width = 400},
    });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({A_INSERT, A_LOAD, A_DELETE});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({A_EXCEL, A_CSV_OUT});
    RxDBGrid1->PopupMenu = PopupMenu1;
    connect(RxDBGrid1, &QAbstractItemView::doubleClicked, A_LOAD, &QAction::trigger);
    connect(RxDBGrid1, &TMultiTitleRxDBGrid::titleBtnClick, this,
            [this](int, const QString& fieldName) { titleClick(fieldName); });
    RxDBGrid1->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setMinimumWidth(100);
    StatusPanel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusBar1->addWidget(StatusPanel1);
}

void TF_account::layoutControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ToolBar1);
    layout->addWidget(LMDSimplePanel1);
    layout->addWidget(RxDBGrid1, 1);
    layout->addWidget(StatusBar1);
    resize(720, 480);
}

void TF_account::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    reload_ = true;
    // When the window was made active before it was shown, the activation ran too early.
    QTimer::singleShot(0, this, [this] {
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
            FormActivate();
    });
}

void TF_account::FormActivate()
{
    main_->update();
    if (!reload_)
        return;
    reload_ = false;
    setEnabled(false);
    A_ALL->trigger();
    setEnabled(true);
    RxDBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_account::closeEvent(QCloseEvent* event)
{
    if (main_->GridSave)
        RxDBGrid1->storeLayout(*main_, kFormName);
    list()->close();
    event->accept();
}

bool TF_account::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            A_LOAD->trigger();
            return true;
        }
        // Rows are added and removed through the commands only.
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TF_account::updateStatus()
{
    ClientDataSet* ds = list();
    const int rows = ds->isActive() ? ds->recordCount() : 0;
    const Qt::ScrollBarPolicy bars = rows > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    RxDBGrid1->setVerticalScrollBarPolicy(bars);
    RxDBGrid1->setHorizontalScrollBarPolicy(bars);
    StatusPanel1->setText(QStringLiteral("%1 件").arg(rows));
    A_INSERT->setEnabled(true);
    A_LOAD->setEnabled(rows > 0);
    A_DELETE->setEnabled(rows > 0);
    // The built-in account counts: the log-on command stays usable whatever is left.
    ClientDataSet* accounts = DM_db_lookup->CDS_T_ACCOUNT;
    main_->A_LOGON->setEnabled(accounts->isActive() && accounts->recordCount() >= 1);
}

void TF_account::A_ALLExecute()
{
    ClientDataSet* ds = list();
    try {
        ds->close();
        ds->setIndexFieldNames(QString());
        ds->open();
        ds->last();
    } catch (const std::exception& e) {
        qWarning() << "account list not loaded:" << e.what();
        Msg::error(QString::fromLocal8Bit(e.what()), this);
    }
    updateStatus();
}

void TF_account::titleClick(const QString& fieldName)
{
    ClientDataSet* ds = list();
    if (!ds->isActive() || fieldName.isEmpty())
        return;
    ds->setIndexFieldNames(fieldName + QStringLiteral(";ACCOUNT_ID"));
    if (sortDirection_ == QStringLiteral("昇順")) {
        sortDirection_ = QStringLiteral("降順");
    } else {
        // Descending: the ascending rows numbered from the count down, then ordered by those numbers.
        int n = ds->recordCount();
        ds->disableControls();
        for (ds->first(); !ds->eof(); ds->next())
            ds->fieldByName(QStringLiteral("SORT_COLUMN")).setValue(n--);
        ds->enableControls();
        ds->setIndexFieldNames(QStringLiteral("SORT_COLUMN;ACCOUNT_ID"));
        sortDirection_ = QStringLiteral("昇順");
    }
    ds->first();
}

void TF_account::editAccount(const QString& accountId, const QString& accountCd, bool isNew)
{
    bool committed = false;
    {
        TF_account_sub dialog(main_, this);
        dialog.SetACCOUNT_ID(accountId);
        dialog.SetACCOUNT_CD(accountCd);
        dialog.SetKUBUN(isNew ? QStringLiteral("新規") : QStringLiteral("修正"));
        dialog.exec();
        committed = dialog.COMMIT_FLG;
    }
    if (committed) {
        // Changing one's own rights takes effect at once.
        main_->A_ACTION_CONTROL->trigger();
        try {
            DM_db_lookup->refreshLookup(QStringLiteral("CDS_T_ACCOUNT"));
            list()->refresh();
            list()->locate(QStringLiteral("ACCOUNT_ID"), {accountId});
        } catch (const std::exception& e) {
            qWarning() << "account list not refreshed:" << e.what();
        }
    }
    updateStatus();
}

void TF_account::A_INSERTExecute()
{
    QString id = DM_db_m->INSERT_T_ACCOUNT();
    if (id == kNoId) {
        // Another PC may hold the numbering for a moment: one more try after a second.
        QEventLoop wait;
        QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        id = DM_db_m->INSERT_T_ACCOUNT();
        if (id == kNoId) {
            Msg::error(QStringLiteral("ユーザーNo取得に失敗しました。再度実行してください。"), this);
            return;
        }
    }
    editAccount(id, QString(), true);
}

void TF_account::A_LOADExecute()
{
    ClientDataSet* ds = list();
    if (!ds->isActive() || ds->isEmpty())
        return;
    editAccount(ds->fieldByName(QStringLiteral("ACCOUNT_ID")).asString(), ds->fieldByName(QStringLiteral("ACCOUNT_CD")).asString(),
                false);
}

void TF_account::A_DELETEExecute()
{
    ClientDataSet* ds = list();
    if (!ds->isActive() || ds->isEmpty())
        return;
    const QString id = ds->fieldByName(QStringLiteral("ACCOUNT_ID")).asString();
    if (id == main_->ACCOUNT_ID) {
        Msg::warn(QStringLiteral("ログオン中のユーザーは削除できません。"), nullptr, this);
        return;
    }
    const QString question = ds->fieldByName(QStringLiteral("ACCOUNT_CD")).asString() + QLatin1Char(' ') +
                             ds->fieldByName(QStringLiteral("ACCOUNT_NAME")).asString() + QStringLiteral(" を削除してよろしいですか？");
    if (!Msg::ask(question, QMessageBox::Yes, this))
        return;
    if (DM_db_m->ACCOUNT_DELETE(id)) {
        try {
            ds->refresh();
            DM_db_lookup->refreshLookup(QStringLiteral("CDS_T_ACCOUNT"));
        } catch (const std::exception& e) {
            qWarning() << "account list not refreshed:" << e.what();
        }
    } else {
        Msg::error(QStringLiteral("削除エラーが発生しました。"), this);
    }
    updateStatus();
}

void TF_account::A_EXCELExecute()
{
    main_->EXCEL_EXPORT(RxDBGrid1);
}

void TF_account::A_CSV_OUTExecute()
{
    main_->CSV_EXPORT(windowTitle(), RxDBGrid1);
}

void TF_account::A_CLOSEExecute()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
