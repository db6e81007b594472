#pragma once
// The contract-name list (請負名リスト): the user-ordered phrases the contract slip offers for a
// contract's name. Owned by its caller; F_k_name_list points at it while it exists.
#include "OrderedNameList.h"

#include <controls/GlobalInstance.h>

class TF_k_name_list;
extern TF_k_name_list* F_k_name_list;

class TF_k_name_list : public OrderedNameList {
    Q_OBJECT
public:
    explicit TF_k_name_list(QWidget* parent = nullptr);

    QString& SEL_K_NAME = SEL_KEY;  // the picked name

private:
    GlobalInstance<TF_k_name_list> global_{F_k_name_list, this};
};
