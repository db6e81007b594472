#pragma once
// The part search of the parts window (検索): finds, in the window's list, the next part whose name
// contains the typed text. F3 searches on, F12 and Esc close. Created and freed by the window's
// Ctrl+F; F_hinmei_serch points at it while it exists.
#include <controls/FindPopup.h>
#include <platform/GlobalInstance.h>

class TF_hinmei_serch;
extern TF_hinmei_serch* F_hinmei_serch;

class TF_hinmei_serch : public FindPopup {
    Q_OBJECT
public:
    explicit TF_hinmei_serch(QWidget* owner = nullptr, ShellServices* shell = nullptr);

    QAction* A_SERCH = nullptr;
    QAction* A_NEXT = nullptr;
    QAction* A_CLOSE = nullptr;

private:
    GlobalInstance<TF_hinmei_serch> global_{F_hinmei_serch, this};
};
