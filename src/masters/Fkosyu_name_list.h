#pragma once
// The work-type-name list (工種名リスト): the user-ordered names the work-type dialog of a project
// offers for a work type's name (copied as text). Owned by its caller; F_kosyu_name_list points at it
// while it exists.
#include "OrderedNameList.h"

#include <controls/GlobalInstance.h>

class TF_kosyu_name_list;
extern TF_kosyu_name_list* F_kosyu_name_list;

class TF_kosyu_name_list : public OrderedNameList {
    Q_OBJECT
public:
    explicit TF_kosyu_name_list(QWidget* parent = nullptr);

    QString& SEL_KOSYU_NAME = SEL_KEY;  // the picked name

private:
    GlobalInstance<TF_kosyu_name_list> global_{F_kosyu_name_list, this};
};
