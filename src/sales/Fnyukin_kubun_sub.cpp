/*
 * Declares the dialog that enters or edits one receipt kind, with its two fields and their checks.
 * EditDialog does the work from the declaration: it takes the id when the kind is registered and
 * trims both fields. The main data module has to exist before the dialog is constructed.
 */
#include "Fnyukin_kubun_sub.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_nyukin_kubun_sub* F_nyukin_kubun_sub = nullptr;

namespace {

EditDialog::Declaration declareFnyukin_kubun_sub()
{
    // The declaration takes its dataset from this module, so a missing one ends the construction
    // with an exception.
    if (!DM_db_m)
        throw std::logic_error("receipt-kind dialog without the main data module");
    EditDialog::Declaration s;
    s.form = u"F_nyukin_kubun_sub"_s;
    s.caption = u"入金区分登録"_s;
    s.dataset = DM_db_m->CDS_NYUKIN_KUBUN;
    s.keyField = u"N_KUBUN_ID"_s;
    s.idProcedure = u"STR_GET_N_KUBUN_ID"_s;
    s.table = u"T_NYUKIN_KUBUN"_s;
    s.codeField = u"N_KUBUN_CD"_s;
    s.trimmed = {u"N_KUBUN_CD"_s, u"N_KUBUN"_s};
    s.key = EditDialog::Key::AtRegister;
    // The new kind's empty record is appended as the dialog opens: 中止 asks, typed into or not.
    s.askCancelWhenNew = true;
    return s;
}

}  // namespace

TF_nyukin_kubun_sub::TF_nyukin_kubun_sub(QWidget* parent) : EditDialog(parent, declareFnyukin_kubun_sub())
{
    // Receipt-kind codes are kept as typed, letter case included.
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"N_KUBUN_CD"_s, u"コード番号を入力します。"_s, imClose, 110);
    DBE_NAME = addEdit(u"DBE_NAME"_s, u"入金区分"_s, u"N_KUBUN"_s, u"入金区分を入力します。"_s, imOpen);

    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_NAME, u"入金区分を入力してください。"_s);
    // KEY_CD is read through a lambda at the time of the check, since its value while the
    // constructor runs says nothing about the record edited later.
    unique(DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; }, u"N_KUBUN_CD"_s,
           [this] { return KEY_CD; });
    unique(DBE_NAME, [](const QString& name) { return name + u" はすでに登録されています。"_s; }, u"N_KUBUN_CD"_s,
           [this] { return KEY_CD; });
}
