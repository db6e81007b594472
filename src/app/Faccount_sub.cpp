/*
 * Edits one account together with its rights, held in two datasets that are saved together. The
 * constructor builds the controls from the form, moves the base dialog's buttons into it and
 * registers the checks and the save routine; afterOpen() then fills or sorts the rights once the
 * datasets are open. A single check box floats over the grid's current cell: placeCheckBox() puts
 * it there, followCurrentRow() keeps it there, and setKyoka() writes its state to the current
 * record. Whether that box is visible also decides how the current row is painted and what Enter
 * does in the grid. The password boxes are bound to no field, so beforeSave() carries their text
 * over as a hash.
 */
#include "Faccount_sub.h"

#include "FormPanels.h"
#include "Fmain.h"
#include "ui_Faccount_sub.h"

#include <controls/MultiTitleRxDBGrid.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/PasswordHash.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_account_sub* F_account_sub = nullptr;

namespace {

const QString kAllowed = u"許可"_s;
const QString kDenied = u"不許可"_s;

ClientDataSet* account()
{
    return DM_db_m->CDS_ACCOUNT;
}

ClientDataSet* rights()
{
    return DM_db_m->CDS_ACC_ACTION;
}

// The "許可" column: the grid's own painting, then a check mark on an allowed row.
class CheckMarkDelegate : public QStyledItemDelegate {
public:
    // The grid is the parent and so frees the delegate; a view does not take ownership of a
    // column's delegate. `allowed` is asked at each painting, so a changed right shows after a
    // plain viewport update.
    CheckMarkDelegate(TMultiTitleRxDBGrid* grid, std::function<bool(int)> allowed)
        : QStyledItemDelegate(grid), grid_(grid), allowed_(std::move(allowed))
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // itemDelegate() is the delegate of the whole view, not the one set for this column, so
        // this call does not come back here.
        grid_->itemDelegate()->paint(p, option, index);
        if (!allowed_(index.row()))
            return;
        const QRect r = option.rect;
        // The mark is 10 pixels wide and is centred in a box 16 high. In a cell at 0,0 that is 30
        // wide and 20 high, x is 10 and top is 2, which gives the points (10,11), (13,14) and
        // (20,7).
        const int x = r.left() + r.width() / 2 - 5;
        const int top = r.top() + (r.height() - 16) / 2;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
        const QPoint points[] = {{x, top + 9}, {x + 3, top + 12}, {x + 10, top + 5}};
        p->drawPolyline(points, 3);
        p->restore();
    }

private:
    TMultiTitleRxDBGrid* grid_;
    std::function<bool(int)> allowed_;
};

EditDialog::Declaration declareFaccount_sub()
{
    EditDialog::Declaration s;
    s.form = u"F_account_sub"_s;
    s.caption = u"ユーザー登録"_s;
    s.dataset = DM_db_m->CDS_ACCOUNT;
    s.keyField = u"ACCOUNT_ID"_s;
    s.table = u"T_ACCOUNT"_s;
    s.codeField = u"ACCOUNT_CD"_s;
    s.trimmed = {u"ACCOUNT_CD"_s, u"ACCOUNT_NAME"_s};
    s.key = EditDialog::Key::Reserved;
    s.alsoOpened = {DM_db_m->CDS_ACC_ACTION};
    s.builtInId = u"0000000000"_s;
    s.settingsGroup = u"Faccount_sub"_s;
    // Any failed save of an account reads as a conflict, as it always has.
    s.registerError = Screen::conflictText();
    return s;
}

}  // namespace

