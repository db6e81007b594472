#pragma once
// The employee dialog (社員登録): a partner dialog with an employee's personal and payroll fields on the
// left; the basic hourly price and the prices per cost item for daily reports on the right. A new
// employee starts with 様, ●, 非課税, 四捨五入 and the company's payroll days; the formal name is the
// name. F_syain_sub points at it while it exists.
#include "PartnerDialog.h"

#include <platform/GlobalInstance.h>

class TF_syain_sub;
extern TF_syain_sub* F_syain_sub;

class TF_syain_sub : public PartnerDialog {
    Q_OBJECT
public:
    explicit TF_syain_sub(QWidget* parent = nullptr);

    QCheckBox* CB_TAISYOKU = nullptr;
    DBEdit* DBE_BIRTH = nullptr;
    QAction* A_BIRTH = nullptr;

    void A_BIRTHExecute();

protected:
    void beforeSave() override;

private:
    GlobalInstance<TF_syain_sub> global_{F_syain_sub, this};
};
