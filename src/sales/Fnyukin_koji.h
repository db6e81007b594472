#pragma once
// TF_nyukin_koji (工事別入金表): one row per allocation of a receipt to a project, contract and kind,
// with the sums below the grid; new, edit and delete of the receipt behind a row, 工事 opens its
// project. Conditions in TF_nyukin_koji_sql. Owned by the MDI area.
#include "Fnyukin.h"
#include <platform/GlobalInstance.h>

class TF_nyukin_koji_sql;

class TF_nyukin_koji;
extern TF_nyukin_koji* F_nyukin_koji;

class TF_nyukin_koji : public ReceiptLinesWindow {
    Q_OBJECT
public:
    explicit TF_nyukin_koji(QWidget* parent = nullptr);
    ~TF_nyukin_koji() override;

    QAction* A_KOJI_LOAD = nullptr;
    TF_nyukin_koji_sql* F_nyukin_koji_sql = nullptr;

    void A_KOJI_LOADExecute();

protected:
    SlipSearch::Conditions dialogConditions() const override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    GlobalInstance<TF_nyukin_koji> global_{F_nyukin_koji, this, InstanceClaim::ByOwner};
};
