#pragma once
// The work-type-name list (工種名リスト): the user-ordered names the work-type dialog of a project
// offers for a work type's name, copied as text (OrderedNames::workType). Owned by its caller;
// F_kosyu_name_list points at it while it exists; the picked name is SEL_KEY.
#include "OrderedNameList.h"

class TF_kosyu_name_list : public OrderedNameList {
    Q_OBJECT
public:
    explicit TF_kosyu_name_list(QWidget* parent = nullptr);
};
extern TF_kosyu_name_list* F_kosyu_name_list;
