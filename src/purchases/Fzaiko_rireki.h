#pragma once
// TF_zaiko_rireki (入出庫履歴): every receipt and issue of one line item (and unit) in a period, with the
// opening balance and the running remainder after each row, by date or receipt by receipt. A row
// opens its issue slip (F2). Conditions in TF_zaiko_rireki_sql; CodeNoVisible and PrintSize under
// "Fzaiko_rireki". The stock list hands over a row through OPEN_FLG() before it raises the window.
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

#include <QDate>

class QLabel;
class TF_zaiko_rireki_sql;

// What the stock list's row gives the history when it opens it.
struct StockHistoryHandOver {
    QDate from, to;
    QString saimokuCd;
    QString tani;
};

class TF_zaiko_rireki;
extern TF_zaiko_rireki* F_zaiko_rireki;

class TF_zaiko_rireki : public ReportWindow, public HandOverSlot<TF_zaiko_rireki, StockHistoryHandOver> {
    Q_OBJECT
public:
    explicit TF_zaiko_rireki(QWidget* parent = nullptr);
    ~TF_zaiko_rireki() override;

    // The hand-over of the stock list's row (its first load or its activation takes it; the stock list
    // runs it at once when the history was open before).
    bool takeHandOver() override;

    bool CodeNoVisible = false;
    QLabel* L_HIN_NAME = nullptr;
    QLabel* L_KIKAN = nullptr;
    TF_zaiko_rireki_sql* F_zaiko_rireki_sql = nullptr;

    void A_LOADExecute() override;

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    void paint(int row, const GridColumn& column, GridCellStyle& style);

    GlobalInstance<TF_zaiko_rireki> global_{F_zaiko_rireki, this, InstanceClaim::ByOwner};
};
