#include "ListWindow.h"

#include "PrintRequest.h"

#include "ConditionDialog.h"
#include "EditDialog.h"
#include "FindPopup.h"
#include "GridExport.h"
#include "KanaTabs.h"
#include "MdiPlacement.h"
#include "MessageBox.h"
#include "Rights.h"
#include "ScreenSupport.h"
#include "SideTree.h"

#include <data/DMdb_lookup.h>
#include <data/ValidationError.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <dataset/ValueText.h>
#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QLocale>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSortColumn = QStringLiteral("SORT_COLUMN");
const QString kAscending = QStringLiteral("昇順");
const QString kDescending = QStringLiteral("降順");

// The find pop-up over the window's name field, its label and settings key from the window.
class NameFind : public FindPopup {
public:
    NameFind(const QString& label, const QString& key, QWidget* owner) : FindPopup(label, key, owner, ScreenContext::shell()) {}
    static void run(QWidget* owner, QWidget* grid, ClientDataSet* ds, const QString& keyField, const QString& nameField,
                    const QString& label, const QString& key)
    {
        if (grid)
            grid->setFocus(Qt::OtherFocusReason);
        NameFind dlg(label, key, owner);
        dlg.DataSet = ds;
        dlg.KeyField = keyField;
        dlg.NameField = nameField;
        dlg.exec();
    }
};

QString settingsGroupOf(const QString& form)
{
    QString g = form;
    return g.startsWith(QStringLiteral("F_")) ? g.remove(1, 1) : g;  // "F_koji" -> "Fkoji"
}

}  // namespace

QString ListWindow::countText(int n)
{
    return countText(n, Count::Plain);
}

QString ListWindow::countText(int n, Count rule)
{
    const QString number = rule == Count::Thousands ? QLocale(QLocale::Japanese, QLocale::Japan).toString(n) : QString::number(n);
    return number + QStringLiteral(" 件");
}

const QString& ListWindow::printUnavailable()
{
    static const QString t = QStringLiteral("印刷はまだ利用できません。");
    return t;
}

ListWindow::ListWindow(QWidget* parent, Declaration declaration)
    : QWidget(parent), ScreenBase(this, settingsGroupOf(declaration.form)), decl_(std::move(declaration))
{
    if (!decl_.dataset)
        throw std::logic_error("list window without its dataset");
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(decl_.form);
    setWindowTitle(decl_.caption);
    // The descending order is built by numbering the rows in memory.
    if (!decl_.dataset->field(kSortColumn)) {
        decl_.dataset->close();
        decl_.dataset->addField(FieldDef::inMemory(kSortColumn, FieldType::Int32));
    }
    commands_.deleteQuestion = [this](ClientDataSet& ds) {
        return ds.fieldByName(decl_.codeField).asString() + QLatin1Char(' ') + ds.fieldByName(decl_.nameField).asString() +
               QStringLiteral(" を削除してよろしいですか？");
    };
    // Shortcuts act only while this MDI child (or a dialog it opened) is in front.
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    createControls();
    layoutControls();
    RxDBGrid1->restoreLayout(ScreenContext::settings(), decl_.form);
    resize(decl_.size);
    if (decl_.conditions)
        conditions_ = decl_.conditions();
    keepFocus();
    CommandCheck();
}

ListWindow::~ListWindow() = default;

QWidget* ListWindow::focusFallback() const
{
    if (RxDBGrid1->isVisibleTo(this) && RxDBGrid1->isEnabled())
        return RxDBGrid1;
    // A page without the list's grid in front (a ledger's first page): the first control that takes keys.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return RxDBGrid1;
}

void ListWindow::keysBackAfterRun()
{
    // A run disables the window (and the main window) while it reads and shows its progress: the
    // control that had the keys lost them, and with a window manager the activation comes back late
    // or not at all. The window takes them back itself, as after any dialog.
    if (isVisible() && inFront())
        restoreFocus();
}

bool ListWindow::inFront() const
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea())
        return ScreenBase::inFront();
    // The active child of the main window, with no modal window over it.
    return !QApplication::activeModalWidget() && sub->mdiArea()->activeSubWindow() == sub &&
           (!QApplication::activeWindow() || QApplication::activeWindow() == window());
}

QWidget* ListWindow::toolButton(QAction* a, const QString& caption, int standardIcon)
{
    return Command::toolButton(a, caption, standardIcon, ToolBar1);
}

void ListWindow::placeCommand(QAction* action, const Command& command)
{
    if (command.place == Command::Keys)
        return;
    addToolCommand(action, command.label.isEmpty() ? command.caption : command.label, command.icon, command.separatorBefore);
}

void ListWindow::addToolCommand(QAction* action, const QString& caption, int standardIcon, bool separatorBefore)
{
    const QList<QAction*> placed = ToolBar1->actions();
    const qsizetype at = toolRecordsEnd_ ? placed.indexOf(toolRecordsEnd_) + 1 : 0;
    QAction* before = at < placed.size() ? placed.at(at) : nullptr;
    if (separatorBefore)
        ToolBar1->insertSeparator(before);
    toolRecordsEnd_ = ToolBar1->insertWidget(before, toolButton(action, caption, standardIcon));
}

