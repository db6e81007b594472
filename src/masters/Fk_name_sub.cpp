#include "Fk_name_sub.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_k_name_sub* F_k_name_sub = nullptr;

OrderedNames kNameWords()
{
    return OrderedNames{.table = u"T_K_NAME"_s, .field = u"K_NAME"_s, .noun = u"請負名"_s,
                        .listForm = u"F_k_name_list"_s, .dialogForm = u"F_k_name_sub"_s, .logName = "contract-name"};
}

TF_k_name_sub::TF_k_name_sub(QWidget* parent)
    : OrderedNameDialog(parent, kNameWords(), DM_db_m ? DM_db_m->CDS_K_NAME : nullptr)
{
    DBE_K_NAME = nameEdit();
}
