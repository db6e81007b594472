#pragma once
// The sub-account window (補助科目), opened by the main window's A_M_H_KAMOKU: every sub-account by
// account and code; new, change and delete through the sub-account dialog, changes and deletions only
// for the company's own id block, a deletion refused while the sub-account is used. An MDI child that
// deletes itself when closed; F_hojo_kamoku points at it while it is open.
#include <controls/ListWindow.h>

class TF_hojo_kamoku;
extern TF_hojo_kamoku* F_hojo_kamoku;

class TF_hojo_kamoku : public ListWindow {
    Q_OBJECT
public:
    explicit TF_hojo_kamoku(QWidget* parent = nullptr);

private:
    GlobalInstance<TF_hojo_kamoku> global_{F_hojo_kamoku, this};
};
