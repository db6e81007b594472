/*
 * Declares the user list and hands the generic list window its routines for users.
 * declareFaccount() names the dataset, fields, columns and hints; the constructor then adds the
 * edit dialog, the reserving of a key and the deletion. The three overrides tie the list to the
 * main window: they set its log-on command, trigger its action control after a commit and refuse
 * to delete the user who is logged on.
 */
#include "Faccount.h"

#include "Faccount_sub.h"
#include "Fmain.h"

#include <controls/MessageBox.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_account* F_account = nullptr;

namespace {

// INSERT_T_ACCOUNT() answers this when no id could be reserved; the constructor turns it into an
// empty string.
const QString kNoId = u"0000000000"_s;

// Runs while the base class is still being constructed, so it can use no member of the window, and
// DM_db_m must already exist.
ListWindow::Declaration declareFaccount()
{
    ListWindow::Declaration s;
    s.form = u"F_account"_s;
    s.caption = u"ユーザー"_s;
    s.menuCaption = u"ユーザー(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_ACCOUNT;
    s.keyField = u"ACCOUNT_ID"_s;
    s.codeField = u"ACCOUNT_CD"_s;
    s.nameField = u"ACCOUNT_NAME"_s;
    s.columns = {
        {.fieldName = u"ACCOUNT_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"ACCOUNT_NAME"_s, .caption = u"ユーザー名"_s, .width = 150},
        {.fieldName = u"BIKOU"_s, .caption = u"備考"_s, .width = 400},
    };
    s.layout.fit = u"BIKOU"_s;
    s.commands.codeUpdate = {u"ACCOUNT_ID"_s, u"ACCOUNT_CD"_s, u"T_ACCOUNT"_s};
    s.actions = ListWindow::MasterSet | ListWindow::All;
    s.hints.insert = u"ユーザーを新規に登録します。"_s;
    s.hints.edit = u"選択したユーザーを編集します。"_s;
    s.hints.remove = u"選択したユーザーを削除します。"_s;
    s.layout.size = QSize(720, 480);
    return s;
}

}  // namespace

TF_account::TF_account(TF_main* owner) : ListWindow(nullptr, declareFaccount()), main_(owner)
{
    setWindowIcon(main_->A_M_ACCOUNT->icon());
    editDialog([owner] { return std::make_unique<TF_account_sub>(owner, nullptr); });
    reserveKey(
        [] {
            const QString id = DM_db_m->INSERT_T_ACCOUNT();
            return id == kNoId ? QString() : id;
        },
        u"ユーザーNo取得に失敗しました。再度実行してください。"_s);
    lookup(u"CDS_T_ACCOUNT"_s);
    deleteRoutine([](const QString& id) { return DM_db_m->ACCOUNT_DELETE(id); }, u"削除エラーが発生しました。"_s);
}

void TF_account::afterCommandCheck()
{
    // The built-in account counts: the log-on command stays usable whatever is left.
    ClientDataSet* accounts = DM_db_lookup->CDS_T_ACCOUNT;
    main_->A_LOGON->setEnabled(accounts->isActive() && accounts->recordCount() >= 1);
}

void TF_account::afterCommit(const MasterCommands::Outcome&)
{
    // Changing one's own rights takes effect at once.
    main_->A_ACTION_CONTROL->trigger();
}

bool TF_account::refuseDelete()
{
    // Compares the list's current row with the logged-on user's id; true stops the deletion.
    if (list().fieldByName(u"ACCOUNT_ID"_s).asString() != main_->ACCOUNT_ID)
        return false;
    Msg::warn(u"ログオン中のユーザーは削除できません。"_s, nullptr, this);
    return true;
}