void ListWindow::createControls()
{
    createCommands();
    createMenu();
    createToolBar();
    createTitle();

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    setUpGrid(RxDBGrid1, decl_.columns, decl_.dataset, decl_.gridHint, this,
              [this](int display, const QString& field) { titleClicked(display, field); });
    RxDBGrid1->setFrameShape(QFrame::NoFrame);
    PM_EDIT = recordMenu(this, A_INSERT, A_LOAD, A_DELETE);
    RxDBGrid1->PopupMenu = PM_EDIT;
    if (A_INS_COPY) {
        PM_EDIT->addAction(A_INS_COPY);
        addToolCommand(A_INS_COPY, QStringLiteral("コピー ［F5］"), QStyle::SP_FileDialogNewFolder);
    }

    SB_PANEL0 = new QLabel(this);
    SB_PANEL0->setFixedWidth(100);
    SB_SHITA = statusBar(this, SB_PANEL0, SB_COUNT, decl_.statusHint);
}

// Every command of the window, those it does not use hidden and without their keys.
void ListWindow::createCommands()
{
    auto action = [this](const char* name, const QString& caption, const QKeySequence& key, const QString& hint,
                         std::function<void()> slot) {
        return addCommand({.name = QString::fromLatin1(name), .caption = caption, .key = key, .hint = hint}, std::move(slot));
    };
    const unsigned used = decl_.actions;
    A_INSERT = action("A_INSERT", QStringLiteral("新規"), Qt::Key_F1, decl_.insertHint, [this] { A_INSERTExecute(); });
    A_LOAD = action("A_LOAD", QStringLiteral("編集"), Qt::Key_F2, decl_.loadHint, [this] { A_LOADExecute(); });
    A_DELETE = action("A_DELETE", QStringLiteral("削除"), Qt::Key_F3, decl_.deleteHint, [this] { A_DELETEExecute(); });
    A_ALL = action("A_ALL", QStringLiteral("全件表示"), QKeySequence(), decl_.allHint, [this] { A_ALLExecute(); });
    A_EXECSQL = action("A_EXECSQL", decl_.conditionsCaption, Qt::Key_F5, decl_.execHint, [this] { A_EXECSQLExecute(); });
    A_KANKYO = action("A_KANKYO", QStringLiteral("設定"), Qt::Key_F6, decl_.settingsHint, [this] { A_KANKYOExecute(); });
    A_EXCEL = action("A_EXCEL", QStringLiteral("Excel出力"), Qt::Key_F8,
                     QStringLiteral("表示している一覧をExcelに書き出します。"), [this] { A_EXCELExecute(); });
    A_PRINT = action("A_PRINT", decl_.printCaption, Qt::Key_F9, decl_.printHint, [this] { A_PRINTExecute(); });
    A_P_LABEL = action("A_P_LABEL", QStringLiteral("宛名ラベル"), decl_.labelHint.isEmpty() ? QKeySequence() : QKeySequence(Qt::Key_F10),
                       decl_.labelHint, [this] { A_P_LABELExecute(); });
    A_P_LABEL->setVisible(!decl_.labelHint.isEmpty());
    A_FILE = action("A_FILE", QStringLiteral("ファイル(&F)"), QKeySequence(),
                    QStringLiteral("CSVファイルのインポート・エクスポートを行います。"), [this] {
                        // The button's own menu drops down; from a key the menu opens where the button is.
                        PM_FILE->exec(ToolBar1->mapToGlobal(QPoint(0, ToolBar1->height())));
                    });
    A_FILE->setVisible(!decl_.importKind.isEmpty());
    A_SERCH = action("A_SERCH", QStringLiteral("検索"), QKeySequence(QStringLiteral("Ctrl+F")), QString(),
                     [this] { A_SERCHExecute(); });
    A_CLOSE = action("A_CLOSE", QStringLiteral("閉じる"), Qt::Key_F12, QStringLiteral("この画面を閉じます。"),
                     [this] { A_CLOSEExecute(); });
    A_CSV_OUT = action("A_CSV_OUT", decl_.importKind.isEmpty() ? QStringLiteral("テキストファイル出力") : QStringLiteral("エクスポート"),
                       QKeySequence(), QString(),
                       [this] { A_CSV_OUTExecute(); });
    A_CD_FORMAT = action("A_CD_FORMAT", QStringLiteral("CodeNoの桁数変更"), QKeySequence(), QString(),
                         [this] { A_CD_FORMATExecute(); });
    A_CD_FORMAT->setEnabled(ScreenContext::hasCodeUpdate() && !decl_.codeUpdate.table.isEmpty());
    A_IMPORT = action("A_IMPORT", QStringLiteral("インポート"), QKeySequence(), QString(), [this] { A_IMPORTExecute(); });
    A_IMPORT->setEnabled(ScreenContext::hasImportRecords() && !decl_.importKind.isEmpty());
    A_IMPORT->setVisible(!decl_.importKind.isEmpty());
    if (!decl_.copyHint.isEmpty())
        A_INS_COPY = action("A_INS_COPY", QStringLiteral("コピー"), Qt::Key_F5, decl_.copyHint, [this] { A_INS_COPYExecute(); });
    // A command the window does not use has no key either.
    const std::pair<QAction*, unsigned> optional[] = {
        {A_INSERT, Insert}, {A_LOAD, Edit},  {A_DELETE, Delete}, {A_EXECSQL, Conditions}, {A_KANKYO, Settings},
        {A_EXCEL, Excel},   {A_PRINT, Print}, {A_SERCH, Search},  {A_CSV_OUT, Text},       {A_ALL, All}};
    for (const auto& [a, flag] : optional) {
        if (!(used & flag)) {
            a->setShortcut(QKeySequence());
            a->setVisible(false);
        }
    }
    if (!(used & All))
        A_ALL->setVisible(true);  // kept as a command for the first load, never in the menu
    if (!decl_.allKey.isEmpty())
        A_ALL->setShortcut(decl_.allKey);
    if (!decl_.allCaption.isEmpty())
        A_ALL->setText(decl_.allCaption);
    PM_FILE = new QMenu(this);
    PM_FILE->setObjectName(QStringLiteral("PM_FILE"));
    PM_FILE->addAction(A_IMPORT);
    PM_FILE->addAction(A_CSV_OUT);
}

