#pragma once
// TF_nyukin_yotei (入金予定表): for a period of at most a month, the customers due to pay in it with the
// scheduled date, the billing month it settles, its invoices, the balance at its closing date, what
// came in since, the receivables due and the expected receipt, and a total row. Runs under the progress
// dialog (cancel empties it), refreshes on activation through a 200 ms timer guarded by BUSY_FLG,
// opens the customer's sales ledger (F2) and master record. Conditions in TF_nyukin_yotei_sql.
// Owned by the MDI area.
#include <controls/ReportWindow.h>

class QLabel;
class QTimer;
class TF_nyukin_yotei_sql;

class TF_nyukin_yotei : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_nyukin_yotei(QWidget* parent = nullptr);
    ~TF_nyukin_yotei() override;

    QLabel* L_KIKAN = nullptr;
    QAction* A_CUST_LOAD = nullptr;
    QTimer* Timer1 = nullptr;
    TF_nyukin_yotei_sql* F_nyukin_yotei_sql = nullptr;

    void A_LOADExecute() override;
    void A_CUST_LOADExecute();
    void FormActivate() override;

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    void Timer1Timer();
    void rerun();
    bool dataRow() const;

    QString backTo_;  // the customer to stand on after a run
};

extern TF_nyukin_yotei* F_nyukin_yotei;
