#pragma once
// The daily-report line search's conditions (日報検索条件): 19 rows, each switched on by its check box
// with its relation. Codes resolve to ids as they are typed: a worker only when marked for daily
// reports, any project but the stock project, a work type within the project of its row. Dates and
// numbers are checked on F8. Lives with the search and keeps its values between uses.
#include <controls/ConditionDialog.h>
#include <controls/GlobalInstance.h>
#include <data/LineSearches.h>

class TF_nippo_serch_sql;
extern TF_nippo_serch_sql* F_nippo_serch_sql;

class TF_nippo_serch_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_nippo_serch_sql(QWidget* parent = nullptr);

    // The id a row's code resolves to now (empty when it does not resolve).
    QString resolvedId(int row) const;
    // The rows as the search's statement reads them, remark spellings included.
    SlipSearch::Conditions conditions() const;

private:
    GlobalInstance<TF_nippo_serch_sql> global_{F_nippo_serch_sql, this};
};
