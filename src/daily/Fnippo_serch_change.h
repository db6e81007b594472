#pragma once
// The bulk change of the found daily-report lines (日報一括修正): the line item (with its account and
// sub-account), the project and the work type, each switched on by its check box. A materials line
// item and the stock project are refused as on a daily report; a work type is written only together
// with its project. Lives with the search.
#include <controls/ConditionDialog.h>
#include <controls/GlobalInstance.h>
#include <data/SlipSearch.h>

class TF_nippo_serch_change;
extern TF_nippo_serch_change* F_nippo_serch_change;

class TF_nippo_serch_change : public ConditionDialog {
    Q_OBJECT
public:
    enum Row { Item = 7, Project = 16, WorkType = 17 };
    explicit TF_nippo_serch_change(QWidget* parent = nullptr);

    // The switched-on columns with the ids their codes resolve to.
    SlipSearch::BulkChange change() const;

private:
    QString kojiId() const;
    QString kosyuId() const;
    GlobalInstance<TF_nippo_serch_change> global_{F_nippo_serch_change, this};
};
