#pragma once
// The user list "ユーザー": a list window over DM_db_m->CDS_Q_ACCOUNT (every account but the built-in
// one) that creates, edits and deletes accounts through TF_account_sub and ACCOUNT_DELETE; a new
// account's id is reserved before its dialog opens. One at a time, in F_account; it frees itself when
// its window closes.
#include <controls/ListWindow.h>

class TF_main;
class TF_account;
extern TF_account* F_account;

class TF_account : public ListWindow {
    Q_OBJECT
public:
    explicit TF_account(TF_main* owner);

protected:
    void afterCommandCheck() override;
    void afterCommit(const MasterCommands::Outcome& outcome) override;
    bool refuseDelete() override;

private:
    TF_main* main_;
    GlobalInstance<TF_account> global_{F_account, this};
};
