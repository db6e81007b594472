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

    // The rows (their check boxes' tags); the amount range (CheckBox6, E_S_KIN, E_E_KIN) follows them.
    enum ConditionRow { Code = 1, Customer = 2, Project = 3, Date = 5 };

    ukeoi::Conditions conditions() const;

private:
    AmountRange amounts_;
};
