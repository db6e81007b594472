/*
 * Builds a modal dialog that gathers two id lists in datasets owned by the data module, then
 * starts the merge of those projects. runMerge() drives it: it runs the dialog, reads GAPPEI_FLG,
 * and calls the data module's routine while the dialog object is still alive, because the
 * destructor closes both lists. Rows get in through pickInto() and append() and go out through
 * removeCurrent(); the insert and delete commands finish with updateCommands(), which derives the
 * enabled state from the row counts. The customer id kept in CUST_ID ties the picks together
 * across both lists.
 */
#include "Fkoji_gappei.h"

#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/Openers.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_koji_gappei* F_koji_gappei = nullptr;

namespace {

// Until setProjectPicker() installs a real picker, this fallback answers: it tells the user that
// choosing is unavailable and returns nothing, which pickInto() treats as no pick.
Opener<std::optional<TF_koji_gappei::PickedProject>(QWidget*, const TF_koji_gappei::PickRequest&)> projectPicker{
    u"TF_koji_gappei::projectPicker"_s,
    [](QWidget* parent, const TF_koji_gappei::PickRequest&) -> std::optional<TF_koji_gappei::PickedProject> {
        Msg::info(u"工事の選択はまだ利用できません。"_s, parent);
        return std::nullopt;
    }};

// The constructor binds its grids through sources() and target(), so the dialog cannot be built
// without the data module. The methods that call them later can therefore use the reference
// without a null test of their own.
ClientDataSet& sources()
{
    if (!DM_db_m)
        throw std::logic_error("merge dialog without its data module");
    return *DM_db_m->CDS_MOTO_KOJI;
}

ClientDataSet& target()
{
    if (!DM_db_m)
        throw std::logic_error("merge dialog without its data module");
    return *DM_db_m->CDS_SAKI_KOJI;
}

}  // namespace

void TF_koji_gappei::setProjectPicker(ProjectPicker p)
{
    projectPicker.install(std::move(p));
}

