/*
 * Shows a month's common costs spread over projects in two side-by-side grids on one data set, and
 * lets the user change the spread row by row before registering it. The data and the arithmetic
 * belong to the THaifuGrid of DM_db_syukei, which outlives the screen; the code here loads it,
 * builds columns from its projects, and passes commands and typed amounts to it. After a command
 * or a cell change the check box and the floating editor are brought into line with the current
 * cell. SYUKEI_DATE must be set before openLines runs, since loading and registering both use it.
 */
#include "Fhaifu_sub.h"

#include "Fhaifu_ritsu.h"
#include "Fhaifu_sub_koji.h"
#include "ui_Fhaifu_sub.h"

#include <controls/FrozenGridPair.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_syukei.h>
#include <data/HaifuGrid.h>

#include <QApplication>
#include <QLayout>
#include <QSpacerItem>
#include <functional>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// A row is manual when its TYOSEI_FLG holds exactly this text. The check box and drawCell both
// compare with it, so it has to stay equal to what the data set stores.
const QString kMark_Fhaifu_sub = QStringLiteral("●");

// Runs in the constructor's initialiser list and dereferences DM_db_syukei, so the data module
// must exist before the screen is created.
EditDialog::Declaration haifuDeclaration()
{
    EditDialog::Declaration d;
    d.form = QStringLiteral("F_haifu_sub");
    d.caption = QStringLiteral("共通原価配賦設定");
    d.dataset = DM_db_syukei->haifu()->CDS_HAIFU;
    d.settingsGroup = QStringLiteral("Fhaifu_sub");
    return d;
}

LineEntryDialog::Lines haifuLines()
{
    LineEntryDialog::Lines l;
    l.size = QSize(985, 719);
    l.minimum = QSize(600, 400);
    l.rules.ownCommands = true;
    l.shape.frozenPair = true;
    l.shape.layoutNumber = 1;  // the second grid's is "2.grd"
    l.shape.checkColumn = QStringLiteral("TYOSEI_FLG");
    return l;
}

}  // namespace

