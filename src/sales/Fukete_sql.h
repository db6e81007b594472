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

    QComboBox* CB_TENMATSU = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // 顧客名
    QComboBox* CB2 = nullptr;
    QLineEdit* E_CUST_CD = nullptr;
    QLabel* E_CUST_NAME = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // 記録番号
    QComboBox* CB1 = nullptr;
    QLineEdit* E_NO = nullptr;
    QCheckBox* CheckBox3 = nullptr;  // 期日
    QLineEdit* E_S_KIJITSU = nullptr;
    QLineEdit* E_E_KIJITSU = nullptr;
    QCheckBox* CheckBox4 = nullptr;  // 受領日
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QCheckBox* CB_TEGATA = nullptr;
    QCheckBox* CB_DENSAI = nullptr;
    QCheckBox* CB_FA = nullptr;

    QString CUST_ID() const;
    ReceiptLists::UketeConditions conditions() const;
};
