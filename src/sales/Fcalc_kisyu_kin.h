#pragma once
// 自動計算 of the amount already received: the sum from the receipt slips shown, はい transfers it
// (TENKI_FLG), いいえ and the close box do not. Made for one use by the progress invoice.
#include <controls/OptionDialog.h>

#include <platform/Money.h>

class QLineEdit;

class TF_calc_kisyu_kin : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_calc_kisyu_kin(QWidget* parent = nullptr);

    QLineEdit* E_KISYU_KIN = nullptr;
    bool& TENKI_FLG = COMMIT_FLG;

    void setAmount(Money amount);
};
