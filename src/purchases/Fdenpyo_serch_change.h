#pragma once
// The bulk change of the found purchase lines (仕入伝票一括修正): the line item (with its account and
// sub-account), the project, the work type, the delivery place and the remark, each switched on by its
// check box. A work type is written only together with its project. Lives with the search.
#include <controls/ConditionDialog.h>
#include <controls/GlobalInstance.h>
#include <data/SlipSearch.h>

class TF_denpyo_serch_change;
extern TF_denpyo_serch_change* F_denpyo_serch_change;

class TF_denpyo_serch_change : public ConditionDialog {
    Q_OBJECT
public:
    enum Row { Item = 7, Project = 16, WorkType = 17, Place = 18, Remark = 22 };
    explicit TF_denpyo_serch_change(QWidget* parent = nullptr);

    // The switched-on columns with the ids their codes resolve to.
    SlipSearch::BulkChange change() const;

    static const QString& noRow();        // "書き換える条件を最低１つは指定してください。"
    static const QString& noItem();       // "摘要を指定してください。"
    static const QString& noProject();    // "工事名を指定してください。"

private:
    QString kojiId() const;
    QString kosyuId() const;
    QString nohinsakiId() const;
    GlobalInstance<TF_denpyo_serch_change> global_{F_denpyo_serch_change, this};
};
