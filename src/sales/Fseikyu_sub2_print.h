#pragma once
// 印刷設定 of the general invoice: how subtotal lines are emphasised on the printed invoice ("しない",
// "改行", "網掛け"), a company-wide setting of the company record (SEIKYU_SYOKEI) that the invoice print
// reads. OK stores it at once; キャンセル and the close box leave the stored value. Owned by its caller.
#include <controls/OptionDialog.h>

class QComboBox;

class TF_seikyu_sub2_print : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_seikyu_sub2_print(QWidget* parent = nullptr);

    QComboBox* DBCB_SEIKYU_SYOKEI = nullptr;

protected:
    void readValues() override;
    bool commitChecks() override;
};
