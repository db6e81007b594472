/*
 * Gives the shared picker the customer-category texts, its edit dialog and the test for an open
 * one.
 */
#include "Fc_syozoku_list.h"

#include "Fc_syozoku_sub.h"

TF_c_syozoku_list* F_c_syozoku_list = nullptr;

TF_c_syozoku_list::TF_c_syozoku_list(QWidget* parent)
    : CodeNameList(
          parent, CodeNameMaster::cSyozoku(), [] { return std::make_unique<TF_c_syozoku_sub>(); },
          [] { return F_c_syozoku_sub != nullptr; })
{
}
