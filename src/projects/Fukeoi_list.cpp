/*
 * Describes the contract picker to PickerDialog, which runs the list, the search and the new
 * command from that description. The overrides add the project: listStatement restricts the rows
 * to KOJI_ID, and newRequest hands it to the contract dialog.
 */
#include "Fukeoi_list.h"

#include "Fukeoi_sub.h"

#include <data/DMdb_list.h>
#include <data/ProjectRecords.h>

using namespace Qt::StringLiterals;

TF_ukeoi_list* F_ukeoi_list = nullptr;

namespace {

PickerDialog::Declaration declareFukeoi_list()
{
    // Runs while the base class is being constructed, so a missing data module stops the picker
    // before it exists.
    if (!DM_db_list)
        throw std::logic_error("contract list without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_ukeoi_list"_s;
    s.settingsKey = u"Fukeoi_list"_s;
    s.caption = u"請負リスト"_s;
    s.dataset = DM_db_list->CDS_UKEOI_LIST;
    s.keyField = u"K_ID"_s;
    s.codeField = u"K_CD"_s;
    s.columns = {
        {.fieldName = u"K_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 70},
        {.fieldName = u"K_NAME"_s, .caption = u"請負名"_s, .titleAlignment = Qt::AlignHCenter, .width = 150},
        {.fieldName = u"K_KUBUN"_s, .caption = u"区分"_s, .titleAlignment = Qt::AlignHCenter, .width = 70},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .titleAlignment = Qt::AlignHCenter, .width = 150},
    };
    s.fitField = u"KOJI_NAME_S"_s;
    s.search = PickerDialog::Search::Timer;
    // A project without contracts gets its first one here (F1), not only from the project's own 新規.
    s.recordCommands = PickerDialog::RecordCommands::InsertOnly;
    s.insertHint = u"この工事の請負伝票を新規登録します。"_s;
    s.editDialogExists = [] { return F_ukeoi_sub != nullptr; };
    s.alreadyOpenNew = u"すでに請負伝票登録画面が開かれています。"_s;
    s.size = QSize(460, 360);
    s.minimumSize = QSize(393, 100);
    return s;
}

}  // namespace

TF_ukeoi_list::TF_ukeoi_list(QWidget* parent) : PickerDialog(parent, declareFukeoi_list())
{
    editDialog([] { return std::make_unique<TF_ukeoi_sub>(); });
}

MasterCommands::EditRequest TF_ukeoi_list::newRequest()
{
    MasterCommands::EditRequest r = PickerDialog::newRequest();
    const QString project = KOJI_ID;
    // Takes the project by value, so the request does not depend on the picker's later state. The
    // cast relies on the constructor's factory creating a TF_ukeoi_sub.
    r.prepare = [project](EditDialog& d) { static_cast<TF_ukeoi_sub&>(d).KOJI_ID = project; };
    return r;
}

QString TF_ukeoi_list::listStatement(const QString& text, QVariantMap& params) const
{
    const ListStatement s = ProjectRecords::UKEOI_LIST_STATEMENT(KOJI_ID, text);
    // The statement's values travel as parameters beside the text; entries of the same name
    // already in params are replaced.
    params.insert(s.params);
    return s.text;
}