// SYUKEI_DATE is set only after construction, so the fiscal-start rule gets a function that reads
// the date when it is needed rather than a value taken here.
TF_haifu_sub::TF_haifu_sub(QWidget* parent)
    : LineEntryDialog(parent, haifuDeclaration(), haifuLines()), header_(std::make_unique<Ui::TF_haifu_sub_header>()),
      grid_(DM_db_syukei->haifu())
{
    setObjectName(QStringLiteral("F_haifu_sub"));
    // Before the fiscal start the month can be edited but not registered.
    holdToFiscalStart({.date = [this] { return SYUKEI_DATE; }});
    header_->setupUi(P_MIDASHI);
    L_NENGETSU = header_->L_NENGETSU;
    L_TAX = header_->L_TAX;
    P_RITSU = header_->P_RITSU;
    DBE_TYOKU = header_->DBE_TYOKU;
    E_HAIFU = header_->E_HAIFU;
    DBE_RITSU = header_->DBE_RITSU;
    DBE_KEI = header_->DBE_KEI;
    namedBy({L_NENGETSU, header_->L_ONLY, L_TAX});
    // The editor floats over the grid below the cell being set.
    P_RITSU->setParent(this);
    // The panel stays hidden until A_EDIT_VISIBLE_CONTROL finds a cell that may be edited; other
    // code takes its visibility as the sign that an edit is possible.
    P_RITSU->hide();
    if (P_KUBUN) {
        P_KUBUN->setText(QStringLiteral("編集"));
        P_KUBUN->setStyleSheet(QStringLiteral("color: red; font-weight: bold; background: white;"));
    }

    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    A_MANUAL = addCommand({.name = QStringLiteral("A_MANUAL"), .caption = QStringLiteral("調整"), .key = Qt::Key_F1,
                           .hint = QStringLiteral("選択している行の配賦設定を調整します。")},
                          &TF_haifu_sub::A_MANUALExecute);
    A_KAMOKU_SELECT = addCommand({.name = QStringLiteral("A_KAMOKU_SELECT"), .caption = QStringLiteral("科目変更 ［F2］"), .key = Qt::Key_F2,
                                  .hint = QStringLiteral("選択している行の配賦計算科目を変更します。"), .place = Command::Tool},
                                 &TF_haifu_sub::A_KAMOKU_SELECTExecute);
    A_REC_INI = addCommand({.name = QStringLiteral("A_REC_INI"), .caption = QStringLiteral("初期化 ［F3］"), .key = Qt::Key_F3,
                            .hint = QStringLiteral("配賦設定をすべて初期化します。"), .place = Command::Tool},
                           &TF_haifu_sub::A_REC_INIExecute);
    A_KOJI_SELECT = addCommand({.name = QStringLiteral("A_KOJI_SELECT"), .caption = QStringLiteral("工事指定 ［F5］"), .key = Qt::Key_F5,
                                .hint = QStringLiteral("配賦する工事を選択して再配賦計算します。"), .place = Command::Tool},
                               &TF_haifu_sub::A_KOJI_SELECTExecute);
    A_FILTER = addCommand({.name = QStringLiteral("A_FILTER"), .caption = QStringLiteral("表示切替 ［F6］"), .key = Qt::Key_F6,
                           .hint = QStringLiteral("行の表示・非表示を切り替えます。"), .place = Command::Tool, .separatorBefore = true},
                          &TF_haifu_sub::A_FILTERExecute);
    A_EXCEL = addCommand({.name = QStringLiteral("A_EXCEL"), .caption = QStringLiteral("Excel ［F9］"), .key = Qt::Key_F9,
                          .hint = QStringLiteral("表示している一覧をExcelに書き出します。"), .place = Command::Tool, .separatorBefore = true},
                         &TF_haifu_sub::A_EXCELExecute);
    // widgetForAction gives null for an action the tool bar does not hold, hence the test.
    // A_MANUAL is declared without a tool place and is left out of the list.
    for (QAction* a : {A_KAMOKU_SELECT, A_REC_INI, A_KOJI_SELECT, A_FILTER, A_EXCEL})
        if (QWidget* b = ToolBar1->widgetForAction(a))
            b->setMinimumSize(84, 43);
    BB_COMMIT->setText(QStringLiteral("登録 ［F11］"));
    BB_COMMIT->setToolTip(QStringLiteral("内容を登録して画面を閉じます。"));
    BB_CANCEL->setText(QStringLiteral("中止 ［F12］"));
    BB_CANCEL->setToolTip(QStringLiteral("編集を中止して画面を閉じます。"));

    // The menu items trigger the commands' own actions instead of calling the methods, so a
    // disabled command does nothing from the menu either.
    auto* popup = new QMenu(this);
    auto* manualItem = popup->addAction(QStringLiteral("調整"));
    connect(manualItem, &QAction::triggered, A_MANUAL, &QAction::trigger);
    auto* basisItem = popup->addAction(QStringLiteral("配賦計算科目変更"));
    connect(basisItem, &QAction::triggered, A_KAMOKU_SELECT, &QAction::trigger);
    for (TMultiTitleRxDBGrid* g : {DBGrid1, DBGrid2}) {
        g->setTitleHeight(44);
        g->PopupMenu = popup;
        // The cells never open an editor of their own. Amounts come in through P_RITSU, where
        // haifuEdited passes them on to the allocation.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setRowSelect(false);
        g->verticalHeader()->setDefaultSectionSize(20);
        // The screen's own drawing decides every cell, over the line grid's painting.
        g->addCellStyle([this, g](int row, const GridColumn& c, GridCellStyle& st) { drawCell(g, row, c, st); });
        g->installEventFilter(this);
    }
    DBGrid1->setToolTip(QString());
    // The first function tells whether a row may have the box: a row below the totals with a
    // common amount other than zero, while the window is active, the editor is hidden and the
    // focus is not in DBGrid2. A missing amount field counts as 0 and so gives no box. The second
    // function tells whether the box is ticked.
    DBGrid1->setCheckBoxColumn(
        QStringLiteral("TYOSEI_FLG"),
        [this](int row) {
            const ClientDataSet& ds = *grid_->CDS_HAIFU;
            const int sort = ds.cellValue(row, ds.fieldByName(QStringLiteral("SORT_ID")).index()).toInt();
            const Field* amount = ds.field(QStringLiteral("KOJI0000000000_TYOKU"));
            const double a = amount ? ds.cellValue(row, amount->index()).toDouble() : 0;
            return isActiveWindow() && !P_RITSU->isVisible() && sort < THaifuGrid::AccountTotalRow && a != 0 &&
                   !DBGrid2->hasFocus();
        },
        [this](int row) {
            const ClientDataSet& ds = *grid_->CDS_HAIFU;
            return ds.cellValue(row, ds.fieldByName(QStringLiteral("TYOSEI_FLG")).index()).toString() == kMark_Fhaifu_sub;
        });
    // A command runs only when the box and the row disagree, so a click that brings no change does
    // not recompute. The box is updated afterwards in either case, because the user may answer no
    // in A_AUTOExecute, and the row then stays manual although its box was just unticked.
    connect(DBGrid1, &TMultiTitleRxDBGrid::checkBoxClicked, this, [this](bool on) {
        guard([&] {
            if (on && !grid_->isManual())
                A_MANUALExecute();
            else if (!on && grid_->isManual())
                A_AUTOExecute();
        });
        DBGrid1->viewport()->update();
        DBGrid1->setFocus(Qt::OtherFocusReason);
        CHECK_BOX_CONTROL();
    });
    // The grid takes the free height: the record dialog's empty field column keeps none of it.
    std::function<void(QLayout*)> flatten = [&](QLayout* l) {
        // A layout item is a spacer, a nested layout or a widget: spacers that expand vertically
        // are shrunk to nothing, nested layouts are walked in turn, and widgets are left alone. Qt
        // takes up a spacer's new size only after its layout is invalidated, so that follows the
        // loop.
        for (int i = 0; l && i < l->count(); ++i) {
            QLayoutItem* item = l->itemAt(i);
            if (QSpacerItem* sp = item->spacerItem(); sp && (sp->expandingDirections() & Qt::Vertical))
                sp->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            else if (item->layout())
                flatten(item->layout());
        }
        if (l)
            l->invalidate();
    };
    flatten(layout());
    P_MIDASHI->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    P_RITSU->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    P_RITSU->adjustSize();
    // The window keeps its size under its settings; 985 × 719 the first time.
    {
        const auto st = settings();
        resize(st->value(QStringLiteral("Width"), 985).toInt(), st->value(QStringLiteral("Height"), 719).toInt());
    }
    // textEdited fires for the user's typing but not for setText, so filling the editor in
    // A_EDIT_VISIBLE_CONTROL does not write the amount back as if it had been typed.
    connect(E_HAIFU, &QLineEdit::textEdited, this, [this](const QString& t) { guard([&] { haifuEdited(t); }); });
    // The signal reports focus changes of the whole application, so it is narrowed to the two
    // grids. Focus moving into E_HAIFU is ignored here, which leaves the editor open for typing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == DBGrid1 || now == DBGrid2)
            followCurrentCell();
    });
    // The box and the editor follow the cell the user is on, however it was reached (a click in the
    // grid that already has the focus changes no focus).
    connect(GridPair, &FrozenGridPair::currentCellChanged, this, &TF_haifu_sub::followCurrentCell);
}

