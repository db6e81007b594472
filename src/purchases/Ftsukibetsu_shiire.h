#pragma once
// TF_tsukibetsu_shiire (月別仕入集計表): one vendor's months with the tax-included purchases, the payments
// of the month in a column per payment kind and the month's difference, and a total row. Opens the
// vendor's purchase ledger (F2) and master record. Conditions in TF_tsukibetsu_shiire_sql; the trend
// table drills into it. Owned by the MDI area.
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

class QLabel;
class TF_tsukibetsu_shiire_sql;

class TF_tsukibetsu_shiire;
extern TF_tsukibetsu_shiire* F_tsukibetsu_shiire;

class TF_tsukibetsu_shiire : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_tsukibetsu_shiire(QWidget* parent = nullptr);
    ~TF_tsukibetsu_shiire() override;

    QLabel* L_GYOSYA_NAME = nullptr;
    QLabel* L_GYOSYA_CD = nullptr;
    QLabel* L_KIKAN = nullptr;
    QAction* A_GYOSYA_LOAD = nullptr;
    TF_tsukibetsu_shiire_sql* F_tsukibetsu_shiire_sql = nullptr;

    void A_LOADExecute() override;
    void A_GYOSYA_LOADExecute();
    void A_PRINTExecute() override;
    void A_GRID_INIExecute(const QStringList& kindNames);

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    void takeDrill(ReportWindow& source) override;
    PrintRequest printRequest() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlobalInstance<TF_tsukibetsu_shiire> global_{F_tsukibetsu_shiire, this, InstanceClaim::ByOwner};
};
