#pragma once
// The remark-phrase dialog (備考登録): the line item the phrase belongs to (typed by code or picked)
// and the phrase. A phrase is unique among the phrases of its line item, and a phrase of no line item
// among all phrases; a new phrase takes its id from the company's id block when it is registered.
// Opened by the remark list; F_bikou_sub points at it while it exists.
#include <controls/EditDialog.h>

class TF_bikou_sub;
extern TF_bikou_sub* F_bikou_sub;

class TF_bikou_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_bikou_sub(QWidget* parent = nullptr);

    QString KEY_1;  // the line item proposed for a new phrase

    DBEdit* DBE_SAIMOKU_CD = nullptr;
    DBEdit* DBE_SAIMOKU_NAME = nullptr;
    DBEdit* DBE_BIKOU_NAME = nullptr;

    // The line-item picker, with no calling screen restricting its accounts.
    void A_SAIMOKU_LISTExecute();
    // Code and name of the record's line item, read without looking the code up again.
    void A_SAIMOKU_SETExecute();

protected:
    void newRecord() override;
    void afterOpen() override;

private:
    GlobalInstance<TF_bikou_sub> global_{F_bikou_sub, this};
};
