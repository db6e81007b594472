/*
 * Runs the project list: a folder tree at the side, a free-word box above the grid and a condition
 * dialog together decide which projects are shown. All three feed KOJI_EXECSQL, which builds one
 * statement, loads it and returns to the project that was current. Typing reaches it through a
 * short timer, a folder choice through the tree's signal. The declaration is built before the
 * window exists and creates the side widgets, which the constructor then picks up and connects.
 * Folder, tree width and sort direction are stored once, on closing or at the latest on
 * destruction; the word history is saved when the word box loses the focus.
 */
#include "Fkoji.h"

#include "Ffolder_change.h"
#include "Fkoji_sql.h"
#include "Fkoji_sub.h"
#include "Fsearch_koji.h"
#include "FolderCommands.h"
#include "FolderTree.h"
#include "ProjectScreens.h"

#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/ProjectFolders.h>
#include <dataset/DisplaySuspender.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;

TF_koji* F_koji = nullptr;

namespace {

// Limits the history, the numbered WORD settings and the visible rows of the drop-down alike.
constexpr int kWordHistory = 20;

// Runs while the declaration is being built, before there is a window, so it opens the settings
// itself. A missing, unreadable, zero or negative width gives 154.
int storedTreeWidth()
{
    const std::unique_ptr<QSettings> s = Settings::open();
    bool ok = false;
    const int w = s->value(u"Fkoji/VST_WIDTH"_s).toInt(&ok);
    return ok && w > 0 ? w : 154;
}

// Evaluated as the argument of the base constructor, so it cannot touch members of TF_koji.
// Without the data module it throws and no window comes into being.
ListWindow::Declaration declareFkoji()
{
    if (!DM_db_m)
        throw std::logic_error("project list without the main data module");
    ListWindow::Declaration d;
    d.form = u"F_koji"_s;
    d.caption = u"工事"_s;
    d.menuCaption = u"工事(&A)"_s;
    d.dataset = DM_db_m->CDS_Q_KOJI;
    d.keyField = u"KOJI_ID"_s;
    d.codeField = u"KOJI_CD"_s;
    d.nameField = u"KOJI_NAME_S"_s;
    const auto centred = Qt::AlignHCenter;
    d.columns = {
        {.fieldName = u"KOJI_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .width = 160},
        {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s, .width = 120},
        {.fieldName = u"JYUTYU_KUBUN"_s, .caption = u"受注区分"_s, .titleAlignment = centred, .width = 60, .alignment = centred},
        {.fieldName = u"KOJI_KUBUN_NAME2"_s, .caption = u"種類"_s, .titleAlignment = centred, .width = 30, .alignment = centred},
        {.fieldName = u"TYUMONSYA_KUBUN_NAME"_s, .caption = u"注文者区分"_s, .titleAlignment = centred, .width = 75, .alignment = centred},
        {.fieldName = u"KANSEI"_s, .caption = u"進捗"_s, .titleAlignment = centred, .width = 50, .alignment = centred},
        {.fieldName = u"KOKI_S"_s, .caption = u"着工日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"KOKI_E"_s, .caption = u"完成日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"UKEOI_TOTAL"_s, .caption = u"税抜請負金額"_s, .titleAlignment = centred, .width = 80, .alignment = Qt::AlignRight},
        {.fieldName = u"KOJI_BIKOU"_s, .caption = u"備考"_s, .width = 300},
        {.fieldName = u"K_FOLDER_NAME"_s, .caption = u"フォルダ"_s, .width = 100},
    };
    d.layout.fit = u"KOJI_BIKOU"_s;
    d.sort.fields = {{u"KOJI_NAME_S"_s, u"KOJI_NAME_KANA"_s}};
    d.actions = ListWindow::Records | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Search |
                ListWindow::Text;
    // Created without a parent here, as there is no window yet; the constructor attaches it.
    d.conditions = [] { return new TF_koji_sql(nullptr); };
    d.refresh.mode = ListWindow::Refresh::Dataset;
    d.refresh.loadOnce = false;
    d.findLabel = u"工事名："_s;
    recordHints(d, u"工事"_s);
    d.commands.codeUpdate = {u"KOJI_ID"_s, u"KOJI_CD"_s, u"T_KOJI"_s};
    d.print.caption = u"工事一覧表"_s;
    d.print.report = d.print.caption;
    d.print.button = u"一覧表 [F9]"_s;
    // The constructor casts this widget and the grid header back to KojiFolderTree and QComboBox
    // without a check, so the types made here and the casts there have to change together.
    d.layout.side = [](QWidget* parent) { return new KojiFolderTree(parent, true); };
    d.layout.sideWidth = storedTreeWidth();
    d.layout.gridHeader = [](QWidget* parent) {
        auto* box = new QComboBox(parent);
        box->setObjectName(u"CB_WORD"_s);
        box->setEditable(true);
        // Enter must not add entries by itself: addWordHistory alone maintains the list, with its
        // order and limit.
        box->setInsertPolicy(QComboBox::NoInsert);
        // A completer would extend the typed text, and each change of text starts a search.
        box->setCompleter(nullptr);
        box->setMaxVisibleItems(kWordHistory);
        box->setToolTip(u"工事を検索する文字列を入力します。 (Ctrl+F)"_s);
        box->lineEdit()->setPlaceholderText(u"検索する文字列"_s);
        ShellServices::setImeMode(box, imOpen);
        return box;
    };
    d.layout.size = QSize(1000, 600);
    return d;
}

}  // namespace

TF_koji::TF_koji(QWidget* parent) : ListWindow(parent, declareFkoji())
{
    // The conditions live and go with the window.
    conditionDialog()->setParent(this, conditionDialog()->windowFlags());
    VST = static_cast<KojiFolderTree*>(sideWidget());
    CB_WORD = static_cast<QComboBox*>(gridHeaderWidget());
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setSingleShot(true);
    // Each change of text restarts the single-shot timer, so only a pause of 250 ms starts a
    // query. Three letters typed 100 ms apart cause one search, 250 ms after the third.
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, [this] { guard([this] { KOJI_EXECSQL(); }); });
    connect(CB_WORD, &QComboBox::editTextChanged, this, [this] { Timer1->start(); });
    // The combo box and its line edit are separate objects that both receive focus and key events,
    // so the filter goes on both.
    CB_WORD->installEventFilter(this);
    CB_WORD->lineEdit()->installEventFilter(this);
    RxDBGrid1->installEventFilter(this);

