#pragma once
// TF_shiire_suii (仕入推移表): vendors in rows and purchase months in columns, a total per vendor and a
// total row; code and name stay fixed while the months scroll (ReportWindow's frozen grids). A row
// opens the vendor's monthly totals (F2) or master record; Ctrl+F finds a vendor by name. Conditions in
// TF_shiire_suii_sql. Owned by the MDI area.
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

class QLabel;
class TF_shiire_suii_sql;

class TF_shiire_suii;
extern TF_shiire_suii* F_shiire_suii;

class TF_shiire_suii : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_shiire_suii(QWidget* parent = nullptr);
    ~TF_shiire_suii() override;

    QLabel* L_KIKAN = nullptr;
    QAction* A_GYOSYA_LOAD = nullptr;
    TF_shiire_suii_sql* F_shiire_suii_sql = nullptr;

    void A_GYOSYA_LOADExecute();
    // Code and name fixed, one column per month of the last run and the total.
    void A_GRID_INIExecute();

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;


private:
    GlobalInstance<TF_shiire_suii> global_{F_shiire_suii, this, InstanceClaim::ByOwner};
};
