#pragma once
// The customer-category window (顧客区分), opened by the main window's A_M_C_SYOZOKU.
// An MDI child that deletes itself when closed; F_c_syozoku points at it while it is open.
#include "CodeNameMaster.h"

class TF_c_syozoku;
extern TF_c_syozoku* F_c_syozoku;

class TF_c_syozoku : public CodeNameWindow {
    Q_OBJECT
public:
    explicit TF_c_syozoku(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_c_syozoku> global_{F_c_syozoku, this};
};
