#pragma once
// TF_kessai_yotei_sql (支払予定表集計条件): the period of due dates (at most a month, preset from the
// company's payment day), the payable class and whether vendors with nothing to show are left out.
// Lives as long as the schedule screen and keeps its values; hands it plain values.
#include "PayableConditionDialog.h"

class TF_kessai_yotei_sql : public PayableConditionDialog {
    Q_OBJECT
public:
    explicit TF_kessai_yotei_sql(QWidget* parent = nullptr);

    payables::ScheduleConditions conditions() const;
};

extern TF_kessai_yotei_sql* F_kessai_yotei_sql;
