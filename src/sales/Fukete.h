#pragma once
// TF_ukete (債権管理表): the received notes, でんさい and factoring claims with a due date, one row per
// receipt line with its outcome; 顛末 (F2) records the outcome of the current line and 分割 (F3) splits
// an electronic receivable, both through the instrument commands, then the table is read again with
// the conditions of the last run. Conditions in TF_ukete_sql. Owned by the MDI area.
#include <controls/ReportWindow.h>
#include <data/ReceiptLists.h>
#include <platform/GlobalInstance.h>

class TF_ukete_sql;

class TF_ukete;
extern TF_ukete* F_ukete;

class TF_ukete : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_ukete(QWidget* parent = nullptr);
    ~TF_ukete() override;

    QAction* A_BUNKATSU = nullptr;
    TF_ukete_sql* F_ukete_sql = nullptr;

    void A_LOADExecute() override;
    void A_BUNKATSUExecute();
    void A_EXECSQLExecute() override;

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    void refreshOn(const QString& nSyuId);

    ReceiptLists::UketeConditions lastRun_;
    bool fromDialog_ = false;

    GlobalInstance<TF_ukete> global_{F_ukete, this, InstanceClaim::ByOwner};
};