    ProjectScreens::declareProjectCommands(commands());
    reserveKey(&ProjectScreens::reserveProjectId, ProjectScreens::reserveProjectFailure());

    // Ctrl+F goes to the free word; the find pop-up is a menu command.
    A_SERCH->setShortcut(QKeySequence());
    A_CB_WORD_SETFOCUS = addAction(u"A_CB_WORD_SETFOCUS"_s, QString(), QKeySequence(u"Ctrl+F"_s), [this] {
        CB_WORD->setFocus(Qt::ShortcutFocusReason);
        CB_WORD->lineEdit()->selectAll();
    });
    A_FOLDER_CHANGE = addCommand({.name = u"A_FOLDER_CHANGE"_s, .caption = u"移動"_s, .hint = u"表示しているデータをフォルダに移動します。"_s,
                                  .place = Command::Tool, .label = u"移動(&M)"_s, .icon = QStyle::SP_DirIcon, .separatorBefore = true},
                                 [this] { A_FOLDER_CHANGEExecute(); });
    A_GAPPEI = addAction(u"A_GAPPEI"_s, u"合併(&G)"_s, {}, [this] { A_GAPPEIExecute(); });
    A_P_KEIREKI = addCommand({.name = u"A_P_KEIREKI"_s, .caption = u"工事経歴書"_s, .key = Qt::Key_F10, .place = Command::Tool,
                              .label = u"経歴書 [F10]"_s, .icon = QStyle::SP_FileDialogListView},
                             [this] { A_P_KEIREKIExecute(); });

    // Folder commands get the same reload function as the tree and the word box.
    folders = new FolderCommands(this, VST, [this] { KOJI_EXECSQL(); });
    folders->setRepaint = [this](bool on) { REPAINT_FLG = on; };
    QMenu* work = MainMenu1->actions().isEmpty() ? nullptr : MainMenu1->actions().first()->menu();
    if (work) {
        // The new entries go in front of the menu's last action. In an empty menu close is null,
        // and Qt then appends them.
        QAction* close = work->actions().isEmpty() ? nullptr : work->actions().last();
        work->insertAction(close, A_FOLDER_CHANGE);
        work->insertAction(close, A_GAPPEI);
        work->insertAction(close, A_P_KEIREKI);
        work->insertSeparator(close);
    }
    QMenu* folderMenu = MainMenu1->addMenu(u"フォルダ"_s);
    folderMenu->setObjectName(u"MM_FOLDER"_s);
    folderMenu->addActions(VST->PM_VST->actions());
    // A folder chosen while the window is hidden starts no query; the first load is left to
    // firstLoad.
    connect(VST, &KojiFolderTree::folderChosen, this, [this] {
        if (isVisible())
            guard([this] { KOJI_EXECSQL(); });
    });
    // Gives the drag the current project's id, or an empty string when there is no row to drag.
    KojiFolderTree::allowProjectDrag(RxDBGrid1, [this] {
        return list().isActive() && !list().isEmpty() ? list().fieldByName(u"KOJI_ID"_s).asString() : QString();
    });

    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& column, GridCellStyle& style) { paintCell(row, column, style); };

    // The word history and the focused folder of the last use.
    const std::unique_ptr<QSettings> s = settings();
    {
        // Filling the box changes its text, which would start Timer1; the blocked signals prevent
        // a search during construction.
        const QSignalBlocker quiet(CB_WORD);
        for (int i = 1; i <= kWordHistory; ++i) {
            const QString w = s->value(u"WORD%1"_s.arg(i)).toString();
            if (!w.isEmpty())
                CB_WORD->addItem(w);
        }
        // The last word is offered in the drop-down but not applied: the list opens without a free
        // word.
        CB_WORD->setCurrentIndex(-1);
        CB_WORD->setEditText(QString());
    }
    const QString folder = s->value(u"K_FOLDER_ID"_s).toString();
    guard([&] { folders->makeTree(folder); });
    CommandCheck();
}