// The window's menu: the commands it uses in groups, 閉じる last.
void ListWindow::createMenu()
{
    const unsigned used = decl_.actions;
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* m = MainMenu1->addMenu(decl_.menuCaption);
    auto group = [m, used](std::initializer_list<std::pair<QAction*, unsigned>> actions) {
        bool any = false;
        for (const auto& [a, flag] : actions) {
            if (used & flag) {
                m->addAction(a);
                any = true;
            }
        }
        if (any)
            m->addSeparator();
    };
    group({{A_INSERT, Insert}, {A_LOAD, Edit}, {A_DELETE, Delete}});
    if (A_INS_COPY)
        m->insertAction(m->actions().value(m->actions().indexOf(A_DELETE) + 1), A_INS_COPY);
    group({{A_EXECSQL, Conditions}, {A_SERCH, Search}, {A_KANKYO, Settings}});
    if (!decl_.importKind.isEmpty()) {
        // Export and import of the records' file side by side, as the masters with an import have them.
        if (used & Text)
            m->addAction(A_CSV_OUT);
        m->addAction(A_IMPORT);
        m->addSeparator();
        m->addAction(A_EXCEL);
        if (used & Print) {
            if (decl_.labelHint.isEmpty()) {
                m->addAction(A_PRINT);
            } else {
                QMenu* print = m->addMenu(QStringLiteral("印刷"));
                print->setToolTip(QStringLiteral("印刷します。"));
                print->addAction(A_PRINT);
                print->addAction(A_P_LABEL);
            }
        }
        m->addSeparator();
    } else {
        group({{A_CSV_OUT, Text}, {A_EXCEL, Excel}, {A_PRINT, Print}});
    }
    if (!decl_.codeUpdate.table.isEmpty() || (used & All)) {
        if (!decl_.codeUpdate.table.isEmpty())
            m->addAction(A_CD_FORMAT);
        if (used & All)
            m->addAction(A_ALL);
        m->addSeparator();
    }
    m->addAction(A_CLOSE);
}

void ListWindow::createToolBar()
{
    const unsigned used = decl_.actions;
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    auto button = [this, used](QAction* a, unsigned flag, const QString& caption, QStyle::StandardPixmap icon) {
        if (flag && !(used & flag))
            return;
        QAction* placed = ToolBar1->addWidget(toolButton(a, caption, icon));
        if (flag == Insert || flag == Edit || flag == Delete)
            toolRecordsEnd_ = placed;
    };
    button(A_INSERT, Insert, QStringLiteral("新規 ［F1］"), QStyle::SP_FileIcon);
    button(A_LOAD, Edit, QStringLiteral("編集 ［F2］"), QStyle::SP_FileDialogContentsView);
    button(A_DELETE, Delete, QStringLiteral("削除 ［F3］"), QStyle::SP_TrashIcon);
    if (used & (Conditions | Settings | Search))
        ToolBar1->addSeparator();
    button(A_EXECSQL, Conditions, decl_.conditionsCaption + QStringLiteral(" ［F5］"), QStyle::SP_FileDialogDetailedView);
    button(A_KANKYO, Settings, QStringLiteral("設定 ［F6］"), QStyle::SP_FileDialogInfoView);
    ToolBar1->addSeparator();
    if (!decl_.importKind.isEmpty()) {
        auto* file = new QToolButton(ToolBar1);
        file->setObjectName(QStringLiteral("TB_FILE"));
        file->setText(A_FILE->text());
        file->setShortcut(QKeySequence());  // Alt+F belongs to A_FILE
        file->setToolTip(A_FILE->toolTip());
        file->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        file->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        file->setMinimumSize(73, 43);
        file->setFocusPolicy(Qt::NoFocus);
        file->setMenu(PM_FILE);
        file->setPopupMode(QToolButton::InstantPopup);
        ToolBar1->addWidget(file);
        ToolBar1->addSeparator();
    }
    button(A_EXCEL, Excel, QStringLiteral("Excel [F8]"), QStyle::SP_DialogSaveButton);
    button(A_PRINT, Print, decl_.printButton, QStyle::SP_FileDialogListView);
    if (!decl_.labelHint.isEmpty())
        button(A_P_LABEL, 0, QStringLiteral("ラベル [F10]"), QStyle::SP_FileDialogDetailedView);
    ToolBar1->addSeparator();
    button(A_CLOSE, 0, QStringLiteral("閉じる ［F12］"), QStyle::SP_DialogCloseButton);
}

