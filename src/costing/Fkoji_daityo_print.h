#pragma once
// The ledger's print dialog (印刷設定): every sheet, the page on screen, or the ticked sheets; the choice
// is kept under the ledger's key "Fkoji_daityo" (DAITYO_ALL_FLG "True"/"This"/"False" and one flag per
// sheet), which the print host reads as well. COMMIT_FLG only after OK passed its check. Made per use.
#include <controls/OptionDialog.h>
#include <platform/GlobalInstance.h>

class QCheckBox;
class QPushButton;
class QRadioButton;

class TF_koji_daityo_print;
extern TF_koji_daityo_print* F_koji_daityo_print;

class TF_koji_daityo_print : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_koji_daityo_print(QWidget* parent);

    QRadioButton *RB_ALL, *RB_THIS, *RB_SELECT;
    // 基本情報, 科目別原価推移, 仕入先別原価推移, 材料集計, 請求・入金明細, 原価明細
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6;
    QPushButton *Button1, *Button2;  // OK, キャンセル

    // The stored value names beside their boxes, in the order of the host's sheets' flags.
    static const char* const FlagNames[6];

protected:
    void readValues() override;
    bool commitChecks() override;

private:
    void switched();
    QCheckBox* box(int i) const;

    GlobalInstance<TF_koji_daityo_print> global_{F_koji_daityo_print, this, InstanceClaim::ByOwner};
};
