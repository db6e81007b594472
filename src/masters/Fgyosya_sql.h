#pragma once
// The vendor window's condition dialog (仕入先抽出条件), created with the window and freed with it;
// F_gyosya_sql points at it meanwhile.
#include "PartnerConditions.h"

#include <platform/GlobalInstance.h>

class TF_gyosya_sql;
extern TF_gyosya_sql* F_gyosya_sql;

class TF_gyosya_sql : public PartnerConditionDialog {
    Q_OBJECT
public:
    explicit TF_gyosya_sql(QWidget* parent = nullptr) : PartnerConditionDialog(parent, PartnerLists::Partner::Vendor) {}

private:
    GlobalInstance<TF_gyosya_sql> global_{F_gyosya_sql, this};
};
