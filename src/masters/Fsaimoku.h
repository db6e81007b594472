#pragma once
// The cost-item window (摘要), opened by the main window's A_M_SAIMOKU: every cost item, with the tree
// of accounts and sub-accounts on its left narrowing the loaded rows in memory to the chosen account
// or sub-account; new (proposing the chosen sub-account), copy (F5), change and delete through the
// cost-item dialog, changes and deletions for the company's own id block only. An MDI child that
// deletes itself when closed; F_saimoku points at it while it is open.
#include <controls/ListWindow.h>

class AccountTree;

class TF_saimoku;
extern TF_saimoku* F_saimoku;

class TF_saimoku : public ListWindow {
    Q_OBJECT
public:
    explicit TF_saimoku(QWidget* parent = nullptr);

    AccountTree* VST = nullptr;

protected:
    void afterCommandCheck() override;

private:
    GlobalInstance<TF_saimoku> global_{F_saimoku, this};
};
