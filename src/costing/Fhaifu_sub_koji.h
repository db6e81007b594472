#pragma once
// The target picker of the allocation (配賦する工事の選択): the month's target projects (the common
// project never listed) with their CHOICE marks, toggled by double click or Enter, all on or off;
// OK refuses when none is chosen. The marks live in the target list until the next loading.
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenBase.h>

#include <QDialog>
#include <memory>

namespace Ui {
class TF_haifu_sub_koji;
}
class ClientDataSet;
class QAction;

class TF_haifu_sub_koji : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    TF_haifu_sub_koji(ClientDataSet* targets, QWidget* parent = nullptr);
    ~TF_haifu_sub_koji() override;

    bool COMMIT_FLG = false;
    TMultiTitleRxDBGrid* RxDBGrid1;
    QAction* A_SELECT;
    QAction* A_ALL_ON;
    QAction* A_ALL_OFF;

    void A_DATA_OPENExecute();
    void A_SELECTExecute();
    void setAll(bool on);
    void Button2Click();  // OK

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TF_haifu_sub_koji> ui;
    ClientDataSet* list_;
};