// Covers a window destroyed without a close event. The tree still exists at this point, because
// child widgets are deleted after this body.
TF_koji::~TF_koji()
{
    storeSettings();
}

TF_koji_sql* TF_koji::F_koji_sql() const
{
    return static_cast<TF_koji_sql*>(conditionDialog());
}

void TF_koji::storeSettings()
{
    // Closing and destruction both come here; the first call wins.
    if (stored_)
        return;
    stored_ = true;
    const std::unique_ptr<QSettings> s = settings();
    s->setValue(u"VST_WIDTH"_s, VST->width());
    s->setValue(u"SORT_DIRECTION"_s, SORT_ORDER);
    s->setValue(u"K_FOLDER_ID"_s, VST->focusedId());
}

void TF_koji::closeEvent(QCloseEvent* event)
{
    // Stops a search still waiting from a last keystroke, so that it does not run on a closed
    // window.
    Timer1->stop();
    storeSettings();
    ListWindow::closeEvent(event);
}

// Strips the ends only: "  A B " gives "A B". The full-width blank counts as a space too.
QString TF_koji::word() const
{
    QString w = CB_WORD->currentText();
    // Blanks and control characters at either end do not count.
    auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (!w.isEmpty() && blank(w.front()))
        w.remove(0, 1);
    while (!w.isEmpty() && blank(w.back()))
        w.chop(1);
    return w;
}

// The one way in which folder, free word and conditions become rows. The statement is complete
// before load replaces the list, so an error while building it leaves the shown rows alone.
void TF_koji::KOJI_EXECSQL()
{
    // This run already uses the current text, so a pending timer would only repeat it.
    Timer1->stop();
    ClientDataSet& ds = list();
    // The id is taken before the reload, because the record position means nothing in the new
    // rows.
    const QVariant key = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(u"KOJI_ID"_s).value() : QVariant();
    const QString w = word();
    // The word is passed as typed and in both converted widths, so full-width and half-width
    // spellings can be matched.
    const ProjectLists::FreeWord free{w, ShellServices::HANKAKU_TO_ZENKAKU(w), ShellServices::ZENKAKU_TO_HANKAKU(w)};
    // A date kept from a cancelled dialog that is no date stops here, the list as it was.
    const SqlFragment conditions = F_koji_sql()->fragment();
    const ListStatement s =
        ProjectLists::projectList(VST->listedFolderIds(ScreenContext::settings().SUB_FOLDER_UNION_FLG), free, conditions);
    load(s.text, s.params);
    if (key.isValid())
        ds.locate(u"KOJI_ID"_s, {key});
    // Reached only when the load did not throw; from then on Excel output stays available and
    // printing is enabled.
    firstLoaded_ = true;
    setPrintEnabled(true);
}

void TF_koji::firstLoad()
{
    // Runs from the event loop after a quarter of a second, which gives the window time to appear.
    // With this as the context object, the call is dropped if the window is destroyed first.
    QTimer::singleShot(250, this, [this] {
        // The stored flag chooses between going through A_EXECSQLExecute and loading at once; only
        // the direct load moves the focus to the grid.
        if (TF_koji_sql::sqlFlagSetting() == u"True"_s) {
            guard([this] { A_EXECSQLExecute(); });
        } else {
            guard([this] { KOJI_EXECSQL(); });
            RxDBGrid1->setFocus();
        }
    });
}

