#pragma once
// The vendor dialog (仕入先登録): a partner dialog with a vendor's fields on the left; its daily-report
// flag, basic price and unit prices per cost item on the right; the address label through the print
// placeholder. A new vendor starts with 御中, 四捨五入 and the company's closing and payment days.
// F_gyosya_sub points at it while it exists.
#include "PartnerDialog.h"

#include <platform/GlobalInstance.h>

class TF_gyosya_sub;
extern TF_gyosya_sub* F_gyosya_sub;

class TF_gyosya_sub : public PartnerDialog {
    Q_OBJECT
public:
    explicit TF_gyosya_sub(QWidget* parent = nullptr);

    QComboBox* DBCB_KUBUN = nullptr;
    DBEdit* DBE_KAISHI_ZANDAKA = nullptr;
    QComboBox* DBCB_TANKA_TAX_KUBUN = nullptr;
    QComboBox* DBCB_HASU = nullptr;
    QCheckBox* CB_NIPPO_FLG = nullptr;

private:
    GlobalInstance<TF_gyosya_sub> global_{F_gyosya_sub, this};
};
