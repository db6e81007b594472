/*
 * Binds the common CodeNameSub dialog to the jyutyuKubun master.
 */
#include "Fjyutyu_kubun_sub.h"

TF_jyutyu_kubun_sub* F_jyutyu_kubun_sub = nullptr;

TF_jyutyu_kubun_sub::TF_jyutyu_kubun_sub(QWidget* parent) : CodeNameSub(parent, CodeNameMaster::jyutyuKubun())
{
}
