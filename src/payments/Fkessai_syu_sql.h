#pragma once
// TF_kessai_syu_sql (区分別支払表集計条件): vendor, settled purchase month, payment dates, payment kind,
// remark and due dates of the payment lines, all off at first. The due dates are not checked here: a
// text that is no date ends the run with "集計する期間が不正です。". Lives as long as the table.
#include "Fkessai_sql.h"

#include <controls/ConditionDialog.h>
#include <platform/GlobalInstance.h>
#include <data/SlipSearch.h>

class TF_kessai_syu_sql;
extern TF_kessai_syu_sql* F_kessai_syu_sql;

class TF_kessai_syu_sql : public PaymentConditionDialog {
    Q_OBJECT
public:
    explicit TF_kessai_syu_sql(QWidget* parent = nullptr);

    // The rows by PaymentLists' by-kind rows (the kind's id in its item data).
    SlipSearch::Conditions conditions() const;

private:
    GlobalInstance<TF_kessai_syu_sql> global_{F_kessai_syu_sql, this};
};
