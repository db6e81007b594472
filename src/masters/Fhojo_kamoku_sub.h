#pragma once
// The sub-account dialog (補助科目登録): code, account, name, allocation account and remark. The code
// is unique over all accounts, the name within its account; a new sub-account takes its id from the
// company's id block when it is registered, and the save moves the sub-account's cost items, vendor
// prices, slip lines and payment discounts to its account in the same transaction. Opened by the list
// and the window; F_hojo_kamoku_sub points at it while it exists.
#include <controls/EditDialog.h>

class QComboBox;

class TF_hojo_kamoku_sub;
extern TF_hojo_kamoku_sub* F_hojo_kamoku_sub;

class TF_hojo_kamoku_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_hojo_kamoku_sub(QWidget* parent = nullptr);

    DBEdit* DBE_CD = nullptr;
    QComboBox* CB_KAMOKU = nullptr;
    DBEdit* DBE_NAME = nullptr;
    QComboBox* CB_ANBUN_KAMOKU = nullptr;
    DBEdit* DBE_BIKOU = nullptr;

    // The account lists (A_CB_READ): every account name in id order, the record's accounts chosen.
    void A_CB_READExecute();

protected:
    void afterOpen() override;
    void beforeSave() override;

private:
    // The account id of a list's chosen name; "0000000000" for a name not found, empty for none.
    static QString accountOf(const QComboBox* box);

    GlobalInstance<TF_hojo_kamoku_sub> global_{F_hojo_kamoku_sub, this};
};
