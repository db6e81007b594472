#pragma once
// TF_misyu (工事別未収入金一覧表): as of a date, every contract not yet fully invoiced or received with
// its amount, invoices, receipts, 未請求 and 未入金, narrowed by the projects' order kind and progress,
// and a total row. 工事 (double click, Enter) opens the project form. Conditions in TF_misyu_sql.
// Owned by the MDI area.
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

class QLabel;
class TF_misyu_sql;

class TF_misyu;
extern TF_misyu* F_misyu;

class TF_misyu : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_misyu(QWidget* parent = nullptr);
    ~TF_misyu() override;

    QLabel* L_KIKAN = nullptr;
    TF_misyu_sql* F_misyu_sql = nullptr;

    void A_LOADExecute() override;

protected:
    void runConditions() override;
    PrintRequest printRequest() override;

private:
    GlobalInstance<TF_misyu> global_{F_misyu, this, InstanceClaim::ByOwner};
};
