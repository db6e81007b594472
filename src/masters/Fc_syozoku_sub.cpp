/*
 * Sets up the shared code-and-name dialog for customer categories.
 */
#include "Fc_syozoku_sub.h"

TF_c_syozoku_sub* F_c_syozoku_sub = nullptr;

TF_c_syozoku_sub::TF_c_syozoku_sub(QWidget* parent) : CodeNameSub(parent, CodeNameMaster::cSyozoku())
{
}
