#pragma once
// The stock-issue search's conditions (出庫検索条件): 12 rows, each switched on by its check box with
// its relation. Codes resolve to ids as they are typed (every project, the stock project too; a work
// type within the project of its row); dates and numbers are checked on F8. Lives with the search and
// keeps its values between uses.
#include <controls/ConditionDialog.h>
#include <controls/GlobalInstance.h>
#include <data/LineSearches.h>

class TF_syukko_serch_sql;
extern TF_syukko_serch_sql* F_syukko_serch_sql;

class TF_syukko_serch_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_syukko_serch_sql(QWidget* parent = nullptr);

    // The id a row's code resolves to now (empty when it does not resolve).
    QString resolvedId(int row) const;
    // The rows as the search's statement reads them.
    SlipSearch::Conditions conditions() const;

private:
    GlobalInstance<TF_syukko_serch_sql> global_{F_syukko_serch_sql, this};
};
