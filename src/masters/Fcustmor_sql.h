#pragma once
// The customer window's condition dialog (顧客抽出条件), created with the window and freed with it;
// F_custmor_sql points at it meanwhile.
#include "PartnerConditions.h"

#include <platform/GlobalInstance.h>

class TF_custmor_sql;
extern TF_custmor_sql* F_custmor_sql;

class TF_custmor_sql : public PartnerConditionDialog {
    Q_OBJECT
public:
    explicit TF_custmor_sql(QWidget* parent = nullptr) : PartnerConditionDialog(parent, PartnerLists::Partner::Customer) {}

private:
    GlobalInstance<TF_custmor_sql> global_{F_custmor_sql, this};
};