// The title strip's caption "【…】" and the kana tabs.
void ListWindow::createTitle()
{
    TitleLabel = new QLabel(QStringLiteral("【") + decl_.caption + QStringLiteral("】"), this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont tf = TitleLabel->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    TitleLabel->setFont(tf);
    TitleLabel->setAutoFillBackground(true);
    TitleLabel->setContentsMargins(12, 3, 12, 3);
    QPalette tp = TitleLabel->palette();
    tp.setColor(QPalette::Window, Qt::white);
    tp.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    TitleLabel->setPalette(tp);

    if (decl_.kanaTabWidth > 0) {
        TC_KANA = new KanaTabBar(decl_.kanaTabWidth, this);
        TC_KANA->setToolTip(QStringLiteral("ふりがなで一覧を絞り込みます。"));
        TC_KANA->setFocusPolicy(Qt::NoFocus);
    }
}

void ListWindow::layoutControls()
{
    auto* strip = new GradientPanel(QString(), this);
    strip->setObjectName(QStringLiteral("LMDSimplePanel1"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 5, 8, 5);
    stripLayout->addWidget(TitleLabel);
    stripLayout->addStretch();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->setMenuBar(MainMenu1);
    root->addWidget(strip);
    root->addWidget(ToolBar1);
    if (TC_KANA)
        root->addWidget(TC_KANA);
    QWidget* gridPart = RxDBGrid1;
    if (decl_.gridHeader) {
        gridPart = new QWidget(this);
        gridPart->setObjectName(QStringLiteral("P_GRID"));
        auto* v = new QVBoxLayout(gridPart);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        gridHeader_ = decl_.gridHeader(gridPart);
        v->addWidget(gridHeader_);
        v->addWidget(RxDBGrid1, 1);
    }
    if (decl_.wrapGrid)
        gridPart = decl_.wrapGrid(this, gridPart);
    if (decl_.side) {
        root->addWidget(besideSide(this, decl_.side, side_, [gridPart](QWidget*) { return gridPart; }, 2, decl_.sideWidth,
                                   decl_.size.width()),
                        1);
        attachTree();
    } else {
        root->addWidget(gridPart, 1);
    }
    if (!decl_.totals.isEmpty()) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("P_TOTAL"));
        auto* h = new QHBoxLayout(bar);
        h->setContentsMargins(6, 3, 6, 3);
        h->addStretch();
        for (const Declaration::Total& t : decl_.totals) {
            h->addWidget(new QLabel(t.caption, bar));
            auto* box = new QLineEdit(bar);
            box->setObjectName(QStringLiteral("E_") + t.field);
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->setAlignment(Qt::AlignRight);
            box->setFixedWidth(110);
            totals_.insert(t.field, box);
            h->addWidget(box);
        }
        root->addWidget(bar);
    }
    root->addWidget(SB_SHITA);
}

void ListWindow::attachTree()
{
    tree_ = qobject_cast<SideTree*>(side_);
    if (!tree_)
        return;
    if (QMenu* m = MainMenu1->findChild<QMenu*>()) {
        QAction* first = m->actions().value(0);
        m->insertAction(first, tree_->A_FULLEXPAND);
        m->insertAction(first, tree_->A_FULLCOLLAPSE);
        m->insertSeparator(first);
    }
    connect(tree_, &SideTree::nodeChosen, this, [this] {
        // Only the active window follows its tree; a filter in memory only the user's own choice.
        if (!isActiveWindow() || !(decl_.treeInMemory ? tree_->hasFocus() : decl_.dataset->isActive()))
            return;
        guard([this] {
            if (decl_.treeInMemory)
                applyTreeFilter();
            else
                A_ALLExecute();
        });
    });
}

