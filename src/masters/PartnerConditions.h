#pragma once
// The condition dialogs of the customer and vendor windows (TF_custmor_sql, TF_gyosya_sql): sixteen
// optional conditions, each a check box, a value and an operator (を含む / である / でない). The
// dialog only records them; the window hands values() to the data layer (PartnerLists), which makes
// the bound SQL. The conditions last while the window is open; a cancelled dialog puts back the
// values it was shown with. Owned by its window.
#include <controls/ConditionDialog.h>
#include <data/PartnerLists.h>

class PartnerConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    PartnerConditionDialog(QWidget* parent, PartnerLists::Partner partner);

    PartnerLists::Partner partner() const { return partner_; }
    // The category field's picker (A_SYOZOKU_LIST): the chosen category's code, empty when none.
    QString A_SYOZOKU_LISTExecute();

private:
    PartnerLists::Partner partner_;
};
