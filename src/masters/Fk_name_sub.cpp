/*
 * Binds OrderedNameDialog to the contract names and registers it.
 */
#include "Fk_name_sub.h"

TF_k_name_sub* F_k_name_sub = nullptr;

TF_k_name_sub::TF_k_name_sub(QWidget* parent) : OrderedNameDialog(parent, OrderedNames::contract())
{
    keepGlobal(F_k_name_sub, this);
}
