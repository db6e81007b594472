#pragma once
// The order-kind list (受注区分リスト): the picker of the order-kind fields and code entry, and the
// only place where order kinds are added, changed and deleted.
// Owned by its caller; F_jyutyu_kubun_list points at it while it exists.
#include "CodeNameMaster.h"

class TF_jyutyu_kubun_list;
extern TF_jyutyu_kubun_list* F_jyutyu_kubun_list;

class TF_jyutyu_kubun_list : public CodeNameList {
    Q_OBJECT
public:
    explicit TF_jyutyu_kubun_list(QWidget* parent = nullptr);

    QString& SEL_JYUTYU_KUBUN_ID = SEL_KEY;  // the picked id
    void JYUTYU_KUBUN_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

private:
    GlobalInstance<TF_jyutyu_kubun_list> global_{F_jyutyu_kubun_list, this};
};
