/*
 * Runs the name lists whose order the user sets, and the dialog that adds or renames a name. An
 * OrderedNames record supplies everything that differs between lists, and the declare functions
 * turn it into the declarations the base classes need. The list loads all rows by SORT_ID, filters
 * them in memory, and after a dialog closes reads them again, restores the filter and looks for
 * the name. Moving a row swaps two SORT_ID values and applies them at once; the dialog gives a
 * name without a position the next free number at the end.
 */
#include "OrderedNameList.h"

#include <controls/MessageBox.h>
#include <data/DMdb_list.h>
#include <data/DMdb_m.h>
#include <controls/ScreenSupport.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>

#include <QAction>
#include <QDebug>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

PickerDialog::Declaration declareList(const OrderedNames& n, std::function<bool()> dialogOpen)
{
    // listData is a pointer to a member, so the same code picks a different dataset for each list.
    // A missing module and a missing dataset end in the same exception, thrown before the list's
    // own members are built.
    ClientDataSet* dataset = DM_db_list ? DM_db_list->*n.listData : nullptr;
    if (!dataset)
        throw std::logic_error(std::string(n.logName) + " list without the list data module");
    PickerDialog::Declaration s;
    s.form = n.listForm;
    s.settingsKey = n.listForm;
    s.caption = n.noun + u"リスト"_s;
    s.dataset = dataset;
    s.keyField = n.field;
    // The name serves as both key and code, as the table's rows are identified by nothing else
    // here.
    s.codeField = n.field;
    s.columns = {{.fieldName = n.field, .caption = n.noun, .width = 270}};
    s.layout.fit = n.field;
    s.query.searchColumns = {n.field};
    s.search.mode = PickerDialog::Search::Filter;
    s.search.upperCase = false;
    s.search.hint = u"検索文字列入力してリストを絞り込みます。"_s;
    s.sort.rule = PickerDialog::TitleSort::None;
    s.commands.when = PickerDialog::RecordCommands::GridFocused;
    recordHints(s, n.noun);
    s.commands.alreadyOpenNew = u"すでに登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    s.commands.editDialogExists = std::move(dialogOpen);
    s.layout.size = n.listSize;
    s.layout.minimumSize = QSize(262, 100);
    return s;
}

EditDialog::Declaration declareDialog(const OrderedNames& n)
{
    ClientDataSet* dataset = DM_db_m ? DM_db_m->*n.dialogData : nullptr;
    if (!dataset)
        throw std::logic_error(std::string(n.logName) + " dialog without the main data module");
    EditDialog::Declaration s;
    s.form = n.dialogForm;
    s.caption = n.noun + u"登録"_s;
    s.dataset = dataset;
    s.keyField = n.field;
    // The record is opened by its name, which changeRequest hands over in keyName.
    s.openByName = true;
    s.table = n.table;
    // The name is the key: a name that exists makes the apply fail.
    s.registerError = u"登録エラーが発生しました。\r\n\r\n※既に登録されていないか確認してください。"_s;
    s.fieldWidth = 320;
    s.escape = n.escape;
    // A new name is appended as the dialog opens: 中止 asks before it is thrown away.
    s.askCancelWhenNew = true;
    return s;
}

}  // namespace

const OrderedNames& OrderedNames::contract()
{
    // Built once on first use and kept until the program ends. Lists and dialogs hold only a
    // reference to it, so a temporary OrderedNames must not be passed to them.
    static const OrderedNames n{u"T_K_NAME"_s, u"K_NAME"_s, u"請負名"_s, u"F_k_name_list"_s, u"F_k_name_sub"_s,
                                "contract-name", &TDM_db_list::CDS_K_NAME_LIST, &TDM_db_m::CDS_K_NAME,
                                RefusedMove::KeepCached, EditDialog::Escape::Nothing};
    return n;
}

const OrderedNames& OrderedNames::workType()
{
    static const OrderedNames n{u"T_KOSYU_NAME"_s, u"KOSYU_NAME"_s, u"工種名"_s, u"F_kosyu_name_list"_s,
                                u"F_kosyu_name_sub"_s, "work-type-name", &TDM_db_list::CDS_KOSYU_NAME_LIST,
                                &TDM_db_m::CDS_KOSYU_NAME, RefusedMove::Restore, EditDialog::Escape::Nothing, true, QSize(288, 380)};
    return n;
}

