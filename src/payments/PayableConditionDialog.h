#pragma once
// The condition dialogs of the payable reports over a period (支払予定表, 未払金一覧表): the invitation,
// the named period, the payable class row (ticked) and whether vendors with nothing to show are left
// out. The period's edits are public: the reports print and drill into it.
#include <controls/ConditionDialog.h>
#include <data/Payables.h>

class PayableConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QComboBox* CB_KUBUN = nullptr;
    QComboBox* CB3 = nullptr;  // である / でない
    QCheckBox* CB_ZAN = nullptr;

protected:
    // report names the caption (report + 集計条件) and the invitation; form the stored settings.
    PayableConditionDialog(QWidget* parent, const QString& form, const QString& report, const QString& periodLabel);

    // The dates as typed (null where no date), the class and the option, into the report's values.
    template <class Conditions>
    Conditions read() const
    {
        Conditions c;
        c.from = dateIn(E_S_DATE);
        c.to = dateIn(E_E_DATE);
        c.kubun = kubun();
        c.hideEmpty = hideEmpty();
        return c;
    }
    Condition kubun() const;
    bool hideEmpty() const;
    static QDate dateIn(const QLineEdit* e);
};