void ListWindow::handOverLeft()
{
    if (!SHOW_FLG)
        guard([this] { takeHandOver(); });
}

void ListWindow::showInMdi()
{
    if (QMdiArea* area = ScreenContext::mdiArea()) {
        MdiPlacement::show(area, this, decl_.size);
    } else {
        show();
        raise();
        activateWindow();
    }
    // Raised again by its command: the keys go to the list, not to the button that raised it.
    if (activated_)
        restoreFocus();
}

void ListWindow::showEvent(QShowEvent* event)
{
    // The tree is there before the first activation loads the list for its root.
    if (tree_ && !treeBuilt_) {
        treeBuilt_ = true;
        guard([this] { tree_->build(true); });
    }
    QWidget::showEvent(event);
    if (activated_)
        return;
    SHOW_FLG = true;
    if (!decl_.fitField.isEmpty())
        RxDBGrid1->fitColumnWithoutLayout(decl_.fitField);
    // The activation that follows the show loads the list; this covers a show without one.
    QTimer::singleShot(0, this, [this] {
        if (SHOW_FLG)
            FormActivate();
    });
}

void ListWindow::FormActivate()
{
    if (SHOW_FLG) {
        SHOW_FLG = false;
        activated_ = true;
        setEnabled(false);
        guard([this] {
            if (!takeHandOver())
                firstLoad();
        });
        setEnabled(true);
        RxDBGrid1->setFocus();
        keysBackAfterRun();
        return;
    }
    restoreFocus();
    if (!activated_ || BUSY_FLG)
        return;
    bool handedOver = false;
    guard([this, &handedOver] { handedOver = takeHandOver(); });
    if (handedOver || decl_.loadOnce || decl_.refresh == Refresh::Never || !decl_.dataset->isActive() ||
        !ScreenContext::settings().AutoRefresh)
        return;
    if (decl_.refreshDelay <= 0) {
        guard([this] { rerun(); });
        return;
    }
    if (!refreshTimer_) {
        refreshTimer_ = new QTimer(this);
        refreshTimer_->setObjectName(QStringLiteral("Timer1"));
        refreshTimer_->setSingleShot(true);
        connect(refreshTimer_, &QTimer::timeout, this, [this] {
            if (!BUSY_FLG && decl_.dataset->isActive())
                guard([this] { rerun(); });
        });
    }
    // The row is the one the user stands on now, not when the timer fires.
    returnTo(rowValues());
    refreshTimer_->start(decl_.refreshDelay);
}

void ListWindow::firstLoad()
{
    if (conditions_) {
        // The window opens on its conditions; the first run comes a moment after it is visible, unless
        // the user asked for the conditions in that moment.
        QTimer::singleShot(250, this, [this] {
            if (!conditionsAsked_)
                guard([this] { A_EXECSQLExecute(); });
        });
        return;
    }
    A_ALLExecute();
}

void ListWindow::refreshRows()
{
    if (decl_.refresh == Refresh::ExecSql)
        runConditions();
    else if (decl_.dataset->isActive())
        decl_.dataset->refresh();
}

QString ListWindow::returnFields() const
{
    return decl_.returnTo.isEmpty() ? decl_.keyField : decl_.returnTo;
}

QVariantList ListWindow::rowValues() const
{
    ClientDataSet& ds = *decl_.dataset;
    const QString fields = returnFields();
    if (fields.isEmpty() || !ds.isActive() || ds.isEmpty())
        return {};
    QVariantList values;
    for (const QString& f : fields.split(u';'))
        values << ds.fieldByName(f).value();
    return values;
}

void ListWindow::keepRow(const std::function<void()>& run)
{
    keepRow(returnFields(), run);
}

void ListWindow::keepRow(const QString& fields, const std::function<void()>& run)
{
    ClientDataSet& ds = *decl_.dataset;
    QVariantList values = std::exchange(returnTo_, {});
    if (values.isEmpty() && !fields.isEmpty() && ds.isActive() && !ds.isEmpty())
        for (const QString& f : fields.split(u';'))
            values << ds.fieldByName(f).value();
    run();
    if (ds.isActive() && (values.isEmpty() || !ds.locate(fields, values)))
        ds.first();
}

void ListWindow::rerun()
{
    QScopedValueRollback<bool> busy(BUSY_FLG, true);
    Screen::BusyCursor cursor;
    keepRow([this] { refreshRows(); });
    Record_Count();
    CommandCheck();
    keysBackAfterRun();
}

void ListWindow::rerunOn(const QString& field, const QString& value)
{
    Screen::BusyCursor busy;
    runConditions();
    if (!value.isEmpty())
        decl_.dataset->locate(field, {value});
    Record_Count();
    CommandCheck();
}

