#pragma once
// TF_nyukin_yotei (入金予定表): for a period of at most a month, the customers due to pay in it with the
// scheduled date, the billing month it settles, its invoices, the balance at its closing date, what
// came in since, the receivables due and the expected receipt, and a total row. Runs under the progress
// dialog (cancel empties it), refreshes a moment after an activation (back on the customer),
// opens the customer's sales ledger (F2) and master record. Conditions in TF_nyukin_yotei_sql.
// Owned by the MDI area.
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

class QLabel;
class TF_nyukin_yotei_sql;

class TF_nyukin_yotei;
extern TF_nyukin_yotei* F_nyukin_yotei;

class TF_nyukin_yotei : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_nyukin_yotei(QWidget* parent = nullptr);
    ~TF_nyukin_yotei() override;

    QLabel* L_KIKAN = nullptr;
    QAction* A_CUST_LOAD = nullptr;
    TF_nyukin_yotei_sql* F_nyukin_yotei_sql = nullptr;

    void A_LOADExecute() override;
    void A_CUST_LOADExecute();

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    bool dataRow() const;

    GlobalInstance<TF_nyukin_yotei> global_{F_nyukin_yotei, this, InstanceClaim::ByOwner};
};
