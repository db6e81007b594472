#pragma once
// TF_nyukin_sql (入金抽出条件): the receipt list's conditions — receipt number, customer and receipt
// date — handed to the list as a value. Lives as long as its screen and keeps its values.
#include <controls/ConditionDialog.h>
#include <data/SlipSearch.h>

class TF_nyukin_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_sql(QWidget* parent = nullptr);

    // The rows by ReceiptLists::NyukinRow.
    SlipSearch::Conditions conditions() const;
};
