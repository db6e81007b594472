#pragma once
// The cost distribution statement's conditions (原価配分内訳書集計条件): the delivery period, account,
// sub-account, line item and delivery place, each "である" or "でない", the vendors' payable kinds,
// whether payment discounts count, and the tax mode. Created once and kept while the program runs.
#include <controls/ConditionDialog.h>
#include <platform/GlobalInstance.h>
#include <data/StatementConditions.h>

class QCheckBox;
class QRadioButton;
class TF_genka_haibun_sql;
extern TF_genka_haibun_sql* F_genka_haibun_sql;

class TF_genka_haibun_sql : public ConditionDialog {
    Q_OBJECT
public:
    enum Row { Account = 5, SubAccount = 6, LineItem = 7, DeliveryPlace = 10 };

    explicit TF_genka_haibun_sql(QWidget* parent = nullptr);
    ~TF_genka_haibun_sql() override;

    QCheckBox* CB_KUBUN1 = nullptr;
    QCheckBox* CB_KUBUN2 = nullptr;
    QCheckBox* CB_KUBUN3 = nullptr;
    QCheckBox* CB_KUBUN4 = nullptr;
    QRadioButton* RB_NEBIKI = nullptr;
    QRadioButton* RB_NOT_NEBIKI = nullptr;

    // The id the account name comes to (the codes' ids: rowId).
    QString KAMOKU_ID() const;
    costing::DistributionConditions conditions() const;

private:
    // Discounts carry no line item and no delivery place: either condition leaves them out.
    void discountChoice();

    GlobalInstance<TF_genka_haibun_sql> global_{F_genka_haibun_sql, this};
};
