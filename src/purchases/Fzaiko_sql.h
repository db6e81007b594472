#pragma once
// The condition dialogs of the stock screens: TF_zaiko_sql (在庫抽出条件: cut-off date, sub-account,
// line item and delivery place, per receipt or per line item) and TF_zaiko_rireki_sql (入出庫履歴集計条件:
// line item, period, unit, order). Each lives as long as its screen and hands it plain values.
#include <controls/ConditionDialog.h>
#include <data/StockConditions.h>

class QRadioButton;

class TF_zaiko_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_zaiko_sql(QWidget* parent = nullptr);

    QLineEdit* E_DATE = nullptr;
    QRadioButton* RB_MEISAI = nullptr;  // 納品別
    QRadioButton* RB_TOTAL = nullptr;   // 摘要別

    stock::ListConditions conditions() const;
};

class TF_zaiko_rireki_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_zaiko_rireki_sql(QWidget* parent = nullptr);

    QLineEdit* E_SAIMOKU_CD = nullptr;
    QLabel* E_SAIMOKU_NAME = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLineEdit* E_TANI = nullptr;
    QRadioButton* RB_DATE = nullptr;  // 日付順
    QRadioButton* RB_HIN = nullptr;   // 同一伝票順

    stock::HistoryConditions conditions() const;
};
