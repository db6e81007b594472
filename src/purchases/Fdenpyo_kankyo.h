#pragma once
// The row colours of the slip-entry grids (設定): new, checked and subtotal rows. OK stores them under
// "Kankyo" with the colour dialog's custom colours ("PColor") and sets the program's settings, so that
// open grids take them at once; キャンセル stores nothing.
#include <controls/ScreenBase.h>
#include <platform/Colors.h>

#include <QDialog>
#include <memory>

namespace Ui {
class Fdenpyo_kankyoForm;
}
class ColourSwatch;

class TF_denpyo_kankyo : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_denpyo_kankyo(QWidget* parent = nullptr);
    ~TF_denpyo_kankyo() override;

    bool COMMIT_FLG = false;
    ColourSwatch* P_INSRECCOLOR = nullptr;
    ColourSwatch* P_INSRECCHKCOLOR = nullptr;
    ColourSwatch* P_RECCHKCOLOR = nullptr;
    ColourSwatch* P_RECSUMCOLOR = nullptr;
    ColourSwatch* P_RECSUMCHKCOLOR = nullptr;

    void BB_INIClick();  // 初期化: the defaults, nothing stored
    void BB_OKClick();
    void BB_CANCELClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::Fdenpyo_kankyoForm> ui;
};
