/*
 * Shows the units as a single column without a search box and lets them be added, changed and
 * deleted from the list. The first show event loads the rows through LIST_OPEN, and the hooks
 * after a new or changed unit refresh them and return to the unit concerned. Because the text is
 * the key, the same field serves as key, code and column.
 */
#include "Ftani_list.h"

#include "Ftani_sub.h"

#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

TF_tani_list* F_tani_list = nullptr;

namespace {

PickerDialog::Declaration declareFtani_list()
{
    if (!DM_db_list)
        throw std::logic_error("unit list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_tani_list"_s;
    s.settingsKey = u"Ftani_list"_s;
    s.caption = u"単位リスト"_s;
    s.dataset = DM_db_list->CDS_TANI_LIST;
    s.keyField = u"TANI"_s;
    s.codeField = u"TANI"_s;
    s.columns = {{.fieldName = u"TANI"_s, .caption = u"単位"_s, .width = 180}};
    s.layout.fit = u"TANI"_s;
    s.search.mode = PickerDialog::Search::None;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    s.commands.when = PickerDialog::RecordCommands::RowsPresent;
    recordHints(s, u"単位"_s);
    s.commands.alreadyOpenNew = u"すでに単位登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    s.commands.editDialogExists = [] { return F_tani_sub != nullptr; };
    s.layout.size = QSize(230, 341);
    s.layout.minimumSize = QSize(212, 100);
    return s;
}

}  // namespace

TF_tani_list::TF_tani_list(QWidget* parent) : PickerDialog(parent, declareFtani_list())
{
    // Updates identify their row by the key alone, which here is the unit text itself.
    list().setUpdateMode(ClientDataSet::UpdateMode::KeyOnly);
    editDialog([] { return std::make_unique<TF_tani_sub>(); });
    deleteQuestion([](ClientDataSet& ds) { return ds.fieldByName(u"TANI"_s).asString() + u" を削除してよろしいですか？"_s; });
}

// The text is ignored and the statement takes no parameters: every call reads the whole table in
// unit order.
void TF_tani_list::LIST_OPEN(const QString&)
{
    reload(MasterTable{.table = u"T_TANI"_s, .orderBy = u"TANI"_s}.listStatement(), {});
}

void TF_tani_list::showEvent(QShowEvent* event)
{
    PickerDialog::showEvent(event);
    // Only the first show event loads; when the same dialog is hidden and shown again it keeps its
    // rows. The flag is set before the load, so a show event arriving during it does not start a
    // second one.
    if (loaded_)
        return;
    loaded_ = true;
    // The list loads itself each time it is shown: every unit, in text order.
    Screen::guard(this, [this] { LIST_OPEN(QString()); });
}

void TF_tani_list::afterNew(const MasterCommands::Outcome& outcome)
{
    refreshAndLocate(outcome.key);
}

// Changing a unit changes its key, so the row is found again by the key in the outcome, not by the
// one it had before.
void TF_tani_list::afterChange(const MasterCommands::Outcome& outcome)
{
    refreshAndLocate(outcome.key);
}