// The order counts: createControls() sets the pointers that layoutControls(), the bindings and the
// checks use, and the bindings find their widgets by the object names the form gave them.
TF_account_sub::TF_account_sub(TF_main* main, QWidget* owner) : EditDialog(owner, declareFaccount_sub()), main_(main)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    createControls();
    layoutControls();
    bind(u"DBE_CD"_s, u"ACCOUNT_CD"_s);
    bind(u"DBE_ACCOUNT_NAME"_s, u"ACCOUNT_NAME"_s);
    bind(u"DBE_BIKOU"_s, u"BIKOU"_s);
    aid(static_cast<QWidget*>(DBE_CD), [this] { A_MAX_CODENO->trigger(); });  // F4 only: BT_CD is its button
    connect(BT_CD, &QToolButton::clicked, A_MAX_CODENO, &QAction::trigger);

    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_ACCOUNT_NAME, u"ユーザー名を入力して下さい。"_s);
    // A new password is typed twice; left empty, the stored one stays (an account needs one).
    check(DBE_PASSWORD, [this] { return !DBE_PASSWORD->text().isEmpty() || !account()->fieldByName(u"PASS_WORD"_s).asString().isEmpty(); },
          u"パスワードを入力して下さい。"_s);
    // Two empty boxes are equal, so an account whose password is left alone passes.
    check(DBE_PASSWORD2, [this] { return DBE_PASSWORD->text() == DBE_PASSWORD2->text(); }, u"パスワードが一致しません。"_s);
    unique(DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; }, u"ACCOUNT_CD"_s,
           [this] { return KEY_CD; });
    unique(DBE_ACCOUNT_NAME, [](const QString& name) { return name + u" はすでに登録されています。"_s; }, u"ACCOUNT_CD"_s,
           [this] { return KEY_CD; });
    saveRoutine([] { return DM_db_m->ACCOUNT_COMMIT(); }, [] { return DM_db_m->lastSaveFailure(); });
    releaseKey([](const QString& id) { return DM_db_m->ACCOUNT_DELETE(id); });

    setMinimumSize(590, 350);
    // Only the height is remembered between runs, written by the destructor; the width starts at
    // 660 each time.
    resize(660, Settings::readInteger(*settings(), u"Height"_s, 520));
}

TF_account_sub::~TF_account_sub()
{
    settings()->setValue(u"Height"_s, height());
}

