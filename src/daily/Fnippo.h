#pragma once
// The daily-report list (日報): one row per report with its worker, month, hours, amounts and line
// count, then, when asked, one "なし" row per daily-report worker without a report of the month. New,
// edit and delete go through the report dialog; the list prints as 日報一覧表.
#include <controls/ListWindow.h>
#include <platform/GlobalInstance.h>

class QLineEdit;
class TF_nippo_sql;

class TF_nippo;
extern TF_nippo* F_nippo;

class TF_nippo : public ListWindow {
    Q_OBJECT
public:
    explicit TF_nippo(QWidget* parent = nullptr);

    TF_nippo_sql* F_nippo_sql = nullptr;
    QLineEdit* E_SUM_SU = nullptr;
    QLineEdit* E_SUM_KINGAKU = nullptr;
    QLineEdit* E_SUM_TAX = nullptr;
    QLineEdit* E_SUM_KINGAKU_KOMI = nullptr;

    void A_INSERTExecute() override;
    void A_LOADExecute() override;
    void A_DELETEExecute() override;
    void A_PRINTExecute() override;
    // The query of the conditions and the kana tab.
    void A_EXECSQLRun();

protected:
    void runConditions() override { A_EXECSQLRun(); }
    void afterCommandCheck() override;

private:
    void showSums();
    void openReport(bool isNew);
    bool kin_ = false;
    bool queried_ = false;

    GlobalInstance<TF_nippo> global_{F_nippo, this, InstanceClaim::ByOwner};
};
