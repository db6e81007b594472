#pragma once
// The item-name dialog (品名登録): an invoice item name with its unit; the name is unique whatever
// the unit. The unit field opens the unit list. Opened by the item-name list; F_s_hinmei_sub points
// at it while it exists.
#include <controls/EditDialog.h>

class TF_s_hinmei_sub;
extern TF_s_hinmei_sub* F_s_hinmei_sub;

class TF_s_hinmei_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_s_hinmei_sub(QWidget* parent = nullptr);

    QString NEW_HINMEI;  // the name a new entry starts with

    DBEdit* DBE_HINMEI = nullptr;
    DBEdit* DBE_TANI = nullptr;

    // The unit list; a picked unit goes into the unit field.
    void A_TANI_LISTExecute();

protected:
    void newRecord() override;

private:
    GlobalInstance<TF_s_hinmei_sub> global_{F_s_hinmei_sub, this};
};
