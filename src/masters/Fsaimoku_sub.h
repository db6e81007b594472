#pragma once
// The cost-item dialog (摘要登録): code, sub-account (typed by code or picked; the account follows
// it), name, tax kind, unit (typed or picked), basic unit price and remark. The code is unique over
// all cost items, the name within its sub-account; a new item takes its id from the company's id
// block when it is registered, and may start as a copy of another. Opened by the list and the
// window; F_saimoku_sub points at it while it exists.
#include <controls/EditDialog.h>

class QComboBox;

class TF_saimoku_sub;
extern TF_saimoku_sub* F_saimoku_sub;

class TF_saimoku_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_saimoku_sub(QWidget* parent = nullptr);

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_KAMOKU_NAME = nullptr;
    DBEdit* DBE_HOJO_KAMOKU_ID = nullptr;
    DBEdit* DBE_HOJO_KAMOKU_NAME = nullptr;
    DBEdit* DBE_NAME = nullptr;
    QComboBox* CB_TAX = nullptr;
    DBEdit* DBE_TANI = nullptr;
    DBEdit* DBE_TANKA = nullptr;
    DBEdit* DBE_BIKOU = nullptr;

    void A_HOJO_KAMOKU_LISTExecute();
    void A_TANI_LISTExecute();
    void A_TAX_READExecute();

protected:
    void afterOpen() override;
    void beforeSave() override;

private:
    void showNames();
    GlobalInstance<TF_saimoku_sub> global_{F_saimoku_sub, this};
};