void TF_account_sub::createControls()
{
    // The widgets and their places come from the form; their behaviour is set here.
    auto* form = new QWidget(this);
    ui_ = std::make_unique<Ui::AccountForm>();
    ui_->setupUi(form);
    // The public pointers are only shortcuts to the form's widgets; the widget tree under `form`
    // owns them.
    DBE_CD = ui_->DBE_CD;
    BT_CD = ui_->BT_CD;
    DBE_ACCOUNT_NAME = ui_->DBE_ACCOUNT_NAME;
    DBE_PASSWORD = ui_->DBE_PASSWORD;
    DBE_PASSWORD2 = ui_->DBE_PASSWORD2;
    DBE_BIKOU = ui_->DBE_BIKOU;
    RxDBGrid1 = ui_->RxDBGrid1;
    for (QLabel* label : {ui_->L_CD, ui_->L_ACCOUNT_NAME, ui_->L_PASSWORD, ui_->L_PASSWORD2, ui_->L_BIKOU})
        FormPanels::styleLabelPanel(label, *main_);

    DBE_CD->setUpperCase(true);
    ShellServices::setImeMode(DBE_CD, imClose);
    ShellServices::setImeMode(DBE_ACCOUNT_NAME, imOpen);
    for (QLineEdit* e : {DBE_PASSWORD, DBE_PASSWORD2})
        ShellServices::setImeMode(e, imClose);
    ShellServices::setImeMode(DBE_BIKOU, imOpen);

    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setTitleHeight(20);
    // The column of the check mark must stay first, because the delegate below is set for column
    // 0. The mark itself is decided by KYOKA, through rowAllowed(), and not by this column's own
    // field.
    RxDBGrid1->setColumns({
        {.fieldName = u"KYOKA_FLG"_s, .caption = u"許可"_s, .titleAlignment = Qt::AlignHCenter, .width = 30, .readOnly = true},
        {.fieldName = u"KUBUN"_s, .caption = u"区分"_s, .width = 70, .readOnly = true},
        {.fieldName = u"KINOU"_s, .caption = u"機能"_s, .width = 150, .readOnly = true},
        {.fieldName = u"BIKOU"_s, .caption = u"説明"_s, .width = 300, .readOnly = true},
    });
    RxDBGrid1->applySettings(*main_);
    RxDBGrid1->setItemDelegateForColumn(0, new CheckMarkDelegate(RxDBGrid1, [this](int row) { return rowAllowed(row); }));
    RxDBGrid1->addCellStyle([this](int row, const GridColumn&, GridCellStyle& st) {
        if (!rowAllowed(row))
            st.text = QColor(0xFF, 0x00, 0x00);
        // The row is marked only while the check box stands on it.
        if (st.selected && !CB_BOOL->isVisible())
            st.background = (row + 1) % 2 == 0 ? ProgramSettings::color(RxDBGrid1->GridColor)
                                                : RxDBGrid1->palette().color(QPalette::Base);
    });
    // A title click keeps the order of the commands: every column comes from the action master.
    connect(RxDBGrid1, &TMultiTitleRxDBGrid::titleBtnClick, this, [] {
        if (rights()->isActive())
            rights()->setIndexFieldNames(u"SORT_ID"_s);
    });

    // A child of the viewport, not of the grid, so that the rectangles from visualRect() can be
    // used as its geometry without conversion.
    CB_BOOL = new QCheckBox(RxDBGrid1->viewport());
    CB_BOOL->setObjectName(u"CB_BOOL"_s);
    // Without focus of its own, a click on the box leaves the keyboard with the grid, where the
    // event filter handles Enter.
    CB_BOOL->setFocusPolicy(Qt::NoFocus);
    // The filled background covers the check mark that the delegate paints in the same cell, and
    // takes the colour of a selected row.
    CB_BOOL->setAutoFillBackground(true);
    QPalette cbPalette = CB_BOOL->palette();
    cbPalette.setColor(QPalette::Window, ProgramSettings::color(main_->SelectGridColor));
    CB_BOOL->setPalette(cbPalette);
    CB_BOOL->hide();
    // clicked comes only from the user's click, not from setChecked() or toggle(). Placing the box
    // therefore writes nothing, and the Enter key has to call setKyoka() itself.
    connect(CB_BOOL, &QCheckBox::clicked, this, [this](bool checked) { setKyoka(checked); });
    connect(RxDBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TF_account_sub::followCurrentRow);
    connect(RxDBGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TF_account_sub::followCurrentRow);

    if (main_->ShowHint) {
        DBE_CD->setToolTip(u"このユーザーのコード番号を入力します。　[F4]キーで自動採番します。"_s);
        DBE_PASSWORD->setToolTip(u"新しいパスワードを入力します。変更しないときは空欄のままにします。"_s);
        DBE_PASSWORD2->setToolTip(u"確認のため、新しいパスワードをもう一度入力します。"_s);
        RxDBGrid1->setToolTip(u"許可する機能にチェックマークを付けます。"_s);
    }
    // The fields are watched as well as the grid, since a field gaining the focus is what hides
    // the check box.
    for (QWidget* w : std::initializer_list<QWidget*>{DBE_CD, DBE_ACCOUNT_NAME, DBE_PASSWORD, DBE_PASSWORD2, DBE_BIKOU, RxDBGrid1})
        w->installEventFilter(this);
    setTabOrder(DBE_CD, DBE_ACCOUNT_NAME);
    setTabOrder(DBE_ACCOUNT_NAME, DBE_PASSWORD);
    setTabOrder(DBE_PASSWORD, DBE_PASSWORD2);
    setTabOrder(DBE_PASSWORD2, DBE_BIKOU);
    setTabOrder(DBE_BIKOU, RxDBGrid1);
    setTabOrder(RxDBGrid1, BB_COMMIT);
    setTabOrder(BB_COMMIT, BB_CANCEL);
}

