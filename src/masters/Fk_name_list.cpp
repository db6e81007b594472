/*
 * Sets up OrderedNameList for the contract names, then registers the finished list through
 * keepGlobal.
 */
#include "Fk_name_list.h"

#include "Fk_name_sub.h"

TF_k_name_list* F_k_name_list = nullptr;

TF_k_name_list::TF_k_name_list(QWidget* parent)
    : OrderedNameList(parent, OrderedNames::contract(), [] { return std::make_unique<TF_k_name_sub>(); },
                      [] { return F_k_name_sub != nullptr; })
{
    keepGlobal(F_k_name_list, this);
}
