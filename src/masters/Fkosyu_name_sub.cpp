#include "Fkosyu_name_sub.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_kosyu_name_sub* F_kosyu_name_sub = nullptr;

OrderedNames kosyuNameWords()
{
    return OrderedNames{.table = u"T_KOSYU_NAME"_s, .field = u"KOSYU_NAME"_s, .noun = u"工種名"_s,
                        .listForm = u"F_kosyu_name_list"_s, .dialogForm = u"F_kosyu_name_sub"_s, .logName = "work-type-name"};
}

TF_kosyu_name_sub::TF_kosyu_name_sub(QWidget* parent)
    : OrderedNameDialog(parent, kosyuNameWords(), DM_db_m ? DM_db_m->CDS_KOSYU_NAME : nullptr)
{
    DBE_KOSYU_NAME = nameEdit();
}