// A new project needs an open list, Excel one completed load, and moving at least one row. The
// track record follows the print command, so the two are always enabled together here.
void TF_koji::afterCommandCheck()
{
    const bool open = list().isActive();
    const int n = open ? list().recordCount() : 0;
    A_INSERT->setEnabled(open);
    A_EXCEL->setEnabled(firstLoaded_);
    if (A_FOLDER_CHANGE)
        A_FOLDER_CHANGE->setEnabled(n >= 1);
    if (A_P_KEIREKI)
        A_P_KEIREKI->setEnabled(A_PRINT->isEnabled());
}

void TF_koji::prepareNew(MasterCommands::EditRequest& request)
{
    QString custId;
    TF_koji_sql* c = F_koji_sql();
    // The customer of the conditions the list shows is the new project's customer.
    if (c->rowCheck(ProjectLists::Customer)->isChecked() && !c->rowCode(ProjectLists::Customer)->text().trimmed().isEmpty() &&
        A_PRINT->isEnabled() && DM_db_lookup && DM_db_lookup->CDS_T_CUSTMOR->isActive()) {
        // The dialog holds the customer's code while a project needs the id. If the code is not
        // found, custId stays empty and the new project's customer is left as the dialog has it.
        const QVariant id = DM_db_lookup->CDS_T_CUSTMOR->lookup(u"CUST_CD"_s, {c->rowCode(ProjectLists::Customer)->text().trimmed()},
                                                               u"CUST_ID"_s);
        custId = id.isValid() && !id.isNull() ? id.toString() : QString();
    }
    // Folder and customer are copied into the function below, so it holds the values of this
    // moment whenever it is called.
    const QString folder = VST->focusedId();
    request.prepare = [custId, folder](EditDialog& dialog) {
        // Another kind of dialog is passed over without change.
        if (auto* d = qobject_cast<TF_koji_sub*>(&dialog)) {
            d->K_FOLDER_ID = folder;
            if (!custId.isEmpty())
                d->CUST_ID = custId;
        }
    };
}

QStringList TF_koji::wordHistory() const
{
    QStringList r;
    for (int i = 0; i < CB_WORD->count(); ++i)
        r << CB_WORD->itemText(i);
    return r;
}

// Moves the word to the front instead of storing it twice: with A, B, C in the list, B gives B, A,
// C. A twenty-first word pushes out the oldest.
void TF_koji::addWordHistory()
{
    const QString text = CB_WORD->currentText();
    if (!text.isEmpty()) {
        // Clearing and refilling changes the edit text for a moment, which would otherwise start a
        // search.
        const QSignalBlocker quiet(CB_WORD);
        QStringList items = wordHistory();
        items.removeAll(text);
        items.prepend(text);
        while (items.size() > kWordHistory)
            items.removeLast();
        CB_WORD->clear();
        CB_WORD->addItems(items);
        // Clearing also emptied the edit field; the word is now the first entry, so selecting it
        // puts the text back.
        CB_WORD->setCurrentIndex(0);
    }
    const std::unique_ptr<QSettings> s = settings();
    for (int i = 0; i < CB_WORD->count(); ++i)
        s->setValue(u"WORD%1"_s.arg(i + 1), CB_WORD->itemText(i));
}

void TF_koji::A_SERCHExecute()
{
    if (!list().isActive() || list().isEmpty())
        return;
    TF_search_koji::Search(this, RxDBGrid1, &list(), u"KOJI_ID"_s, u"KOJI_NAME_S"_s, ScreenContext::shell());
    RxDBGrid1->viewport()->update();
}

void TF_koji::A_FOLDER_CHANGEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    QString chosen;
    {
        // The chooser is gone before the move starts; only the chosen folder's id outlives this
        // block. Leaving it without a choice ends the command with nothing changed.
        TF_folder_change chooser(this);
        chooser.KUBUN = u"工事"_s;
        chooser.K_FOLDER_ID = VST->focusedId();
        chooser.ROW_COUNT = ds.recordCount();
        chooser.exec();
        if (!chooser.SEL_FLG)
            return;
        chosen = chooser.SEL_KEY;
    }
    QStringList ids;
    {
        Screen::BusyCursor busy;
        // The walk moves the current record through the whole list. The display is held meanwhile,
        // and the bookmark returns to the starting row.
        DisplaySuspender hold(ds);
        const auto bm = ds.bookmark();
        for (ds.first(); !ds.eof(); ds.next())
            ids << ds.fieldByName(u"KOJI_ID"_s).asString();
        ds.gotoBookmark(bm);
    }
    // All the listed projects move, or none.
    int moved = ids.size();
    if (!ProjectFolders::moveProjects(ids, chosen)) {
        Msg::error(u"エラーが発生しました。"_s, this);
        moved = 0;
    }
    // Written with the Japanese locale's digit grouping, so 1234 appears as 1,234.
    const QString count = QLocale(QLocale::Japanese, QLocale::Japan).toString(moved);
    if (Msg::ask(count + u"件 移動しました。\r\n移動先のフォルダを表示しますか？"_s, QMessageBox::Yes, this)) {
        // Selecting another folder reloads the list through folderChosen. If the target is already
        // focused or cannot be selected, that path is not relied on and the list is reloaded
        // directly.
        if (VST->focusedId() == chosen || !VST->select(chosen))
            KOJI_EXECSQL();
    } else {
        KOJI_EXECSQL();
    }
}