void ListWindow::load(const QString& statement, const QVariantMap& params)
{
    ClientDataSet& ds = *decl_.dataset;
    REPAINT_FLG = false;
    ds.close();
    ds.setIndexFieldNames(QString());
    if (!statement.isEmpty()) {
        ds.clearParams();
        ds.setCommandText(statement);
        for (auto it = params.begin(); it != params.end(); ++it)
            ds.setParam(it.key(), it.value());
    }
    try {
        ds.open();
    } catch (...) {
        REPAINT_FLG = true;
        clearList();
        throw;
    }
    ds.last();
    Record_Count();
    CommandCheck();
    REPAINT_FLG = true;
}

void ListWindow::loadStatement(const std::function<ListStatement()>& build)
{
    ListStatement s;
    try {
        s = build();
    } catch (const ValidationError&) {
        clearList();
        throw;
    }
    load(s.text, s.params);
    decl_.dataset->first();
}

void ListWindow::clearList()
{
    decl_.dataset->close();
    Record_Count();
    CommandCheck();
}

void ListWindow::A_ALLExecute()
{
    // The full list matches no conditions: it may be printed as it is.
    printEnabled_ = true;
    if (decl_.orderBy.isEmpty()) {
        load(decl_.statement);
        return;
    }
    const QString order = QStringLiteral("ORDER BY ") + decl_.orderBy;
    if (tree_ && !decl_.treeInMemory) {
        Screen::BusyCursor busy;
        QVariantMap params;
        load(decl_.statement + tree_->condition(params) + order, params);
        decl_.dataset->first();
        return;
    }
    load(decl_.statement + order);
    if (tree_)
        applyTreeFilter();
}

void ListWindow::applyTreeFilter()
{
    ClientDataSet& ds = *decl_.dataset;
    if (!tree_ || !ds.isActive())
        return;
    REPAINT_FLG = false;
    Screen::BusyCursor busy;
    {
        DisplaySuspender hold(ds);
        const QString filter = tree_->filter();
        if (filter.isEmpty()) {
            ds.setFiltered(false);
            ds.setFilter(QString());
        } else {
            ds.setFilter(filter);
            ds.setFiltered(true);
        }
        ds.first();
    }
    Record_Count();
    CommandCheck();
    REPAINT_FLG = true;
}

