#pragma once
// 年度別集計表設定: which optional column groups the fiscal-year grid shows (a column per contract kind,
// per receipt kind that is not a discount, the four cost accounts) and the four amount-column colours,
// which are the program's own and shared by every screen that paints those columns. OK stores the
// groups under "Fnendo_syukei", the colours under "Kankyo" with the colour dialog's custom colours, and
// hands both on; キャンセル changes nothing. Owned by the window's 設定 command for one showing.
#include <controls/OptionDialog.h>

class ColourSwatch;
class QCheckBox;
class TF_nendo_syukei;

class TF_nendo_syukei_kankyo : public OptionDialog {
    Q_OBJECT
public:
    TF_nendo_syukei_kankyo(TF_nendo_syukei* screen, QWidget* parent = nullptr);

    QCheckBox* CB_UKEOI = nullptr;
    QCheckBox* CB_NYUKIN = nullptr;
    QCheckBox* CB_GENKA = nullptr;
    ColourSwatch* P_KCOLOR = nullptr;
    ColourSwatch* P_SCOLOR = nullptr;
    ColourSwatch* P_NCOLOR = nullptr;
    ColourSwatch* P_GCOLOR = nullptr;
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // キャンセル
    QPushButton* Button3 = nullptr;  // 初期化: the four panels back to the window colour
};
