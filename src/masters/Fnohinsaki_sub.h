#pragma once
// The delivery-place dialog (納品先登録): code, reading, name and remark of one place; code and name
// are required and unique among the places, and a new place takes its id when it is registered.
// Opened by the list or the window; F_nohinsaki_sub points at it while it exists.
#include <controls/EditDialog.h>

class TF_nohinsaki_sub;
extern TF_nohinsaki_sub* F_nohinsaki_sub;

class TF_nohinsaki_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_nohinsaki_sub(QWidget* parent = nullptr);

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_KANA = nullptr;
    DBEdit* DBE_NAME = nullptr;
    DBEdit* DBE_BIKOU = nullptr;

private:
    GlobalInstance<TF_nohinsaki_sub> global_{F_nohinsaki_sub, this};
};
