#pragma once
// TF_ukeoi (請負一覧表): the contracts of the ordinary projects with project, customer and kind, narrowed
// by TF_ukeoi_sql, the total of the amounts without tax below the grid; 編集 (F2) opens the project form
// of the contract's project for those with the project command, 印刷 (F9) prints the list. Owned by the
// MDI area.
#include <controls/ListWindow.h>
#include <platform/GlobalInstance.h>

class TF_ukeoi_sql;

class TF_ukeoi;
extern TF_ukeoi* F_ukeoi;

class TF_ukeoi : public ListWindow {
    Q_OBJECT
public:
    explicit TF_ukeoi(QWidget* parent = nullptr);
    ~TF_ukeoi() override;

    TF_ukeoi_sql* F_ukeoi_sql = nullptr;

    void A_LOADExecute() override;
    void A_PRINTExecute() override;

protected:
    void runConditions() override;
    void afterCommandCheck() override;

private:
    GlobalInstance<TF_ukeoi> global_{F_ukeoi, this, InstanceClaim::ByOwner};
};
