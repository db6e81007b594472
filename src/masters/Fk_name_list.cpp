#include "Fk_name_list.h"

#include "Fk_name_sub.h"

#include <data/DMdb_list.h>

TF_k_name_list* F_k_name_list = nullptr;

TF_k_name_list::TF_k_name_list(QWidget* parent)
    : OrderedNameList(parent, kNameWords(), DM_db_list ? DM_db_list->CDS_K_NAME_LIST : nullptr,
                      [] { return std::make_unique<TF_k_name_sub>(); }, [] { return F_k_name_sub != nullptr; },
                      RefusedMove::KeepCached)
{
}