void ListWindow::Record_Count()
{
    const int n = decl_.dataset->isActive() ? decl_.dataset->recordCount() : 0;
    RxDBGrid1->setVerticalScrollBarPolicy(n >= 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    SB_COUNT->setText(countText(n, decl_.count));
    for (const Declaration::Total& t : decl_.totals) {
        QVariant v;
        try {
            if (n > 0)
                v = decl_.dataset->aggregate(t.field);
        } catch (const std::exception&) {
            v.clear();  // a dataset without that sum shows none
        }
        totals_.value(t.field)->setText(v.isValid() && !v.isNull() ? ValueText::formatNumber(v.toDouble(), t.format) : QString());
    }
}

void ListWindow::CommandCheck()
{
    const bool open = decl_.dataset->isActive();
    const int n = open ? decl_.dataset->recordCount() : 0;
    A_INSERT->setEnabled(open || conditions_);
    A_LOAD->setEnabled(n >= 1);
    // A master's last remaining record cannot be deleted from the window.
    A_DELETE->setEnabled(n >= (decl_.keepLastRow ? 2 : 1));
    A_PRINT->setEnabled(n >= 1 && printEnabled_);
    A_P_LABEL->setEnabled(A_PRINT->isEnabled() && !decl_.labelHint.isEmpty());
    A_SERCH->setEnabled(n >= 1 && !decl_.nameField.isEmpty());
    // Nothing to export before the list was loaded or its conditions run (no rows after a run is a
    // result that exports).
    A_EXCEL->setEnabled(open);
    if (A_INS_COPY)
        A_INS_COPY->setEnabled(n >= 1);
    afterCommandCheck();
}

void ListWindow::titleClicked(int, const QString& fieldName)
{
    ClientDataSet& ds = *decl_.dataset;
    if (!ds.isActive() || fieldName.isEmpty())
        return;
    // The row the user stands on stays current, wherever the order puts it.
    const ClientDataSet::Bookmark here = ds.bookmark();
    Qt::SortOrder applied = Qt::AscendingOrder;
    {
        DisplaySuspender hold(ds);
        const QString sortField = decl_.sortFields.value(fieldName, fieldName);
        // Summary rows (subtotal, tax, total) keep their places after the records, by their own order.
        const QString head = decl_.summaryField.isEmpty() ? QString() : decl_.summaryField + QLatin1Char(';');
        ds.setIndexFieldNames(head + sortField + QLatin1Char(';') + decl_.keyField);
        if (SORT_ORDER != kAscending) {
            // Numbered from the row count down in ascending order, the rows show in exact reverse; the
            // summary rows take numbers above every record.
            int n = ds.recordCount();
            int summary = n;
            for (ds.first(); !ds.eof(); ds.next()) {
                // A summary row holds a value there; a numeric kind column counts above 0 (data rows 0).
                bool isSummary = false;
                if (!decl_.summaryField.isEmpty()) {
                    const Field& f = ds.fieldByName(decl_.summaryField);
                    isSummary = !f.isNull() && (f.type() == FieldType::Text ? !f.asString().isEmpty() : f.asDouble() > 0);
                }
                ds.fieldByName(kSortColumn).setValue(isSummary ? ++summary : n--);
            }
            SORT_ORDER = kAscending;
            ds.setIndexFieldNames(kSortColumn + QLatin1Char(';') + decl_.keyField);
            applied = Qt::DescendingOrder;
        } else {
            SORT_ORDER = kDescending;
        }
        if (!here || !ds.gotoBookmark(here))
            ds.first();
    }
    RxDBGrid1->setSortMark(fieldName, applied);
    RxDBGrid1->scrollTo(RxDBGrid1->currentIndex());
}

void ListWindow::openEdit(bool isNew)
{
    ClientDataSet& ds = *decl_.dataset;
    MasterCommands::EditRequest r;
    r.isNew = isNew;
    if (isNew)
        prepareNew(r);
    if (!isNew) {
        r.keyId = ds.fieldByName(decl_.keyField).asString();
        if (!decl_.codeField.isEmpty())
            r.keyCd = ds.fieldByName(decl_.codeField).asString();
    } else if (reservesKey()) {
        r.keyId = reservedKey(this, false);
        if (r.keyId.isEmpty())
            return;
    }
    REPAINT_FLG = false;
    const MasterCommands::Outcome out = commands_.openEdit(this, r);
    if (out.committed) {
        afterCommit(out);
        commands_.refreshLookup();
        if (ds.isActive()) {
            ds.refresh();
            if (out.key.isValid())
                ds.locate(decl_.keyField, {out.key});
        }
    }
    Record_Count();
    CommandCheck();
    REPAINT_FLG = true;
}

void ListWindow::prepareNew(MasterCommands::EditRequest& r)
{
    if (!A_INS_COPY)
        return;
    const QString member = tree_ && tree_->level() == 2 ? tree_->value(decl_.treePreset) : QString();
    prepareNewRecord(r, decl_.dataset, {{decl_.treePreset, member}});
}

void ListWindow::A_INS_COPYExecute()
{
    if (!decl_.dataset->isActive() || decl_.dataset->isEmpty())
        return;
    insertCopy([this] { A_INSERTExecute(); });
}

void ListWindow::A_INSERTExecute()
{
    if (!decl_.rightsCommand.isEmpty() && !hasRight(decl_.rightsCommand))
        return;
    if (decl_.dataset->isActive())
        openEdit(true);
}

void ListWindow::A_LOADExecute()
{
    if (!decl_.dataset->isActive() || decl_.dataset->isEmpty())
        return;
    if (commands_.notOwn(this, decl_.dataset->fieldByName(decl_.keyField).asString(), false))
        return;
    openEdit(false);
}

void ListWindow::A_DELETEExecute()
{
    ClientDataSet& ds = *decl_.dataset;
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!decl_.rightsCommand.isEmpty() && !hasRight(decl_.rightsCommand))
        return;
    if (refuseDelete())
        return;
    if (!deleteRow(this, ds, decl_.keyField))
        return;
    Record_Count();
    CommandCheck();
}

void ListWindow::A_EXECSQLExecute()
{
    if (!conditions_)
        return;
    conditionsAsked_ = true;
    conditions_->COMMIT_FLG = false;
    conditions_->exec();
    if (conditions_->COMMIT_FLG) {
        printEnabled_ = true;
        // The keys come back also when the run fails (its message said).
        const auto keys = qScopeGuard([this] { keysBackAfterRun(); });
        Screen::BusyCursor busy;
        runConditions();
        Record_Count();
        CommandCheck();
    } else if (conditions_->JOKEN_CHANGE_FLG) {
        // What is shown no longer matches the conditions: nothing to print until the next run.
        printEnabled_ = false;
        CommandCheck();
    }
}

void ListWindow::printList(const QString& reportName, const std::function<void(PrintRequest&)>& complete)
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    const QString& keyField = decl_.keyField;
    const QVariant key = keyField.isEmpty() || ds.isEmpty() ? QVariant() : ds.fieldByName(keyField).value();
    const int row = ds.recNo();
    {
        Screen::BusyCursor cursor;
        Screen::DisabledWhile off({this});
        PrintRequest request = PrintRequest::fromGrid(reportName, *RxDBGrid1);
        if (complete)
            complete(request);
        PrintHostOpener::instance().print(this, request);
    }
    if (!key.isValid() || !ds.locate(keyField, {key}))
        ds.setRecNo(row);
}

void ListWindow::A_PRINTExecute()
{
    printList(decl_.printCaption);
}

void ListWindow::A_P_LABELExecute()
{
    printLabels({});
}

