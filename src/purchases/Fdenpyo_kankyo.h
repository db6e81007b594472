#pragma once
// The row colours of the slip-entry grids (設定): new, checked and subtotal rows. OK stores them under
// "Kankyo" with the colour dialog's custom colours ("PColor") and sets the program's settings, so that
// open grids take them at once; キャンセル stores nothing.
#include <controls/OptionDialog.h>

class ColourSwatch;

class TF_denpyo_kankyo : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_denpyo_kankyo(QWidget* parent = nullptr);

    ColourSwatch* P_INSRECCOLOR = nullptr;
    ColourSwatch* P_INSRECCHKCOLOR = nullptr;
    ColourSwatch* P_RECCHKCOLOR = nullptr;
    ColourSwatch* P_RECSUMCOLOR = nullptr;
    ColourSwatch* P_RECSUMCHKCOLOR = nullptr;
};