// The statement is built once, as neither table nor order changes during the list's life; reloads
// reuse it. The actions and menu items are added before the first load, and that load runs under a
// guard so that a failure does not stop the construction.
OrderedNameList::OrderedNameList(QWidget* parent, const OrderedNames& names,
                                 std::function<std::unique_ptr<EditDialog>()> dialog, std::function<bool()> dialogOpen)
    : PickerDialog(parent, declareList(names, std::move(dialogOpen))),
      names_(names),
      statement_(MasterTable{.table = names.table, .orderBy = u"SORT_ID"_s}.listStatement())
{
    // Moves and deletions find their rows by the name alone.
    list().setUpdateMode(ClientDataSet::UpdateMode::KeyOnly);
    editDialog(std::move(dialog));
    // The field name is copied into the question function, which is called long after the
    // constructor has returned.
    deleteQuestion([field = names_.field](ClientDataSet& ds) {
        return ds.fieldByName(field).asString() + u" を削除してよろしいですか？"_s;
    });

    A_UP = Screen::addAction(this, u"A_UP"_s, u"上へ移動"_s, QKeySequence(u"Ctrl+Shift+Up"_s), [this] { A_UPExecute(); });
    A_DOWN = Screen::addAction(this, u"A_DOWN"_s, u"下へ移動"_s, QKeySequence(u"Ctrl+Shift+Down"_s),
                               [this] { A_DOWNExecute(); });
    A_DATASET_OPEN = Screen::addAction(this, u"A_DATASET_OPEN"_s, QString(), QKeySequence(), [this] { A_DATASET_OPENExecute(); });
    PM_EDIT->addSeparator();
    PM_EDIT->addAction(A_UP);
    PM_EDIT->addAction(A_DOWN);
    if (names_.inertCsvItem) {
        PM_EDIT->addSeparator();
        QAction* csv = PM_EDIT->addAction(u"CSV出力"_s);
        csv->setObjectName(u"A_CSV_OUT"_s);
        csv->setEnabled(false);
    }
    // The list loads itself on creation; a failure leaves it empty and closed.
    Screen::guard(this, [this] { A_DATASET_OPENExecute(); });
}

void OrderedNameList::A_DATASET_OPENExecute()
{
    ClientDataSet& ds = list();
    // The old filter is removed before the reload; otherwise the fresh rows would still be
    // narrowed by the previous text.
    ds.close();
    ds.setFiltered(false);
    ds.setFilter(QString());
    reload(statement_, {});
}

void OrderedNameList::LIST_OPEN(const QString& text)
{
    // Reads the table again at every opening, then narrows it. An empty text leaves all names
    // showing.
    A_DATASET_OPENExecute();
    if (!text.isEmpty())
        LIST_FILTER(text);
}

MasterCommands::EditRequest OrderedNameList::changeRequest()
{
    MasterCommands::EditRequest r;
    r.isNew = false;
    r.keyName = list().fieldByName(names_.field).asString();
    return r;
}

// Keeps the user's view across a reload: pending changes first, then the new rows, then the filter
// from the text still in E_ID, and last the search for the row. The name must be the value of the
// key field, since locate compares it with that. An invalid name skips the search, and a failed
// search is not reported.
void OrderedNameList::refreshKeepingFilter(const QVariant& name)
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    // Exchanged positions that could not be written go with this apply, before the rows are read again.
    if (names_.refusedMove == OrderedNames::RefusedMove::KeepCached && ds.changeCount() > 0 && !ds.applyUpdates().ok())
        ds.cancelUpdates();
    ds.refresh();
    if (ds.isFiltered())
        LIST_FILTER(E_ID->text());
    if (name.isValid())
        ds.locate(names_.field, {name});
}

void OrderedNameList::afterNew(const MasterCommands::Outcome& outcome)
{
    refreshKeepingFilter(outcome.key);
}

void OrderedNameList::afterChange(const MasterCommands::Outcome& outcome)
{
    refreshKeepingFilter(outcome.key);
    Record_Count();
    RecordCountCheck();
}

// Swaps the positions of the current row and its neighbour; step is -1 for up and 1 for down. With
// A=1, B=2, C=3 and B current, moving up reads sa=2 and sb=1, writes 1 to B and 2 to A, and ends
// on B again.
void OrderedNameList::move(int step)
{
    ClientDataSet& ds = list();
    if (!listHasRows())
        return;
    const int row = ds.recNo();
    // recNo counts from 1, so the first row cannot go up and the last cannot go down. Under a
    // filter the neighbour is the next visible row.
    if ((step < 0 && row <= 1) || (step > 0 && row >= ds.recordCount()))
        return;
    {
        // Display updates are held while the cursor jumps between the two rows; the block ends
        // before the apply, so an error message appears with the display running again.
        DisplaySuspender hold(ds);
        Field& sortId = ds.fieldByName(u"SORT_ID"_s);
        const auto a = ds.bookmark();
        // Both values are read before either is written, as sortId follows the dataset's current
        // row.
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
        // Both rows are written in one transaction: a refusal leaves the stored order as it was.
        qInfo().noquote() << names_.logName << "move refused:" << r.message;
        if (names_.refusedMove == OrderedNames::RefusedMove::Restore)
            ds.cancelUpdates();
        Msg::error(u"登録エラーが発生しました。"_s, this);
    }
}

OrderedNameDialog::OrderedNameDialog(QWidget* parent, const OrderedNames& names)
    : EditDialog(parent, declareDialog(names)), names_(names)
{
    nameEdit_ = addEdit(u"DBE_"_s + names.field, names.noun, names.field, names.noun + u"を入力します。"_s, imOpen);
    require(nameEdit_, names.noun + u"を入力してください。"_s);
}

// A renamed row already has a position and keeps its place. For a new one, a highest SORT_ID of 7
// gives 8, and a table without any position gives 1.
void OrderedNameDialog::beforeSave()
{
    Field& sortId = dataSet().fieldByName(u"SORT_ID"_s);
    if (!sortId.isNull())
        return;
    // A name without a position goes after the last one.
    const QVariant max = MasterTable{.table = names_.table}.maxOf(u"SORT_ID"_s);
    sortId.setValue(max.isValid() && !max.isNull() ? max.toDouble() + 1 : 1.0);
}
