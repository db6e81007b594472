/*
 * Sets up the common picker for the work types of one project and adds its own path for new ones.
 * The declaration names dataset, columns and rights, and the constructor adds the edit dialog and
 * the delete rules. KOJI_ID steers both the query and whether a work type may be added, so it has
 * to be set before LIST_OPEN. After a registration or a change the lookup is refreshed before the
 * list is placed on the record.
 */
#include "Fkosyu_list.h"

#include "Fkosyu_sub.h"
#include "ProjectOpeners.h"

#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <data/DMdb_list.h>
#include <data/DMdb_m.h>
#include <data/ProjectRecords.h>
#include <dataset/ClientDataSet.h>

#include <QAction>

using namespace Qt::StringLiterals;

TF_kosyu_list* F_kosyu_list = nullptr;

namespace {

PickerDialog::Declaration declareFkosyu_list()
{
    if (!DM_db_list)
        throw std::logic_error("work-type list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_kosyu_list"_s;
    s.settingsKey = u"Fkosyu_list"_s;
    s.caption = u"工種リスト"_s;
    s.dataset = DM_db_list->CDS_KOSYU_LIST;
    s.keyField = u"KOSYU_ID"_s;
    s.codeField = u"KOSYU_CD"_s;
    s.columns = {
        {.fieldName = u"KOSYU_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 70},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .titleAlignment = Qt::AlignHCenter, .width = 150},
        {.fieldName = u"KOSYU_NAME"_s, .caption = u"工種"_s, .titleAlignment = Qt::AlignHCenter, .width = 150},
    };
    s.layout.fit = u"KOSYU_NAME"_s;
    s.search.mode = PickerDialog::Search::Timer;
    s.search.upperCase = true;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    s.commands.when = PickerDialog::RecordCommands::GridFocused;
    recordHints(s, u"工種"_s);
    s.commands.rights = u"A_M_KOJI"_s;
    s.commands.deleteRight = PickerDialog::DeleteRight::First;
    s.commands.alreadyOpenNew = u"すでに工種登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    // The work-type dialog edits datasets of the shared data module, so the global pointer tells
    // whether one is already open, whoever opened it.
    s.commands.editDialogExists = [] { return F_kosyu_sub != nullptr; };
    s.layout.size = QSize(420, 360);
    s.layout.minimumSize = QSize(393, 100);
    return s;
}

}  // namespace

TF_kosyu_list::TF_kosyu_list(QWidget* parent) : PickerDialog(parent, declareFkosyu_list())
{
    editDialog([] { return std::make_unique<TF_kosyu_sub>(); });
    usage(u"T_DENPYO"_s, u"KOSYU_ID"_s, u"仕入が発生しているので削除できません。"_s);
    usage(u"T_KES_NEBIKI"_s, u"KOSYU_ID"_s, u"支払値引が発生しているので削除できません。"_s);
    lookup(u"CDS_T_KOSYU"_s);
    deleteQuestion([](ClientDataSet&) { return u"選択している工種を削除してよろしいですか？"_s; });
    deleteRoutine([](const QString& id) { return DM_db_m->KOSYU_DELETE(id); }, u"削除エラーが発生しました。"_s);
    // KOJI_ID is still empty during construction; LIST_OPEN decides again once the caller has set
    // it.
    A_INSERT->setEnabled(false);
}

bool TF_kosyu_list::ordinaryProject() const
{
    // An empty id and the three ids ending in 0, 1 and 2 are refused; "0000000003" would pass.
    return !KOJI_ID.isEmpty() && KOJI_ID != u"0000000000"_s && KOJI_ID != u"0000000001"_s && KOJI_ID != u"0000000002"_s;
}

QString TF_kosyu_list::listStatement(const QString& text, QVariantMap& params) const
{
    const ListStatement s = ProjectRecords::KOSYU_LIST_STATEMENT(KOJI_ID, text);
    params.insert(s.params);
    return s.text;
}

void TF_kosyu_list::LIST_OPEN(const QString& text)
{
    PickerDialog::LIST_OPEN(text);
    A_INSERT->setEnabled(ordinaryProject());
}

void TF_kosyu_list::A_INSERTExecute()
{
    if (!listOpen() || !ordinaryProject())
        return;
    if (!Rights::hasRight(u"A_M_KOJI"_s, Rights::kNoRight, this))
        return;
    if (F_kosyu_sub) {
        Msg::warn(u"すでに工種登録画面が開かれています。"_s, nullptr, this);
        return;
    }
    // Reserving comes after the checks for project, rights and an open dialog, so a refusal there
    // leaves no reserved record behind. An empty id means that nothing was reserved.
    const QString id = ProjectOpeners::reserveKosyu(KOJI_ID, this);
    if (id.isEmpty())
        return;
    // The reserved row already exists; isNew makes the dialog treat it as new and clear its
    // placeholder code.
    MasterCommands::EditRequest request{.isNew = true, .keyId = id, .keyCd = {}, .keyName = {}, .prepare = {}};
    const MasterCommands::Outcome out = commands().openEdit(this, request);
    if (out.committed) {
        commands().refreshLookup();
        refreshAndLocate(id);
    }
    // Runs after a cancelled dialog too. The insert command is set last, so the project rule has
    // the final word on it.
    Record_Count();
    RecordCountCheck();
    A_INSERT->setEnabled(ordinaryProject());
}

void TF_kosyu_list::afterChange(const MasterCommands::Outcome& outcome)
{
    commands().refreshLookup();
    refreshAndLocate(outcome.key);
}
