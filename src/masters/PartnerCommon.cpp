/*
 * Holds the three partner masters as data and supplies small helpers for their screens.
 * customers() and people() fill a Master with names, usage checks and functions; master() builds
 * all three once and hands out references. Master::declare copies the parts a list or window needs
 * into its MasterCommands. The functions look up the data modules and dialogs when they are
 * called, so the declarations can be built before those exist.
 */
#include "PartnerCommon.h"

#include "Fcustmor_sub.h"
#include "Fgyosya_sub.h"
#include "Fsyain_sub.h"

#include <controls/DBEdit.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace PartnerCommon {

namespace {

// An id of zeros is the data module's word for no id.
QString reserved(const QString& id)
{
    // Turns the zero id into an empty text, so callers of reserve need to test only for empty.
    return id == TDM_db_m::formatId(0) ? QString() : id;
}

Master customers()
{
    Master m;
    m.partner = Partner::Customer;
    m.noun = u"顧客"_s;
    m.table = u"T_CUSTMOR"_s;
    m.prefix = u"CUST"_s;
    m.rightsCommand = u"A_M_CUSTMOR"_s;
    m.lookup = u"CDS_T_CUSTMOR"_s;
    m.categoryTable = u"T_C_SYOZOKU"_s;
    // Yields nullptr while the lookup module does not exist, and callers have to test for it.
    // record does the same with the main module.
    m.categories = [] { return DM_db_lookup ? DM_db_lookup->CDS_T_C_SYOZOKU : nullptr; };
    m.categoryPicker = PickerKind::CSyozokuList;
    m.usages = {
        {u"T_KOJI"_s, u"CUST_ID"_s, u"工事が登録されているので削除できません。"_s},
        {u"T_S_MIDASHI"_s, u"CUST_ID"_s, u"請求が発生しているので削除できません。"_s},
        {u"T_N_MIDASHI"_s, u"CUST_ID"_s, u"入金が発生しているので削除できません。"_s},
    };
    // reserve, remove and commit use DM_db_m directly, so the main data module must exist before
    // they are called.
    m.reserve = [] { return reserved(DM_db_m->INSERT_T_CUSTMOR()); };
    m.remove = [](const QString& id) { return DM_db_m->CUST_DELETE(id); };
    m.record = [] { return DM_db_m ? DM_db_m->CDS_CUSTMOR : nullptr; };
    m.commit = [] { return DM_db_m->CUST_COMMIT(); };
    m.dialogForm = u"F_custmor_sub"_s;
    m.trimmed = {u"CUST_CD"_s, u"CUST_NAME"_s};
    m.fieldWidth = 280;
    m.editDialog = [] { return std::unique_ptr<EditDialog>(std::make_unique<TF_custmor_sub>()); };
    m.editDialogOpen = [] { return F_custmor_sub != nullptr; };
    return m;
}

// What vendors and employees share; the employees' refusals name the role they are used in.
Master people(Partner partner)
{
    const bool employee = partner == Partner::Employee;
    Master m;
    m.partner = partner;
    m.noun = employee ? u"社員"_s : u"仕入先"_s;
    m.table = u"T_GYOSYA"_s;
    m.prefix = u"GYOSYA"_s;
    m.rightsCommand = employee ? u"A_M_SYAIN"_s : u"A_M_GYOSYA"_s;
    m.lookup = u"CDS_T_GYOSYA"_s;
    m.categoryTable = u"T_G_SYOZOKU"_s;
    m.categories = [] { return DM_db_lookup ? DM_db_lookup->CDS_T_G_SYOZOKU : nullptr; };
    m.categoryPicker = PickerKind::GSyozokuList;
    const QString customer = u"顧客登録で使用されているので削除できません。"_s;
    const QString project = u"工事登録で使用されているので削除できません。"_s;
    // T_KOJI is listed once per role column, so that the refusal can name the role. An employee
    // found in EIGYO_ID gets the project text with （営業） at the end; a vendor found there gets the
    // same text without it.
    m.usages = {
        {u"T_CUSTMOR"_s, u"TANTO_ID"_s, customer + (employee ? u"（担当）"_s : QString())},
        {u"T_KOJI"_s, u"EIGYO_ID"_s, project + (employee ? u"（営業）"_s : QString())},
        {u"T_KOJI"_s, u"TANTO_ID"_s, project + (employee ? u"（担当）"_s : QString())},
        {u"T_KOJI"_s, u"GIJYUTSUSYA_ID"_s, project + (employee ? u"（配置技術者）"_s : QString())},
        {u"T_DENPYO"_s, u"GYOSYA_ID"_s,
         employee ? u"日報が入力されているので削除できません。"_s : u"仕入が発生しているので削除できません。"_s},
        {u"T_KES_MIDASHI"_s, u"GYOSYA_ID"_s, u"支払が発生しているので削除できません。"_s},
    };
    m.reserve = [] { return reserved(DM_db_m->INSERT_T_GYOSYA()); };
    m.remove = [](const QString& id) { return DM_db_m->GYOSYA_DELETE(id); };
    m.record = [] { return DM_db_m ? DM_db_m->CDS_GYOSYA : nullptr; };
    // Only this master sets prices; for customers the function stays unset, so test it before
    // calling.
    m.prices = [] { return DM_db_m ? DM_db_m->CDS_G_KAMOKU : nullptr; };
    m.commit = [] { return DM_db_m->GYOSYA_COMMIT(); };
    m.dialogForm = employee ? u"F_syain_sub"_s : u"F_gyosya_sub"_s;
    m.trimmed = {u"GYOSYA_CD"_s, u"GYOSYA_NAME_S"_s};
    if (employee) {
        m.editDialog = [] { return std::unique_ptr<EditDialog>(std::make_unique<TF_syain_sub>()); };
        m.editDialogOpen = [] { return F_syain_sub != nullptr; };
    } else {
        m.editDialog = [] { return std::unique_ptr<EditDialog>(std::make_unique<TF_gyosya_sub>()); };
        m.editDialogOpen = [] { return F_gyosya_sub != nullptr; };
    }
    return m;
}

}  // namespace

