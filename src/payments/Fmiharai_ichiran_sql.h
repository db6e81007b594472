#pragma once
// TF_miharai_ichiran_sql (未払金一覧表集計条件): the period, the payable class and whether vendors with
// nothing carried, bought, paid or owed are left out. Its dates are also the period of the batch
// ledger print. Lives as long as the unpaid list and keeps its values; hands it plain values.
#include "PayableConditionDialog.h"

class TF_miharai_ichiran_sql : public PayableConditionDialog {
    Q_OBJECT
public:
    explicit TF_miharai_ichiran_sql(QWidget* parent = nullptr);

    payables::UnpaidConditions conditions() const;
};

extern TF_miharai_ichiran_sql* F_miharai_ichiran_sql;
