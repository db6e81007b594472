/*
 * Describes four master tables of codes and names as constant records, and builds from a record
 * the declarations of its picker list, edit dialog and list window. The three constructors pass a
 * declaration to their base class, then attach what it does not carry, such as the dialog factory,
 * the usage check, the lookup and the input rules. Records name their datasets by pointer to
 * member, which is resolved only when a declaration is built; the data modules must exist by then.
 */
#include "CodeNameMaster.h"

#include <controls/DBEdit.h>
#include <data/DMdb_list.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>

namespace {

using namespace Qt::StringLiterals;

// A record can be built before the module exists, since it holds only the member's place in the
// class. Here the place becomes a real dataset, and a missing module gives an exception instead of
// a null dereference.
ClientDataSet* listOf(ClientDataSet* TDM_db_list::*list)
{
    if (!DM_db_list)
        throw std::logic_error("master list without the list data module");
    return DM_db_list->*list;
}

// Serves both the edit dialog and the list window, whose datasets live in the same module.
ClientDataSet* editOf(ClientDataSet* TDM_db_m::*edit)
{
    if (!DM_db_m)
        throw std::logic_error("master dialog without the main data module");
    return DM_db_m->*edit;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. This
// record has no rights command, and likeMaster is false, which gives its picker the plain
// GridFocused rule and no focus colour.
const CodeNameMaster& CodeNameMaster::jyutyuKubun()
{
    // Designated initialisers must follow the order in which the struct declares its members; the
    // compiler rejects them otherwise.
    static const CodeNameMaster m{
        .unit = u"jyutyu_kubun"_s,
        .settingsKey = u"Fjyutyu_kubun_list"_s,
        .listCaption = u"受注区分リスト"_s,
        .subCaption = u"受注区分登録"_s,
        .word = u"受注区分"_s,
        .table = u"T_JYUTYU_KUBUN"_s,
        .idField = u"JYUTYU_KUBUN_ID"_s,
        .codeField = u"JYUTYU_KUBUN_CD"_s,
        .nameField = u"JYUTYU_KUBUN"_s,
        .list = &TDM_db_list::CDS_JYUTYU_KUBUN_LIST,
        .edit = &TDM_db_m::CDS_JYUTYU_KUBUN,
        .idProcedure = u"STR_GET_JYUTYU_KUBUN_ID"_s,
        .lookup = u"CDS_T_JYUTYU_KUBUN"_s,
        .rightsCommand = {},
        .deleteRight = PickerDialog::DeleteRight::WithCurrentRow,
        .usage = {u"T_KOJI"_s, u"JYUTYU_KUBUN_ID"_s, u"工事登録で使用されているので削除できません。"_s},
        .alreadyOpenNew = u"すでに登録画面が開かれています。"_s,
        .alreadyOpenChange = u"すでに請登録画面が開かれています。"_s,
        .codeHint = u"この区分のコード番号を入力します。　[F4]キーで自動採番します。"_s,
        .likeMaster = false,
        .deleteByKeyOnly = true,
    };
    return m;
}

// The table is T_KEIYAKU_KUBUN although the unit and fields say k_kubun, so table and lookup names
// cannot be derived from the unit. It is also the one record here with DeleteRight::First.
const CodeNameMaster& CodeNameMaster::kKubun()
{
    static const CodeNameMaster m{
        .unit = u"k_kubun"_s,
        .settingsKey = u"Fk_kubun_list"_s,
        .listCaption = u"請負区分リスト"_s,
        .subCaption = u"請負区分登録"_s,
        .word = u"請負区分"_s,
        .table = u"T_KEIYAKU_KUBUN"_s,
        .idField = u"K_KUBUN_ID"_s,
        .codeField = u"K_KUBUN_CD"_s,
        .nameField = u"K_KUBUN"_s,
        .list = &TDM_db_list::CDS_K_KUBUN_LIST,
        .edit = &TDM_db_m::CDS_K_KUBUN,
        .idProcedure = u"STR_GET_K_KUBUN_ID"_s,
        .lookup = u"CDS_T_KEIYAKU_KUBUN"_s,
        .rightsCommand = u"A_M_K_KUBUN"_s,
        .deleteRight = PickerDialog::DeleteRight::First,
        .usage = {u"T_KEIYAKU"_s, u"K_KUBUN_ID"_s, u"請負伝票で使用されているので削除できません。"_s},
        .alreadyOpenNew = u"すでに請負区分登録画面が開かれています。"_s,
        .alreadyOpenChange = u"すでに請負区分登録画面が開かれています。"_s,
        .codeHint = u"この区分のコード番号を入力します。　[F4]キーで自動採番します。"_s,
        .likeMaster = true,
        // A contract kind changed elsewhere since the list was loaded is not deleted.
        .deleteByKeyOnly = false,
    };
    return m;
}

// Uses the same three field names as gSyozoku(). Only the table, datasets, ID procedure, lookup
// and usage check keep the two apart, so a mix-up there would not show as a missing field.
const CodeNameMaster& CodeNameMaster::cSyozoku()
{
    static const CodeNameMaster m{
        .unit = u"c_syozoku"_s,
        .settingsKey = u"Fc_syozoku_list"_s,
        .listCaption = u"顧客区分リスト"_s,
        .subCaption = u"顧客区分登録"_s,
        .word = u"顧客区分"_s,
        .table = u"T_C_SYOZOKU"_s,
        .idField = u"SYOZOKU_ID"_s,
        .codeField = u"SYOZOKU_CD"_s,
        .nameField = u"SYOZOKU_NAME"_s,
        .list = &TDM_db_list::CDS_C_SYOZOKU_LIST,
        .edit = &TDM_db_m::CDS_C_SYOZOKU,
        .idProcedure = u"STR_GET_C_SYOZOKU_ID"_s,
        .lookup = u"CDS_T_C_SYOZOKU"_s,
        .rightsCommand = u"A_M_C_SYOZOKU"_s,
        .deleteRight = PickerDialog::DeleteRight::WithCurrentRow,
        .usage = {u"T_CUSTMOR"_s, u"SYOZOKU_ID"_s, u"顧客登録で使用されているので削除できません。"_s},
        .alreadyOpenNew = u"すでに顧客区分登録画面が開かれています。"_s,
        .alreadyOpenChange = u"すでに顧客区分登録画面が開かれています。"_s,
        .codeHint = u"この顧客区分のコード番号を入力します。　[F4]キーで自動採番します。"_s,
        .likeMaster = true,
        .deleteByKeyOnly = true,
    };
    return m;
}

// Its usage check looks in T_GYOSYA, where cSyozoku() looks in T_CUSTMOR, both through a column
// named SYOZOKU_ID.
const CodeNameMaster& CodeNameMaster::gSyozoku()
{
    static const CodeNameMaster m{
        .unit = u"g_syozoku"_s,
        .settingsKey = u"Fg_syozoku_list"_s,
        .listCaption = u"仕入先区分リスト"_s,
        .subCaption = u"仕入先区分登録"_s,
        .word = u"仕入先区分"_s,
        .table = u"T_G_SYOZOKU"_s,
        .idField = u"SYOZOKU_ID"_s,
        .codeField = u"SYOZOKU_CD"_s,
        .nameField = u"SYOZOKU_NAME"_s,
        .list = &TDM_db_list::CDS_G_SYOZOKU_LIST,
        .edit = &TDM_db_m::CDS_G_SYOZOKU,
        .idProcedure = u"STR_GET_G_SYOZOKU_ID"_s,
        .lookup = u"CDS_T_G_SYOZOKU"_s,
        .rightsCommand = u"A_M_G_SYOZOKU"_s,
        .deleteRight = PickerDialog::DeleteRight::WithCurrentRow,
        .usage = {u"T_GYOSYA"_s, u"SYOZOKU_ID"_s, u"仕入先（社員）登録で使用されているので削除できません。"_s},
        .alreadyOpenNew = u"すでに仕入先区分登録画面が開かれています。"_s,
        .alreadyOpenChange = u"すでに仕入先区分登録画面が開かれています。"_s,
        .codeHint = u"この仕入先区分のコード番号を入力します。　[F4]キーで自動採番します。"_s,
        .likeMaster = true,
        .deleteByKeyOnly = true,
    };
    return m;
}

// Throws std::logic_error when the list data module does not exist, as listOf() does.
PickerDialog::Declaration CodeNameMaster::pickerDeclaration() const
{
    PickerDialog::Declaration s;
    // The form name has an underscore after the F and the settings key has none: F_c_syozoku_list
    // against Fc_syozoku_list. The key is therefore stored in the record and not built from unit.
    s.form = u"F_"_s + unit + u"_list"_s;
    s.settingsKey = settingsKey;
    s.caption = listCaption;
    s.dataset = listOf(list);
    s.keyField = idField;
    s.codeField = codeField;
    s.columns = {
        GridColumn::centred(codeField, u"CodeNo"_s, 80),
        {.fieldName = nameField, .caption = word, .width = 150},
    };
    s.layout.fit = nameField;
    s.query.table = table;
    s.query.searchColumns = {codeField, nameField};
    s.query.orderBy = codeField;
    s.search.mode = PickerDialog::Search::Timer;
    s.search.upperCase = true;
    // likeMaster decides two things: the focus colour here and, below, whether the record commands
    // use the strict focus rule.
    s.search.focusColour = likeMaster;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    s.commands.when = likeMaster ? PickerDialog::RecordCommands::GridFocusedStrict : PickerDialog::RecordCommands::GridFocused;
    recordHints(s, word);
    s.commands.rights = rightsCommand;
    s.commands.deleteRight = deleteRight;
    s.commands.alreadyOpenNew = alreadyOpenNew;
    s.commands.alreadyOpenChange = alreadyOpenChange;
    s.layout.minimumSize = QSize(262, 100);
    return s;
}

EditDialog::Declaration CodeNameMaster::editDeclaration() const
{
    // The defaults for masters come first, because this assigns the whole declaration; moved down,
    // it would wipe the members set before it.
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_"_s + unit + u"_sub"_s;
    s.caption = subCaption;
    s.dataset = editOf(edit);
    s.keyField = idField;
    s.idProcedure = idProcedure;
    s.table = table;
    s.codeField = codeField;
    s.trimmed = {codeField, nameField};
    return s;
}

// The dataset comes from the caller and not from the record's edit member, so the window can
// browse one dataset while the edit dialog works on another of the same module.
ListWindow::Declaration CodeNameMaster::windowDeclaration(ClientDataSet* TDM_db_m::*query) const
{
    ListWindow::Declaration s;
    s.form = u"F_"_s + unit;
    s.caption = word;
    s.menuCaption = word + u"(&A)"_s;
    s.dataset = editOf(query);
    // The statement is made from the same table, ID and code names as the rest of the declaration,
    // so the query and the key fields cannot drift apart.
    s.statement = MasterTable{.table = table, .idField = idField, .codeField = codeField}.listStatement();
    s.commands.keepLastRow = true;
    s.keyField = idField;
    s.codeField = codeField;
    s.nameField = nameField;
    s.columns = {
        GridColumn::centred(codeField, u"CodeNo"_s, 80),
        {.fieldName = nameField, .caption = word, .width = 160},
    };
    recordHints(s, word);
    s.commands.codeUpdate = {idField, codeField, table};
    return s;
}

// Reads the current row of ds, which must already stand on the row to delete. Code 01 with name 一般
// asks "01 一般 を削除してよろしいですか？".
QString CodeNameMaster::deleteQuestion(ClientDataSet& ds) const
{
    return ds.fieldByName(codeField).asString() + QLatin1Char(' ') + ds.fieldByName(nameField).asString() +
           u" を削除してよろしいですか？"_s;
}

CodeNameList::CodeNameList(QWidget* parent, const CodeNameMaster& master,
                           std::function<std::unique_ptr<EditDialog>()> editDialogFactory, std::function<bool()> exists)
    : PickerDialog(parent,
                   [&] {
                       // The base class needs the complete declaration at construction, so it is
                       // put together in a lambda called on the spot. This runs before master_ is
                       // initialised, hence the use of the parameter. exists is moved out here and
                       // must not be used afterwards.
                       PickerDialog::Declaration s = master.pickerDeclaration();
                       s.commands.editDialogExists = std::move(exists);
                       return s;
                   }()),
      master_(master)
{
    // KeyOnly finds the row by its key alone, so a row changed elsewhere is still deleted.
    // WhereAll also compares the old values, so such a row is left in place.
    list().setUpdateMode(master.deleteByKeyOnly ? ClientDataSet::UpdateMode::KeyOnly : ClientDataSet::UpdateMode::WhereAll);
    editDialog(std::move(editDialogFactory));
    usage(master.usage.table, master.usage.column, master.usage.message);
    lookup(master.lookup);
    // The question is asked long after the constructor returns, and the lambda holds the master by
    // reference. The static records meet this; a temporary CodeNameMaster would not.
    deleteQuestion([&master](ClientDataSet& ds) { return master.deleteQuestion(ds); });
}

// The edits must be created first, because numbering(), require() and unique() are handed the
// pointers that addEdit() returns.
CodeNameSub::CodeNameSub(QWidget* parent, const CodeNameMaster& master) : EditDialog(parent, master.editDeclaration())
{
    // The input method is closed for the code and open for the name, which is usually Japanese.
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, master.codeField, master.codeHint, imClose, 110);
    DBE_NAME = addEdit(u"DBE_NAME"_s, master.word, master.nameField, master.word + u"を入力します。"_s, imOpen);
    numbering(DBE_CD);
    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_NAME, master.word + u"を入力してください。"_s);
    // KEY_CD is fetched through a lambda, so the check sees its value at that moment and not the
    // one at construction.
    unique(DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; },
           master.codeField, [this] { return KEY_CD; });
    // The name check passes the code column and KEY_CD, the same pair as the check above, not the
    // name column.
    unique(DBE_NAME, [](const QString& name) { return name + u" はすでに登録されています。"_s; }, master.codeField,
           [this] { return KEY_CD; });
}

// Takes from the record what it needs during construction; unlike CodeNameList, it sets no update
// mode or delete question of its own.
CodeNameWindow::CodeNameWindow(QWidget* parent, const CodeNameMaster& master, ClientDataSet* TDM_db_m::*query,
                               std::function<std::unique_ptr<EditDialog>()> editDialogFactory)
    : ListWindow(parent, master.windowDeclaration(query))
{
    editDialog(std::move(editDialogFactory));
    usage(master.usage.table, master.usage.column, master.usage.message);
    lookup(master.lookup);
}
