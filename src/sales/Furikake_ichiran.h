#pragma once
// TF_urikake_ichiran (売掛金一覧表): every customer's balance carried in, invoices, receipts per receipt
// kind (one column per kind, rebuilt from the kind list at each run) and closing balance over a period,
// with the total row; code and name stay fixed while the amounts scroll. A row opens the customer's
// sales ledger for the same period (F2, double click, Enter) or the customer's record; F9 prints the
// list, F10 prints the ledgers of the listed customers in one batch. Conditions in
// TF_urikake_ichiran_sql. Owned by the MDI area.
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

class QLabel;
class TF_urikake_ichiran_sql;

class TF_urikake_ichiran;
extern TF_urikake_ichiran* F_urikake_ichiran;

class TF_urikake_ichiran : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_urikake_ichiran(QWidget* parent = nullptr);
    ~TF_urikake_ichiran() override;

    QLabel* L_KIKAN = nullptr;
    QAction* A_CUST_LOAD = nullptr;
    QAction* A_P_URIAGETYO = nullptr;
    TF_urikake_ichiran_sql* F_urikake_ichiran_sql = nullptr;

    // The sales ledger of the current customer for the list's period.
    void A_LOADExecute() override;
    void A_CUST_LOADExecute();
    // The batch print of the sales ledgers: the list in its order, the period and CB_NO_PRINT.
    void A_P_URIAGETYOExecute();
    // Code and name fixed; 繰越金額, 請求金額, a column per receipt kind, 残高.
    void A_GRID_INIExecute(const std::vector<std::pair<QString, QString>>& kinds);

protected:
    void FormActivate() override;
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    bool onCustomer() const;

    GlobalInstance<TF_urikake_ichiran> global_{F_urikake_ichiran, this, InstanceClaim::ByOwner};
};
