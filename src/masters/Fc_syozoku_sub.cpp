#include "Fc_syozoku_sub.h"

TF_c_syozoku_sub* F_c_syozoku_sub = nullptr;

TF_c_syozoku_sub::TF_c_syozoku_sub(QWidget* parent) : CodeNameSub(parent, CodeNameMaster::cSyozoku())
{
    F_c_syozoku_sub = this;
}

TF_c_syozoku_sub::~TF_c_syozoku_sub()
{
    if (F_c_syozoku_sub == this)
        F_c_syozoku_sub = nullptr;
}
