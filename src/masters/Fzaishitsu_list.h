#pragma once
// The material-grade list (材質リスト): the picker of a purchase line's material grade (the caller
// takes SEL_KEY, the ZAI_ID) listing the grades whose code begins with the typed text, at every
// keystroke; new and change through the grade dialog for users with the right to the grade window,
// changes for the company's own id block only. No deletion, no copy. Owned by its caller;
// F_zaishitsu_list points at it while it exists.
#include <controls/PickerDialog.h>

class TF_zaishitsu_list;
extern TF_zaishitsu_list* F_zaishitsu_list;

class TF_zaishitsu_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_zaishitsu_list(QWidget* parent = nullptr);

    QString& SEL_ZAI_ID = SEL_KEY;

    void ZAISHITSU_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

protected:
    QString listStatement(const QString& text, QVariantMap& params) const override;
    void afterNew(const MasterCommands::Outcome& outcome) override;

private:
    GlobalInstance<TF_zaishitsu_list> global_{F_zaishitsu_list, this};
};
