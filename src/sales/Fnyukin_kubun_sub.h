#pragma once
// The receipt-kind dialog (入金区分登録): code and name of one kind, both unique, the code stored as
// typed. A new kind takes its id at Register (MAXID + 1 of STR_GET_N_KUBUN_ID, again at each attempt);
// the dialog applies DM_db_m.CDS_NYUKIN_KUBUN itself. Opened by the kind list; F_nyukin_kubun_sub
// points at it while it exists.
#include <controls/EditDialog.h>
#include <platform/GlobalInstance.h>

class TF_nyukin_kubun_sub;
extern TF_nyukin_kubun_sub* F_nyukin_kubun_sub;

class TF_nyukin_kubun_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_kubun_sub(QWidget* parent = nullptr);

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_NAME = nullptr;

private:
    GlobalInstance<TF_nyukin_kubun_sub> global_{F_nyukin_kubun_sub, this};
};
