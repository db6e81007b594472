/*
 * Declares the parts picker with its side tree and adapts the generic picker in three places: the
 * value handed back, the focus after a new part, and the sort on a title click. The line item
 * given to the constructor travels through the declaration's tree mode to the tree's build call.
 * The list data module supplies the dataset and must exist first; without it the constructor
 * throws.
 */
#include "Fhinmei_list1.h"

#include "Fhinmei_sub.h"
#include "SaimokuCommon.h"

#include <controls/PartsTree.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <dataset/ClientDataSet.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

using namespace Qt::StringLiterals;

TF_hinmei_list1* F_hinmei_list1 = nullptr;

namespace {

PickerDialog::Declaration declareFhinmei_list1(const QString& saimokuId)
{
    if (!DM_db_list)
        throw std::logic_error("parts picker without the list data module");
    PickerDialog::Declaration s;
    // Fills in the settings for tree pickers first, so that the assignments below have the last
    // word.
    saimoku::declareTreePicker(s, u"部材"_s);
    s.form = u"F_hinmei_list1"_s;
    s.settingsKey = u"Fhinmei_list1"_s;
    s.caption = u"部材リスト"_s;
    s.dataset = DM_db_list->CDS_HINMEI_LIST;
    s.keyField = u"HIN_ID"_s;
    s.codeField = u"HIN_CD"_s;
    s.columns = {
        {.fieldName = u"HIN_CD"_s, .caption = u"CodeNo"_s, .width = 140},
        {.fieldName = u"HIN_NAME"_s, .caption = u"部材"_s, .width = 160},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 120},
    };
    s.layout.fit = u"HIN_NAME"_s;
    // Far more fields than the three columns shown: a caller reading the current row also finds
    // the weights, the formula and its eight values.
    s.query.select = u"SELECT T_HINMEI.HIN_ID, T_HINMEI.HIN_CD, T_HINMEI.HIN_NAME, T_HINMEI.SAIMOKU_ID, "
               "T_HINMEI.HIN_BIKOU, T_HINMEI.KASAN_JYURYO, T_HINMEI.TANJYU_M, T_HINMEI.TANJYU_M2, "
               "T_HINMEI.TANJYU_PCS, T_HINMEI.TANJYU_TANI, T_HINMEI.SHIKI_ID, T_HINMEI.VAL1, T_HINMEI.VAL2, "
               "T_HINMEI.VAL3, T_HINMEI.VAL4, T_HINMEI.VAL5, T_HINMEI.VAL6, T_HINMEI.VAL7, T_HINMEI.VAL8, "
               "T_SAIMOKU.SAIMOKU_CD, T_SAIMOKU.SAIMOKU_NAME FROM T_HINMEI, T_SAIMOKU "
               "WHERE T_HINMEI.SAIMOKU_ID = T_SAIMOKU.SAIMOKU_ID "_s;
    // With prefix set, typing AB finds AB100 but not XAB1.
    s.query.searchColumns = {u"T_HINMEI.HIN_CD"_s};
    s.query.prefix = true;
    s.query.orderBy = u"T_SAIMOKU.SAIMOKU_CD, T_HINMEI.HIN_CD"_s;
    // Same join as the list's own statement; a change to one must be made in the other, or the
    // count no longer agrees with the rows.
    s.query.countStatement = u"SELECT COUNT(*) AS SU FROM T_HINMEI, T_SAIMOKU WHERE T_HINMEI.SAIMOKU_ID = T_SAIMOKU.SAIMOKU_ID "_s;
    s.search.mode = PickerDialog::Search::Direct;
    // The code field takes part codes: upper case, the input method closed.
    s.search.name = u"E_HIN_ID"_s;
    s.search.imeOpen = false;
    s.commands.when = PickerDialog::RecordCommands::GridFocusedStrict;
    s.tree.preset = u"SAIMOKU_CD"_s;
    s.commands.rights = u"A_M_HINMEI"_s;
    // The dialog's global pointer is set only while a parts dialog exists, so it answers the
    // question directly.
    s.commands.editDialogExists = [] { return F_hinmei_sub != nullptr; };
    s.layout.side = [](QWidget* parent) { return new PartsTree(parent); };
    // The cast relies on the side factory above creating a PartsTree.
    s.tree.build = [](SideTree& tree, const QString& lineItem) { static_cast<PartsTree&>(tree).build(lineItem, false); };
    s.tree.mode = saimokuId;
    s.layout.size = QSize(640, 440);
    s.layout.minimumSize = QSize(500, 100);
    s.layout.toolWindow = true;
    return s;
}

}  // namespace

TF_hinmei_list1::TF_hinmei_list1(QWidget* parent, const QString& saimokuId)
    : PickerDialog(parent, declareFhinmei_list1(saimokuId))
{
    VST = static_cast<PartsTree*>(sideWidget());
    editDialog([] { return std::make_unique<TF_hinmei_sub>(); });
    memberRange();
    // Parts are deleted in their window only, where their use is checked.
    A_DELETE->setShortcut(QKeySequence());
    A_DELETE->setVisible(false);
    ToolBar1->removeAction(A_DELETE);
}

// Hands back the part's code, not the HIN_ID that serves as the list's key; an empty list gives a
// null string.
void TF_hinmei_list1::takeSelection()
{
    SEL_KEY = list().isEmpty() ? QString() : list().fieldByName(u"HIN_CD"_s).asString();
}

// The base goes first, then the focus returns to the grid.
void TF_hinmei_list1::afterNew(const MasterCommands::Outcome& outcome)
{
    PickerDialog::afterNew(outcome);
    RxDBGrid1->setFocus();
}

// Sorts by the clicked field with the code breaking ties: HIN_NAME gives HIN_NAME;HIN_CD, while
// HIN_CD stands alone. A closed list or a column without a field is left as it is.
void TF_hinmei_list1::titleClicked(int, const QString& fieldName)
{
    if (!listOpen() || fieldName.isEmpty())
        return;
    list().setIndexFieldNames(fieldName == u"HIN_CD"_s ? fieldName : fieldName + u";HIN_CD"_s);
}
