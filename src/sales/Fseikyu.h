#pragma once
// TF_seikyu (請求書): the invoices of every layout (一般, 出来高 and the simple slip's) narrowed by
// TF_seikyu_sql, with the sums of the amounts below the grid. 新規 asks how invoices are entered before
// the very first one, lets the user choose the layout and reserves the number (one retry); 編集 opens
// an invoice in the form of its layout; 削除 removes it after the fiscal-start check and a question;
// 工事 opens its project; 印刷 prints the list as shown. Owned by the MDI area.
#include <controls/ListWindow.h>
#include <platform/GlobalInstance.h>

class TF_seikyu_sql;

class TF_seikyu;
extern TF_seikyu* F_seikyu;

class TF_seikyu : public ListWindow {
    Q_OBJECT
public:
    explicit TF_seikyu(QWidget* parent = nullptr);
    ~TF_seikyu() override;

    TF_seikyu_sql* F_seikyu_sql = nullptr;
    QAction* A_KOJI_LOAD = nullptr;

    void A_INSERTExecute() override;
    void A_LOADExecute() override;
    void A_DELETEExecute() override;
    void A_KOJI_LOADExecute();
    void A_PRINTExecute() override;

protected:
    void runConditions() override;
    void afterCommandCheck() override;

private:
    // The list read again with the same conditions, the cursor on the invoice.
    void refreshAt(const QString& seikyuId);

    GlobalInstance<TF_seikyu> global_{F_seikyu, this, InstanceClaim::ByOwner};
};
