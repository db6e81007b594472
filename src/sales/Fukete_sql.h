#pragma once
// TF_ukete_sql (債権抽出条件): the outcome (always asked, 未決済 by default), customer, record number, due
// date, receipt date and which of the three instruments (手形, でんさい, ファクタリング) to list. Lives as
// long as its screen and keeps its values.
#include <controls/ConditionDialog.h>
#include <data/ReceiptLists.h>

class TF_ukete_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_ukete_sql(QWidget* parent = nullptr);

    // The outcome's row; the others by ReceiptLists::UketeRow.
    static constexpr int OutcomeRow = 10;

    QCheckBox* CB_TEGATA = nullptr;
    QCheckBox* CB_DENSAI = nullptr;
    QCheckBox* CB_FA = nullptr;

    ReceiptLists::UketeConditions conditions() const;
};
