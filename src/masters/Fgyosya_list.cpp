#include "Fgyosya_list.h"

#include <controls/KanaTabs.h>
#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/PartnerLists.h>

#include <QAbstractItemModel>

using namespace Qt::StringLiterals;

TF_gyosya_list* F_gyosya_list = nullptr;

namespace {

PickerDialog::Declaration declare()
{
    if (!DM_db_list || !DM_db_m)
        throw std::logic_error("vendor list without its data modules");
    PickerDialog::Declaration s;
    s.form = u"F_gyosya_list"_s;
    s.settingsKey = u"Fgyosya_list"_s;
    s.caption = u"仕入先リスト"_s;
    s.dataset = DM_db_list->CDS_GYOSYA_LIST;
    s.keyField = u"GYOSYA_ID"_s;
    s.codeField = u"GYOSYA_CD"_s;
    s.columns = {
        {.fieldName = u"GYOSYA_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80, .alignment = Qt::AlignHCenter},
        {.fieldName = u"GYOSYA_NAME_S"_s, .caption = u"仕入先名"_s, .width = 215},
    };
    s.fitField = u"GYOSYA_NAME_S"_s;
    s.kanaColumn = u"GYOSYA_NAME_KANA"_s;
    s.kanaTabWidth = 25;
    s.search = PickerDialog::Search::Timer;
    s.upperCaseSearch = true;
    s.sort = PickerDialog::TitleSort::FieldThenKey;
    s.sortFields = {{u"GYOSYA_NAME_S"_s, u"GYOSYA_NAME_KANA"_s}};
    s.recordCommands = PickerDialog::RecordCommands::GridFocusedStrict;
    s.insertHint = u"仕入先・社員を新規登録します。"_s;
    s.loadHint = u"選択している仕入先・社員を編集します。"_s;
    s.deleteHint = u"選択している仕入先・社員を削除します。"_s;
    s.size = QSize(330, 400);
    s.minimumSize = QSize(330, 100);
    return s;
}

}  // namespace

TF_gyosya_list::TF_gyosya_list(QWidget* parent) : PickerDialog(parent, declare())
{
    // Registration goes through the vendor and employee dialogs, which this list does not open yet.
    A_INSERT->setEnabled(false);
    A_INSERT->setVisible(false);
    A_LOAD->setVisible(false);
}

QString TF_gyosya_list::listStatement(const QString& text, QVariantMap& params) const
{
    const ListStatement s = PartnerLists::vendorPickerList(LIST_KUBUN, text, TC_KANA ? TC_KANA->currentIndex() : 0);
    params.insert(s.params);
    return s.text;
}

void TF_gyosya_list::showEvent(QShowEvent* event)
{
    struct Mode {
        const char* kubun;
        const char* caption;
        const char* column;
    };
    static const Mode modes[] = {{"仕入", "仕入先リスト", "仕入先"}, {"日報", "作業者リスト", "作業者"},
                                 {"社員", "社員リスト", "氏名"},     {"納品先", "納品先リスト", "納品先"},
                                 {"発注先", "発注先リスト", "発注先"}};
    QString caption = u"仕入先リスト"_s, column = u"仕入先名"_s;
    for (const Mode& m : modes) {
        if (LIST_KUBUN == QString::fromUtf8(m.kubun)) {
            caption = QString::fromUtf8(m.caption);
            column = QString::fromUtf8(m.column);
        }
    }
    setWindowTitle(caption);
    if (QAbstractItemModel* model = RxDBGrid1->model())
        model->setHeaderData(1, Qt::Horizontal, column);
    PickerDialog::showEvent(event);
}

void TF_gyosya_list::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    if (!listHasRows())
        return;
    const bool vendor = ds.fieldByName(u"SYAIN_FLG"_s).asString() == u"0"_s;
    if (!Rights::hasRight(vendor ? u"A_M_GYOSYA"_s : u"A_M_SYAIN"_s, Rights::kNoRight, this))
        return;
    const QString id = ds.fieldByName(u"GYOSYA_ID"_s).asString();
    const struct {
        const char* table;
        const char* column;
        const char* vendor;
        const char* employee;
    } uses[] = {
        {"T_CUSTMOR", "TANTO_ID", "顧客登録で使用されているので削除できません。", "顧客登録で使用されているので削除できません。（担当）"},
        {"T_KOJI", "EIGYO_ID", "工事登録で使用されているので削除できません。", "工事登録で使用されているので削除できません。（営業）"},
        {"T_KOJI", "TANTO_ID", "工事登録で使用されているので削除できません。", "工事登録で使用されているので削除できません。（担当）"},
        {"T_KOJI", "GIJYUTSUSYA_ID", "工事登録で使用されているので削除できません。", "工事登録で使用されているので削除できません。（配置技術者）"},
        {"T_DENPYO", "GYOSYA_ID", "仕入が発生しているので削除できません。", "日報が入力されているので削除できません。"},
        {"T_KES_MIDASHI", "GYOSYA_ID", "支払が発生しているので削除できません。", "支払が発生しているので削除できません。"},
    };
    for (const auto& u : uses) {
        if (MasterTable::countUses(QString::fromLatin1(u.table), QString::fromLatin1(u.column), id) > 0) {
            Msg::warn(QString::fromUtf8(vendor ? u.vendor : u.employee), nullptr, this);
            return;
        }
    }
    if (!Msg::ask(vendor ? u"選択している仕入先を削除してよろしいですか？"_s : u"選択している社員を削除してよろしいですか？"_s,
                  QMessageBox::Yes, this))
        return;
    Screen::BusyCursor busy;
    if (!DM_db_m->GYOSYA_DELETE(id)) {
        Msg::error(vendor ? u"仕入先削除に失敗しました。"_s : u"社員削除に失敗しました。"_s, this);
        return;
    }
    DM_db_lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
    refreshAndLocate(QVariant());
    Record_Count();
    RecordCountCheck();
}
