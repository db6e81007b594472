#pragma once
// The vendor-category window (仕入先区分), opened by the main window's A_M_G_SYOZOKU; the categories
// serve vendors and employees alike.
// An MDI child that deletes itself when closed; F_g_syozoku points at it while it is open.
#include "CodeNameMaster.h"

class TF_g_syozoku;
extern TF_g_syozoku* F_g_syozoku;

class TF_g_syozoku : public CodeNameWindow {
    Q_OBJECT
public:
    explicit TF_g_syozoku(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_g_syozoku> global_{F_g_syozoku, this};
};
