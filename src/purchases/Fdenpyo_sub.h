#pragma once
// The purchase slip (仕入伝票): one slip of a vendor and purchase month, its input period from the
// vendor's closing day, and its lines in the entry grid. The lines live in the purchase data module's
// CDS_DENPYO, whose handlers compute amounts and tax and resolve codes; the dialog edits them in
// memory and registers the whole slip through DENPYO_COMMIT. The opener sets P_KUBUN ("新規" or
// "修正"), the slip number in the data module (existing slips), DenpyoGroupId (a slip to copy), the
// vendor preset (DM_db_shiire GYOSYA_ID), DefYear/DefMonth and FocusDenpyoId, shows it modally, reads
// COMMIT_FLG and frees it.
#include <platform/GlobalInstance.h>
#include <controls/LineEntryDialog.h>
#include <controls/PrintRequest.h>

#include <QDate>
#include <memory>

namespace Ui {
class Fdenpyo_subHeader;
}
class QCheckBox;
class QLabel;
class QSpinBox;
class QToolButton;
class TF_tanka_nuki_calc;

class TF_denpyo_sub;
extern TF_denpyo_sub* F_denpyo_sub;  // the open purchase slip, if any

class TF_denpyo_sub : public LineEntryDialog {
    Q_OBJECT
public:
    explicit TF_denpyo_sub(QWidget* parent = nullptr);
    ~TF_denpyo_sub() override;

    QString DenpyoGroupId;  // a slip whose lines a new slip starts from; empty: none
    QDate DenpyoDate;       // the slip date handed to the save
    void SetDenpyoGroupId(const QString& v) { DenpyoGroupId = v; }
    void SetDefYear(int v) { DefYear = v; }
    void SetDefMonth(int v) { DefMonth = v; }
    void SetFocusDenpyoId(const QString& v) { FocusDenpyoId = v; }

    // --- header
    QLineEdit* VNE_D_GROUP_ID = nullptr;
    QLineEdit* VNE_GYOSYA_ID = nullptr;
    QLineEdit* E_GYOSYA_NAME = nullptr;
    QLabel* L_TANKA_TAX_KUBUN = nullptr;
    QLabel* L_KESSAI = nullptr;
    QSpinBox* VNE_Y = nullptr;
    QSpinBox* VNE_M = nullptr;
    QLineEdit* VNE_S_DATE = nullptr;
    QLineEdit* VNE_E_DATE = nullptr;
    QCheckBox* CB_SHIMEGO = nullptr;
    QLineEdit* VNE_SHIMEBI = nullptr;
    QLineEdit* E_TANKA_TAX_KUBUN = nullptr;

    // --- commands besides the base's line commands
    QAction* A_DENPYO_KANKYO = nullptr;
    QAction* A_EXCEL = nullptr;
    QAction* A_PRINT = nullptr;
    QAction* A_KESSAI = nullptr;
    QAction* A_EXPORT = nullptr;
    QAction* A_IMPORT = nullptr;
    QAction* A_TANKA_NUKI = nullptr;
    QAction* A_MEISAI_DATE = nullptr;
    QAction* A_GYOSYA_LIST = nullptr;
    QAction* A_ZAISHITSU_LIST = nullptr;
    QAction* A_HINMEI_LIST = nullptr;

    TF_tanka_nuki_calc* F_tanka_nuki_calc = nullptr;

    void A_DATA_OPENExecute();
    void A_CHK_DATEExecute();
    void A_CALC_FIELD_SETExecute();
    bool Error_Chk() override;
    void GYOSYA_IDChange();
    void A_GYOSYA_LISTExecute();
    void A_MEISAI_DATEExecute();
    void A_TANKA_NUKIExecute();
    void A_SAIMOKU_LISTExecute();
    void A_KOJI_LISTExecute();
    void A_KOSYU_LISTExecute();
    void A_NOHINSAKI_LISTExecute();
    void A_ZAISHITSU_LISTExecute();
    void A_HINMEI_LISTExecute();
    void A_TANI_LISTExecute();
    void A_BIKOU_LISTExecute();
    void A_DENPYO_KANKYOExecute();
    // Payment with the slip (the payment slip screen through its opener), check list, text file, Excel.
    void A_KESSAIExecute();
    void A_KESSAI_INSERTExecute();
    void A_KESSAI_LOADExecute();
    void A_PRINTExecute();
    PrintRequest checkListRequest() const;
    void A_EXPORTExecute();
    void A_IMPORTExecute();
    void A_EXCELExecute();

    // The line commands' texts.
    static const QString& stockRefusal();  // "この仕入には出庫データがあるので削除できません。…"

protected:
    void openLines() override;
    void A_DATASET_OPENExecute() override;

private:
    static Lines declareLines(TF_denpyo_sub* self);
    void declareColumns();
    void createCommands();
    void columnEntered(int column);
    // The text a line picker searches for: the open cell's text, else the field's, upper case.
    void showInEditor(const QString& field);
    QDate purchaseMonthEnd() const;
    void showKessai();
    void postLine();

    std::unique_ptr<Ui::Fdenpyo_subHeader> ui;
    int lastColumn_ = -1;
    QMetaObject::Connection columnWatch_;
    GlobalInstance<TF_denpyo_sub> global_{F_denpyo_sub, this};
    bool loading_ = false;
};
