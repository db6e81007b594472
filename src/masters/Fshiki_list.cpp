/*
 * Builds the formula picker from a declaration of its dataset, columns, search and commands, then
 * adds in the constructor the edit dialog, the usage checks made before a deletion and the
 * question asked first. Typed text passes through listStatement, which turns it into SQL and
 * parameters. A pick passes through takeSelection, which adds the formula's unit to what the base
 * class takes. The list data module must exist before the dialog is constructed.
 */
#include "Fshiki_list.h"

#include "Fshiki_sub.h"

#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

TF_shiki_list* F_shiki_list = nullptr;

namespace {

PickerDialog::Declaration declareFshiki_list()
{
    // The dataset is taken from the module further down, so a missing module stops construction
    // with an exception instead of a null dereference.
    if (!DM_db_list)
        throw std::logic_error("formula list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_shiki_list"_s;
    s.settingsKey = u"Fshiki_list"_s;
    s.caption = u"計算式リスト"_s;
    s.dataset = DM_db_list->CDS_SHIKI_LIST;
    s.keyField = u"SHIKI_ID"_s;
    s.codeField = u"SHIKI_CD"_s;
    s.columns = {
        {.fieldName = u"SHIKI_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"SHIKI_NAME"_s, .caption = u"名称"_s, .width = 160},
        {.fieldName = u"SHIKI"_s, .caption = u"計算式"_s, .width = 250},
        {.fieldName = u"TANJYU_TANI"_s, .caption = u"単位"_s, .titleAlignment = Qt::AlignHCenter, .width = 50,
         .alignment = Qt::AlignHCenter},
    };
    s.layout.fit = u"SHIKI"_s;
    s.query.table = u"T_SHIKI"_s;
    s.query.orderBy = u"SHIKI_CD"_s;
    s.search.mode = PickerDialog::Search::Direct;
    s.search.upperCase = true;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    s.commands.when = PickerDialog::RecordCommands::RowsPresent;
    recordHints(s, u"計算式"_s);
    s.commands.alreadyOpenNew = u"すでに計算式登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    // The lambda reads the global when it is called, so it sees whether a formula dialog exists at
    // that moment, not when the declaration was built.
    s.commands.editDialogExists = [] { return F_shiki_sub != nullptr; };
    s.layout.size = QSize(600, 360);
    s.layout.minimumSize = QSize(573, 100);
    return s;
}

}  // namespace

TF_shiki_list::TF_shiki_list(QWidget* parent) : PickerDialog(parent, declareFshiki_list())
{
    editDialog([] { return std::make_unique<TF_shiki_sub>(); });
    usage(u"T_SAIMOKU"_s, u"SHIKI_ID"_s, u"摘要で使用されているので削除できません。"_s);
    usage(u"T_HINMEI"_s, u"SHIKI_ID"_s, u"部材で使用されているので削除できません。"_s);
    lookup(u"CDS_T_SHIKI"_s);
    deleteQuestion([](ClientDataSet& ds) { return ds.fieldByName(u"SHIKI"_s).asString() + u" を削除してよろしいですか？"_s; });
    // Only codes are searched here: they are typed with the input method closed.
    ShellServices::setImeMode(E_ID, imClose);
}

// The match is by prefix on the code alone: with S1 typed, S1 and S10 are listed but AS1 is not.
// The text goes into the search term, and its parameters are merged into params, so statement and
// parameters must be handed back together.
QString TF_shiki_list::listStatement(const QString& text, QVariantMap& params) const
{
    // Codes only, from their first character; names are not searched.
    const ListSearch search{.terms = {{.columns = {u"SHIKI_CD"_s}, .text = text, .match = ListSearch::Match::Prefix}}};
    const ListStatement s =
        MasterTable{.table = u"T_SHIKI"_s, .idField = u"SHIKI_ID"_s, .orderBy = u"SHIKI_CD"_s}.searchStatement(search);
    params.insert(s.params);
    return s.text;
}

void TF_shiki_list::takeSelection()
{
    // The base class takes its selection first, then the unit is read from the current row. An
    // empty list gives an empty unit, so one from an earlier pick does not linger.
    PickerDialog::takeSelection();
    ClientDataSet& ds = list();
    SEL_TANJYU_TANI = ds.isEmpty() ? QString() : ds.fieldByName(u"TANJYU_TANI"_s).asString();
}

void TF_shiki_list::afterNew(const MasterCommands::Outcome& outcome)
{
    // The same search again, with the new formula current.
    commands().refreshLookup();
    refreshAndLocate(outcome.key);
    RecordCountCheck();
}
