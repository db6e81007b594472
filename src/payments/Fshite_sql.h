#pragma once
// TF_shite_sql (債務抽出条件): record number, vendor, due dates, payment dates and remark of the
// due-dated lines, all off at first, and the five kind boxes (all ticked), which always apply. Only
// ticking or unticking a condition and changing the vendor code count as a change of the conditions;
// a changed date, text or kind box does not. Lives as long as the list.
#include <controls/ConditionDialog.h>
#include <platform/GlobalInstance.h>
#include <data/SlipSearch.h>

#include <memory>

namespace Ui {
class Fshite_sqlForm;
}

class TF_shite_sql;
extern TF_shite_sql* F_shite_sql;

class TF_shite_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_shite_sql(QWidget* parent = nullptr);
    ~TF_shite_sql() override;

    // The kind boxes.
    QCheckBox* CB_TEGATA = nullptr;
    QCheckBox* CB_FA = nullptr;
    QCheckBox* CB_UKETE = nullptr;
    QCheckBox* CB_DENSAI = nullptr;
    QCheckBox* CB_J_DENSAI = nullptr;

    // The rows by PaymentLists' due-dated rows.
    SlipSearch::Conditions conditions() const;
    // The ids of the ticked kind boxes.
    QStringList kinds() const;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::Fshite_sqlForm> ui;
    bool switched_ = false;  // a condition ticked or unticked, or the vendor code changed, since the show
    GlobalInstance<TF_shite_sql> global_{F_shite_sql, this};
};
