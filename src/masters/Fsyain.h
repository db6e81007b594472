#pragma once
// The employee window (社員), opened by the main window's A_M_SYAIN: a partner window over every
// employee, retired ones too (their 退職 in red), narrowed by the kana tabs alone (F5 does nothing),
// without printing. F_syain points at it while it is open.
#include "PartnerWindow.h"

#include <platform/GlobalInstance.h>

class TF_syain;
extern TF_syain* F_syain;

class TF_syain : public PartnerWindow {
    Q_OBJECT
public:
    explicit TF_syain(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_syain> global_{F_syain, this};
};
