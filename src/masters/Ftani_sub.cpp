/*
 * Declares a one-field dialog on the unit table and requires that field to be filled. No
 * uniqueness check is registered: a duplicate shows up only when the record is applied, and the
 * declaration's error text covers that case.
 */
#include "Ftani_sub.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_tani_sub* F_tani_sub = nullptr;

namespace {

EditDialog::Declaration declareFtani_sub()
{
    // Stops before the module is dereferenced for its dataset.
    if (!DM_db_m)
        throw std::logic_error("unit dialog without the main data module");
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_tani_sub"_s;
    s.caption = u"単位登録"_s;
    s.dataset = DM_db_m->CDS_TANI;
    s.keyField = u"TANI"_s;
    s.table = u"T_TANI"_s;
    // The unit is the key: a unit that exists makes the apply fail.
    s.registerError = u"登録エラーが発生しました。\r\n\r\n※既に登録されていないか確認してください。"_s;
    s.fieldWidth = 160;
    return s;
}

}  // namespace

TF_tani_sub::TF_tani_sub(QWidget* parent) : EditDialog(parent, declareFtani_sub())
{
    DBE_TANI = addEdit(u"DBE_TANI"_s, u"単位"_s, u"TANI"_s, u"単位を入力します。"_s, imOpen);
    require(DBE_TANI, u"単位を入力してください。"_s);
}
