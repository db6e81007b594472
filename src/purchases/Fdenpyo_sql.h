#pragma once
// The purchase slip list's conditions (仕入伝票表示条件): the purchase month, on by default, and the
// vendor with "である" / "でない". Lives with the list and keeps its values between uses.
#include <controls/ConditionDialog.h>
#include <platform/GlobalInstance.h>
#include <data/SlipSearch.h>

class TF_denpyo_sql;
extern TF_denpyo_sql* F_denpyo_sql;

class TF_denpyo_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_denpyo_sql(QWidget* parent = nullptr);

    // The vendor the code resolves to (empty for an unknown code or an employee's).
    QString GYOSYA_ID() const;
    // The rows as the list's statement reads them.
    SlipSearch::Conditions conditions() const;

private:
    GlobalInstance<TF_denpyo_sql> global_{F_denpyo_sql, this};
};
