#pragma once
// TF_kessai_sub: the payment slip (支払伝票) of one vendor and one settled purchase month. The header
// shows the vendor's carry-over, purchases and unpaid total for the month; the page 支払内訳 holds the
// payment lines per payment kind (endorsed received notes and transferred electronic receivables taken
// from their pickers), the page 値引内訳 the discount lines booked to a project, work type and
// sub-account, each page a line grid of the base. It edits DM_db_shiire's CDS_KES_MIDASHI, CDS_KES_SYU
// and CDS_KES_NEBIKI and saves through KESSAI_COMMIT. The caller reserves or chooses the number
// (KEY_ID), presets a new slip, sets P_KUBUN, shows it modally and reads COMMIT_FLG. F_kessai_sub
// points at it while it exists.
#include <platform/GlobalInstance.h>
#include <controls/LineEntryDialog.h>

#include <QDate>

class DBEdit;
class QLabel;
class QSpinBox;
class QTimer;

class TF_kessai_sub;
extern TF_kessai_sub* F_kessai_sub;

class TF_kessai_sub : public LineEntryDialog {
    Q_OBJECT
public:
    explicit TF_kessai_sub(QWidget* parent = nullptr);
    ~TF_kessai_sub() override;

    // --- the caller's protocol
    QString KEY_2;                                   // vendor of a new slip
    int DENPYO_Y = QDate::currentDate().year();      // purchase year of a new slip
    int DENPYO_M = QDate::currentDate().month();     // purchase month of a new slip
    QDate KESSAI_DATE = QDate::currentDate();        // payment date of a new slip
    void SetKEY_ID(const QString& id) { KEY_ID = id; }
    void SetKEY_2(const QString& id) { KEY_2 = id; }
    void SetDENPYO_Y(int y) { DENPYO_Y = y; }
    void SetDENPYO_M(int m) { DENPYO_M = m; }
    void SetKESSAI_DATE(const QDate& d) { KESSAI_DATE = d; }
    void SetEDIT_FLG(bool on) { EDIT_FLG = on; }
    void SetCOMMIT_FLG(bool on) { COMMIT_FLG = on; }

    // --- controls
    QLineEdit* E_KES_GROUP_ID = nullptr;
    DBEdit* E_GYOSYA_CD = nullptr;
    DBEdit* E_GYOSYA_NAME = nullptr;
    QSpinBox* SE_Y = nullptr;
    QSpinBox* SE_M = nullptr;
    DBEdit* E_KESSAI_DATE = nullptr;
    QLineEdit* E_KURIKOSHI_KOMI = nullptr;
    QLineEdit* E_SHIIRE_KOMI = nullptr;
    QLineEdit* E_MIHARAI_KOMI = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TS_SHIHARAI = nullptr;
    QWidget* TS_NEBIKI = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid3 = nullptr;  // payment lines (the first line grid)
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;  // discount lines
    LineGrid* Discounts = nullptr;             // the discount lines' grid
    QLineEdit* E_NEBIKI_KOMI = nullptr;        // ①
    QLineEdit* E_NEBIKI_SUM = nullptr;         // ②
    QLineEdit* E_SAI = nullptr;                // ① − ②
    QTimer* Timer1 = nullptr;
    QAction* A_DELETE = nullptr;  // the base's line delete, on the focused grid
    QAction* A_COPY = nullptr;    // the base's copy from above

    // --- commands and steps
    void A_DATA_OPEN();
    void A_CALC_FIELD_SET();
    void A_N_SYU_ID_BUF();
    void Timer1Timer();
    void A_GYOSYA_LISTExecute();
    void A_KESSAI_DATEExecute();
    void A_UKETE_LISTExecute();
    void A_DENSAI_LISTExecute();
    void A_TEGATA_KIJITSUExecute();
    void A_HOJO_KAMOKU_LISTExecute();
    void A_KOJI_LISTExecute();
    void A_KOSYU_LISTExecute();
    // The checks of registration in their order; false after the first failure's message.
    bool KESSAI_ERROR_CHK();
    bool Error_Chk() override { return KESSAI_ERROR_CHK(); }
    // The save of F11: the header's sums and the discounts' posting date, then KESSAI_COMMIT.
    bool saveSlip();

    // The input method of a discount column ("ON" under "\Fkessai_sub").
    bool discountImeOpen(const QString& field) const;
    // The slip's header and discount lines (the payment lines are lines()).
    ClientDataSet& header() const;
    ClientDataSet& discounts() const;

protected:
    void openLines() override;
    void firstShow() override;
    void done(int result) override;

private:
    void createHeader();
    void createDiscountPage();
    void headerChanged(int fieldIndex);
    void followKind();
    // The read-only figures of the header, as displayed.
    void showFigures();
    void pickNote(bool densai);

    bool loading_ = false;
    GlobalInstance<TF_kessai_sub> global_{F_kessai_sub, this};
};
