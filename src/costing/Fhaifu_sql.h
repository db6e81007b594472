#pragma once
// The month dialog of the common-cost allocation (設定年月の選択): a year and a month; COMMIT_FLG is
// set only by OK. Enter and the arrow keys move between the fields (the arrows never change a value);
// from the month they go on to OK, the first in the tab order.
#include <controls/ScreenBase.h>

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui {
class TF_haifu_sql;
}
class QSpinBox;
class QPushButton;

class TF_haifu_sql : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_haifu_sql(QWidget* parent = nullptr);
    ~TF_haifu_sql() override;

    bool COMMIT_FLG = false;
    QSpinBox* VNE_Y;
    QSpinBox* VNE_M;
    QPushButton* Button1;
    QPushButton* Button2;

    // The last day of the chosen month.
    QDate syukeiDate() const;
    // "【2015年1月】"
    QString monthLabel() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TF_haifu_sql> ui;
};
