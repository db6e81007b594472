/*
 * Sets up CodeNameList for jyutyuKubun with a factory for its dialog and a test whether one
 * exists.
 */
#include "Fjyutyu_kubun_list.h"

#include "Fjyutyu_kubun_sub.h"

TF_jyutyu_kubun_list* F_jyutyu_kubun_list = nullptr;

TF_jyutyu_kubun_list::TF_jyutyu_kubun_list(QWidget* parent)
    : CodeNameList(
          parent, CodeNameMaster::jyutyuKubun(), [] { return std::make_unique<TF_jyutyu_kubun_sub>(); },
          [] { return F_jyutyu_kubun_sub != nullptr; })
{
}
