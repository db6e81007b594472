#pragma once
// The display settings of the project dialog (設定): amounts without or with tax, the breakdown of
// contracts and receipts by kind, and the colours of the contract, invoice and receipt amount columns.
// OK writes them to the open project dialog, its settings ("Fkoji_sub") and the program's colour
// settings; Cancel changes nothing. Owned by the project dialog's command.
#include <controls/OptionDialog.h>

class ColourSwatch;
class QCheckBox;
class QRadioButton;
class TF_koji_sub;

class TF_koji_sub_kankyo : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_koji_sub_kankyo(TF_koji_sub* project, QWidget* parent = nullptr);

    QRadioButton* RB_NUKI = nullptr;
    QRadioButton* RB_KOMI = nullptr;
    QCheckBox* CB_MEISAI = nullptr;
    ColourSwatch* P_KCOLOR = nullptr;
    ColourSwatch* P_SCOLOR = nullptr;
    ColourSwatch* P_NCOLOR = nullptr;
};
