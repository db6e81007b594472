#pragma once
// TF_zaiko_kankyo (在庫設定): whether the stock list shows the subtotal of each line item
// ("KeiVisible" under "Fzaiko", written by OK).
#include <controls/OptionDialog.h>

class QCheckBox;

class TF_zaiko_kankyo : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_zaiko_kankyo(QWidget* parent = nullptr);
    QCheckBox* CB_KEI = nullptr;
};
