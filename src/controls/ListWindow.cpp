#include "ListWindow.h"

#include "EditDialog.h"
#include "GridExport.h"
#include "KanaTabs.h"
#include "ScreenSupport.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <platform/Settings.h>

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSortColumn = QStringLiteral("SORT_COLUMN");
const QString kAscending = QStringLiteral("昇順");
const QString kDescending = QStringLiteral("降順");

}  // namespace

QString ListWindow::countText(int n)
{
    return QString::number(n) + QStringLiteral(" 件");
}

ListWindow::ListWindow(QWidget* parent, Declaration declaration) : QWidget(parent), decl_(std::move(declaration))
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
    createControls();
    layoutControls();
    RxDBGrid1->restoreLayout(ScreenContext::settings(), decl_.form);
    resize(decl_.size);
    CommandCheck();
}

ListWindow::~ListWindow() = default;

void ListWindow::createControls()
{
    auto action = [this](const char* name, const QString& caption, const QKeySequence& key, const QString& hint,
                         std::function<void()> slot) {
        // Shortcuts act only while this MDI child (or a dialog it opened) is in front.
        QAction* a = Screen::addAction(this, QString::fromLatin1(name), caption, key, std::move(slot),
                                       Qt::WidgetWithChildrenShortcut);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        return a;
    };
    A_INSERT = action("A_INSERT", QStringLiteral("新規"), Qt::Key_F1, decl_.insertHint, [this] { A_INSERTExecute(); });
    A_LOAD = action("A_LOAD", QStringLiteral("編集"), Qt::Key_F2, decl_.loadHint, [this] { A_LOADExecute(); });
    A_DELETE = action("A_DELETE", QStringLiteral("削除"), Qt::Key_F3, decl_.deleteHint, [this] { A_DELETEExecute(); });
    A_ALL = action("A_ALL", QStringLiteral("全件表示"), QKeySequence(), QString(), [this] { A_ALLExecute(); });
    A_EXCEL = action("A_EXCEL", QStringLiteral("Excel出力"), Qt::Key_F8,
                     QStringLiteral("表示している一覧をExcelに書き出します。"), [this] { A_EXCELExecute(); });
    A_CLOSE = action("A_CLOSE", QStringLiteral("閉じる"), Qt::Key_F12, QStringLiteral("この画面を閉じます。"),
                     [this] { A_CLOSEExecute(); });
    A_CSV_OUT = action("A_CSV_OUT", QStringLiteral("テキストファイル出力"), QKeySequence(), QString(),
                       [this] { A_CSV_OUTExecute(); });
    A_CD_FORMAT = action("A_CD_FORMAT", QStringLiteral("CodeNoの桁数変更"), QKeySequence(), QString(),
                         [this] { A_CD_FORMATExecute(); });
    A_CD_FORMAT->setEnabled(ScreenContext::hasCodeUpdate() && !decl_.codeUpdate.table.isEmpty());

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* m = MainMenu1->addMenu(decl_.menuCaption);
    m->addAction(A_INSERT);
    m->addAction(A_LOAD);
    m->addAction(A_DELETE);
    m->addSeparator();
    m->addAction(A_CSV_OUT);
    m->addAction(A_EXCEL);
    m->addSeparator();
    m->addAction(A_CD_FORMAT);
    m->addSeparator();
    m->addAction(A_CLOSE);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    auto button = [this](QAction* a, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(ToolBar1);
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setToolTip(a->toolTip());
        b->setMinimumSize(73, 43);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(a->isEnabled());
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, b, &QToolButton::setEnabled);
        ToolBar1->addWidget(b);
    };
    button(A_INSERT, QStringLiteral("新規 ［F1］"), QStyle::SP_FileIcon);
    button(A_LOAD, QStringLiteral("編集 ［F2］"), QStyle::SP_FileDialogContentsView);
    button(A_DELETE, QStringLiteral("削除 ［F3］"), QStyle::SP_TrashIcon);
    ToolBar1->addSeparator();
    button(A_EXCEL, QStringLiteral("Excel [F8]"), QStyle::SP_DialogSaveButton);
    ToolBar1->addSeparator();
    button(A_CLOSE, QStringLiteral("閉じる ［F12］"), QStyle::SP_DialogCloseButton);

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

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setToolTip(QStringLiteral("ダブルクリックで選択している行を編集します。"));
    RxDBGrid1->setColumns(decl_.columns);
    RxDBGrid1->setDataSet(decl_.dataset);
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setFrameShape(QFrame::NoFrame);
    RxDBGrid1->setTitleSort(false);
    RxDBGrid1->installEventFilter(this);
    RxDBGrid1->viewport()->installEventFilter(this);
    connect(RxDBGrid1, &TMultiTitleRxDBGrid::titleBtnClick, this, [this](int display, const QString& field) {
        Screen::guard(this, [&] { titleClicked(display, field); });
    });
    PM_EDIT = new QMenu(this);
    PM_EDIT->setObjectName(QStringLiteral("PM_EDIT"));
    PM_EDIT->addAction(A_INSERT);
    PM_EDIT->addAction(A_LOAD);
    PM_EDIT->addAction(A_DELETE);
    RxDBGrid1->PopupMenu = PM_EDIT;

    SB_SHITA = new QStatusBar(this);
    SB_SHITA->setObjectName(QStringLiteral("SB_SHITA"));
    SB_SHITA->setSizeGripEnabled(false);
    SB_PANEL0 = new QLabel(this);
    SB_PANEL0->setFixedWidth(100);
    SB_COUNT = new QLabel(this);
    SB_COUNT->setObjectName(QStringLiteral("SB_COUNT"));
    SB_COUNT->setAlignment(Qt::AlignCenter);
    SB_COUNT->setFixedWidth(100);
    SB_SHITA->addWidget(SB_PANEL0);
    SB_SHITA->addWidget(SB_COUNT);
    SB_SHITA->addWidget(new QLabel(QStringLiteral("行ダブルクリックで編集"), this), 1);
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
    root->addWidget(RxDBGrid1, 1);
    root->addWidget(SB_SHITA);
}

