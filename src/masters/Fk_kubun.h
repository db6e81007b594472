#pragma once
// The contract-kind window (請負区分), opened by the main window's A_M_K_KUBUN.
// An MDI child that deletes itself when closed; F_k_kubun points at it while it is open.
#include "CodeNameMaster.h"

class TF_k_kubun : public CodeNameWindow {
    Q_OBJECT
public:
    explicit TF_k_kubun(QWidget* parent = nullptr);
    ~TF_k_kubun() override;
};

extern TF_k_kubun* F_k_kubun;
