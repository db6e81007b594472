#pragma once
// TF_ukeoi_sql (請負抽出条件): the contract list's conditions, each group switched by its check box:
// the project's code (CodeNo), the customer, the project, the contract date and the amount without tax.
// Lives as long as its screen and keeps its values.
#include <controls/ConditionDialog.h>
#include <data/ContractList.h>

class TF_ukeoi_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_ukeoi_sql(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;  // CodeNo
    QComboBox* CB1 = nullptr;
    QLineEdit* E_NO = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // 顧客名
    QComboBox* CB2 = nullptr;
    QLineEdit* E_CUST_CD = nullptr;
    QLabel* E_CUST_NAME = nullptr;
    QCheckBox* CheckBox3 = nullptr;  // 工事名
    QComboBox* CB3 = nullptr;
    QLineEdit* E_KOJI_CD = nullptr;
    QLabel* E_KOJI_NAME = nullptr;
    QCheckBox* CheckBox5 = nullptr;  // 請負日
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QCheckBox* CheckBox6 = nullptr;  // 税抜請負金額
    QLineEdit* E_S_KIN = nullptr;
    QLineEdit* E_E_KIN = nullptr;

    // The customer and project of the codes typed (empty when no record has the code).
    QString CUST_ID() const;
    QString KOJI_ID() const;
    ukeoi::Conditions conditions() const;

private:
};
