/*
 * Shows the cost items beside a tree of accounts, with the rows loaded by one statement and
 * narrowed in memory by the tree. The declaration sets up query, columns, commands and the tree;
 * the constructor then connects tree and grid, adds the rules shared with the cost-item list and
 * sets how cells are painted. The dataset belongs to the data module and outlives the window, so
 * its filter state is reset when a window is built.
 */
#include "Fsaimoku.h"

#include "Fsaimoku_sub.h"
#include "SaimokuCommon.h"

#include <controls/AccountTree.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>
#include <platform/Colors.h>

using namespace Qt::StringLiterals;

TF_saimoku* F_saimoku = nullptr;

namespace {

ListWindow::Declaration declareFsaimoku()
{
    if (!DM_db_m)
        throw std::logic_error("cost-item window without the main data module");
    ListWindow::Declaration s;
    s.form = u"F_saimoku"_s;
    s.caption = u"摘要"_s;
    s.menuCaption = u"摘要(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_SAIMOKU;
    s.statement = saimoku::selectWithNames();
    // Items are grouped by account, then by sub-account code, then by their own code, which keeps
    // the rows of one tree node together.
    s.orderBy = u"T_SAIMOKU.KAMOKU_ID, T_HOJO_KAMOKU.HOJO_KAMOKU_CD, T_SAIMOKU.SAIMOKU_CD"_s;
    s.tree.inMemory = true;
    s.keyField = u"SAIMOKU_ID"_s;
    s.codeField = u"SAIMOKU_CD"_s;
    s.nameField = u"SAIMOKU_NAME"_s;
    s.columns = {
        {.fieldName = u"SAIMOKU_CD"_s, .caption = u"CodeNo"_s, .width = 120},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 160},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 120},
        {.fieldName = u"TANI"_s, .caption = u"単位"_s, .titleAlignment = Qt::AlignHCenter, .width = 50,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"TAX_NAME"_s, .caption = u"消費税"_s, .titleAlignment = Qt::AlignHCenter, .width = 50,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"TANKA"_s, .caption = u"単価"_s, .width = 60, .alignment = Qt::AlignRight},
        {.fieldName = u"SAIMOKU_BIKOU"_s, .caption = u"備考"_s, .width = 600},
    };
    s.layout.fit = u"SAIMOKU_BIKOU"_s;
    // Sorting by an account or sub-account name goes by its id or code, so the order follows the
    // numbering and not the spelling.
    s.sort.fields = {{u"KAMOKU_NAME"_s, u"KAMOKU_ID"_s}, {u"HOJO_KAMOKU_NAME"_s, u"HOJO_KAMOKU_CD"_s}};
    recordHints(s, u"摘要"_s);
    s.commands.copy = u"選択している摘要をコピーして新規登録します。"_s;
    // Names the field that a new item takes over from the sub-account chosen in the tree.
    s.tree.preset = u"HOJO_KAMOKU_ID"_s;
    s.commands.keepLastRow = false;  // a single remaining item can be deleted
    s.commands.codeUpdate = {u"SAIMOKU_ID"_s, u"SAIMOKU_CD"_s, u"T_SAIMOKU"_s};
    s.layout.side = [](QWidget* parent) { return new AccountTree(parent); };
    s.layout.sideWidth = 200;
    s.layout.size = QSize(944, 642);
    return s;
}

}  // namespace

TF_saimoku::TF_saimoku(QWidget* parent) : ListWindow(parent, declareFsaimoku())
{
    // The cast relies on the side factory in the declaration creating an AccountTree; changing one
    // means changing the other.
    VST = static_cast<AccountTree*>(sideWidget());
    VST->comeBackFrom(RxDBGrid1);
    saimoku::declareCostItems(commands());
    // While the tree has the focus the chosen item's line looks like the others: the tree's node is
    // what is chosen then.
    RxDBGrid1->addCellStyle([grid = RxDBGrid1](int row, const GridColumn&, GridCellStyle& style) {
        // Only a selected cell in a grid without focus goes on to the repainting below; other
        // cells keep the style they came with.
        if (!style.selected || style.focused)
            return;
        // Restores the normal striping, counting rows from one: row 0 gives 1 % 2 = 1 and takes
        // the base colour, row 1 gives 2 % 2 = 0 and takes the grid colour. A change to the grid's
        // own striping must be repeated here.
        style.background = (row + 1) % 2 == 0 ? Colors::toQColor(grid->GridColor, grid->palette())
                                              : grid->palette().color(QPalette::Base);
    });
    saimoku::paintTaxFree(RxDBGrid1);
    // A filter left on by an earlier use of this dataset would hide rows while the new tree has no
    // matching node chosen.
    if (DM_db_m->CDS_Q_SAIMOKU->isFiltered())
        DM_db_m->CDS_Q_SAIMOKU->setFiltered(false);
}

void TF_saimoku::afterCommandCheck()
{
    saimoku::formatUnitPrice(list());
}