void ListWindow::printLabels(const std::function<void(PrintRequest&)>& complete)
{
    // The labels of a list go by the list's name without "表" ("顧客一覧").
    QString name = decl_.printCaption;
    if (name.endsWith(u'表'))
        name.chop(1);
    printList(name, complete);
}

void ListWindow::A_SERCHExecute()
{
    if (decl_.nameField.isEmpty() || !decl_.dataset->isActive())
        return;
    // The text typed last is offered again in every list whose pop-up searches the same names.
    QString key = FindPopup::sharedKey(decl_.findLabel);
    if (key.isEmpty())
        key = settingsGroup() + QStringLiteral("_serch");
    NameFind::run(this, RxDBGrid1, decl_.dataset, decl_.keyField, decl_.nameField, decl_.findLabel, key);
}

void ListWindow::A_EXCELExecute()
{
    ScreenContext::exporter().EXCEL_EXPORT(RxDBGrid1, exportHeading());
}

GridExport::Heading ListWindow::exportHeading() const
{
    GridExport::Heading h{decl_.caption, {}};
    if (!gridHeader_)
        return h;
    QList<QWidget*> shown{gridHeader_};
    shown << gridHeader_->findChildren<QWidget*>();
    QString caption;
    for (QWidget* w : std::as_const(shown)) {
        if (w != gridHeader_ && !w->isVisibleTo(gridHeader_))
            continue;
        QString t;
        if (auto* l = qobject_cast<QLabel*>(w))
            t = l->text().trimmed();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
            t = c->currentText().trimmed();
        if (t.isEmpty())
            continue;
        if (!caption.isEmpty()) {
            h.lines << caption + t;
            caption.clear();
        } else if (t.endsWith(u'：') || t.endsWith(u':')) {
            caption = t;
        } else {
            h.lines << t;
        }
    }
    if (!caption.isEmpty())
        h.lines << caption;
    return h;
}

void ListWindow::A_CSV_OUTExecute()
{
    if (!decl_.importKind.isEmpty()) {
        // The file the import reads back: every field of the listed rows.
        ScreenContext::exporter().CSV_EXPORT3(decl_.caption, decl_.dataset);
        return;
    }
    ScreenContext::exporter().CSV_EXPORT(decl_.caption, RxDBGrid1);
}

void ListWindow::A_CD_FORMATExecute()
{
    if (!ScreenContext::codeUpdate(this, decl_.codeUpdate))
        return;
    if (decl_.dataset->isActive())
        decl_.dataset->refresh();
    commands_.refreshLookup();
}

void ListWindow::A_IMPORTExecute()
{
    if (decl_.importKind.isEmpty() || !ScreenContext::importRecords(this, decl_.importKind))
        return;
    commands_.refreshLookup();
    if (decl_.dataset->isActive())
        decl_.dataset->refresh();
    Record_Count();
    CommandCheck();
    RxDBGrid1->viewport()->update();
}

void ListWindow::A_CLOSEExecute()
{
    // The sub-window goes with the window, so no empty frame is left in the area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void ListWindow::closeEvent(QCloseEvent* event)
{
    // Closing is never refused; a layout that cannot be written is skipped.
    if (ScreenContext::settings().GridSave)
        RxDBGrid1->storeLayout(ScreenContext::settings(), decl_.form);
    decl_.dataset->close();
    event->accept();
    // Closed by itself rather than through its frame: the frame closes too.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->isVisible())
        sub->close();
}

void ListWindow::rowGesture()
{
    if (QAction* a = rowCommand(); a && a->isEnabled())
        a->trigger();
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            rowGesture();
            return true;
        }
        // The grid never deletes or inserts a row by itself.
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)))
            return true;
    } else if (watched == RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        rowGesture();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<bool> ListWindow::editRowProject()
{
    const ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return std::nullopt;
    const QString kojiId = ds.fieldByName(QStringLiteral("KOJI_ID")).asString();
    if (kojiId == QStringLiteral("-000000001"))
        return std::nullopt;
    const Field* cust = ds.field(QStringLiteral("CUST_ID"));
    return editProject({.kojiId = kojiId,
                        .kojiCd = ds.fieldByName(QStringLiteral("KOJI_CD")).asString(),
                        .custId = cust ? cust->asString() : QString()});
}

std::optional<bool> ListWindow::editProject(const ScreenContext::ProjectEditRequest& request)
{
    if (!hasRight(QStringLiteral("A_M_KOJI"), Rights::kKoji))
        return std::nullopt;
    if (ScreenContext::projectEditOpen()) {
        Msg::warn(QStringLiteral("すでに工事登録画面が開かれています。"), nullptr, this);
        return std::nullopt;
    }
    bool saved = false;
    {
        Screen::BusyCursor cursor;
        QScopedValueRollback<bool> repaint(REPAINT_FLG, false);
        saved = ScreenContext::projectEdit(this, request);
    }
    update();
    if (saved && DM_db_lookup)
        DM_db_lookup->refreshLookup(QStringLiteral("CDS_T_KOJI"));
    return saved;
}
