#pragma once
// The unit dialog (単位登録): the unit text, which is also the record's key. Opened by the list;
// F_tani_sub points at it while it exists.
#include <controls/EditDialog.h>

class TF_tani_sub;
extern TF_tani_sub* F_tani_sub;

class TF_tani_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_tani_sub(QWidget* parent = nullptr);

    DBEdit* DBE_TANI = nullptr;

private:
    GlobalInstance<TF_tani_sub> global_{F_tani_sub, this};
};
