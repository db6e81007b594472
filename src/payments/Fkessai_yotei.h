#pragma once
// TF_kessai_yotei (支払予定表): for a period of due dates of at most a month, whom to pay what on which
// day: a row per vendor whose payment day falls in the period (purchases of the month due, balance at
// its closing date ①, paid since ②, notes falling due ③, amount to pay) and per note due on a day of
// its own, the total row last. F2 opens the vendor's purchase ledger from the month's start, 仕入先(&G)
// the vendor record; F9 prints through the purchase print host. The run shows its progress and can be
// cancelled; an activation refreshes it 200 ms later (AutoRefresh). Owned by the MDI area.
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

class QLabel;
class TF_kessai_yotei_sql;

class TF_kessai_yotei;
extern TF_kessai_yotei* F_kessai_yotei;

class TF_kessai_yotei : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_kessai_yotei(QWidget* parent = nullptr);
    ~TF_kessai_yotei() override;

    QLabel* L_KIKAN = nullptr;
    QAction* A_GYOSYA_LOAD = nullptr;
    TF_kessai_yotei_sql* F_kessai_yotei_sql = nullptr;

    void A_LOADExecute() override;
    void A_GYOSYA_LOADExecute();

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    bool computed_ = false;  // the last run completed (not cancelled, no error)

    GlobalInstance<TF_kessai_yotei> global_{F_kessai_yotei, this, InstanceClaim::ByOwner};
};

// A print request over the dataset's visible rows in their order (those keep accepts) with the
// display texts of the columns given: the payables reports print fields their grids do not show.
PrintRequest payablesPrintRequest(const QString& reportName, const ClientDataSet& ds, const QList<GridColumn>& columns,
                                  const std::function<bool(int row)>& keep = {});