// CDS_HAIFU lives on after the screen, so a row filter switched on with F6 is taken off here;
// otherwise it would still hide rows for the next user of the data set.
TF_haifu_sub::~TF_haifu_sub()
{
    if (grid_->CDS_HAIFU->isActive()) {
        grid_->CDS_HAIFU->setFilter(QString());
        grid_->CDS_HAIFU->setFiltered(false);
    }
    if (ScreenContext::settings().GridSave && DBGrid2)
        DBGrid2->storeLayout(ScreenContext::settings(), QStringLiteral("F_haifu_sub"), 2);
}

// The order matters: the tax setting goes to the grid before load, the columns are built after it
// because they come from the loaded projects, and the basis picker needs the loaded rows for its
// tree. If the data set is not active the picker stays null, which A_KAMOKU_SELECTExecute tests
// for.
void TF_haifu_sub::openLines()
{
    const ProgramSettings& s = ScreenContext::settings();
    // Any setting other than 税込 is shown as tax excluded.
    L_TAX->setText(s.HaifuTaxFlg == QStringLiteral("税込") ? QStringLiteral("【税込み】") : QStringLiteral("【税抜き】"));
    grid_->HaifuTaxFlg = s.HaifuTaxFlg;
    {
        Screen::BusyCursor busy;
        grid_->load(SYUKEI_DATE);
    }
    A_GRID_INI();
    ClientDataSet* ds = grid_->CDS_HAIFU;
    // The grid module outlives the screen and may be loaded again: one connection, to a member.
    connect(ds, &ClientDataSet::currentChanged, this, &TF_haifu_sub::followCurrentCell, Qt::UniqueConnection);
    // A failed load and stray projects are reported one or the other. Stray projects do not close
    // the screen: the month can still be looked at, and registering is refused later through
    // CommitResult::StrayProjects.
    if (!grid_->isLoaded())
        Msg::plain(grid_->loadError(), this);
    else if (!grid_->strayProjects().isEmpty())
        Msg::warn(QStringLiteral("配賦の対象でない工事に保存済みの配賦率があります。この月は登録できません。\r\n\r\n%1")
                      .arg(grid_->strayProjects().join(QStringLiteral("\r\n"))),
                  nullptr, this);
    if (ds->isActive()) {
        F_haifu_ritsu = std::make_unique<TF_haifu_ritsu>(grid_->basisTree(), this);
        ds->first();
    }
}

