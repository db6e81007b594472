#pragma once
// TF_kessai_sql (支払伝票表示条件): the payment list's conditions — vendor (である / でない), settled
// purchase month and payment dates, all off at first. Lives as long as the list and keeps its values;
// hands it the rows of the slip-search clauses. The payment lists' dialogs look their vendor codes up
// alike; this one and the by-kind table's start with the same three rows.
#include <controls/ConditionDialog.h>
#include <platform/GlobalInstance.h>
#include <data/SlipSearch.h>

class TF_kessai_sql;
extern TF_kessai_sql* F_kessai_sql;

namespace PaymentConditions {
// The vendors by code (仕入 mode of the picker); an employee's code comes to no vendor.
ConditionDialog::Lookup vendors();
}  // namespace PaymentConditions

// A payment list's conditions starting with 仕入先 (row 1), 仕入年月 (row 2) and 支払日 (row 3), the
// month and the dates preset to this month (March 2015 on the sample database), under a prompt.
class PaymentConditionDialog : public ConditionDialog {
    Q_OBJECT
protected:
    PaymentConditionDialog(QWidget* parent, Declaration declaration, const QString& prompt);
};

class TF_kessai_sql : public PaymentConditionDialog {
    Q_OBJECT
public:
    explicit TF_kessai_sql(QWidget* parent = nullptr);

    // The rows by PaymentLists' slip rows.
    SlipSearch::Conditions conditions() const;

private:
    GlobalInstance<TF_kessai_sql> global_{F_kessai_sql, this};
};
