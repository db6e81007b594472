#pragma once
// The work-type-name dialog (工種名登録): one name, which is also the record's key. Opened by the
// list; F_kosyu_name_sub points at it while it exists. Its field DBE_KOSYU_NAME is nameEdit().
#include "OrderedNameList.h"

class TF_kosyu_name_sub : public OrderedNameDialog {
    Q_OBJECT
public:
    explicit TF_kosyu_name_sub(QWidget* parent = nullptr);
};
extern TF_kosyu_name_sub* F_kosyu_name_sub;
