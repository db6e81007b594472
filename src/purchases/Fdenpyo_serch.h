#pragma once
// The purchase-line search (仕入検索): the purchase lines of existing projects that meet the conditions,
// by delivery date, slip and line. A line opens its slip in the purchase slip dialog on that line; the
// found lines can be rewritten in bulk (F7), printed as "仕入検索" and exported. Opening and the bulk
// change need the right to the purchase slips. F_denpyo_serch points at it while it exists; its two
// dialogs go with it.
#include <controls/GlobalInstance.h>
#include <controls/ListWindow.h>

class TF_denpyo_serch_change;
class TF_denpyo_serch_sql;
class TF_denpyo_serch;
extern TF_denpyo_serch* F_denpyo_serch;

class TF_denpyo_serch : public ListWindow {
    Q_OBJECT
public:
    explicit TF_denpyo_serch(QWidget* parent = nullptr);

    QAction* A_UPDATE = nullptr;
    TF_denpyo_serch_sql* conditions() const;
    TF_denpyo_serch_change* changeDialog() const { return change_; }

    // The search of the dialog's conditions; a value it cannot read leaves the result closed.
    void SERCH_EXECSQL();
    void A_LOADExecute() override;
    void A_UPDATEExecute();
    void A_PRINTExecute() override;

    static const QString& updateFailure();  // "伝票更新に失敗しました。"

protected:
    void runConditions() override { SERCH_EXECSQL(); }
    void afterCommandCheck() override;

private:
    void paintCell(int row, const struct GridColumn& column, struct GridCellStyle& style);
    TF_denpyo_serch_change* change_ = nullptr;
    GlobalInstance<TF_denpyo_serch> global_{F_denpyo_serch, this};
};
