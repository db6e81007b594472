#pragma once
// The delivery-place list (納品先リスト): the picker of every screen that books a delivery place (the
// caller stores SEL_KEY) and a place to add, change and delete places. The search matches code, name
// and reading; the kana tabs narrow by reading. New, change and delete need the right to the
// delivery-place window. Owned by its caller; F_nohinsaki_list points at it while it exists.
#include <controls/PickerDialog.h>

class TF_nohinsaki_list;
extern TF_nohinsaki_list* F_nohinsaki_list;

class TF_nohinsaki_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_nohinsaki_list(QWidget* parent = nullptr);

    void NOHINSAKI_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

private:
    GlobalInstance<TF_nohinsaki_list> global_{F_nohinsaki_list, this};
};
