#pragma once
// The vendor-category dialog (仕入先区分登録): code and name of one vendor or employee category.
// Opened by the list (or the window) for one record; F_g_syozoku_sub points at it while it exists.
#include "CodeNameMaster.h"

class TF_g_syozoku_sub;
extern TF_g_syozoku_sub* F_g_syozoku_sub;

class TF_g_syozoku_sub : public CodeNameSub {
    Q_OBJECT
public:
    explicit TF_g_syozoku_sub(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_g_syozoku_sub> global_{F_g_syozoku_sub, this};
};
