#pragma once
// The parts window (部材), opened by the main window's A_M_HINMEI: the parts of the materials account
// with the tree of its sub-accounts and line items on the left, the chosen node narrowing the list
// (queried again per node); new (proposing the chosen line item), copy (F5), change and delete through
// the parts dialog, changes and deletions for the company's own id block only, a part used by a slip
// line kept; Ctrl+F finds a part by a piece of its name. An MDI child that deletes itself when closed;
// F_hinmei points at it while it is open.
#include <controls/ListWindow.h>

class PartsTree;

class TF_hinmei;
extern TF_hinmei* F_hinmei;

class TF_hinmei : public ListWindow {
    Q_OBJECT
public:
    explicit TF_hinmei(QWidget* parent = nullptr);

    PartsTree* VST = nullptr;

    void A_INS_COPYExecute() override;
    void A_SERCHExecute() override;

private:
    GlobalInstance<TF_hinmei> global_{F_hinmei, this};
};
