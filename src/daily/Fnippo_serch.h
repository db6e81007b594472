#pragma once
// The daily-report line search (日報検索): the report lines of existing projects that meet the
// conditions, by work date, report and line, with the sums of hours, man-days and amounts below the
// grid. A line opens its report; the found lines can be rewritten in bulk (F7), printed as "日報検索"
// and exported. Opening and the bulk change need the right to the daily reports. F_nippo_serch points
// at it while it exists; its two dialogs go with it.
#include <controls/GlobalInstance.h>
#include <controls/ListWindow.h>

class TF_nippo_serch_change;
class TF_nippo_serch_sql;
class TF_nippo_serch;
extern TF_nippo_serch* F_nippo_serch;

class TF_nippo_serch : public ListWindow {
    Q_OBJECT
public:
    explicit TF_nippo_serch(QWidget* parent = nullptr);

    QAction* A_UPDATE = nullptr;
    TF_nippo_serch_sql* conditions() const;
    TF_nippo_serch_change* changeDialog() const { return change_; }

    // The search of the dialog's conditions; a value it cannot read leaves the result closed.
    void SERCH_EXECSQL();
    void A_LOADExecute() override;
    void A_UPDATEExecute();
    void A_PRINTExecute() override;

    static const QString& updateFailure();  // "日報更新に失敗しました。"

protected:
    void runConditions() override { SERCH_EXECSQL(); }
    void afterCommandCheck() override;

private:
    void paintCell(int row, const struct GridColumn& column, struct GridCellStyle& style);
    TF_nippo_serch_change* change_ = nullptr;
    GlobalInstance<TF_nippo_serch> global_{F_nippo_serch, this};
};
