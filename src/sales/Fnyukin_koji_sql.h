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

    QCheckBox* CheckBox1 = nullptr;  // 入金No
    QComboBox* CB1 = nullptr;
    QLineEdit* E_NO = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // 顧客名
    QComboBox* CB2 = nullptr;
    QLineEdit* E_CUST_CD = nullptr;
    QLabel* E_CUST_NAME = nullptr;
    QCheckBox* CheckBox6 = nullptr;  // 工事名
    QComboBox* CB6 = nullptr;
    QLineEdit* E_KOJI_CD = nullptr;
    QLabel* E_KOJI_NAME = nullptr;
    QCheckBox* CheckBox5 = nullptr;  // 請負名
    QComboBox* CB5 = nullptr;
    QLineEdit* E_K_CD = nullptr;
    QLabel* E_K_NAME = nullptr;
    QCheckBox* CheckBox3 = nullptr;  // 入金区分
    QComboBox* CB3 = nullptr;
    QComboBox* CB_N_KUBUN = nullptr;
    QCheckBox* CheckBox4 = nullptr;  // 入金日
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;

    QString CUST_ID() const;
    QString KOJI_ID() const;
    // The contract of the code typed within the project of the project code; empty without one.
    QString K_ID() const;
    // The kind shown in the list.
    QString N_KUBUN_ID() const;
    SlipSearch::Conditions conditions() const;

    // The receipt kinds into a list (names shown, ids kept in the items' data), first selected.
    static void fillKinds(QComboBox* box);

private:
    void contractName();
};
