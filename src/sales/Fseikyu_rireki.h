#pragma once
// 請求履歴: the stored invoices of the current invoice's contract side by side, one column per
// invoice ("第 n 回") and the column "累　計" with the sum of the net amounts, drawn with the title,
// grid and read-only colours; negative amounts and remarks beginning with "※" in red. Its place and
// size are kept under "Fseikyu_rireki". Made for one use by the progress invoice; Esc closes it.
#include <controls/ScreenBase.h>

#include <QDialog>

class QLabel;
class QStatusBar;
class QTableWidget;

class TF_seikyu_rireki : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_seikyu_rireki(QWidget* parent = nullptr);
    ~TF_seikyu_rireki() override;

    // The invoice whose contract (or, without one, project) is shown.
    QString K_ID;
    QString KOJI_ID;
    QString K_CD;
    QString K_NAME;

    QLabel* L_K_NAME = nullptr;
    QTableWidget* SG_DAITYO = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void A_GRIDExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};
