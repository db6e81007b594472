/*
 * Binds OrderedNameDialog to the work-type names and registers it.
 */
#include "Fkosyu_name_sub.h"

TF_kosyu_name_sub* F_kosyu_name_sub = nullptr;

TF_kosyu_name_sub::TF_kosyu_name_sub(QWidget* parent) : OrderedNameDialog(parent, OrderedNames::workType())
{
    keepGlobal(F_kosyu_name_sub, this);
}
