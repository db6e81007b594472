#pragma once
// 設定 of the period reports (未成工事集計表設定, 完成工事集計表設定, 顧客別集計表設定): which optional
// column groups the grid shows, and the background colours of the contract, invoice, receipt and cost
// columns. OK stores the columns under the report's own settings group and in the window's Visible
// properties, the four colours program-wide ("Kankyo", so every report and screen that uses them
// follows) and the colour dialog's custom colours ("PColor"); nothing is recomputed, the window
// rebuilds its columns. キャンセル stores nothing.
#include <controls/OptionDialog.h>

#include <QMap>

class ColourSwatch;
class QCheckBox;
class QPushButton;
class TF_period_report;

class TF_period_kankyo : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_period_kankyo(TF_period_report* report);

    // The check boxes by their names (CB_CUST_NAME …), only those of this report.
    QMap<QString, QCheckBox*> boxes;
    ColourSwatch* P_KCOLOR = nullptr;
    ColourSwatch* P_SCOLOR = nullptr;
    ColourSwatch* P_NCOLOR = nullptr;
    ColourSwatch* P_GCOLOR = nullptr;
    QPushButton* Button3 = nullptr;  // 初期化: the four panels back to the window colour

protected:
    void readValues() override;

private:
    TF_period_report* report_;
};
