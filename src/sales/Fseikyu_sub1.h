#pragma once
// 請求書 【出来高】: the progress invoice, one header row of T_S_MIDASHI (DM_db_uriage.CDS_S_MIDASHI)
// billing a share of the cumulative work less what was received, with the net amount booked for the
// construction ledger. F6 sums the receipts of the contract up to the invoice date, F7 computes the net
// amount (always asking), Register asks only when the computed amount differs; F9 prints through the
// print host, 請求履歴 shows the contract's invoices side by side, 入金伝票 enters or opens the receipt
// slip of the invoice. The number of a new invoice is reserved by the caller and given back when it is
// cancelled. Only one is open at a time: F_seikyu_sub1 points at it while it exists.
#include "InvoiceForms.h"

#include <controls/EditDialog.h>
#include <platform/GlobalInstance.h>
#include <data/DMdb_uriage.h>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class TF_seikyu_sub1;
extern TF_seikyu_sub1* F_seikyu_sub1;

namespace SalesSlips {
struct Request;
}

class TF_seikyu_sub1 : public EditDialog, public InvoiceForms::Header {
    Q_OBJECT
public:
    explicit TF_seikyu_sub1(QWidget* parent = nullptr);
    ~TF_seikyu_sub1() override;

    DBEdit* DBE_KAISYA_NAME = nullptr;
    QPlainTextEdit* DBM_JISYA_DATA = nullptr;
    QComboBox* DBCB_HASU = nullptr;
    DBEdit* DBE_CUST_NAME_S = nullptr;
    DBEdit* DBE_KOJI_NAME_S = nullptr;
    QComboBox* DBCB_S_SAKI1 = nullptr;
    QComboBox* DBCB_KEISYO = nullptr;
    QComboBox* DBCB_S_SAKI2 = nullptr;
    QComboBox* DBCB_KOJIMEI = nullptr;
    QComboBox* DBCB_LINE1 = nullptr;
    QComboBox* DBCB_LINE2 = nullptr;
    DBEdit* DBE_TORIKIME_KIN = nullptr;
    DBEdit* DBE_DEKIDAKA = nullptr;
    DBEdit* DBE_DEKIDAKA_RITSU = nullptr;
    DBEdit* DBE_DEKIDAKA_PER = nullptr;
    DBEdit* DBE_DEKIDAKA_PER_KIN = nullptr;
    DBEdit* DBE_KISYU_KIN = nullptr;
    DBEdit* DBE_SASHIHIKI_KIN = nullptr;
    DBEdit* DBE_G_S_SYOKEI = nullptr;
    DBEdit* DBE_G_S_TAX = nullptr;
    DBEdit* DBE_G_S_GOKEI = nullptr;
    QPlainTextEdit* DBM_BIKOU1 = nullptr;
    DBEdit* DBE_BIKOU2 = nullptr;
    DBEdit* DBE_S_SYOKEI = nullptr;
    DBEdit* DBE_S_TAX = nullptr;
    DBEdit* DBE_S_GOKEI = nullptr;
    QLabel* L_KESSAI = nullptr;

    QAction* A_CALC_KISYU_KIN = nullptr;
    QAction* A_CALC_NET_SEIKYU = nullptr;
    QAction* A_S_RIREKI = nullptr;
    QAction* A_ZANDAKA_LIST = nullptr;
    QAction* A_PRINT_OPTION = nullptr;
    QAction* A_PRINT = nullptr;
    QAction* A_NYUKIN = nullptr;

    void A_CALC_KISYU_KINExecute();
    // The net amount: with manual the dialog always shows, else only when it differs from S_SYOKEI.
    // False only when the user chose 中止 (or closed the dialog): the registration stops.
    bool CALC_NET_SEIKYU_SUB(bool manual);
    void A_S_RIREKIExecute();
    void A_ZANDAKA_LISTExecute();
    void A_PRINT_OPTIONExecute();
    void A_PRINTExecute();
    void A_NYUKINExecute();
    void A_CUST_LISTExecute();
    void A_KOJI_LISTExecute();
    void A_UKEOI_LISTExecute();
    void A_SEIKYU_DATEExecute();
    void A_COMMITExecute() override;
    bool Error_Chk() override;

    // The calling protocol of every caller: the dialog on request.KEY_ID (a reserved number when new),
    // shown modally; true when registered (request.savedId then holds the number).
    static bool open(QWidget* parent, SalesSlips::Request& request);

protected:
    void afterOpen() override;
    void beforeSave() override;
    bool save() override;
    void reject() override;

private:
    // The form: two columns of captioned rows.
    void createForm();
    void createPartiesColumn();
    void createAmountsColumn();
    void startColumn();
    void place(const QString& label, const QList<QWidget*>& widgets);
    FormRows form() const;
    static FormRows::Field figures(const QString& name, const QString& field, int width);
    DBEdit* entry(const FormRows::Field& f);
    QComboBox* combo(const QString& name, const QString& field, int width, bool editable);
    QPlainTextEdit* memo(const QString& name, const QString& field, int width, int height);
    // The commands and their keys, the field rules shown at once, the checks of Register.
    void createCommands();
    void declareRules();
    void declareChecks();

    ClientDataSet& header() const { return dataSet(); }
    QString text(const char* field) const;
    void editRow();
    void pick(InvoiceForms::Party party, DBEdit* target);
    void fillItems(const QString& which = {});
    void syncBound(const QString& field);
    void reloadNames();
    bool net() const;
    QWidget* body_ = nullptr;
    QHBoxLayout* columns_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int row_ = 0;
    int panel_ = 0;
    bool checked_ = false;  // Error_Chk has just passed: the base's Register does not ask again
    GlobalInstance<TF_seikyu_sub1> global_{F_seikyu_sub1, this};
};
