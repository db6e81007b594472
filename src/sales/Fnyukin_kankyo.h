#pragma once
// TF_nyukin_kankyo (入金設定): whether the receipt list shows a column per receipt kind
// ("UchiwakeVisible" under "Fnyukin", written by OK).
#include <controls/OptionDialog.h>

class QCheckBox;

class TF_nyukin_kankyo : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_kankyo(QWidget* parent = nullptr);

    QCheckBox* CB_KEI = nullptr;
};