void TF_haifu_sub::firstShow()
{
    LineEntryDialog::firstShow();
    // The month opens on its first row, in the projects' figures, where the shares are typed.
    if (grid_->CDS_HAIFU->isActive() && DBGrid2) {
        grid_->CDS_HAIFU->first();
        DBGrid2->setFocus(Qt::OtherFocusReason);
    }
}

// Builds the columns from the target projects as loaded. A project's column is named KOJI plus its
// id, the name currentProject and drawCell take apart again. The first target row goes to the
// fixed half and the others scroll, so with targets there are 3 + 1 = 4 fixed columns, and without
// an active target set there are 3.
void TF_haifu_sub::A_GRID_INI()
{
    ClientDataSet* targets = grid_->CDS_HAIFU_KOJI;
    QList<GridColumn> fixed, scrolling;
    auto col = [](const QString& field, const QString& title, int width, Qt::Alignment align, Qt::Alignment titleAlign) {
        GridColumn c;
        c.fieldName = field;
        c.caption = title;
        c.width = width;
        c.alignment = align;
        c.titleAlignment = titleAlign;
        c.readOnly = true;
        return c;
    };
    fixed << col(QStringLiteral("TYOSEI_FLG"), QStringLiteral("調;整"), 20, Qt::AlignHCenter, Qt::AlignHCenter)
          << col(QStringLiteral("HOJO_KAMOKU_NAME"), QStringLiteral("補助科目;"), 90, Qt::AlignLeft, Qt::AlignHCenter)
          << col(QStringLiteral("SAIMOKU_NAME"), QStringLiteral("摘要;"), 135, Qt::AlignLeft, Qt::AlignHCenter);
    if (targets->isActive()) {
        const int id = targets->fieldByName(QStringLiteral("KOJI_ID")).index();
        const int cd = targets->fieldByName(QStringLiteral("KOJI_CD")).index();
        const int name = targets->fieldByName(QStringLiteral("KOJI_NAME_S")).index();
        for (int r = 0; r < targets->viewRowCount(); ++r) {
            GridColumn c = col(QStringLiteral("KOJI") + targets->cellValue(r, id).toString(),
                               targets->cellValue(r, cd).toString() + QLatin1Char(';') +
                                   targets->cellValue(r, name).toString(),
                               80, Qt::AlignRight, Qt::AlignLeft);
            (r == 0 ? fixed : scrolling) << c;
        }
    }
    // These two come last, after however many projects there are. Error_Chk finds MI_HAIFU by its
    // field name, not by a position.
    scrolling << col(QStringLiteral("MI_HAIFU"), QStringLiteral("未配賦;"), 80, Qt::AlignRight, Qt::AlignHCenter)
              << col(QStringLiteral("KEI"), QStringLiteral("合計;"), 80, Qt::AlignRight, Qt::AlignHCenter);
    FIX_COL_COUNT = int(fixed.size());
    GridPair->setDataSet(grid_->CDS_HAIFU);
    GridPair->setColumns(fixed, scrolling);
}

// A project field is KOJI followed by a ten-character id, 14 characters in all: KOJI0000000012
// gives 0000000012. MI_HAIFU, KEI and an invalid current cell give an empty string, which callers
// take as no project.
QString TF_haifu_sub::currentProject() const
{
    const QModelIndex cur = DBGrid2->currentIndex();
    if (!cur.isValid())
        return {};
    const QString field = DBGrid2->fieldNameOfLogical(cur.column());
    if (!field.startsWith(QLatin1String("KOJI")) || field.size() != 14)
        return {};
    return field.mid(4);
}

// ---- commands ------------------------------------------------------------------------------------

void TF_haifu_sub::A_MANUALExecute()
{
    // A repaint is needed only if the row really became manual. The two controls run regardless,
    // since a manual row may now show the editor on the current cell.
    if (grid_->A_MANUAL())
        DBGrid1->viewport()->update();
    CHECK_BOX_CONTROL();
    A_EDIT_VISIBLE_CONTROL();
}

