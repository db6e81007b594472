/*
 * Holds the declarations that the master lists, pickers and windows share, so that a screen and
 * its window read and guard their records alike. Some functions fill a declaration handed in by
 * reference (texts, edit dialog, usage checks, deletion routine) and run nothing themselves; the
 * lambdas they store run later, when the command is used. The others work on a live dataset or
 * grid: they add lookup fields, set a display format or install a cell painter. No state is kept
 * here; the lookups and the deletion reach the global data modules, which must exist by then.
 */
#include "SaimokuCommon.h"

#include "Fhojo_kamoku_sub.h"
#include "Fsaimoku_sub.h"

#include <controls/MasterCommands.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace saimoku {

QString selectWithNames()
{
    // Outer joins keep an item whose account, sub-account or tax id is empty or unmatched; its
    // names then come back null. The text ends in a space so that a WHERE or ORDER BY can be
    // appended directly.
    return u"SELECT T_SAIMOKU.*, T_KAMOKU.KAMOKU_NAME, T_HOJO_KAMOKU.HOJO_KAMOKU_CD, T_HOJO_KAMOKU.HOJO_KAMOKU_NAME, "
           "T_TAX.TAX_NAME FROM T_SAIMOKU "
           "LEFT OUTER JOIN T_KAMOKU ON T_SAIMOKU.KAMOKU_ID = T_KAMOKU.KAMOKU_ID "
           "LEFT OUTER JOIN T_HOJO_KAMOKU ON T_SAIMOKU.HOJO_KAMOKU_ID = T_HOJO_KAMOKU.HOJO_KAMOKU_ID "
           "LEFT OUTER JOIN T_TAX ON T_SAIMOKU.TAX_ID = T_TAX.TAX_ID "_s;
}

void declareTreePicker(PickerDialog::Declaration& s, const QString& noun)
{
    s.search.upperCase = true;
    recordHints(s, noun);
    s.commands.copy = u"選択している"_s + noun + u"をコピーし新規登録します。"_s;
    s.commands.locateNew = true;
    s.commands.alreadyOpenNew = u"すでに"_s + noun + u"登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    s.layout.sideWidth = 180;
}

// Adds a name field for an id only where the dataset has none, so a second call changes nothing.
// Both names come from the same account table, through different key fields.
void lookUpAccountNames(ClientDataSet* ds, bool allocation)
{
    QList<std::pair<QString, QString>> names{{u"KAMOKU_NAME"_s, u"KAMOKU_ID"_s}};
    if (allocation)
        names.append({u"ANBUN_KAMOKU_NAME"_s, u"ANBUN_KAMOKU_ID"_s});
    for (const auto& [name, key] : names) {
        if (!ds->field(name)) {
            // Fields are added to a closed dataset. It is not reopened here, so the caller opens
            // it after this call.
            ds->close();
            ds->addField(FieldDef::lookup(name, key, DM_db_lookup->CDS_T_KAMOKU, u"KAMOKU_ID"_s, u"KAMOKU_NAME"_s));
        }
    }
}

void declareSubAccounts(MasterCommands& c)
{
    c.editDialog = [] { return std::make_unique<TF_hojo_kamoku_sub>(); };
    c.memberRange = true;
    c.usages << MasterCommands::Usage{u"T_GYOSYA_KAMOKU"_s, u"HOJO_KAMOKU_ID"_s, u"仕入先登録で使用されているので削除できません。"_s}
             << MasterCommands::Usage{u"T_DENPYO"_s, u"HOJO_KAMOKU_ID"_s, u"仕入伝票で使用されているので削除できません。"_s}
             << MasterCommands::Usage{u"T_KES_NEBIKI"_s, u"HOJO_KAMOKU_ID"_s, u"支払（値引）で使用されているので削除できません。"_s}
             << MasterCommands::Usage{u"T_SAIMOKU"_s, u"HOJO_KAMOKU_ID"_s, u"摘要で使用されているので削除できません。"_s};
    c.lookup = u"CDS_T_HOJO_KAMOKU"_s;
}

void declareCostItems(MasterCommands& c)
{
    c.editDialog = [] { return std::make_unique<TF_saimoku_sub>(); };
    c.memberRange = true;
    c.usages << MasterCommands::Usage{u"T_GYOSYA_KAMOKU"_s, u"SAIMOKU_ID"_s, u"仕入先登録で使用されているので削除できません。"_s}
             << MasterCommands::Usage{u"T_DENPYO"_s, u"SAIMOKU_ID"_s, u"仕入伝票で使用されているので削除できません。"_s}
             // Parts and phrases of a deleted item would be left invisible and undeletable.
             << MasterCommands::Usage{u"T_HINMEI"_s, u"SAIMOKU_ID"_s, u"部材登録で使用されているので削除できません。"_s}
             << MasterCommands::Usage{u"T_BIKOU"_s, u"SAIMOKU_ID"_s, u"備考で使用されているので削除できません。"_s};
    // A cost item is deleted by the data module's own routine, which gets the id; the sub-accounts
    // above set no such routine.
    c.deleteRoutine = [](const QString& id) { return DM_db_m->SAIMOKU_DELETE(id); };
    c.deleteFailure = u"削除エラーが発生しました。"_s;
    c.deleteQuestion = [](ClientDataSet& ds) { return deleteQuestion(ds); };
}

QString deleteQuestion(ClientDataSet& ds)
{
    return ds.fieldByName(u"SAIMOKU_CD"_s).asString() + u' ' + ds.fieldByName(u"SAIMOKU_NAME"_s).asString() +
           u" を削除してよろしいですか？"_s;
}

void paintTaxFree(TMultiTitleRxDBGrid* grid)
{
    grid->OnDrawColumnCell = [grid](int row, const GridColumn& column, GridCellStyle& style) {
        if (column.fieldName != u"TAX_NAME"_s)
            return;
        // The model is asked by logical column, so the field's position in the grid is translated
        // first. Without that, a different column's text could be compared.
        const int logical = grid->logicalColumn(grid->columnOfField(column.fieldName));
        if (grid->model()->index(row, logical).data().toString() == u"非課税"_s)
            style.text = Qt::red;
    };
}

void formatUnitPrice(ClientDataSet& ds)
{
    // A closed dataset or a list without the price field is left as it is. The format shows 1234.5
    // as 1,234.5 and 1200 as 1,200.
    if (Field* f = ds.isActive() ? ds.field(u"TANKA"_s) : nullptr)
        f->setDisplayFormat(u",0.##"_s);
}

}  // namespace saimoku
