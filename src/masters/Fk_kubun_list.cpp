/*
 * Sets up CodeNameList for kKubun with its dialog's factory and an already-open test.
 */
#include "Fk_kubun_list.h"

#include "Fk_kubun_sub.h"

TF_k_kubun_list* F_k_kubun_list = nullptr;

TF_k_kubun_list::TF_k_kubun_list(QWidget* parent)
    : CodeNameList(
          parent, CodeNameMaster::kKubun(), [] { return std::make_unique<TF_k_kubun_sub>(); },
          [] { return F_k_kubun_sub != nullptr; })
{
}
