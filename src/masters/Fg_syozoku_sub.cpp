/*
 * Binds the shared code-and-name dialog to the vendor-category master, adding no behaviour of its
 * own.
 */
#include "Fg_syozoku_sub.h"

TF_g_syozoku_sub* F_g_syozoku_sub = nullptr;

TF_g_syozoku_sub::TF_g_syozoku_sub(QWidget* parent) : CodeNameSub(parent, CodeNameMaster::gSyozoku())
{
}