TF_koji_gappei::TF_koji_gappei(QWidget* parent) : QDialog(parent), ScreenBase(this, u"Fkoji_gappei"_s)
{
    setObjectName(u"F_koji_gappei"_s);
    setWindowTitle(u"工事の合併"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    A_MOTO_INSERT = addCommand({.name = u"A_MOTO_INSERT"_s, .caption = u"追加(&A)"_s, .hint = u"合併する工事を追加します。"_s},
                               &TF_koji_gappei::A_MOTO_INSERTExecute);
    A_MOTO_DELETE = addCommand({.name = u"A_MOTO_DELETE"_s, .caption = u"削除(&B)"_s, .hint = u"選択している工事を削除します。"_s},
                               &TF_koji_gappei::A_MOTO_DELETEExecute);
    A_SAKI_INSERT = addCommand({.name = u"A_SAKI_INSERT"_s, .caption = u"追加(&C)"_s, .hint = u"合併先の工事を選択します。"_s},
                               &TF_koji_gappei::A_SAKI_INSERTExecute);
    A_SAKI_DELETE = addCommand({.name = u"A_SAKI_DELETE"_s, .caption = u"削除(&D)"_s, .hint = u"選択している工事を削除します。"_s},
                               &TF_koji_gappei::A_SAKI_DELETEExecute);
    A_OK = addAction(u"A_OK"_s, u"OK"_s, QKeySequence(), &TF_koji_gappei::A_OKExecute);
    A_CANCEL = addAction(u"A_CANCEL"_s, u"キャンセル"_s, QKeySequence(), &TF_koji_gappei::A_CANCELExecute);

    // The button copies text and tooltip from its action once, but follows the enabled state
    // through the changed signal. Commands are therefore enabled and disabled on the action, as
    // updateCommands() does, and a later change of the action's text would not reach the button.
    auto button = [this](const char* name, QAction* action) {
        auto* b = new QPushButton(action->text(), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(action->toolTip());
        // Push buttons in a QDialog are auto-default unless told otherwise, so without this the
        // Enter key could press one of them.
        b->setAutoDefault(false);
        b->setMinimumSize(90, 28);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        return b;
    };
    BB_MOTO_INSERT = button("BB_MOTO_INSERT", A_MOTO_INSERT);
    BB_MOTO_DELETE = button("BB_MOTO_DELETE", A_MOTO_DELETE);
    BB_SAKI_INSERT = button("BB_SAKI_INSERT", A_SAKI_INSERT);
    BB_SAKI_DELETE = button("BB_SAKI_DELETE", A_SAKI_DELETE);
    BB_OK = button("BB_OK", A_OK);
    BB_CANCEL = button("BB_CANCEL", A_CANCEL);

    RxDBGrid1 = makeGrid("RxDBGrid1", u"合併する工事を追加します。"_s, A_MOTO_INSERT, A_MOTO_DELETE);
    RxDBGrid1->setDataSet(&sources());
    RxDBGrid2 = makeGrid("RxDBGrid2", u"合併先工事を選択します。"_s, A_SAKI_INSERT, A_SAKI_DELETE);
    RxDBGrid2->setDataSet(&target());
    RxDBGrid1->setMinimumHeight(150);
    // The target list holds one project at most, so its height is worked out from the title, two
    // default rows and 6 pixels. With a title of 24 and rows of 20, that is 24 + 40 + 6 = 70.
    RxDBGrid2->setFixedHeight(RxDBGrid2->TitleHeight() + 2 * RxDBGrid2->verticalHeader()->defaultSectionSize() + 6);

    CB_DELETE = new QCheckBox(u"合併済の工事を削除する(&D)"_s, this);
    CB_DELETE->setObjectName(u"CB_DELETE"_s);

    auto* arrow = new QLabel(this);
    arrow->setObjectName(u"Image1"_s);
    arrow->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(32, 32));
    arrow->setAlignment(Qt::AlignCenter);
    auto* notice = new QLabel(u"※ 合併した工事を元に戻すことはできません。事前にデータのバックアップを作成してください。"_s, this);
    notice->setObjectName(u"Label1"_s);
    notice->setWordWrap(true);
    QPalette np = notice->palette();
    np.setColor(QPalette::WindowText, Qt::red);
    notice->setPalette(np);

    auto section = [this](const QString& caption, TMultiTitleRxDBGrid* grid, QPushButton* insert, QPushButton* remove) {
        auto* g = new QGridLayout;
        g->addWidget(new GradientPanel(caption, this), 0, 0);
        g->addWidget(grid, 1, 0, 3, 1);
        g->addWidget(insert, 1, 1);
        g->addWidget(remove, 2, 1);
        // The stretch goes to the empty third button row, which keeps both buttons at the top
        // beside the grid; the grid spans all three rows.
        g->setRowStretch(3, 1);
        return g;
    };
    auto* root = new QVBoxLayout(this);
    // The layout holds the dialog at its size hint, so the fixed widths given to the grids and the
    // notice below decide how wide it is.
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->addLayout(section(u"【合併元】"_s, RxDBGrid1, BB_MOTO_INSERT, BB_MOTO_DELETE));
    root->addWidget(arrow);
    root->addLayout(section(u"【合併先】"_s, RxDBGrid2, BB_SAKI_INSERT, BB_SAKI_DELETE));
    root->addSpacing(6);
    root->addWidget(notice);
    root->addWidget(CB_DELETE);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_OK);
    buttons->addWidget(BB_CANCEL);
    root->addLayout(buttons);
    RxDBGrid1->setFixedWidth(440);
    RxDBGrid2->setFixedWidth(440);
    notice->setFixedWidth(440 + 100);
}

// The data module owns the two datasets and may already be gone when the dialog is destroyed,
// hence the test. Whoever needs the chosen rows must read them before this runs.
TF_koji_gappei::~TF_koji_gappei()
{
    if (DM_db_m) {
        DM_db_m->CDS_MOTO_KOJI->close();
        DM_db_m->CDS_SAKI_KOJI->close();
    }
}

TMultiTitleRxDBGrid* TF_koji_gappei::makeGrid(const char* name, const QString& hint, QAction* insert, QAction* remove)
{
    auto* grid = new TMultiTitleRxDBGrid(this);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setToolTip(hint);
    grid->setColumns({
        {.fieldName = u"KOJI_CD"_s, .caption = u"CodeNo"_s, .width = 90},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .width = 300},
    });
    grid->setRowSelect(true);
    grid->setListPainting(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->applySettings(ScreenContext::settings());
    auto* menu = new QMenu(grid);
    menu->addAction(insert);
    menu->addAction(remove);
    grid->PopupMenu = menu;
    return grid;
}

void TF_koji_gappei::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    // Set before the lists are opened, so a second show of the same dialog neither reopens them,
    // losing the user's picks, nor resets the flag.
    shown_ = true;
    GAPPEI_FLG = false;
    guard([this] {
        for (ClientDataSet* list : {&sources(), &target()}) {
            // Closing first drops rows that an earlier use may have left in the shared dataset.
            list->close();
            list->open();
        }
        RxDBGrid1->fitColumnWithoutLayout(u"KOJI_NAME_S"_s);
        RxDBGrid2->fitColumnWithoutLayout(u"KOJI_NAME_S"_s);
    });
    updateCommands();
    Screen::centreOnMainWindow(this);
    RxDBGrid1->setFocus();
}