void TF_account_sub::layoutControls()
{
    // The base's own column of fields is replaced by the form; the mode panel and the buttons of the
    // base take their places in it.
    QWidget* form = ui_->DBE_CD->parentWidget();
    // A widget takes no second layout while it has one, so the old one must go before the
    // QVBoxLayout is made. Deleting a layout leaves its widgets alive; the mode panel and the
    // buttons are then placed in the form.
    delete layout();
    ui_->HL_KUBUN->addWidget(P_KUBUN);
    ui_->HL_BUTTONS->addWidget(BB_COMMIT);
    ui_->HL_BUTTONS->addWidget(BB_CANCEL);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->addWidget(form);
}

void TF_account_sub::showEvent(QShowEvent* event)
{
    EditDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; the column widths are then left as they are.
    if (event->spontaneous())
        return;
    // Once the dialog has its size: the description takes the width the other columns leave.
    QTimer::singleShot(0, this, [this] {
        const int column = RxDBGrid1->columnOfField(u"BIKOU"_s);
        int others = 0;
        for (int i = 0; i < RxDBGrid1->columnCount(); ++i)
            if (i != column)
                others += RxDBGrid1->columnWidth(RxDBGrid1->logicalColumn(i));
        // With the declared widths the other columns take 30 + 70 + 150 = 250. A viewport of 600
        // leaves 349, so the description grows from 300 to 349; a viewport of 500 leaves 249 and
        // the column keeps its 300. It is widened here but not narrowed.
        const int free = RxDBGrid1->viewport()->width() - others - 1;
        const int logical = RxDBGrid1->logicalColumn(column);
        if (free > RxDBGrid1->columnWidth(logical))
            RxDBGrid1->setColumnWidth(logical, free);
    });
}

