#pragma once
// The contract-kind list (請負区分リスト): picker of the contract slip and of the contract-kind code
// entry; new, change and delete need the right to the contract-kind window.
// Owned by its caller; F_k_kubun_list points at it while it exists.
#include "CodeNameMaster.h"

class TF_k_kubun_list;
extern TF_k_kubun_list* F_k_kubun_list;

class TF_k_kubun_list : public CodeNameList {
    Q_OBJECT
public:
    explicit TF_k_kubun_list(QWidget* parent = nullptr);

    void K_KUBUN_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

private:
    GlobalInstance<TF_k_kubun_list> global_{F_k_kubun_list, this};
};
