#pragma once
// TF_kessai_kankyo (支払設定): whether the payment list shows an amount column per payment kind
// ("UchiwakeVisible" under "Fkessai", written by OK).
#include <controls/OptionDialog.h>

class QCheckBox;

class TF_kessai_kankyo : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_kessai_kankyo(QWidget* parent = nullptr);

    QCheckBox* CB_KEI = nullptr;
};
