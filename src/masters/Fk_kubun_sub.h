#pragma once
// The contract-kind dialog (請負区分登録): code and name of one contract kind.
// Opened by the list (or the window) for one record; F_k_kubun_sub points at it while it exists.
#include "CodeNameMaster.h"

class TF_k_kubun_sub;
extern TF_k_kubun_sub* F_k_kubun_sub;

class TF_k_kubun_sub : public CodeNameSub {
    Q_OBJECT
public:
    explicit TF_k_kubun_sub(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_k_kubun_sub> global_{F_k_kubun_sub, this};
};