void TF_haifu_sub::A_AUTOExecute()
{
    // On a refusal nothing has been recomputed, but the box may already have been clicked off, so
    // both controls are set again from the row's unchanged state.
    if (!Msg::ask(QStringLiteral("配賦設定を初期化します。よろしいですか？"), QMessageBox::Yes, this)) {
        CHECK_BOX_CONTROL();
        A_EDIT_VISIBLE_CONTROL();
        return;
    }
    // The editor goes away and forgets its project before the row is recomputed, so it cannot go
    // on showing the old amount. haifuEdited also ignores input while no project is set.
    P_RITSU->hide();
    editorProject_.clear();
    Screen::BusyCursor busy;
    grid_->A_AUTO();
    CHECK_BOX_CONTROL();
}

void TF_haifu_sub::A_KAMOKU_SELECTExecute()
{
    // A total row, a row without common amount and a month whose picker was never built have
    // nothing to recompute.
    if (grid_->isTotalRow() || grid_->commonAmount() == Money::zero() || !F_haifu_ritsu)
        return;
    F_haifu_ritsu->setCurrentName(grid_->CDS_HAIFU->fieldByName(QStringLiteral("SAIMOKU_NAME")).asString());
    F_haifu_ritsu->exec();
    update();
    // The picker is one object kept for the screen's life, so its ticks remain after a cancel;
    // COMMIT_FLG decides whether they are applied to the row.
    if (!F_haifu_ritsu->COMMIT_FLG)
        return;
    Screen::BusyCursor busy;
    grid_->recomputeFromItems(F_haifu_ritsu->tickedItems());
    CHECK_BOX_CONTROL();
    A_EDIT_VISIBLE_CONTROL();
}

void TF_haifu_sub::A_REC_INIExecute()
{
    if (!Msg::ask(QStringLiteral("すべての配賦設定を初期化します。よろしいですか？"), QMessageBox::Yes, this)) {
        CHECK_BOX_CONTROL();
        A_EDIT_VISIBLE_CONTROL();
        return;
    }
    P_RITSU->hide();
    editorProject_.clear();
    Screen::BusyCursor busy;
    ClientDataSet* ds = grid_->CDS_HAIFU;
    // The row's id and name are read before the reset, while it is still the current one.
    // Afterwards they serve to find it again, so the user stays on the same line.
    const QString id = ds->fieldByName(QStringLiteral("SAIMOKU_ID")).asString();
    const QString name = ds->fieldByName(QStringLiteral("SAIMOKU_NAME")).asString();
    grid_->A_REC_INI();
    ds->locate(QStringLiteral("SAIMOKU_ID;SAIMOKU_NAME"), {id, name});
    CHECK_BOX_CONTROL();
}

void TF_haifu_sub::A_KOJI_SELECTExecute()
{
    // The picker is given the project data set itself, which is why recomputeFromProjects takes no
    // list of the chosen projects.
    TF_haifu_sub_koji picker(grid_->CDS_HAIFU_KOJI, this);
    picker.exec();
    update();
    if (!picker.COMMIT_FLG)
        return;
    Screen::BusyCursor busy;
    grid_->recomputeFromProjects();
    CHECK_BOX_CONTROL();
    A_EDIT_VISIBLE_CONTROL();
}

void TF_haifu_sub::A_FILTERExecute()
{
    grid_->toggleFilter();
    CHECK_BOX_CONTROL();
    A_EDIT_VISIBLE_CONTROL();
}

void TF_haifu_sub::A_EXCELExecute()
{
    GridPair->EXCEL_EXPORT_FIX(exportHeading());
}

bool TF_haifu_sub::Error_Chk()
{
    // Returns true when no unallocated amount is left. Otherwise the user is put on the MI_HAIFU
    // cell of the row that is current after the search, and the caller must stop registering.
    if (!grid_->findUnallocated())
        return true;
    Msg::warn(QStringLiteral("未配賦金額があります。"), nullptr, this);
    update();
    DBGrid2->setFocus(Qt::OtherFocusReason);
    const int mi = DBGrid2->columnOfField(QStringLiteral("MI_HAIFU"));
    // The field's column is a display position, while the model counts logical columns, so it is
    // converted before the index is made.
    DBGrid2->setCurrentIndex(DBGrid2->model()->index(grid_->CDS_HAIFU->currentRow(), DBGrid2->logicalColumn(mi)));
    return false;
}

