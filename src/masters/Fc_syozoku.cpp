/*
 * Binds the shared code-list window to the customer-category texts, its dataset and its edit
 * dialog.
 */
#include "Fc_syozoku.h"

#include "Fc_syozoku_sub.h"

#include <data/DMdb_m.h>

TF_c_syozoku* F_c_syozoku = nullptr;

TF_c_syozoku::TF_c_syozoku(QWidget* parent)
    : CodeNameWindow(parent, CodeNameMaster::cSyozoku(), &TDM_db_m::CDS_Q_C_SYOZOKU,
                     [] { return std::make_unique<TF_c_syozoku_sub>(); })
{
}
