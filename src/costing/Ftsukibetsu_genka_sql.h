#pragma once
// The monthly cost statement's conditions (月別工事原価内訳書集計条件): the month, progress, order kind
// and customer, whether the common cost is shared out, the tax mode and sub-account subtotals. Created
// once and kept while the program runs, so the conditions stay as the user left them.
#include <controls/ConditionDialog.h>
#include <platform/GlobalInstance.h>
#include <data/StatementConditions.h>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class TF_tsukibetsu_genka_sql;
extern TF_tsukibetsu_genka_sql* F_tsukibetsu_genka_sql;

class TF_tsukibetsu_genka_sql : public ConditionDialog {
    Q_OBJECT
public:
    enum Row { Customer = 1, OrderKind = 5 };

    explicit TF_tsukibetsu_genka_sql(QWidget* parent = nullptr);
    ~TF_tsukibetsu_genka_sql() override;

    QSpinBox* VNE_Y = nullptr;
    QSpinBox* VNE_M = nullptr;
    QComboBox* CB_KANSEI = nullptr;
    QRadioButton* RB_HAIFU = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QCheckBox* CB_SYOKEI = nullptr;

    // The ids of the typed codes: rowId(Customer), rowId(OrderKind).
    costing::MonthlyCostConditions conditions() const;

private:
    GlobalInstance<TF_tsukibetsu_genka_sql> global_{F_tsukibetsu_genka_sql, this};
};