void TF_account_sub::afterOpen()
{
    DM_db_m->SetAccActionInsertOk(false);
    RxDBGrid1->setDataSet(rights());
    // The check box follows the current row while it is shown.
    connect(RxDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TF_account_sub::followCurrentRow,
            Qt::UniqueConnection);
    // The loops below walk a clone, so the shared list of commands keeps its own position and
    // view.
    const auto actions = DM_db_lookup->CDS_T_ACTION->clone(ClientDataSet::CloneMode::ResetView);
    if (isNewRecord()) {
        // The reserved row's code is not kept; a new account starts with every command allowed.
        account()->edit();
        account()->fieldByName(u"ACCOUNT_CD"_s).clear();
        DM_db_m->SetAccActionInsertOk(true);
        // Takes the permission back when the branch is left, also when an append or a post throws
        // halfway.
        struct Off {
            ~Off() { DM_db_m->SetAccActionInsertOk(false); }
        } off;
        for (actions->first(); !actions->eof(); actions->next()) {
            rights()->append();
            rights()->fieldByName(u"ACCOUNT_ID"_s).setValue(KEY_ID);
            rights()->fieldByName(u"ACTION_ID"_s).setValue(actions->fieldByName(u"ACTION_ID"_s).value());
            rights()->fieldByName(u"KYOKA"_s).setValue(kAllowed);
            rights()->fieldByName(u"SORT_ID"_s).setValue(actions->fieldByName(u"SORT_ID"_s).value());
            rights()->post();
        }
    } else {
        // Rows whose command is gone keep an empty SORT_ID and come first.
        for (actions->first(); !actions->eof(); actions->next()) {
            const QVariant id = actions->fieldByName(u"ACTION_ID"_s).value();
            // Only rows the account already has are given their place; a command without a row in
            // the rights gets none here.
            if (rights()->locate(u"ACTION_ID"_s, {id}))
                rights()->fieldByName(u"SORT_ID"_s).setValue(actions->fieldByName(u"SORT_ID"_s).value());
        }
    }
    // Sorted only after the loops have filled SORT_ID, since that field is the order of the rows;
    // first() then puts the cursor on the top row.
    rights()->setIndexFieldNames(u"SORT_ID"_s);
    rights()->first();
    const bool rows = !rights()->isEmpty();
    RxDBGrid1->setVerticalScrollBarPolicy(rows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    RxDBGrid1->setHorizontalScrollBarPolicy(rows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The boxes start empty for new and existing accounts alike; an empty box is what beforeSave()
    // and the password check take to mean "unchanged".
    DBE_PASSWORD->clear();
    DBE_PASSWORD2->clear();
}

void TF_account_sub::beforeSave()
{
    // Only a hash is stored: the new password's, or that of a password kept in clear until now.
    Field& password = account()->fieldByName(u"PASS_WORD"_s);
    if (!DBE_PASSWORD->text().isEmpty())
        password.setValue(PasswordHash::hash(DBE_PASSWORD->text()));
    else if (!password.isNull() && !PasswordHash::isHashed(password.asString()))
        password.setValue(PasswordHash::hash(password.asString()));
}

// Reads the cell of any row without moving the dataset's cursor, so painting can call it freely.
// Only the exact text "許可" counts as allowed; a closed dataset, a missing field or any other text
// counts as not allowed.
bool TF_account_sub::rowAllowed(int row) const
{
    ClientDataSet* ds = rights();
    if (!ds->isActive())
        return false;
    const Field* kyoka = ds->field(u"KYOKA"_s);
    return kyoka && ds->cellValue(row, kyoka->index()).toString() == kAllowed;
}

// Puts the check box over the current cell with that row's state, or hides it when there is no
// current row or there are no rights.
void TF_account_sub::placeCheckBox()
{
    const QModelIndex current = RxDBGrid1->currentIndex();
    if (!current.isValid() || !rights()->isActive() || rights()->isEmpty()) {
        CB_BOOL->hide();
        return;
    }
    const QRect cell = RxDBGrid1->visualRect(current);
    // The box is inset so that the grid lines stay visible: a cell at 0,0 of 30 by 20 gives a box
    // at 2,1 of 27 by 17.
    CB_BOOL->setGeometry(cell.left() + 2, cell.top() + 1, cell.width() - 3, cell.height() - 3);
    const QSignalBlocker quiet(CB_BOOL);
    CB_BOOL->setChecked(rowAllowed(current.row()));
    CB_BOOL->show();
    // The whole viewport is repainted, because the cell style marks the selected row only while
    // the box is visible.
    RxDBGrid1->viewport()->update();
}

void TF_account_sub::followCurrentRow()
{
    // With the focus in another field and the box hidden, scrolling or a change of row must not
    // bring it back.
    if (CB_BOOL->isVisible() || RxDBGrid1->hasFocus())
        placeCheckBox();
}

// Writes to the dataset's current record, so the grid's current row and the dataset's cursor must
// agree when it is called.
void TF_account_sub::setKyoka(bool allowed)
{
    ClientDataSet* ds = rights();
    if (!ds->isActive() || ds->isEmpty())
        return;
    const QString now = ds->fieldByName(u"KYOKA"_s).asString();
    // A state that is already stored is not written again, so it does not mark the dialog as
    // changed either.
    if ((now == kAllowed) == allowed)
        return;
    guard([&] {
        try {
            ds->edit();
            ds->fieldByName(u"KYOKA"_s).setValue(allowed ? kAllowed : kDenied);
            ds->post();
        } catch (...) {
            // A failed edit or post can leave the record half edited; cancelling returns the
            // dataset to browsing before the exception goes on to guard().
            if (ds->state() != ClientDataSet::State::Browse)
                ds->cancel();
            throw;
        }
    });
    markDirty();
    RxDBGrid1->viewport()->update();
}

// Shows the check box when the grid gains the focus, lets Enter toggle it, and hides it when
// another watched field gains the focus. Events of the grid end here and do not reach the base
// filter; those of the fields are passed on to it.
bool TF_account_sub::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1) {
        if (event->type() == QEvent::FocusIn) {
            placeCheckBox();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && CB_BOOL->isVisible()) {
                // toggle() emits no clicked signal, so the new state is stored by the explicit
                // call. Returning true keeps the key from the grid.
                CB_BOOL->toggle();
                setKyoka(CB_BOOL->isChecked());
                return true;
            }
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn && CB_BOOL->isVisible()) {
        CB_BOOL->hide();
        RxDBGrid1->viewport()->update();
    }
    return EditDialog::eventFilter(watched, event);
}
