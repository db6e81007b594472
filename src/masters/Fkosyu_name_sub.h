#pragma once
// The work-type-name dialog (工種名登録): one name, which is also the record's key. Opened by the
// list; F_kosyu_name_sub points at it while it exists.
#include "OrderedNameList.h"

#include <controls/GlobalInstance.h>

class TF_kosyu_name_sub;
extern TF_kosyu_name_sub* F_kosyu_name_sub;

class TF_kosyu_name_sub : public OrderedNameDialog {
    Q_OBJECT
public:
    explicit TF_kosyu_name_sub(QWidget* parent = nullptr);

    DBEdit* DBE_KOSYU_NAME = nullptr;

private:
    GlobalInstance<TF_kosyu_name_sub> global_{F_kosyu_name_sub, this};
};

// The table, column and words of these names, shared by the list and the dialog.
OrderedNames kosyuNameWords();
