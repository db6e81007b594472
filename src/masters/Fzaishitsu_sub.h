#pragma once
// The material-grade dialog (材質登録): code, name and remark of one grade; code and name are
// required and unique, the code is numbered without padding, and a new grade takes its id from the
// company's id block when it is registered. Opened by the list and the window; F_zaishitsu_sub points
// at it while it exists.
#include <controls/EditDialog.h>

class TF_zaishitsu_sub;
extern TF_zaishitsu_sub* F_zaishitsu_sub;

class TF_zaishitsu_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_zaishitsu_sub(QWidget* parent = nullptr);

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_NAME = nullptr;
    DBEdit* DBE_BIKOU = nullptr;

private:
    GlobalInstance<TF_zaishitsu_sub> global_{F_zaishitsu_sub, this};
};
