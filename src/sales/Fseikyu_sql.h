#pragma once
// TF_seikyu_sql (請求書抽出条件): the invoice list's conditions, each group switched by its check box:
// the invoice number, the customer, the project, the contract (its code within the project typed in
// the project group), the invoice date and the amount with tax. Lives as long as its screen and keeps
// its values; the list reads them as one value struct.
#include <controls/ConditionDialog.h>
#include <data/InvoiceList.h>

class TF_seikyu_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_seikyu_sql(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;  // 請求No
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
    QCheckBox* CheckBox4 = nullptr;  // 請負名
    QComboBox* CB4 = nullptr;
    QLineEdit* E_K_CD = nullptr;
    QLabel* E_K_NAME = nullptr;
    QCheckBox* CheckBox5 = nullptr;  // 請求日
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QCheckBox* CheckBox6 = nullptr;  // 税込請求金額
    QLineEdit* E_S_KIN = nullptr;
    QLineEdit* E_E_KIN = nullptr;

    // The ids the codes typed come to (empty when no record has the code; the contract only within
    // the project typed in group 3).
    QString CUST_ID() const;
    QString KOJI_ID() const;
    QString K_ID() const;
    invoicelist::Conditions conditions() const;

private:
};
