#pragma once
// The general invoice (請求書 【一般】): a header of customer, project, contract, addressee, own company
// text, rounding rule and rate over CDS_S_MIDASHI, the item lines of CDS_SEIKYU in the entry grid
// (subtotal lines, copy from the lines above, item and unit pickers), the printed and booked amounts
// and two remarks. Register saves lines and header in one transaction (SEIKYU_COMMIT); the receipt
// entered with it is linked when the invoice is registered. The opener reserves a new invoice's
// number, sets KEY_ID, the presets and P_KUBUN, shows it modally, reads COMMIT_FLG and frees it;
// F_seikyu_sub2 points at it while it exists.
#include "InvoiceForms.h"

#include <platform/GlobalInstance.h>
#include <controls/LineEntryDialog.h>
#include <controls/PrintRequest.h>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

class TF_seikyu_sub2;
extern TF_seikyu_sub2* F_seikyu_sub2;

class TF_seikyu_sub2 : public LineEntryDialog, public InvoiceForms::Header {
    Q_OBJECT
public:
    explicit TF_seikyu_sub2(QWidget* parent = nullptr);
    ~TF_seikyu_sub2() override;

    // --- header
    DBEdit* DBE_KAISYA_NAME = nullptr;
    QPlainTextEdit* DBM_JISYA_DATA = nullptr;
    QComboBox* DBCB_TAX_KUBUN = nullptr;
    DBEdit* DBE_CUST_NAME = nullptr;
    DBEdit* DBE_KOJI_NAME = nullptr;
    DBEdit* DBE_TORIKIME_KIN = nullptr;
    QComboBox* DBCB_S_SAKI1 = nullptr;
    QComboBox* DBCB_KEISYO = nullptr;
    QComboBox* DBCB_S_SAKI2 = nullptr;
    QComboBox* DBCB_KOJIMEI = nullptr;
    QLabel* L_NYUKIN = nullptr;  // "【同時入金】"
    // --- below the grid
    QPlainTextEdit* DBM_BIKOU1 = nullptr;
    DBEdit* DBE_BIKOU2 = nullptr;
    DBEdit* DBE_G_S_SYOKEI = nullptr;
    DBEdit* DBE_G_S_TAX = nullptr;
    DBEdit* DBE_G_S_GOKEI = nullptr;
    DBEdit* DBE_S_SYOKEI = nullptr;
    DBEdit* DBE_S_TAX = nullptr;
    DBEdit* DBE_S_GOKEI = nullptr;

    QAction* A_ZANDAKA_LIST = nullptr;
    QAction* A_PRINT_OPTION = nullptr;
    QAction* A_PRINT = nullptr;
    QAction* A_NYUKIN = nullptr;

    void A_DATA_OPENExecute();
    bool Error_Chk() override;
    bool Cancel_Chk() override;
    void CANCEL_SUB() override;
    void A_COMMITExecute() override;
    void A_CUST_LISTExecute();
    void A_KOJI_LISTExecute();
    void A_UKEOI_LISTExecute();
    void A_SEIKYU_DATEExecute();
    void A_ZANDAKA_LISTExecute();
    void A_NYUKINExecute();
    void A_PRINTExecute();
    void A_PRINT_OPTIONExecute();
    // What F9 hands to the print host: the invoice's header fields and its lines.
    PrintRequest printRequest() const;

protected:
    void openLines() override;
    void firstShow() override;

private:
    static Lines declareLines(TF_seikyu_sub2* self);
    void createHeader();
    void createFooter();
    void declareColumns();
    void createCommands();
    void bindCombo(QComboBox* combo, const QString& field);
    void bindMemo(QPlainTextEdit* memo, const QString& field);
    void headerChanged(const QString& field);
    void fillLists(const QString& which);
    void showNames();
    void headerEdit();
    void paintLine(int row, const QString& field, GridCellStyle& st);
    void setHeader(const QString& field, const QVariant& value);
    void pick(InvoiceForms::Party party, DBEdit* target);
    void pickMeisaiDate();
    void pickHinmei();
    void pickTani();
    bool headerCheck();

    ClientDataSet* header_ = nullptr;
    bool loading_ = false;
    int headerChanges_ = 0;
    int lineChanges_ = 0;
    QList<std::pair<QComboBox*, QString>> combos_;
    QList<std::pair<QPlainTextEdit*, QString>> memos_;
    std::function<void(const QString&)> previousListsChanged_;
    GlobalInstance<TF_seikyu_sub2> global_{F_seikyu_sub2, this};
};
