#pragma once
// The customer-category dialog (顧客区分登録): code and name of one customer category.
// Opened by the list (or the window) for one record; F_c_syozoku_sub points at it while it exists.
#include "CodeNameMaster.h"

class TF_c_syozoku_sub;
extern TF_c_syozoku_sub* F_c_syozoku_sub;

class TF_c_syozoku_sub : public CodeNameSub {
    Q_OBJECT
public:
    explicit TF_c_syozoku_sub(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_c_syozoku_sub> global_{F_c_syozoku_sub, this};
};
