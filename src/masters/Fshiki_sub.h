#pragma once
// The weight-formula dialog (計算式登録): code, name, the formula over the variables a to h, the
// meaning of each variable, the unit of its result and its significant digits. Code and name are
// unique; the code is numbered without padding; a formula the evaluator cannot read is refused with
// the evaluator's message. The dialog applies its dataset itself. F_shiki_sub points at it while it
// exists.
#include <controls/EditDialog.h>

class QComboBox;

class TF_shiki_sub;
extern TF_shiki_sub* F_shiki_sub;

class TF_shiki_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_shiki_sub(QWidget* parent = nullptr);

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_NAME = nullptr;
    DBEdit* DBE_SHIKI = nullptr;
    DBEdit* DBEdit1 = nullptr;
    DBEdit* DBEdit2 = nullptr;
    DBEdit* DBEdit3 = nullptr;
    DBEdit* DBEdit4 = nullptr;
    DBEdit* DBEdit5 = nullptr;
    DBEdit* DBEdit6 = nullptr;
    DBEdit* DBEdit7 = nullptr;
    DBEdit* DBEdit8 = nullptr;
    QComboBox* DBCB_TANJYU_TANI = nullptr;
    DBEdit* DBE_KETA = nullptr;
    DBEdit* DBE_BIKOU = nullptr;

    // The evaluator's message for a formula it cannot read; empty when it reads it.
    static QString formulaError(const QString& formula);

private:
    GlobalInstance<TF_shiki_sub> global_{F_shiki_sub, this};
};
