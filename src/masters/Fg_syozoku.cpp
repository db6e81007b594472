/*
 * Binds the shared code-and-name window to the vendor-category master, its dataset and its edit
 * dialog.
 */
#include "Fg_syozoku.h"

#include "Fg_syozoku_sub.h"

#include <data/DMdb_m.h>

TF_g_syozoku* F_g_syozoku = nullptr;

TF_g_syozoku::TF_g_syozoku(QWidget* parent)
    : CodeNameWindow(parent, CodeNameMaster::gSyozoku(), &TDM_db_m::CDS_Q_G_SYOZOKU,
                     [] { return std::make_unique<TF_g_syozoku_sub>(); })
{
}
