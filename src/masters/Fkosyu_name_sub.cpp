#include "Fkosyu_name_sub.h"

#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>
#include <data/MasterTable.h>

using namespace Qt::StringLiterals;

TF_kosyu_name_sub* F_kosyu_name_sub = nullptr;

namespace {

EditDialog::Declaration declare()
{
    if (!DM_db_m)
        throw std::logic_error("work-type-name dialog without the main data module");
    EditDialog::Declaration s;
    s.form = u"F_kosyu_name_sub"_s;
    s.caption = u"工種名登録"_s;
    s.dataset = DM_db_m->CDS_KOSYU_NAME;
    s.keyField = u"KOSYU_NAME"_s;
    s.openByName = true;
    s.table = u"T_KOSYU_NAME"_s;
    // The name is the key: a name that exists makes the apply fail.
    s.registerError = u"登録エラーが発生しました。\r\n\r\n※既に登録されていないか確認してください。"_s;
    s.fieldWidth = 320;
    return s;
}

}  // namespace

TF_kosyu_name_sub::TF_kosyu_name_sub(QWidget* parent) : EditDialog(parent, declare())
{
    DBE_KOSYU_NAME = addEdit(u"DBE_KOSYU_NAME"_s, u"工種名"_s, u"KOSYU_NAME"_s, u"工種名を入力します。"_s, imOpen);
    require(DBE_KOSYU_NAME, u"工種名を入力してください。"_s);
}

void TF_kosyu_name_sub::beforeSave()
{
    Field& sortId = dataSet().fieldByName(u"SORT_ID"_s);
    if (!sortId.isNull())
        return;
    // A name without a position goes after the last one.
    const QVariant max = MasterTable{.table = u"T_KOSYU_NAME"_s}.maxOf(u"SORT_ID"_s);
    sortId.setValue(max.isValid() && !max.isNull() ? max.toDouble() + 1 : 1.0);
}
