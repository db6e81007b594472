#pragma once
// The work-type dialog (工種登録): one work type of a project with its contract and its execution
// budget, one line per cost account and vendor with the amount, its tax by the vendor's rounding
// rule and the amount with tax; the totals follow the lines. The work type is reserved by the caller
// (KEY_ID); cancelling a new one deletes it. Saves both datasets through KOSYU_COMMIT in one
// transaction. Owned by its opener; F_kosyu_sub points at it while it exists.
#include <controls/EditDialog.h>
#include <controls/MultiTitleRxDBGrid.h>

class LineGrid;

class QLineEdit;
class TF_kosyu_sub;
extern TF_kosyu_sub* F_kosyu_sub;

class TF_kosyu_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_kosyu_sub(QWidget* parent = nullptr);
    ~TF_kosyu_sub() override;

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_KOSYU_NAME = nullptr;
    DBEdit* DBE_K_ID = nullptr;
    DBEdit* DBE_K_NAME = nullptr;
    DBEdit* DBE_KOSYU_BIKOU = nullptr;
    LineGrid* Budget = nullptr;  // the budget lines' grid (RxDBGrid1)
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QLineEdit* E_SUM_YOSAN = nullptr;
    QLineEdit* E_SUM_TAX = nullptr;
    QLineEdit* E_SUM_YOSAN_KOMI = nullptr;
    QAction* A_DELETE = nullptr;

    void A_DELETEExecute();
    void A_GYOSYA_LISTExecute();
    void A_UKEOI_LISTExecute();
    void A_KOSYU_NAME_LISTExecute();
    // The totals under the grid, from the line set's sums.

protected:
    void afterOpen() override;
    void firstShow() override;
    void beforeSave() override;

private:
    QString kojiId() const;
    void declareColumns();
    GlobalInstance<TF_kosyu_sub> global_{F_kosyu_sub, this};
};
