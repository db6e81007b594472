#pragma once
// The weight-formula list (計算式リスト): the picker of the parts dialog's formula (the caller takes
// SEL_SHIKI_ID and SEL_TANJYU_TANI) and the place to add, change and delete formulas. It lists the
// formulas whose code begins with the typed text, at every keystroke. Formulas are shared by every
// company: no rights test and no id block; one in use by a part or a cost item is not deleted.
// Owned by its caller; F_shiki_list points at it while it exists.
#include <controls/PickerDialog.h>

class TF_shiki_list;
extern TF_shiki_list* F_shiki_list;

class TF_shiki_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_shiki_list(QWidget* parent = nullptr);

    QString& SEL_SHIKI_ID = SEL_KEY;
    QString SEL_TANJYU_TANI;

    void SHIKI_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    void takeSelection() override;
    void afterNew(const MasterCommands::Outcome& outcome) override;

private:
    GlobalInstance<TF_shiki_list> global_{F_shiki_list, this};
};
