#pragma once
// The parts picker (部材リスト) with the tree of the materials account on its left: the picker of the
// part-code fields (the caller takes SEL_KEY, the part's code, or the current row of its list). The
// line item the caller names (its list mode) is chosen in the tree when it is built. A node
// narrows the list to its sub-account or line item, the typed text to codes that begin with it, at
// every keystroke. Rows are fetched in packets while the count comes from its own query. New, change
// and copy (F5) through the parts dialog need the right to the parts window; changes the company's own
// id block. Owned by its caller; F_hinmei_list1 points at it while it exists.
#include <controls/PickerDialog.h>

class PartsTree;

class TF_hinmei_list1;
extern TF_hinmei_list1* F_hinmei_list1;

class TF_hinmei_list1 : public PickerDialog {
    Q_OBJECT
public:
    // saimokuId: the line item chosen in the tree when it is built (empty: the root).
    explicit TF_hinmei_list1(QWidget* parent = nullptr, const QString& saimokuId = {});

    QLineEdit*& E_HIN_ID = E_ID;
    PartsTree* VST = nullptr;

    void HIN_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

protected:
    void takeSelection() override;
    void afterNew(const MasterCommands::Outcome& outcome) override;
    void titleClicked(int displayIndex, const QString& fieldName) override;

private:
    GlobalInstance<TF_hinmei_list1> global_{F_hinmei_list1, this};
};
