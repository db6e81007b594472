/*
 * Sets up OrderedNameList for the work-type names, then registers the finished list in its global
 * pointer.
 */
#include "Fkosyu_name_list.h"

#include "Fkosyu_name_sub.h"

TF_kosyu_name_list* F_kosyu_name_list = nullptr;

TF_kosyu_name_list::TF_kosyu_name_list(QWidget* parent)
    : OrderedNameList(parent, OrderedNames::workType(), [] { return std::make_unique<TF_kosyu_name_sub>(); },
                      [] { return F_kosyu_name_sub != nullptr; })
{
    keepGlobal(F_kosyu_name_list, this);
}
