#pragma once
// TF_nyukin_syu (区分別入金表): one row per kind line of a receipt with its due date, record number and
// remark, the sum below the grid; new, edit and delete of the receipt behind a row. Conditions in
// TF_nyukin_syu_sql. Owned by the MDI area.
#include "Fnyukin.h"
#include <platform/GlobalInstance.h>

class TF_nyukin_syu_sql;

class TF_nyukin_syu;
extern TF_nyukin_syu* F_nyukin_syu;

class TF_nyukin_syu : public ReceiptLinesWindow {
    Q_OBJECT
public:
    explicit TF_nyukin_syu(QWidget* parent = nullptr);
    ~TF_nyukin_syu() override;

    TF_nyukin_syu_sql* F_nyukin_syu_sql = nullptr;

protected:
    SlipSearch::Conditions dialogConditions() const override;
    PrintRequest printRequest() override;

private:
    GlobalInstance<TF_nyukin_syu> global_{F_nyukin_syu, this, InstanceClaim::ByOwner};
};
