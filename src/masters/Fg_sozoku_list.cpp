/*
 * Sets up the shared code-and-name list for vendor categories, with a factory for the edit dialog
 * and a test for one already open.
 */
#include "Fg_sozoku_list.h"

#include "Fg_syozoku_sub.h"

TF_g_syozoku_list* F_g_syozoku_list = nullptr;

TF_g_syozoku_list::TF_g_syozoku_list(QWidget* parent)
    : CodeNameList(
          parent, CodeNameMaster::gSyozoku(), [] { return std::make_unique<TF_g_syozoku_sub>(); },
          [] { return F_g_syozoku_sub != nullptr; })
{
}
