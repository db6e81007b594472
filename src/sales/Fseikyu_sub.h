#pragma once
// The simple invoice slip (請求伝票) of companies that write their invoices elsewhere: one invoice
// header with the booked amount, its tax and rate, without lines and without printed amounts
// (S_KUBUN stays empty). The opener reserves a new slip's number, sets KEY_ID, the presets and
// P_KUBUN, shows it modally, reads COMMIT_FLG and frees it; F_seikyu_sub points at it while it exists.
#include "InvoiceForms.h"

#include <controls/EditDialog.h>
#include <platform/GlobalInstance.h>

class QLabel;

class TF_seikyu_sub;
extern TF_seikyu_sub* F_seikyu_sub;

class TF_seikyu_sub : public EditDialog, public InvoiceForms::Header {
    Q_OBJECT
public:
    explicit TF_seikyu_sub(QWidget* parent = nullptr);

    DBEdit* DBE_CUST_NAME = nullptr;
    DBEdit* DBE_KOJI_NAME = nullptr;
    DBEdit* DBE_S_SYOKEI = nullptr;
    DBEdit* DBE_S_TAX = nullptr;
    DBEdit* DBE_S_GOKEI = nullptr;
    DBEdit* DBE_BIKOU2 = nullptr;
    QLabel* L_NYUKIN = nullptr;  // "【同時入金】"
    QAction* A_NYUKIN = nullptr;

    bool Error_Chk() override;
    void A_CUST_LISTExecute();
    void A_KOJI_LISTExecute();
    void A_UKEOI_LISTExecute();
    void A_SEIKYU_DATEExecute();
    void A_NYUKINExecute();

protected:
    void afterOpen() override;
    bool save() override;

private:
    void showAll();
    void pick(InvoiceForms::Party party, DBEdit* target);
    GlobalInstance<TF_seikyu_sub> global_{F_seikyu_sub, this};
};
