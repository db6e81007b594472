/*
 * Builds the edit dialog for an item name and its unit, with the name required and unique. An
 * opener may set NEW_HINMEI before the record is created, and newRecord then puts it into the
 * dataset as the starting name. The unit can be typed or taken from the unit picker.
 */
#include "Fs_hinmei_sub.h"

#include <controls/DBEdit.h>
#include <controls/PickerRegistry.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

TF_s_hinmei_sub* F_s_hinmei_sub = nullptr;

namespace {

EditDialog::Declaration declareFs_hinmei_sub()
{
    if (!DM_db_m)
        throw std::logic_error("item-name dialog without the main data module");
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_s_hinmei_sub"_s;
    s.caption = u"品名登録"_s;
    s.dataset = DM_db_m->CDS_S_HINMEI;
    s.keyField = u"S_HINMEI_ID"_s;
    s.idProcedure = u"STR_GET_S_HINMEI_ID"_s;
    s.table = u"T_S_HINMEI"_s;
    s.searchField = u"HINMEI"_s;
    s.trimmed = {u"HINMEI"_s, u"TANI"_s};
    s.fieldWidth = 320;
    return s;
}

}  // namespace

TF_s_hinmei_sub::TF_s_hinmei_sub(QWidget* parent) : EditDialog(parent, declareFs_hinmei_sub())
{
    DBE_HINMEI = addEdit(u"DBE_HINMEI"_s, u"品名"_s, u"HINMEI"_s, u"品名を入力します。"_s, imOpen);
    DBE_TANI = addEdit(u"DBE_TANI"_s, u"単位"_s, u"TANI"_s, u"単位を入力します。"_s, imOpen, 140);
    aid(DBE_TANI, [this] { A_TANI_LISTExecute(); });
    require(DBE_HINMEI, u"品名を入力してください。"_s);
    // Only the name is compared: "ボルト" with one unit blocks a second "ボルト" with another. The entry
    // being edited is recognised by its id, so it does not collide with itself.
    unique(DBE_HINMEI, [](const QString& name) { return name + u" はすでに登録されています。"_s; }, u"S_HINMEI_ID"_s,
           [this] { return KEY_ID; });
}

void TF_s_hinmei_sub::newRecord()
{
    // Without a proposed name the field is left as the new record has it, instead of being set to
    // an empty string.
    if (!NEW_HINMEI.isEmpty())
        dataSet().fieldByName(u"HINMEI"_s).setValue(NEW_HINMEI);
}

void TF_s_hinmei_sub::A_TANI_LISTExecute()
{
    // No picker comes back when nothing was chosen, and the unit then stays as it was. What
    // chosenId() returns is stored directly in TANI, the text field of the item.
    if (const auto picker = PickerRegistry::instance().pick(PickerKind::TaniList, QString()))
        storePicked(DBE_TANI, u"TANI"_s, picker->chosenId());
}
