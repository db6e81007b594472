#pragma once
// The delivery-place window (納品先), opened by the main window's A_M_NOHINSAKI: every place, narrowed
// by the kana tabs of the reading; new, change and delete through the delivery-place dialog.
// An MDI child that deletes itself when closed; F_nohinsaki points at it while it is open.
#include <controls/ListWindow.h>

class TF_nohinsaki;
extern TF_nohinsaki* F_nohinsaki;

class TF_nohinsaki : public ListWindow {
    Q_OBJECT
public:
    explicit TF_nohinsaki(QWidget* parent = nullptr);

    // Loads the places of the chosen kana tab, in code order.
    void A_EXECSQLExecute() override;

protected:
    void firstLoad() override { A_EXECSQLExecute(); }

private:
    GlobalInstance<TF_nohinsaki> global_{F_nohinsaki, this};
};