void TF_koji::A_GAPPEIExecute()
{
    ProjectScreens::openMerge(this);
    // A merge refreshes the list in the data module (deleted sources go, the target is current):
    // the count and the commands follow its rows.
    if (list().isActive()) {
        Record_Count();
        CommandCheck();
    }
}

// Passes on the condition dialog's fragment and values, not the folder or the free word. Both must
// come from the same state of the dialog, because TF_keirekisyo::statement throws when
// placeholders and values differ in number.
void TF_koji::A_P_KEIREKIExecute()
{
    ProjectScreens::openTrackRecord(this, F_koji_sql()->MakeSqlStr(), F_koji_sql()->MakeParams());
}

void TF_koji::paintCell(int row, const GridColumn& column, GridCellStyle& style)
{
    const ClientDataSet& ds = list();
    // Rows outside the data set are left in their default style.
    if (!ds.isActive() || row >= ds.recordCount())
        return;
    // Reads the row being painted by its number and leaves the current record alone; a field
    // missing from the result gives an invalid value.
    auto value = [&](const char* name) {
        const Field* f = ds.field(QString::fromLatin1(name));
        return f ? ds.cellValue(row, f->index()) : QVariant();
    };
    // The selected row keeps its selection colour only while the grid has the focus. Otherwise it
    // shows the project's own colour like the other rows.
    const bool active = style.selected && RxDBGrid1->hasFocus();
    if (!active) {
        const QVariant colour = value("KOJI_COLOR");
        if (colour.isValid() && !colour.isNull())
            style.background = Colors::toQColor(TColor(colour.toInt()));
    }
    // A negative amount (a contract total reduced below zero) and an unfinished project in red.
    const Field* f = ds.field(column.fieldName);
    // The type test limits this to numeric amounts, so text that happens to look negative stays as
    // it is.
    if (f && (f->type() == FieldType::Double || f->type() == FieldType::Money) && ds.cellValue(row, f->index()).toDouble() < 0)
        style.text = Qt::red;
    if (column.fieldName == u"KANSEI"_s && value("KANSEI").toString() == u"未成"_s)
        style.text = Qt::red;
    if (column.fieldName == u"K_FOLDER_NAME"_s && !value("K_FOLDER_NAME").toString().isEmpty())
        style.icon = FolderIcons::icon(value("IMG").toInt());
}

bool TF_koji::eventFilter(QObject* watched, QEvent* event)
{
    const bool box = watched == CB_WORD || (CB_WORD && watched == CB_WORD->lineEdit());
    if (box && event->type() == QEvent::FocusOut) {
        // Opening the drop-down also takes the focus away, but the user has not finished with the
        // box then, so nothing is recorded.
        auto* f = static_cast<QFocusEvent*>(event);
        if (f->reason() != Qt::PopupFocusReason)
            guard([this] { addWordHistory(); });
    } else if (box && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // While the drop-down is open, Enter and the arrows belong to it. Alt combinations pass as
        // well, since Alt+Down opens it.
        const bool dropped = CB_WORD->view() && CB_WORD->view()->isVisible();
        if (!dropped && !(k->modifiers() & Qt::AltModifier)) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
                // Leaving the box this way raises the focus-out event above, which records the
                // word.
                RxDBGrid1->setFocus(Qt::TabFocusReason);
                return true;
            }
            // Up is consumed, because the combo box would otherwise step to another history entry
            // and replace the typed word.
            if (k->key() == Qt::Key_Up)
                return true;
        }
    } else if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->modifiers() == Qt::NoModifier && k->key() == Qt::Key_Left) {
            VST->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Up leaves the grid only from its first row or when nothing is listed; a missing current
        // index has row -1 and counts as the top.
        if (k->modifiers() == Qt::NoModifier && k->key() == Qt::Key_Up &&
            (!list().isActive() || list().isEmpty() || RxDBGrid1->currentIndex().row() <= 0)) {
            CB_WORD->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}
