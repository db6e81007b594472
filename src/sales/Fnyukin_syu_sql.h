#pragma once
// TF_nyukin_syu_sql (区分別入金表集計条件): receipt number, customer, receipt kind, receipt date, due
// date and remark (を含む / である / でない, compared as typed). Lives as long as its screen.
#include <controls/ConditionDialog.h>
#include <data/SlipSearch.h>

class TF_nyukin_syu_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_syu_sql(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;  // 入金No
    QComboBox* CB1 = nullptr;
    QLineEdit* E_NO = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // 顧客名
    QComboBox* CB2 = nullptr;
    QLineEdit* E_CUST_CD = nullptr;
    QLabel* E_CUST_NAME = nullptr;
    QCheckBox* CheckBox3 = nullptr;  // 入金区分
    QComboBox* CB3 = nullptr;
    QComboBox* CB_N_KUBUN = nullptr;
    QCheckBox* CheckBox4 = nullptr;  // 入金日
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QCheckBox* CheckBox6 = nullptr;  // 期日
    QLineEdit* E_S_KIJITSU = nullptr;
    QLineEdit* E_E_KIJITSU = nullptr;
    QCheckBox* CheckBox5 = nullptr;  // 備考
    QComboBox* CB5 = nullptr;
    QLineEdit* E_BIKOU = nullptr;

    QString CUST_ID() const;
    QString N_KUBUN_ID() const;
    SlipSearch::Conditions conditions() const;
};
