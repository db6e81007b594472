#pragma once
// The cost-item list (摘要リスト) with the tree of accounts and sub-accounts on its left: the picker
// of every screen that books a cost item (the caller takes SEL_SAIMOKU_CD, the code), offering the
// accounts of the calling mode set in DM_db_list before it is created ("仕入伝票" without labour,
// "日報" the person's accounts, "部材登録" materials); a node narrows the list to its account or
// sub-account. Rows are fetched in packets while the count comes from its own query. New, copy (F5),
// change and delete need the right to the cost-item window; changes and deletions the company's own
// id block; a deletion is refused while vendor prices, slip lines, parts or remark phrases use the
// item. Owned by its caller; F_saimoku_list points at it while it exists.
#include <controls/PickerDialog.h>

#include <memory>

class AccountTree;

class TF_saimoku_list;
extern TF_saimoku_list* F_saimoku_list;

class TF_saimoku_list : public PickerDialog {
    Q_OBJECT
public:
    // caller and syainFlg restrict what the list offers (CostAccounts::offered, listCondition): the
    // calling screen's mode ("部材登録" …) and, for the person screens, the employee flag.
    explicit TF_saimoku_list(QWidget* parent = nullptr, const QString& caller = {}, const QString& syainFlg = {});

    QString& SEL_SAIMOKU_CD = SEL_KEY;
    AccountTree* VST = nullptr;

    void SAIMOKU_LIST_OPEN(const QString& text) { LIST_OPEN(text); }
    // What a caller restricts the list to before it is loaded: its mode and the person's flag.
    void offer(const QString& caller, const QString& syainFlg);

protected:
    // The calling mode's accounts before the typed text.
    QString listCondition(const QString& text, QVariantMap& params) const override;
    void takeSelection() override;

private:
    TF_saimoku_list(QWidget* parent, const QString& caller, std::shared_ptr<QString> syainFlg);

    std::shared_ptr<QString> syainFlg_;  // shared with the tree's builder
    GlobalInstance<TF_saimoku_list> global_{F_saimoku_list, this};
};
