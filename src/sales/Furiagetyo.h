#pragma once
// TF_uriagetyo (売上帳): one customer's invoices and receipt lines over a period with the balance carried
// in and the running balance (DM_db_uriage's URIAGETYO_CALC); enters a new invoice or receipt slip,
// opens or deletes the slip behind a row, prints and exports. Rows are painted by their kind, project
// and contract codes optionally above their names (CodeNoVisible under "Furiagetyo"); tax rows follow
// the setting UriagetyoZeinukiFlg. Conditions in TF_uriagetyo_sql; the receivables list and the receipt
// schedule open it on a customer and period through openFor(). Owned by the MDI area.
#include <controls/OptionDialog.h>
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

#include <QDate>
#include <optional>

class QCheckBox;
class QLabel;
class TF_uriagetyo_sql;

class TF_uriagetyo;
extern TF_uriagetyo* F_uriagetyo;

class TF_uriagetyo : public ReportWindow, public HandOverSlot<TF_uriagetyo, LedgerHandOver> {
    Q_OBJECT
public:
    explicit TF_uriagetyo(QWidget* parent = nullptr);
    ~TF_uriagetyo() override;

    // The drill-in: opens (or raises) the ledger on the customer and period and builds it at once,
    // without its condition dialog.
    static TF_uriagetyo* openFor(const HandOver& h);

    bool CodeNoVisible = false;
    QLabel* L_CUST_NAME = nullptr;
    QLabel* L_CUST_CD = nullptr;
    QLabel* L_KIKAN = nullptr;
    TF_uriagetyo_sql* F_uriagetyo_sql = nullptr;

    void A_INSERTExecute() override;
    void A_LOADExecute() override;
    void A_DELETEExecute() override;
    void A_KANKYOExecute() override;
    // The row height for one or two lines (CodeNoVisible).
    void A_GRID_INIExecute();

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    bool takeHandOver() override;
    PrintRequest printRequest() override;

private:
    bool openEntry(int sortId, const QString& form, const QString& id, bool isNew);
    QString reserved(bool receipt);
    void paint(int row, const GridColumn& column, GridCellStyle& style);

    GlobalInstance<TF_uriagetyo> global_{F_uriagetyo, this, InstanceClaim::ByOwner};
};

// 売上帳設定: page break per month in print and the tax rows (program settings), and the codes above
// the names ("CodeNoVisible" under "Furiagetyo", kept, not shown); OK writes them.
class TF_uriagetyo_kankyo : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_uriagetyo_kankyo(QWidget* parent = nullptr);
    QCheckBox* CB_KAI_P = nullptr;
    QCheckBox* CB_NUKI_FLG = nullptr;
    QCheckBox* CB_CODENO = nullptr;
};

// 売上帳一括印刷条件: the batch print of the ledgers of the receivables list.
class TF_uriagetyo_print : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_uriagetyo_print(QWidget* parent = nullptr);
    QCheckBox* CB_NO_PRINT = nullptr;
};
