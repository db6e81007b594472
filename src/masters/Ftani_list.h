#pragma once
// The unit list (単位リスト): every unit in text order, the picker of the unit fields (the caller
// copies SEL_TANI) and the place where units are added, renamed and deleted. Nothing refers to a
// unit by key, so nothing is checked before a deletion. Owned by its caller; F_tani_list points at
// it while it exists.
#include <controls/PickerDialog.h>

class TF_tani_list;
extern TF_tani_list* F_tani_list;

class TF_tani_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_tani_list(QWidget* parent = nullptr);

    QString& SEL_TANI = SEL_KEY;  // the picked unit

    void LIST_OPEN(const QString& text) override;

protected:
    void showEvent(QShowEvent* event) override;
    void afterNew(const MasterCommands::Outcome& outcome) override;
    void afterChange(const MasterCommands::Outcome& outcome) override;

private:
    bool loaded_ = false;

private:
    GlobalInstance<TF_tani_list> global_{F_tani_list, this};
};
