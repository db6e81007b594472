#pragma once
// The vendor-category list (仕入先区分リスト): picker of the vendor and employee screens and of the
// category code entry; new, change and delete need the right to the vendor-category window.
// Owned by its caller; F_g_syozoku_list points at it while it exists.
#include "CodeNameMaster.h"

class TF_g_syozoku_list;
extern TF_g_syozoku_list* F_g_syozoku_list;

class TF_g_syozoku_list : public CodeNameList {
    Q_OBJECT
public:
    explicit TF_g_syozoku_list(QWidget* parent = nullptr);

    void G_SYOZOKU_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

private:
    GlobalInstance<TF_g_syozoku_list> global_{F_g_syozoku_list, this};
};