void TF_haifu_sub::A_COMMITExecute()
{
    Screen::KeysBack keysBack(this, BB_COMMIT);
    // Taking the focus to the button first ends any typing in a field before the data is checked
    // and stored.
    BB_COMMIT->setFocus(Qt::OtherFocusReason);
    if (!A_COMMIT->isEnabled())
        return;
    Screen::BusyCursor busy;
    ClientDataSet* ds = grid_->CDS_HAIFU;
    // A row still being edited is posted first, so that the check and the registration both see
    // its latest values.
    if (ds->state() == ClientDataSet::State::Edit || ds->state() == ClientDataSet::State::Insert)
        ds->post();
    if (!Error_Chk())
        return;
    // Saved is the one result that closes the screen. The others show a message and return,
    // leaving the screen open with the user's changes still in it.
    switch (grid_->HAIFU_COMMIT(SYUKEI_DATE)) {
    case THaifuGrid::CommitResult::Saved:
        EDIT_FLG = false;
        done(Accepted);
        return;
    case THaifuGrid::CommitResult::Conflict:
        Msg::error(Screen::conflictText(), this);
        return;
    case THaifuGrid::CommitResult::StrayProjects:
        Msg::warn(QStringLiteral("配賦の対象でない工事に保存済みの配賦率があるため、この月は登録できません。\r\n\r\n%1")
                      .arg(grid_->strayProjects().join(QStringLiteral("\r\n"))),
                  nullptr, this);
        return;
    case THaifuGrid::CommitResult::NotLoaded:
        Msg::error(QStringLiteral("読込みが完了していないため登録できません。"), this);
        return;
    case THaifuGrid::CommitResult::BeforeFiscalStart:
        kisyuOk(SYUKEI_DATE, true);
        return;
    case THaifuGrid::CommitResult::Failed:
        Msg::error(declaration().registerError, this);
        return;
    }
}

// ---- check box and editor ------------------------------------------------------------------------

void TF_haifu_sub::CHECK_BOX_CONTROL()
{
    DBGrid1->updateCheckBox();
}

void TF_haifu_sub::followCurrentCell()
{
    CHECK_BOX_CONTROL();
    A_EDIT_VISIBLE_CONTROL();
}

void TF_haifu_sub::A_EDIT_VISIBLE_CONTROL()
{
    // The editor shows when the focus is in DBGrid2, the cell belongs to a project other than
    // CommonId, the row is manual, and there is a common amount to share out. Failing any one of
    // these it is hidden, except in the typing case below.
    const QString p = currentProject();
    const bool show = DBGrid2->hasFocus() && !p.isEmpty() && p != THaifuGrid::CommonId && grid_->isManual() &&
                      grid_->commonAmount() != Money::zero();
    // While the user types, the focus is in E_HAIFU and not in DBGrid2, so show is false even
    // though the editor is in use.
    if (!show) {
        // Typing in the editor keeps it, as long as it still stands on its cell.
        if (P_RITSU->isVisible() && E_HAIFU->hasFocus() && p == editorProject_)
            return;
        P_RITSU->hide();
        editorProject_.clear();
        return;
    }
    editorProject_ = p;
    ClientDataSet* ds = grid_->CDS_HAIFU;
    // Four fields share this prefix. For project 0000000012 they are KOJI0000000012_HAIFU, _TYOKU
    // and _HAIFU_RITSU, and the plain KOJI0000000012. The editable one is filled with asString,
    // the read-outs with their display text.
    const QString prefix = QStringLiteral("KOJI") + p;
    E_HAIFU->setText(ds->fieldByName(prefix + QStringLiteral("_HAIFU")).asString());
    DBE_TYOKU->setText(ds->fieldByName(prefix + QStringLiteral("_TYOKU")).displayText());
    DBE_RITSU->setText(ds->fieldByName(prefix + QStringLiteral("_HAIFU_RITSU")).displayText());
    DBE_KEI->setText(ds->fieldByName(prefix).displayText());
    placeEditor();
    P_RITSU->adjustSize();
    P_RITSU->show();
    P_RITSU->raise();
}

