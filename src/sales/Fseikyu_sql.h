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

    // The rows (their check boxes' tags); the amount range (CheckBox6, E_S_KIN, E_E_KIN) follows them.
    enum ConditionRow { No = 1, Customer = 2, Project = 3, Contract = 4, Date = 5 };

    invoicelist::Conditions conditions() const;

private:
    AmountRange amounts_;
};
