/*
 * Declares and builds the edit dialog of one material grade. declareFzaishitsu_sub describes the
 * record (dataset, key, id procedure, code field, trimming), and the constructor hands that to
 * EditDialog before it adds the three fields and their rules. Numbering and checks take the fields
 * that addEdit returns, so the fields are made first.
 */
#include "Fzaishitsu_sub.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_zaishitsu_sub* F_zaishitsu_sub = nullptr;

namespace {

EditDialog::Declaration declareFzaishitsu_sub()
{
    // Runs while the base class is being built, so a throw here ends construction before any field
    // is added.
    if (!DM_db_m)
        throw std::logic_error("material-grade dialog without the main data module");
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_zaishitsu_sub"_s;
    s.caption = u"材質登録"_s;
    s.dataset = DM_db_m->CDS_ZAISHITSU;
    s.keyField = u"ZAI_ID"_s;
    s.idProcedure = u"STR_GET_ZAI_ID"_s;
    s.memberRange = true;
    s.table = u"T_ZAISHITSU"_s;
    s.codeField = u"ZAI_CD"_s;
    // Its fields set their input method themselves; there is no Ctrl+Shift+W here.
    s.imeCommand = false;
    s.trimmed = {u"ZAI_CD"_s, u"ZAI_NAME"_s};
    s.padCode = false;
    s.fieldWidth = 320;
    return s;
}

}  // namespace

TF_zaishitsu_sub::TF_zaishitsu_sub(QWidget* parent) : EditDialog(parent, declareFzaishitsu_sub())
{
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"ZAI_CD"_s, u"この材質のコード番号を入力します。　[F4]キーで自動採番します。"_s,
                     imClose, 110);
    DBE_NAME = addEdit(u"DBE_NAME"_s, u"材質名"_s, u"ZAI_NAME"_s, QString(), imDontCare);
    DBE_BIKOU = addEdit(u"DBE_BIKOU"_s, u"備考"_s, u"ZAI_BIKOU"_s, QString(), imOpen);
    numbering(DBE_CD);
    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_NAME, u"材質名を入力してください。"_s);
    // The key is passed as a function, so KEY_CD is read when the function is called and not while
    // the constructor runs.
    unique(DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; },
           u"ZAI_CD"_s, [this] { return KEY_CD; });
    unique(DBE_NAME, [](const QString& name) { return name + u" はすでに登録されています。"_s; }, u"ZAI_CD"_s,
           [this] { return KEY_CD; });
}
