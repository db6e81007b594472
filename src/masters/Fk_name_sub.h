#pragma once
// The contract-name dialog (請負名登録): one phrase, which is also the record's key. Opened by the
// list; F_k_name_sub points at it while it exists.
#include "OrderedNameList.h"

#include <controls/GlobalInstance.h>

class TF_k_name_sub;
extern TF_k_name_sub* F_k_name_sub;

class TF_k_name_sub : public OrderedNameDialog {
    Q_OBJECT
public:
    explicit TF_k_name_sub(QWidget* parent = nullptr);

    DBEdit* DBE_K_NAME = nullptr;

private:
    GlobalInstance<TF_k_name_sub> global_{F_k_name_sub, this};
};

// The table, column and words of these names, shared by the list and the dialog.
OrderedNames kNameWords();
