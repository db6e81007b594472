#pragma once
// The contract-name dialog (請負名登録): one phrase, which is also the record's key. Opened by the
// list; F_k_name_sub points at it while it exists. Its field DBE_K_NAME is nameEdit().
#include "OrderedNameList.h"

class TF_k_name_sub : public OrderedNameDialog {
    Q_OBJECT
public:
    explicit TF_k_name_sub(QWidget* parent = nullptr);
};
extern TF_k_name_sub* F_k_name_sub;
