/*
 * Lets a caller pick a cost item from a list with an account tree beside it, both restricted by
 * the calling mode and an employee flag. The flag is held in a shared string: the tree's builder
 * reads it whenever the tree is built, and listCondition reads it for each query, so both follow a
 * change made through offer(). A choice yields the item's code instead of its id. Callers should
 * use offer() before opening the list, since it updates mode and tree but does not itself ask for
 * the rows.
 */
#include "Fsaimoku_list.h"

#include "Fsaimoku_sub.h"
#include "SaimokuCommon.h"

#include <controls/AccountTree.h>
#include <controls/ScreenSupport.h>
#include <data/CostAccounts.h>
#include <data/DMdb_list.h>
#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

TF_saimoku_list* F_saimoku_list = nullptr;

namespace {

PickerDialog::Declaration declareFsaimoku_list(const QString& caller, const std::shared_ptr<QString>& syainFlg)
{
    if (!DM_db_list)
        throw std::logic_error("cost-item list without the list data module");
    PickerDialog::Declaration s;
    // The settings common to tree pickers come first, so that the assignments below can add to
    // them or replace them.
    saimoku::declareTreePicker(s, u"摘要"_s);
    s.form = u"F_saimoku_list"_s;
    s.settingsKey = u"Fsaimoku_list"_s;
    s.caption = u"摘要リスト"_s;
    s.dataset = DM_db_list->CDS_SAIMOKU_LIST;
    s.keyField = u"SAIMOKU_ID"_s;
    s.codeField = u"SAIMOKU_CD"_s;
    s.columns = {
        {.fieldName = u"SAIMOKU_CD"_s, .caption = u"CodeNo"_s, .width = 140},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 160},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 120},
        {.fieldName = u"TANI"_s, .caption = u"単位"_s, .titleAlignment = Qt::AlignHCenter, .width = 40,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"TAX_NAME"_s, .caption = u"消費税"_s, .titleAlignment = Qt::AlignHCenter, .width = 50,
         .alignment = Qt::AlignHCenter},
    };
    s.layout.fit = u"HOJO_KAMOKU_NAME"_s;
    // The WHERE gives the statement a condition to build on, so that the mode and the typed text
    // can each be appended with AND.
    s.query.select = saimoku::selectWithNames() + u"WHERE T_SAIMOKU.SAIMOKU_ID IS NOT NULL "_s;
    s.query.searchColumns = {u"T_SAIMOKU.SAIMOKU_CD"_s, u"T_SAIMOKU.SAIMOKU_NAME"_s};
    s.query.orderBy = u"T_SAIMOKU.KAMOKU_ID, T_HOJO_KAMOKU.HOJO_KAMOKU_CD, T_SAIMOKU.SAIMOKU_CD"_s;
    // Counts without the joins of the list statement, so a condition appended here can name only
    // columns of T_SAIMOKU.
    s.query.countStatement = u"SELECT COUNT(*) AS SU FROM T_SAIMOKU WHERE T_SAIMOKU.SAIMOKU_ID IS NOT NULL "_s;
    s.search.mode = PickerDialog::Search::Timer;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    s.commands.when = PickerDialog::RecordCommands::GridFocused;
    s.tree.preset = u"HOJO_KAMOKU_ID"_s;
    s.commands.rights = u"A_M_SAIMOKU"_s;
    s.commands.deleteRight = PickerDialog::DeleteRight::First;
    s.commands.editDialogExists = [] { return F_saimoku_sub != nullptr; };
    s.commands.alreadyOpenFirst = true;
    s.layout.side = [](QWidget* parent) { return new AccountTree(parent); };
    // Captures the shared pointer, not the text, so each build sees the current flag. The inner
    // function takes a plain copy, which keeps one flag for the whole of that build.
    s.tree.build = [syainFlg](SideTree& tree, const QString& mode) {
        static_cast<AccountTree&>(tree).build(
            [mode, flag = *syainFlg](const QString& name) { return CostAccounts::offered(mode, flag, name); }, false);
    };
    s.tree.mode = caller;
    s.layout.size = QSize(720, 460);
    s.layout.minimumSize = QSize(596, 100);
    return s;
}

}  // namespace

// The shared string has to exist before the base class is constructed, because the declaration
// passed to the base already captures it. Delegating creates it first.
TF_saimoku_list::TF_saimoku_list(QWidget* parent, const QString& caller, const QString& syainFlg)
    : TF_saimoku_list(parent, caller, std::make_shared<QString>(syainFlg))
{
}

// The base is initialised before the member, so the declaration copies the pointer before it is
// moved into syainFlg_; both then refer to the same string.
TF_saimoku_list::TF_saimoku_list(QWidget* parent, const QString& caller, std::shared_ptr<QString> syainFlg)
    : PickerDialog(parent, declareFsaimoku_list(caller, syainFlg)), syainFlg_(std::move(syainFlg))
{
    VST = static_cast<AccountTree*>(sideWidget());
    VST->comeBackFrom(RxDBGrid1);
    saimoku::declareCostItems(commands());
    saimoku::paintTaxFree(RxDBGrid1);
}

QString TF_saimoku_list::listCondition(const QString& text, QVariantMap& params) const
{
    const QString mode = CostAccounts::listCondition(listMode(), *syainFlg_);
    // With a mode condition X the result is "AND X " followed by the base condition; without one
    // it is the base condition alone, so no stray AND appears.
    return (mode.isEmpty() ? QString() : u"AND "_s + mode + u' ') + PickerDialog::listCondition(text, params);
}

void TF_saimoku_list::offer(const QString& caller, const QString& syainFlg)
{
    // The comparison must come before the assignment, or a changed flag would go unnoticed. The
    // assignment in turn comes before the calls below, so that a rebuilt tree reads the new flag.
    const bool person = syainFlg != *syainFlg_;
    *syainFlg_ = syainFlg;
    // A new mode is passed on through setListMode. With the same mode a changed flag still needs a
    // rebuild of its own, as the existing nodes were chosen by the old one; if neither changed,
    // the tree stays as it is.
    if (caller != listMode())
        setListMode(caller);
    else if (person)
        rebuildTree();
}

void TF_saimoku_list::takeSelection()
{
    // SEL_KEY receives the code although the list's key field is the id. SEL_SAIMOKU_CD is a
    // reference to the same string, so callers see the code under either name; an empty list gives
    // an empty string.
    SEL_KEY = list().isEmpty() ? QString() : list().fieldByName(u"SAIMOKU_CD"_s).asString();
}
