#pragma once
// The contract dialog (請負伝票登録) in the form the project dialog needs until the sales screens come:
// code, name, kind, date, amount with its tax by the project customer's rounding rule, remark. A new
// contract takes its id at registration (MAXID + 1) and belongs to KOJI_ID; the dialog applies
// DM_db_m.CDS_UKEOI itself. Owned by its opener; F_ukeoi_sub points at it while it exists.
#include <controls/EditDialog.h>

class TF_ukeoi_sub;
extern TF_ukeoi_sub* F_ukeoi_sub;

class TF_ukeoi_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_ukeoi_sub(QWidget* parent = nullptr);

    QString KOJI_ID;  // the project of a new contract

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_K_NAME = nullptr;
    DBEdit* DBE_K_KUBUN_ID = nullptr;
    DBEdit* DBE_K_KUBUN = nullptr;
    DBEdit* DBE_K_DATE = nullptr;
    DBEdit* DBE_K_MONEY = nullptr;
    DBEdit* DBE_TAX_RITSU = nullptr;
    DBEdit* DBE_TAX = nullptr;
    DBEdit* DBE_K_MONEY_KOMI = nullptr;
    DBEdit* DBE_K_BIKOU = nullptr;

    // F4 or the field's button: the contract-name list, the contract-kind list.
    void A_K_NAME_LISTExecute();
    void A_K_KUBUN_LISTExecute();

protected:
    void newRecord() override;

private:
    QString project() const;
    GlobalInstance<TF_ukeoi_sub> global_{F_ukeoi_sub, this};
};
