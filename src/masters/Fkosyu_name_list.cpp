#include "Fkosyu_name_list.h"

#include "Fkosyu_name_sub.h"

#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>

#include <QDebug>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;

TF_kosyu_name_list* F_kosyu_name_list = nullptr;

namespace {

PickerDialog::Declaration declare()
{
    if (!DM_db_list)
        throw std::logic_error("work-type-name list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_kosyu_name_list"_s;
    s.settingsKey = u"F_kosyu_name_list"_s;
    s.caption = u"工種名リスト"_s;
    s.dataset = DM_db_list->CDS_KOSYU_NAME_LIST;
    s.keyField = u"KOSYU_NAME"_s;
    s.codeField = u"KOSYU_NAME"_s;
    s.columns = {{.fieldName = u"KOSYU_NAME"_s, .caption = u"工種名"_s, .width = 270}};
    s.fitField = u"KOSYU_NAME"_s;
    s.searchColumns = {u"KOSYU_NAME"_s};
    s.search = PickerDialog::Search::Filter;
    s.upperCaseSearch = false;
    s.searchHint = u"検索文字列入力してリストを絞り込みます。"_s;
    s.sort = PickerDialog::TitleSort::None;
    s.recordCommands = PickerDialog::RecordCommands::GridFocused;
    s.insertHint = u"工種名を新規登録します。"_s;
    s.loadHint = u"選択している工種名を編集します。"_s;
    s.deleteHint = u"選択している工種名を削除します。"_s;
    s.alreadyOpenNew = u"すでに登録画面が開かれています。"_s;
    s.alreadyOpenChange = s.alreadyOpenNew;
    s.editDialogExists = [] { return F_kosyu_name_sub != nullptr; };
    s.size = QSize(314, 341);
    s.minimumSize = QSize(262, 100);
    return s;
}

const QString kStatement = MasterTable{.table = u"T_KOSYU_NAME"_s, .orderBy = u"SORT_ID"_s}.listStatement();

}  // namespace

TF_kosyu_name_list::TF_kosyu_name_list(QWidget* parent) : PickerDialog(parent, declare())
{
    // Moves and deletions find their rows by the name alone.
    list().setUpdateMode(ClientDataSet::UpdateMode::KeyOnly);
    editDialog([] { return std::make_unique<TF_kosyu_name_sub>(); });
    deleteQuestion([](ClientDataSet& ds) { return ds.fieldByName(u"KOSYU_NAME"_s).asString() + u" を削除してよろしいですか？"_s; });

    A_UP = Screen::addAction(this, u"A_UP"_s, u"上へ移動"_s, QKeySequence(u"Ctrl+Shift+Up"_s), [this] { A_UPExecute(); });
    A_DOWN = Screen::addAction(this, u"A_DOWN"_s, u"下へ移動"_s, QKeySequence(u"Ctrl+Shift+Down"_s),
                               [this] { A_DOWNExecute(); });
    A_DATASET_OPEN = Screen::addAction(this, u"A_DATASET_OPEN"_s, QString(), QKeySequence(), [this] { A_DATASET_OPENExecute(); });
    PM_EDIT->addSeparator();
    PM_EDIT->addAction(A_UP);
    PM_EDIT->addAction(A_DOWN);
    // The list loads itself on creation; a failure leaves it empty and closed.
    Screen::guard(this, [this] { A_DATASET_OPENExecute(); });
}

void TF_kosyu_name_list::A_DATASET_OPENExecute()
{
    ClientDataSet& ds = list();
    ds.close();
    ds.setFiltered(false);
    ds.setFilter(QString());
    reload(kStatement, {});
}

void TF_kosyu_name_list::LIST_OPEN(const QString& text)
{
    A_DATASET_OPENExecute();
    if (!text.isEmpty())
        LIST_FILTER(text);
}

MasterCommands::EditRequest TF_kosyu_name_list::changeRequest()
{
    MasterCommands::EditRequest r;
    r.isNew = false;
    r.keyName = list().fieldByName(u"KOSYU_NAME"_s).asString();
    return r;
}

void TF_kosyu_name_list::refreshKeepingFilter(const QVariant& name)
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    ds.refresh();
    if (ds.isFiltered())
        LIST_FILTER(E_ID->text());
    if (name.isValid())
        ds.locate(u"KOSYU_NAME"_s, {name});
}

void TF_kosyu_name_list::afterNew(const MasterCommands::Outcome& outcome)
{
    refreshKeepingFilter(outcome.key);
}

void TF_kosyu_name_list::afterChange(const MasterCommands::Outcome& outcome)
{
    refreshKeepingFilter(outcome.key);
    Record_Count();
    RecordCountCheck();
}

void TF_kosyu_name_list::move(int step)
{
    ClientDataSet& ds = list();
    if (!listHasRows())
        return;
    const int row = ds.recNo();
    if ((step < 0 && row <= 1) || (step > 0 && row >= ds.recordCount()))
        return;
    {
        DisplaySuspender hold(ds);
        Field& sortId = ds.fieldByName(u"SORT_ID"_s);
        const auto a = ds.bookmark();
        const double sa = sortId.asDouble();  // a row without a position counts as 0
        ds.moveBy(step);
        const auto b = ds.bookmark();
        const double sb = sortId.asDouble();
        ds.gotoBookmark(a);
        ds.edit();
        sortId.setValue(sb);
        ds.post();
        ds.gotoBookmark(b);
        ds.edit();
        sortId.setValue(sa);
        ds.post();
        ds.gotoBookmark(a);
    }
    const ApplyResult r = ds.applyUpdates();
    if (!r.ok()) {
        // Both rows are written in one transaction: a refusal leaves the stored order as it was,
        // and the list gives back its exchanged values too.
        qInfo().noquote() << "work-type-name move refused:" << r.message;
        ds.cancelUpdates();
        Msg::error(u"登録エラーが発生しました。"_s, this);
    }
}