void TF_haifu_sub::placeEditor()
{
    // visualRect is in viewport coordinates while the panel is a child of the dialog, so the point
    // is mapped. QRect::bottom is the cell's last pixel row, hence the + 1 to start just below it.
    const QRect cell = DBGrid2->visualRect(DBGrid2->currentIndex());
    QPoint at = DBGrid2->viewport()->mapTo(this, QPoint(cell.left(), cell.bottom() + 1));
    const QPoint gridRight = DBGrid2->mapTo(this, QPoint(DBGrid2->width(), 0));
    if (at.x() + P_RITSU->width() > gridRight.x() - 20)
        at.rx() -= 80;
    P_RITSU->move(at);
}

void TF_haifu_sub::haifuEdited(const QString& text)
{
    // The amount goes to the project the editor shows, which is the current cell's.
    const QString p = editorProject_;
    // The tests run left to right, so setTypedAmount is reached only when the editor is visible
    // and its project is still the current cell's. When it returns false the read-outs keep their
    // values.
    if (!P_RITSU->isVisible() || p.isEmpty() || p != currentProject() || !grid_->setTypedAmount(p, text))
        return;
    const QString prefix = QStringLiteral("KOJI") + p;
    ClientDataSet* ds = grid_->CDS_HAIFU;
    // Just the two derived read-outs are refreshed. Setting E_HAIFU as well would move the cursor
    // and replace half-typed text.
    DBE_RITSU->setText(ds->fieldByName(prefix + QStringLiteral("_HAIFU_RITSU")).displayText());
    DBE_KEI->setText(ds->fieldByName(prefix).displayText());
}

// ---- keys and drawing ----------------------------------------------------------------------------

bool TF_haifu_sub::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == DBGrid1 || watched == DBGrid2)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys of the numeric pad, and arrow keys on some platforms, carry KeypadModifier. Without
        // removing it the comparisons with NoModifier below would fail for them.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Typing on a project cell whose editor shows goes into the editor, over what it held, as
        // typing into a cell does (the grid itself takes none).
        if (watched == DBGrid2 && P_RITSU->isVisible() && !key->text().isEmpty() && key->text().at(0).isPrint() &&
            !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            E_HAIFU->setFocus(Qt::OtherFocusReason);
            E_HAIFU->selectAll();
            // The editor gets a fresh copy of the key press after selectAll, so the first
            // character replaces the old amount and later ones follow it. Returning true keeps the
            // grid from handling the same key. Tab and Enter are not printable and do not come
            // this way.
            QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(E_HAIFU, &typed);
            return true;
        }
        auto* g = static_cast<TMultiTitleRxDBGrid*>(watched);
        // Columns are compared by display position, the order the user sees. Without a current
        // cell the value is -1, which matches neither edge, so no jump happens.
        const int display = g->currentIndex().isValid() ? g->horizontalHeader()->visualIndex(g->currentIndex().column()) : -1;
        // Taken before the focus moves, so that a jump lands on the same row in the other grid.
        const int row = grid_->CDS_HAIFU->currentRow();
        auto jump = [&](TMultiTitleRxDBGrid* to, int column) {
            to->setFocus(Qt::OtherFocusReason);
            to->setCurrentIndex(to->model()->index(row, to->logicalColumn(column)));
            to->viewport()->update();
            CHECK_BOX_CONTROL();
            A_EDIT_VISIBLE_CONTROL();
        };
        const bool forward = (key->key() == Qt::Key_Right && mods == Qt::NoModifier) ||
                             (key->key() == Qt::Key_Tab && mods == Qt::NoModifier);
        // Shift+Tab arrives as Key_Backtab with Shift still set, so its modifiers are not
        // compared.
        const bool back = (key->key() == Qt::Key_Left && mods == Qt::NoModifier) || key->key() == Qt::Key_Backtab;
        // The two grids act as one: with four fixed columns, Right or Tab at display column 3 goes
        // to column 0 of DBGrid2, and Left or Shift+Tab there comes back to column 3. Inside a
        // grid the key goes on to the base class.
        if (g == DBGrid1 && forward && display == DBGrid1->columnCount() - 1) {
            jump(DBGrid2, 0);
            return true;
        }
        if (g == DBGrid2 && back && display == 0) {
            jump(DBGrid1, DBGrid1->columnCount() - 1);
            return true;
        }
    }
    const bool handled = LineEntryDialog::eventFilter(watched, event);
    // By the release the grid has dealt with the press, so the box and the editor are set for the
    // cell the key led to.
    if (event->type() == QEvent::KeyRelease && (watched == DBGrid1 || watched == DBGrid2)) {
        CHECK_BOX_CONTROL();
        A_EDIT_VISIBLE_CONTROL();
    }
    return handled;
}

