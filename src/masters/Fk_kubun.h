#pragma once
// The contract-kind window (請負区分), opened by the main window's A_M_K_KUBUN.
// An MDI child that deletes itself when closed; F_k_kubun points at it while it is open.
#include "CodeNameMaster.h"

class TF_k_kubun;
extern TF_k_kubun* F_k_kubun;

class TF_k_kubun : public CodeNameWindow {
    Q_OBJECT
public:
    explicit TF_k_kubun(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_k_kubun> global_{F_k_kubun, this};
};
