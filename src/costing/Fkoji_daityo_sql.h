#pragma once
// The ledger's condition dialog (工事台帳集計条件): the project by its code with its name looked up as
// it is typed (F4 or the button opens the project picker), cumulative or up to a year and month, the
// tax mode (TaxKubun under "Fkoji_daityo") and the allocation switch. F8 checks and closes with
// COMMIT_FLG; Esc leaves. The conditions stay while the program runs. Owned by the ledger.
#include <controls/ConditionDialog.h>
#include <data/DaityoData.h>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

class TF_koji_daityo_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_koji_daityo_sql(QWidget* parent);

    // The project of E_KOJI_CD; empty when unknown or reserved.
    QString KOJI_ID;

    QLineEdit* E_KOJI_CD = nullptr;
    QLineEdit* E_KOJI_NAME = nullptr;
    QToolButton* BT_KOJI = nullptr;
    QRadioButton* RB_S_RUIKEI = nullptr;
    QRadioButton* RB_S_MADE = nullptr;
    QSpinBox* E_Y_E = nullptr;
    QSpinBox* E_M_E = nullptr;
    QCheckBox* CB_HAIFU = nullptr;

    daityo::Conditions conditions() const;
    void A_KOJI_LISTExecute();

private:
    void lookUpProject();
    void periodSwitched();
};

extern TF_koji_daityo_sql* F_koji_daityo_sql;
