#pragma once
// The work-type-name dialog (工種名登録): one name, which is also the record's key. A new name is
// placed after the last one. Opened by the list; F_kosyu_name_sub points at it while it exists.
#include <controls/EditDialog.h>

class TF_kosyu_name_sub;
extern TF_kosyu_name_sub* F_kosyu_name_sub;

class TF_kosyu_name_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_kosyu_name_sub(QWidget* parent = nullptr);

    DBEdit* DBE_KOSYU_NAME = nullptr;

protected:
    void beforeSave() override;

private:
    GlobalInstance<TF_kosyu_name_sub> global_{F_kosyu_name_sub, this};
};
