/*
 * Declares a picker for delivery places that searches three columns as the user types, and can
 * also add, change and delete places through the same edit dialog as the delivery-place window.
 * The declaration function supplies the dataset, the parts of the query and the conditions for the
 * record commands; the constructor then attaches the dialog, the usage check and the delete
 * routine. The list module must exist before construction because its dataset is read at once.
 */
#include "Fnohinsaki_list.h"

#include "Fnohinsaki_sub.h"

#include <data/DMdb_list.h>
#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_nohinsaki_list* F_nohinsaki_list = nullptr;

namespace {

PickerDialog::Declaration declareFnohinsaki_list()
{
    if (!DM_db_list)
        throw std::logic_error("delivery-place list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_nohinsaki_list"_s;
    s.settingsKey = u"Fnohinsaki_list"_s;
    s.caption = u"納品先リスト"_s;
    s.dataset = DM_db_list->CDS_NOHINSAKI_LIST;
    s.keyField = u"NOHINSAKI_ID"_s;
    s.codeField = u"NOHINSAKI_CD"_s;
    s.columns = {
        GridColumn::centred(u"NOHINSAKI_CD"_s, u"CodeNo"_s, 80),
        {.fieldName = u"NOHINSAKI_NAME"_s, .caption = u"納品先名"_s, .width = 215},
    };
    s.layout.fit = u"NOHINSAKI_NAME"_s;
    s.query.table = u"T_NOHINSAKI"_s;
    // The typed text is looked for in the code, the name and the reading, so a place can be found
    // by its kana without knowing how its name is written.
    s.query.searchColumns = {u"NOHINSAKI_CD"_s, u"NOHINSAKI_NAME"_s, u"NOHINSAKI_NAME_KANA"_s};
    s.query.orderBy = u"NOHINSAKI_CD"_s;
    s.query.kanaColumn = u"NOHINSAKI_NAME_KANA"_s;
    s.layout.kanaTabWidth = 19;
    s.search.mode = PickerDialog::Search::Timer;
    s.search.upperCase = true;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    // A sort by the name column uses the reading, as the kana tabs do.
    s.sort.fields = {{u"NOHINSAKI_NAME"_s, u"NOHINSAKI_NAME_KANA"_s}};
    s.commands.when = PickerDialog::RecordCommands::GridFocused;
    recordHints(s, u"納品先"_s);
    s.commands.rights = u"A_M_NOHINSAKI"_s;
    s.commands.deleteRight = PickerDialog::DeleteRight::First;
    s.commands.alreadyOpenNew = u"すでに納品先登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    // The edit dialog is reached through one global pointer, which is non-null while a dialog
    // exists. The test is a function because the answer is needed when a command runs, not when
    // the list is built.
    s.commands.editDialogExists = [] { return F_nohinsaki_sub != nullptr; };
    s.layout.size = QSize(330, 360);
    s.layout.minimumSize = QSize(330, 100);
    return s;
}

}  // namespace

TF_nohinsaki_list::TF_nohinsaki_list(QWidget* parent) : PickerDialog(parent, declareFnohinsaki_list())
{
    editDialog([] { return std::make_unique<TF_nohinsaki_sub>(); });
    usage(u"T_DENPYO"_s, u"NOHINSAKI_ID"_s, u"仕入が発生しているので削除できません。"_s);
    lookup(u"CDS_T_NOHINSAKI"_s);
    deleteQuestion([](ClientDataSet&) { return u"選択している納品先を削除してよろしいですか？"_s; });
    deleteRoutine([](const QString& id) { return DM_db_m->NOHINSAKI_DELETE(id); }, u"納品先削除に失敗しました。"_s);
}
