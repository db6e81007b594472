#pragma once
// The vendor window (仕入先), opened by the main window's A_M_GYOSYA: a partner window over every
// vendor (never an employee nor the own company) with the conditions of TF_gyosya_sql; a daily-report
// vendor is ticked. F_gyosya points at it while it is open.
#include "PartnerWindow.h"

#include <platform/GlobalInstance.h>

class TF_gyosya;
class TF_gyosya_sql;
extern TF_gyosya* F_gyosya;

class TF_gyosya : public PartnerWindow {
    Q_OBJECT
public:
    explicit TF_gyosya(QWidget* parent = nullptr);

    TF_gyosya_sql* conditions() const;

private:
    GlobalInstance<TF_gyosya> global_{F_gyosya, this};
};
