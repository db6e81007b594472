#pragma once
// TF_nyukin_koji_sql (工事別入金表集計条件): receipt number, customer, project, contract (its code
// within the project named), receipt kind and receipt date. The kind is the one the list shows,
// however it was chosen. Lives as long as its screen and keeps its values.
#include <controls/ConditionDialog.h>
#include <data/SlipSearch.h>

class TF_nyukin_koji_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_koji_sql(QWidget* parent = nullptr);

    // The rows by ReceiptLists::KojiRow.
    SlipSearch::Conditions conditions() const;
};