void TF_koji_gappei::updateCommands()
{
    const bool motoRows = sources().isActive() && !sources().isEmpty();
    const bool sakiRows = target().isActive() && !target().isEmpty();
    A_MOTO_DELETE->setEnabled(motoRows);
    A_SAKI_DELETE->setEnabled(sakiRows);
    // Adding a target is offered while the list is closed or does not hold exactly one row: 0 rows
    // enables the command, 1 row disables it until that row is removed.
    A_SAKI_INSERT->setEnabled(!target().isActive() || target().recordCount() != 1);
}

bool TF_koji_gappei::append(ClientDataSet& list, const QString& kojiId, const QString& custId)
{
    // A valid result means the id is already in this list, so the pick is dropped without a
    // message and CUST_ID stays as it was.
    if (list.lookup(u"KOJI_ID"_s, {kojiId}, u"KOJI_ID"_s).isValid())
        return false;
    list.append();
    list.fieldByName(u"KOJI_ID"_s).setValue(kojiId);
    list.post();
    // The first project chosen fixes the customer for as long as the dialog is open.
    if (CUST_ID.isEmpty())
        CUST_ID = custId;
    return true;
}

bool TF_koji_gappei::pickInto(ClientDataSet& list)
{
    if (!projectPicker.installed()) {
        projectPicker(this, {});  // says it is not available
        return false;
    }
    // CUST_ID is empty for the first pick and afterwards carries the customer of the first project
    // added, whichever of the two lists received it.
    const std::optional<PickedProject> picked = projectPicker(this, PickRequest{.custId = CUST_ID});
    repaint();
    // A picker that returns a project with an empty id is treated like a cancelled one, so no
    // blank row can be appended.
    if (!picked || picked->kojiId.isEmpty())
        return false;
    return append(list, picked->kojiId, picked->custId);
}

void TF_koji_gappei::removeCurrent(ClientDataSet& list)
{
    if (!list.isActive() || list.isEmpty())
        return;
    list.deleteRecord();
}

void TF_koji_gappei::A_MOTO_INSERTExecute()
{
    pickInto(sources());
    updateCommands();
}

void TF_koji_gappei::A_MOTO_DELETEExecute()
{
    removeCurrent(sources());
    updateCommands();
}

void TF_koji_gappei::A_SAKI_INSERTExecute()
{
    // Repeats the rule of updateCommands() at the point of action, so a second target is refused
    // even if the command is triggered while its state is out of date.
    if (target().isActive() && target().recordCount() == 1)
        return;
    pickInto(target());
    updateCommands();
}

void TF_koji_gappei::A_SAKI_DELETEExecute()
{
    removeCurrent(target());
    updateCommands();
}

void TF_koji_gappei::A_OKExecute()
{
    // Sources are checked before the target, and each warning names the grid still to be filled.
    // The dialog stays open and GAPPEI_FLG stays false until both lists have a row.
    if (sources().isEmpty()) {
        Msg::warn(u"合併する工事を選択してください。"_s, RxDBGrid1, this);
        return;
    }
    if (target().isEmpty()) {
        Msg::warn(u"合併先工事を選択してください。"_s, RxDBGrid2, this);
        return;
    }
    GAPPEI_FLG = true;
    accept();
}

void TF_koji_gappei::A_CANCELExecute()
{
    GAPPEI_FLG = false;
    reject();
}

bool TF_koji_gappei::runMerge(QWidget* owner)
{
    TF_koji_gappei dialog(owner);
    dialog.exec();
    if (owner)
        owner->repaint();
    // The flag decides, not the result of exec(). Closing the window without OK leaves it at the
    // false set in showEvent(), so nothing is merged and no message appears.
    if (!dialog.GAPPEI_FLG)
        return false;
    bool merged = false;
    {
        // The inner block ends the busy cursor before a result message is shown.
        Screen::BusyCursor busy;
        try {
            merged = DM_db_m->KOJI_GAPPEI(dialog.CB_DELETE->isChecked());
        } catch (const std::exception& e) {
            // The routine rolls back what it began; whatever else went wrong is a failed merge too.
            qWarning() << "project merge failed:" << e.what();
        }
    }
    if (merged && DM_db_lookup) {
        // Deleted sources and renumbered work-type codes must not linger in the lookups other screens show.
        try {
            // Runs after the merge has succeeded, so a failure here is only logged and the user is
            // still told that the merge worked.
            DM_db_lookup->refreshLookup(u"CDS_T_KOJI"_s);
            DM_db_lookup->refreshLookup(u"CDS_T_KOSYU"_s);
        } catch (const std::exception& e) {
            qWarning() << "lookup refresh after the project merge failed:" << e.what();
        }
    }
    if (merged)
        Msg::info(u"合併に成功しました。"_s, owner);
    else
        Msg::error(u"合併に失敗しました。"_s, owner);
    return merged;
}
