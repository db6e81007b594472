#pragma once
// TF_nyukin_yotei_sql (入金予定表集計条件): the period of scheduled receipts, at most a month, and
// whether customers without amounts are left out. Lives as long as its screen.
#include <controls/ConditionDialog.h>

class TF_nyukin_yotei_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_yotei_sql(QWidget* parent = nullptr);

    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QCheckBox* CB_ZAN = nullptr;

    QDate sDate() const;
    QDate eDate() const;
};
