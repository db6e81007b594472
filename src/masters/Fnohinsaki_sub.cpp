/*
 * Builds the edit dialog for one delivery place: the declaration names the dataset, the table and
 * the procedure that supplies new ids, and the constructor creates the four inputs and registers
 * the checks on them. The base class runs the checks and the saving, so nothing here writes to the
 * database directly.
 */
#include "Fnohinsaki_sub.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_nohinsaki_sub* F_nohinsaki_sub = nullptr;

namespace {

EditDialog::Declaration declareFnohinsaki_sub()
{
    if (!DM_db_m)
        throw std::logic_error("delivery-place dialog without the main data module");
    // Starts from the shared settings for master dialogs; the assignments below must follow it, as
    // they fill in or replace its values.
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_nohinsaki_sub"_s;
    s.caption = u"納品先登録"_s;
    s.dataset = DM_db_m->CDS_NOHINSAKI;
    s.keyField = u"NOHINSAKI_ID"_s;
    s.idProcedure = u"STR_GET_NOHINSAKI_ID"_s;
    s.table = u"T_NOHINSAKI"_s;
    s.codeField = u"NOHINSAKI_CD"_s;
    s.trimmed = {u"NOHINSAKI_CD"_s, u"NOHINSAKI_NAME"_s};
    s.fieldWidth = 320;
    return s;
}

}  // namespace

TF_nohinsaki_sub::TF_nohinsaki_sub(QWidget* parent) : EditDialog(parent, declareFnohinsaki_sub())
{
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"NOHINSAKI_CD"_s,
                     u"この納品先のコード番号を入力します。　[F4]キーで自動採番します。"_s, imClose, 110);
    DBE_KANA = addEdit(u"DBE_KANA"_s, u"ふりがな"_s, u"NOHINSAKI_NAME_KANA"_s, QString(), imOpen);
    DBE_NAME = addEdit(u"DBE_NAME"_s, u"納品先名"_s, u"NOHINSAKI_NAME"_s, QString(), imOpen);
    DBE_BIKOU = addEdit(u"DBE_BIKOU"_s, u"備考"_s, u"NOHINSAKI_BIKOU"_s, QString(), imOpen);
    numbering(DBE_CD);
    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_NAME, u"納品先名を入力してください。"_s);
    // The place being edited is told apart by its own code, so saving it unchanged does not count
    // as a duplicate. KEY_CD is read through a function at check time, because no record is open
    // yet while the constructor runs.
    unique(DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; },
           u"NOHINSAKI_CD"_s, [this] { return KEY_CD; });
    unique(DBE_NAME, [](const QString& name) { return name + u" はすでに登録されています。"_s; }, u"NOHINSAKI_CD"_s,
           [this] { return KEY_CD; });
}