void ListWindow::showInMdi()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    if (QMdiArea* area = ScreenContext::mdiArea()) {
        const bool first = area->subWindowList().isEmpty();
        QMdiSubWindow* sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(decl_.size);
        if (first)
            sub->showMaximized();
        else
            sub->show();
        area->setActiveSubWindow(sub);
        return;
    }
    show();
    raise();
    activateWindow();
}

void ListWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (activated_)
        return;
    SHOW_FLG = true;
    if (!decl_.fitField.isEmpty())
        RxDBGrid1->fitColumnWithoutLayout(decl_.fitField);
    QTimer::singleShot(0, this, &ListWindow::FormActivate);
}

void ListWindow::FormActivate()
{
    if (!SHOW_FLG)
        return;
    activated_ = true;
    setEnabled(false);
    Screen::guard(this, [this] { firstLoad(); });
    SHOW_FLG = false;
    setEnabled(true);
    RxDBGrid1->setFocus();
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
    ds.open();
    ds.last();
    Record_Count();
    CommandCheck();
    REPAINT_FLG = true;
}

void ListWindow::A_ALLExecute()
{
    load(decl_.statement);
}

void ListWindow::Record_Count()
{
    const int n = decl_.dataset->isActive() ? decl_.dataset->recordCount() : 0;
    RxDBGrid1->setVerticalScrollBarPolicy(n >= 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    SB_COUNT->setText(countText(n));
}

void ListWindow::CommandCheck()
{
    const bool open = decl_.dataset->isActive();
    const int n = open ? decl_.dataset->recordCount() : 0;
    A_INSERT->setEnabled(open);
    A_LOAD->setEnabled(n >= 1);
    // The last remaining record cannot be deleted from the window.
    A_DELETE->setEnabled(n >= 2);
}

void ListWindow::titleClicked(int, const QString& fieldName)
{
    ClientDataSet& ds = *decl_.dataset;
    if (!ds.isActive() || fieldName.isEmpty())
        return;
    DisplaySuspender hold(ds);
    const QString sortField = decl_.sortFields.value(fieldName, fieldName);
    ds.setIndexFieldNames(sortField + QLatin1Char(';') + decl_.keyField);
    if (SORT_ORDER != kAscending) {
        // Numbered from the row count down in ascending order, the rows show in exact reverse.
        int n = ds.recordCount();
        for (ds.first(); !ds.eof(); ds.next())
            ds.fieldByName(kSortColumn).setValue(n--);
        SORT_ORDER = kAscending;
        ds.setIndexFieldNames(kSortColumn + QLatin1Char(';') + decl_.keyField);
    } else {
        SORT_ORDER = kDescending;
    }
    ds.first();
}

void ListWindow::openEdit(bool isNew)
{
    ClientDataSet& ds = *decl_.dataset;
    MasterCommands::EditRequest r;
    r.isNew = isNew;
    if (!isNew) {
        r.keyId = ds.fieldByName(decl_.keyField).asString();
        r.keyCd = ds.fieldByName(decl_.codeField).asString();
    }
    REPAINT_FLG = false;
    const MasterCommands::Outcome out = commands_.openEdit(this, r);
    if (out.committed) {
        commands_.refreshLookup();
        ds.refresh();
        if (out.key.isValid())
            ds.locate(decl_.keyField, {out.key});
    }
    if (isNew) {
        Record_Count();
        CommandCheck();
    }
    REPAINT_FLG = true;
}

void ListWindow::A_INSERTExecute()
{
    if (decl_.dataset->isActive())
        openEdit(true);
}

void ListWindow::A_LOADExecute()
{
    if (decl_.dataset->isActive() && !decl_.dataset->isEmpty())
        openEdit(false);
}

void ListWindow::A_DELETEExecute()
{
    ClientDataSet& ds = *decl_.dataset;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QString id = ds.fieldByName(decl_.keyField).asString();
    if (commands_.inUse(this, id))
        return;
    commands_.deleteCurrent(this, ds, decl_.keyField);
    Record_Count();
    CommandCheck();
}

void ListWindow::A_EXCELExecute()
{
    ScreenContext::exporter().EXCEL_EXPORT(RxDBGrid1);
}

void ListWindow::A_CSV_OUTExecute()
{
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

void ListWindow::A_CLOSEExecute()
{
    close();
}

void ListWindow::closeEvent(QCloseEvent* event)
{
    // Closing is never refused; a layout that cannot be written is skipped.
    RxDBGrid1->storeLayout(ScreenContext::settings(), decl_.form);
    decl_.dataset->close();
    event->accept();
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            if (A_LOAD->isEnabled())
                A_LOAD->trigger();
            return true;
        }
        // The grid never deletes or inserts a row by itself.
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)))
            return true;
    } else if (watched == RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (A_LOAD->isEnabled())
            A_LOAD->trigger();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
