#pragma once
// The order-kind dialog (受注区分登録): code and name of one order kind.
// Opened by the list (or the window) for one record; F_jyutyu_kubun_sub points at it while it exists.
#include "CodeNameMaster.h"

class TF_jyutyu_kubun_sub;
extern TF_jyutyu_kubun_sub* F_jyutyu_kubun_sub;

class TF_jyutyu_kubun_sub : public CodeNameSub {
    Q_OBJECT
public:
    explicit TF_jyutyu_kubun_sub(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_jyutyu_kubun_sub> global_{F_jyutyu_kubun_sub, this};
};
