#pragma once
// The contract-name list (請負名リスト): the user-ordered phrases the contract slip offers for a
// contract's name (OrderedNames::contract). Owned by its caller; F_k_name_list points at it while it
// exists; the picked name is SEL_KEY.
#include "OrderedNameList.h"

class TF_k_name_list : public OrderedNameList {
    Q_OBJECT
public:
    explicit TF_k_name_list(QWidget* parent = nullptr);
};
extern TF_k_name_list* F_k_name_list;
