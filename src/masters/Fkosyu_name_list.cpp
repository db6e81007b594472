#include "Fkosyu_name_list.h"

#include "Fkosyu_name_sub.h"

#include <data/DMdb_list.h>

TF_kosyu_name_list* F_kosyu_name_list = nullptr;

TF_kosyu_name_list::TF_kosyu_name_list(QWidget* parent)
    : OrderedNameList(parent, kosyuNameWords(), DM_db_list ? DM_db_list->CDS_KOSYU_NAME_LIST : nullptr,
                      [] { return std::make_unique<TF_kosyu_name_sub>(); }, [] { return F_kosyu_name_sub != nullptr; },
                      RefusedMove::Restore)
{
}