// Sets a cell's look from scratch, replacing the background, text colour and frame it was handed.
// The first matching background wins: current cell, fixed grid, total row or sum column, manual
// row, the project's own colour, and last the palette's base.
void TF_haifu_sub::drawCell(TMultiTitleRxDBGrid* g, int row, const GridColumn& col, GridCellStyle& st)
{
    const ClientDataSet& ds = *grid_->CDS_HAIFU;
    if (!ds.isActive())
        return;
    const ProgramSettings& s = ScreenContext::settings();
    const QPalette& pal = g->palette();
    auto value = [&](const QString& field) {
        // A field the data set lacks gives an invalid QVariant, which reads as 0 or empty text in
        // the tests below.
        const Field* f = ds.field(field);
        return f ? ds.cellValue(row, f->index()) : QVariant();
    };
    const bool total = value(QStringLiteral("SORT_ID")).toInt() >= THaifuGrid::AccountTotalRow;
    const bool manual = value(QStringLiteral("TYOSEI_FLG")).toString() == kMark_Fhaifu_sub;
    const QString field = col.fieldName;
    // These columns never take the current-cell colour, even when the current cell is in them.
    const bool fixedColumn = field == QLatin1String("TYOSEI_FLG") || field == QLatin1String("HOJO_KAMOKU_NAME") ||
                             field == QLatin1String("SAIMOKU_NAME") || field == QLatin1String("KOJI0000000000");
    const bool current = row == ds.currentRow() && g->currentIndex().isValid() &&
                         g->fieldNameOfLogical(g->currentIndex().column()) == field;
    QColor bg;
    st.frame = QColor();
    // A visible editor counts like focus, so the cell keeps its highlight while the amount is
    // typed in E_HAIFU.
    if (current && (g->hasFocus() || P_RITSU->isVisible()) && !fixedColumn) {
        bg = Colors::toQColor(s.SelectGridColor, pal);
        st.frame = Colors::toQColor(s.SelectGridBorderColor, pal);
    } else if (g == DBGrid1) {
        bg = Colors::toQColor(total ? s.ReadOnlyColor : s.GridColor, pal);
    } else if (total || field == QLatin1String("MI_HAIFU") || field == QLatin1String("KEI")) {
        bg = Colors::toQColor(s.ReadOnlyColor, pal);
    } else if (manual) {
        // A manual row shows by its colour whether it is finished: InsRecColor while some amount
        // is unallocated, RecChkColor once the rest is exactly zero.
        const double mi = value(QStringLiteral("MI_HAIFU")).toDouble();
        bg = Colors::toQColor(mi != 0 ? s.InsRecColor : s.RecChkColor, pal);
    } else if (field.startsWith(QLatin1String("KOJI"))) {
        bg = pal.color(QPalette::Base);
        // An entry is the ten-character id, an equals sign and a number. For KOJI0000000012 the
        // entry 0000000012=255 matches, and the text from position 11, after the sign, gives 255.
        // If that text is not a number the base colour stays, and the search ends at the first
        // match either way.
        for (const QString& entry : grid_->KOJI_COLOR_LIST)
            if (entry.startsWith(field.mid(4, 10) + QLatin1Char('='))) {
                bool ok = false;
                const qint64 c = entry.mid(11).trimmed().toLongLong(&ok);
                if (ok)
                    bg = Colors::toQColor(TColor(c), pal);
                break;
            }
    } else {
        bg = pal.color(QPalette::Base);
    }
    st.background = bg;
    st.text = pal.color(QPalette::Text);
    const QVariant v = value(field);
    // MI_HAIFU is red whatever its sign; elsewhere red marks a negative number. The type test
    // keeps text columns out of the comparison.
    if (field == QLatin1String("MI_HAIFU"))
        st.text = Qt::red;
    else if (v.typeId() == QMetaType::Double && v.toDouble() < 0)
        st.text = Qt::red;
    // The stored mark is drawn as a tick. This comes after the general text colour so that its own
    // colour is the one that remains.
    if (field == QLatin1String("TYOSEI_FLG")) {
        st.content = manual ? QStringLiteral("✔") : QString();
        st.alignment = Qt::AlignHCenter;
        st.text = QColor(0x00, 0x00, 0x80);
    } else if (field == QLatin1String("SAIMOKU_NAME") && total) {
        st.alignment = Qt::AlignHCenter;
    }
}
