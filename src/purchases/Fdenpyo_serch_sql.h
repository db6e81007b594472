#pragma once
// The purchase-line search's conditions (仕入検索条件): 22 rows, each switched on by its check box with
// its relation. Codes resolve to ids as they are typed (a work type within the project of its row);
// numbers are checked on F8. Lives with the search and keeps its values between uses.
#include <controls/ConditionDialog.h>
#include <controls/GlobalInstance.h>
#include <data/SlipSearch.h>

class TF_denpyo_serch_sql;
extern TF_denpyo_serch_sql* F_denpyo_serch_sql;

class TF_denpyo_serch_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_denpyo_serch_sql(QWidget* parent = nullptr);

    // The id a row's code resolves to now (empty when it does not resolve).
    QString resolvedId(int row) const;
    // The rows as the search's statement reads them, remark spellings included.
    SlipSearch::Conditions conditions() const;

    static const QString& noCondition();  // "絞り込む条件を最低１つは指定してください。"

private:
    GlobalInstance<TF_denpyo_serch_sql> global_{F_denpyo_serch_sql, this};
};
