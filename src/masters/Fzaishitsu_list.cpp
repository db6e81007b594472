/*
 * Builds the grade picker with a direct search on the code, then takes the delete command out,
 * leaving new and change. Typed text reaches the query through listStatement. After a new grade is
 * registered, afterNew refreshes the lookup, puts the new code in the search box, reloads the list
 * by it and moves to the grade.
 */
#include "Fzaishitsu_list.h"

#include "Fzaishitsu_sub.h"

#include <data/DMdb_list.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

using namespace Qt::StringLiterals;

TF_zaishitsu_list* F_zaishitsu_list = nullptr;

namespace {

PickerDialog::Declaration declareFzaishitsu_list()
{
    // Checked before the module is used for its dataset, so that a missing one raises an exception
    // instead of a null dereference.
    if (!DM_db_list)
        throw std::logic_error("material-grade list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_zaishitsu_list"_s;
    s.settingsKey = u"Fzaishitsu_list"_s;
    s.caption = u"材質リスト"_s;
    s.dataset = DM_db_list->CDS_ZAISHITSU_LIST;
    s.keyField = u"ZAI_ID"_s;
    s.codeField = u"ZAI_CD"_s;
    s.columns = {
        {.fieldName = u"ZAI_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"ZAI_NAME"_s, .caption = u"材質名"_s, .width = 200},
    };
    s.layout.fit = u"ZAI_NAME"_s;
    s.query.table = u"T_ZAISHITSU"_s;
    s.query.orderBy = u"ZAI_CD"_s;
    s.search.mode = PickerDialog::Search::Direct;
    s.search.upperCase = true;
    s.search.focusColour = false;
    s.search.imeOpen = false;  // grade codes
    s.commands.ime = false;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    s.commands.when = PickerDialog::RecordCommands::GridFocused;
    s.hints.insert = u"材質を新規登録します。"_s;
    s.hints.edit = u"選択している材質を編集します。"_s;
    s.commands.rights = u"A_M_ZAISHITSU"_s;
    s.commands.alreadyOpenNew = u"すでに材質登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    // Asked at the time of the command, so a grade dialog opened from the grade window is noticed
    // as well, since both create the same class.
    s.commands.editDialogExists = [] { return F_zaishitsu_sub != nullptr; };
    s.commands.alreadyOpenFirst = true;
    s.layout.size = QSize(314, 341);
    s.layout.minimumSize = QSize(262, 100);
    return s;
}

}  // namespace

TF_zaishitsu_list::TF_zaishitsu_list(QWidget* parent) : PickerDialog(parent, declareFzaishitsu_list())
{
    editDialog([] { return std::make_unique<TF_zaishitsu_sub>(); });
    memberRange();
    lookup(u"CDS_T_ZAISHITSU"_s);
    // Grades are deleted in their window only, where their use is checked.
    A_DELETE->setShortcut(QKeySequence());
    // Clearing the shortcut does not take the action off the menu or toolbar, so it is also hidden
    // and removed from both; deletion then has no key, menu entry or button here.
    A_DELETE->setVisible(false);
    PM_EDIT->removeAction(A_DELETE);
    ToolBar1->removeAction(A_DELETE);
}

// Codes match from their first character: SS4 finds SS400 and SS490, but not a code that merely
// contains SS4. Names are not compared. The parameters belong to the returned text and are added
// to the caller's map.
QString TF_zaishitsu_list::listStatement(const QString& text, QVariantMap& params) const
{
    const ListSearch search{.terms = {{.columns = {u"ZAI_CD"_s}, .text = text, .match = ListSearch::Match::Prefix}}};
    const ListStatement s =
        MasterTable{.table = u"T_ZAISHITSU"_s, .idField = u"ZAI_ID"_s, .orderBy = u"ZAI_CD"_s}.searchStatement(search);
    params.insert(s.params);
    return s.text;
}

void TF_zaishitsu_list::afterNew(const MasterCommands::Outcome& outcome)
{
    commands().refreshLookup();
    // The new grade's code narrows the list, with the grade current.
    {
        // Setting the text would emit the edit's change signal and could start a search of its
        // own. The blocker lasts only for this block, so typing works as usual afterwards and the
        // list is opened once, by the call below.
        const QSignalBlocker quiet(E_ID);
        E_ID->setText(outcome.code);
    }
    // The prefix match can bring in more than the new grade: for the code SS4, an existing SS400
    // is listed too. That is why the grade is then located by its id.
    LIST_OPEN(outcome.code);
    // An outcome without a key leaves the list on whatever row the reload made current.
    if (outcome.key.isValid())
        list().locate(u"ZAI_ID"_s, {outcome.key});
}
