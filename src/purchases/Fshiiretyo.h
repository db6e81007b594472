#pragma once
// TF_shiiretyo (仕入帳): one vendor's purchase lines, slip tax and totals and payments over a period with
// the balance carried forward and the running balance; opens the slip, daily report or payment slip
// behind a row, enters a new purchase or payment slip, deletes a whole slip or payment, prints and
// exports. Conditions in TF_shiiretyo_sql; GridRows and CodeNoVisible under "Fshiiretyo". Other
// screens open it for a vendor and period through OPEN_FLG(). Owned by the MDI area.
#include <controls/OptionDialog.h>
#include <controls/ReportWindow.h>
#include <platform/GlobalInstance.h>

#include <QDate>
#include <QDialog>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSettings;
class TF_shiiretyo_sql;

class TF_shiiretyo;
extern TF_shiiretyo* F_shiiretyo;

class TF_shiiretyo : public ReportWindow, public HandOverSlot<TF_shiiretyo, LedgerHandOver> {
    Q_OBJECT
public:
    explicit TF_shiiretyo(QWidget* parent = nullptr);
    ~TF_shiiretyo() override;

    // Opens (or raises) the ledger on a vendor and period (the monthly totals, the payment lists).
    static TF_shiiretyo* openFor(const HandOver& h);

    // Stand-ins for the purchase data module's payment routines (reserve a number, "0000000000" when it
    // failed; delete a saved slip); empty, the data module's own run. Tests set them to force a failure.
    static std::function<QString()>& INSERT_T_KES_MIDASHI();
    static std::function<bool(const QString&)>& KESSAI_DELETE();
    // The filter of the rows shown for GridRows (three characters: lines, subtotal lines, tax rows).
    static QString filterOf(const QString& gridRows);
    // GridRows as stored in the screen's settings; "111" when it is missing or not three characters.
    static QString storedGridRows(const QSettings& s);

    QString GridRows = QStringLiteral("111");
    bool CodeNoVisible = false;
    QLabel* L_GYOSYA_NAME = nullptr;
    QLabel* L_GYOSYA_CD = nullptr;
    QLabel* L_KIKAN = nullptr;
    TF_shiiretyo_sql* F_shiiretyo_sql = nullptr;

    void A_INSERTExecute() override;
    void A_LOADExecute() override;
    void A_DELETEExecute() override;
    void A_KANKYOExecute() override;
    void A_FILTERExecute();
    void A_GRID_INIExecute();

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    bool takeHandOver() override;
    PrintRequest printRequest() override;

private:
    // The ledger computed for the conditions shown.
    void calculate();
    void paint(int row, const GridColumn& column, GridCellStyle& style);
    bool recordRights() const;

    GlobalInstance<TF_shiiretyo> global_{F_shiiretyo, this, InstanceClaim::ByOwner};
};

// 仕入帳設定: the ledger's page break per month (a program setting), the rows shown ("GridRows") and
// the code display ("CodeNoVisible", kept, not shown) under "Fshiiretyo"; OK writes them.
class TF_shiiretyo_kankyo : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_shiiretyo_kankyo(QWidget* parent = nullptr);
    QCheckBox* CB_KAI_P = nullptr;
    QCheckBox* CB_MEISAI = nullptr;
    QCheckBox* CB_SUMMARY = nullptr;
    QCheckBox* CB_TAX = nullptr;
    QCheckBox* CB_CODENO = nullptr;
};

// 入力伝票の選択: a chooser (its letters chosen with or without Alt).
class TF_shiiretyo_insert : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_shiiretyo_insert(QWidget* parent = nullptr);
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QString SEL_DENPYO;

protected:
    void readValues() override { SEL_DENPYO.clear(); }
};

// 仕入帳一括印刷条件: the batch ledger's options, read by the print host.
class TF_shiiretyo_print : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_shiiretyo_print(QWidget* parent = nullptr);
    QCheckBox* CB_NO_PRINT = nullptr;
    QRadioButton* RB_D_DATE = nullptr;
    QRadioButton* RB_S_TSUKI = nullptr;
};
extern TF_shiiretyo_print* F_shiiretyo_print;
