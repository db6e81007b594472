#pragma once
// TF_nyukin_syu_sql (区分別入金表集計条件): receipt number, customer, receipt kind, receipt date, due
// date and remark (を含む / である / でない, compared as typed). Lives as long as its screen.
#include <controls/ConditionDialog.h>
#include <data/SlipSearch.h>

class TF_nyukin_syu_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_syu_sql(QWidget* parent = nullptr);

    // The rows by ReceiptLists::SyuRow.
    SlipSearch::Conditions conditions() const;
};
