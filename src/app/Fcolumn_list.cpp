/*
 * Lets the user pick one field from the import module's column list for one kind of import. The
 * constructor hands PickerDialog a declaration built on CDS_COLUMN_LIST, and the first show calls
 * LIST_OPEN to load the rows for TableName.
 */
#include "Fcolumn_list.h"

#include <controls/ScreenSupport.h>
#include <data/DMdb_import.h>

using namespace Qt::StringLiterals;

TF_column_list* F_column_list = nullptr;

namespace {

PickerDialog::Declaration declareFcolumn_list()
{
    // Checked before the module is dereferenced below; the declaration is an argument of the base
    // constructor, so a throw here comes before any part of the dialog exists.
    if (!DM_db_import)
        throw std::logic_error("field picker without the import data module");
    PickerDialog::Declaration s;
    s.form = u"F_column_list"_s;
    s.settingsKey = u"F_column_list"_s;
    s.caption = u"項目リスト"_s;
    s.dataset = DM_db_import->CDS_COLUMN_LIST;
    s.keyField = u"COL_ID"_s;
    s.codeField = u"COL_NAME"_s;
    s.columns = {{.fieldName = u"COL_CAPTION"_s, .caption = u"項目"_s, .width = 120},
                 {.fieldName = u"COL_KUBUN"_s, .caption = u"区分"_s, .width = 80}};
    s.layout.fit = u"COL_CAPTION"_s;
    s.search.mode = PickerDialog::Search::None;
    s.sort.rule = PickerDialog::TitleSort::None;
    s.commands.when = PickerDialog::RecordCommands::None;
    s.layout.size = QSize(260, 360);
    s.layout.minimumSize = QSize(230, 230);
    return s;
}

}  // namespace

TF_column_list::TF_column_list(QWidget* parent, const QString& tableName) : PickerDialog(parent, declareFcolumn_list()), TableName(tableName) {}

void TF_column_list::LIST_OPEN(const QString&)
{
    Screen::BusyCursor busy;
    DM_db_import->OPEN_COLUMN_LIST(TableName);
    Record_Count();
    RecordCountCheck();
}

void TF_column_list::showEvent(QShowEvent* event)
{
    PickerDialog::showEvent(event);
    if (loaded_)
        return;
    // Set before the load, so a load that fails is not repeated at the next show.
    loaded_ = true;
    Screen::guard(this, [this] { LIST_OPEN(QString()); });
}
