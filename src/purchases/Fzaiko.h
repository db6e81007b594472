#pragma once
// TF_zaiko (在庫): what is left in stock at a cut-off date, per receipt line with its issued and
// remaining quantity and amount, a "計" row per line item, part, material and unit and the total row.
// From a receipt row the issue slip (F2) and the purchase slip (F3) open; from any row the movement
// history of its line item. Conditions in TF_zaiko_sql; the subtotal setting KeiVisible under "Fzaiko".
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

class QLabel;
class TF_zaiko_sql;

class TF_zaiko;
extern TF_zaiko* F_zaiko;

class TF_zaiko : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_zaiko(QWidget* parent = nullptr);
    ~TF_zaiko() override;

    bool KeiVisible = true;
    bool MEISAI_FLG = true;  // per receipt (納品別) in the last run
    QLabel* L_KIKAN = nullptr;
    QLabel* L_TAX = nullptr;
    QAction* A_DENPYO = nullptr;
    QAction* A_ZAIKO_RIREKI = nullptr;
    TF_zaiko_sql* F_zaiko_sql = nullptr;

    void A_LOADExecute() override;
    void A_KANKYOExecute() override;
    void A_DENPYOExecute();
    void A_ZAIKO_RIREKIExecute();
    void A_FILTER();
    bool isReceiptRow() const;

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    void rerun(const QString& denpyoId);
    void paint(int row, const GridColumn& column, GridCellStyle& style);
    bool ran_ = false;

    GlobalInstance<TF_zaiko> global_{F_zaiko, this, InstanceClaim::ByOwner};
};