const Master& master(Partner partner)
{
    // The order of this array must agree with the indexes returned below. The entries are static,
    // which lets screens keep the returned reference for as long as they run.
    static const Master all[] = {customers(), people(Partner::Vendor), people(Partner::Employee)};
    switch (partner) {
    case Partner::Customer:
        return all[0];
    case Partner::Vendor:
        return all[1];
    case Partner::Employee:
        break;
    }
    return all[2];
}

QString Master::reserveFailure() const
{
    return noun + u"No取得に失敗しました。再度実行してください。"_s;
}

QString Master::alreadyOpen() const
{
    return u"すでに"_s + noun + u"登録画面が開かれています。"_s;
}

void Master::declare(MasterCommands& commands) const
{
    commands.editDialog = editDialog;
    commands.usages = usages;
    commands.lookup = lookup;
    // The question is composed here and copied into the function, so it no longer depends on this
    // Master when the deletion is asked about.
    const QString question = u"選択している"_s + noun + u"を削除してよろしいですか？"_s;
    commands.deleteQuestion = [question](ClientDataSet&) { return question; };
    commands.deleteRoutine = remove;
    commands.deleteFailure = noun + u"削除に失敗しました。"_s;
}

QUrl mailUrl(const QString& address)
{
    // Surrounding blanks go first, then everything but unreserved characters and @ is encoded: a
    // typed "?" becomes "%3F" and so stays part of the address instead of starting the header part
    // of the URL.
    const QByteArray encoded = QUrl::toPercentEncoding(address.trimmed(), "@");
    return QUrl(u"mailto:"_s + QString::fromLatin1(encoded), QUrl::StrictMode);
}

void openMail(const QString& address)
{
    QDesktopServices::openUrl(mailUrl(address));
}

// Gives 32 entries; the last one, 末日, stands for the month's end whatever its length.
QStringList days()
{
    QStringList r;
    for (int d = 1; d <= 31; ++d)
        r << QString::number(d);
    return r << u"末日"_s;
}

// An entry's position equals the number of months ahead: 当月 is 0, 翌々月 is 2, 6ヶ月後 is 6. Keep the
// order if an entry is added.
QStringList months()
{
    return {u"当月"_s, u"翌月"_s, u"翌々月"_s, u"3ヶ月後"_s, u"4ヶ月後"_s, u"5ヶ月後"_s, u"6ヶ月後"_s};
}

}  // namespace PartnerCommon
