/*
 * Binds the common CodeNameSub dialog to the kKubun master.
 */
#include "Fk_kubun_sub.h"

TF_k_kubun_sub* F_k_kubun_sub = nullptr;

TF_k_kubun_sub::TF_k_kubun_sub(QWidget* parent) : CodeNameSub(parent, CodeNameMaster::kKubun())
{
}
