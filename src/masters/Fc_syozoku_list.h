#pragma once
// The customer-category list (顧客区分リスト): picker of the customer screens and of the category
// code entry; new, change and delete need the right to the customer-category window.
// Owned by its caller; F_c_syozoku_list points at it while it exists.
#include "CodeNameMaster.h"

class TF_c_syozoku_list;
extern TF_c_syozoku_list* F_c_syozoku_list;

class TF_c_syozoku_list : public CodeNameList {
    Q_OBJECT
public:
    explicit TF_c_syozoku_list(QWidget* parent = nullptr);

    void C_SYOZOKU_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

private:
    GlobalInstance<TF_c_syozoku_list> global_{F_c_syozoku_list, this};
};
