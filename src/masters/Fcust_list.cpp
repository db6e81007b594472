#include "Fcust_list.h"

#include "Fcustmor_sub.h"

#include <controls/KanaTabs.h>
#include <data/DMdb_list.h>
#include <data/DMdb_m.h>

#include <QLineEdit>
#include <QStatusBar>
#include <QLabel>

using namespace Qt::StringLiterals;

TF_cust_list* F_cust_list = nullptr;

namespace {

PickerDialog::Declaration declareFcust_list()
{
    if (!DM_db_list || !DM_db_m)
        throw std::logic_error("customer list without its data modules");
    PickerDialog::Declaration s;
    s.form = u"F_cust_list"_s;
    s.settingsKey = u"Fcust_list"_s;
    s.caption = u"顧客リスト"_s;
    s.dataset = DM_db_list->CDS_CUST_LIST;
    s.keyField = u"CUST_ID"_s;
    s.codeField = u"CUST_CD"_s;
    s.columns = {
        {.fieldName = u"CUST_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80, .alignment = Qt::AlignHCenter},
        {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s, .width = 220},
    };
    s.fitField = u"CUST_NAME_S"_s;
    s.table = u"T_CUSTMOR"_s;
    s.searchColumns = {u"CUST_CD"_s, u"CUST_NAME_S"_s, u"CUST_NAME_KANA"_s};
    s.orderBy = u"CUST_CD"_s;
    s.kanaColumn = u"CUST_NAME_KANA"_s;
    s.kanaTabWidth = 25;
    s.search = PickerDialog::Search::Timer;
    s.upperCaseSearch = true;
    s.sort = PickerDialog::TitleSort::FieldThenKey;
    s.sortFields = {{u"CUST_NAME_S"_s, u"CUST_NAME_KANA"_s}};
    s.recordCommands = PickerDialog::RecordCommands::GridFocusedStrict;
    s.insertHint = u"顧客を新規登録します。"_s;
    s.loadHint = u"選択している顧客を編集します。"_s;
    s.deleteHint = u"選択している顧客を削除します。"_s;
    s.rightsCommand = u"A_M_CUSTMOR"_s;
    s.deleteRight = PickerDialog::DeleteRight::First;
    s.alreadyOpenNew = u"すでに顧客登録画面が開かれています。"_s;
    s.alreadyOpenChange = s.alreadyOpenNew;
    s.editDialogExists = [] { return F_custmor_sub != nullptr; };
    s.size = QSize(330, 400);
    s.minimumSize = QSize(330, 100);
    return s;
}

}  // namespace

TF_cust_list::TF_cust_list(QWidget* parent) : PickerDialog(parent, declareFcust_list())
{
    editDialog([] { return std::make_unique<TF_custmor_sub>(); });
    reserveKey(
        [] {
            const QString id = DM_db_m->INSERT_T_CUSTMOR();
            return id == TDM_db_m::formatId(0) ? QString() : id;
        },
        u"顧客No取得に失敗しました。再度実行してください。"_s);
    usage(u"T_KOJI"_s, u"CUST_ID"_s, u"工事が登録されているので削除できません。"_s);
    usage(u"T_S_MIDASHI"_s, u"CUST_ID"_s, u"請求が発生しているので削除できません。"_s);
    usage(u"T_N_MIDASHI"_s, u"CUST_ID"_s, u"入金が発生しているので削除できません。"_s);
    lookup(u"CDS_T_CUSTMOR"_s);
    deleteQuestion([](ClientDataSet&) { return u"選択している顧客を削除してよろしいですか？"_s; });
    deleteRoutine([](const QString& id) { return DM_db_m->CUST_DELETE(id); }, u"顧客削除に失敗しました。"_s);
    TC_KANA->setToolTip(u"ふりがなでリストを絞り込みます。"_s);
}

void TF_cust_list::afterNew(const MasterCommands::Outcome& outcome)
{
    PickerDialog::afterNew(outcome);
    // The new customer is current once the list is read again.
    if (list().isActive() && outcome.key.isValid())
        list().locate(u"CUST_ID"_s, {outcome.key});
}
