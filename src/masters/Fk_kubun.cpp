/*
 * Sets up CodeNameWindow for kKubun on CDS_Q_K_KUBUN, with a factory for its dialog.
 */
#include "Fk_kubun.h"

#include "Fk_kubun_sub.h"

#include <data/DMdb_m.h>

TF_k_kubun* F_k_kubun = nullptr;

TF_k_kubun::TF_k_kubun(QWidget* parent)
    : CodeNameWindow(parent, CodeNameMaster::kKubun(), &TDM_db_m::CDS_Q_K_KUBUN,
                     [] { return std::make_unique<TF_k_kubun_sub>(); })
{
}
