#pragma once
// The daily report (日報) of one worker and work month: the header with the report number, the
// worker, the work year and month and the input period that follows from the worker's closing day,
// and the lines (hours, man-day factor, man-days, labour cost per project and line item) edited in
// DM_db_shiire->CDS_NIPPO. New reports reserve their number at opening. Opened modally by the report
// list and, through the slip opener (SlipKind::DailyReport), by every screen that shows report lines.
#include <controls/LineEntryDialog.h>
#include <platform/GlobalInstance.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TF_nippo_sub;
extern TF_nippo_sub* F_nippo_sub;

class TF_nippo_sub : public LineEntryDialog {
    Q_OBJECT
public:
    explicit TF_nippo_sub(QWidget* parent = nullptr);
    ~TF_nippo_sub() override;

    QLineEdit* VNE_D_GROUP_ID = nullptr;
    QLineEdit* VNE_GYOSYA_ID = nullptr;
    QLineEdit* E_GYOSYA_NAME = nullptr;
    QLabel* L_TANKA_TAX_KUBUN = nullptr;
    QSpinBox* VNE_Y = nullptr;
    QSpinBox* VNE_M = nullptr;
    QLineEdit* VNE_S_DATE = nullptr;
    QLineEdit* VNE_E_DATE = nullptr;
    QCheckBox* CB_SHIMEGO = nullptr;
    QString VNE_SHIMEBI = QStringLiteral("末日");
    QString E_TANKA_TAX_KUBUN = QStringLiteral("外税");
    QString SYAIN_FLG;      // the worker's kind, narrowing the line-item picker
    QDate DENPYO_DATE;      // the report date
    QAction* A_PRINT = nullptr;
    QAction* A_EXCEL = nullptr;

    // The company shows amounts on daily reports (NIPPO_KIN_FLG "1"), read once at creation.
    bool amountsShown() const { return kin_; }

    void VNE_GYOSYA_IDChange();
    void A_CHK_DATEExecute();
    bool Error_Chk() override;
    void A_PRINTExecute();
    void A_EXCELExecute();
    // The Excel sheet's titles (18 with amounts, else 13 and an empty 14th) and rows as text.
    QStringList excelTitles() const;
    QList<QStringList> excelRows() const;
    void A_GYOSYA_LISTExecute();
    void A_MEISAI_DATEExecute();
    void A_SAIMOKU_LISTExecute();
    void A_BIKOU_LISTExecute();
    void A_KOJI_LISTExecute();
    void A_KOSYU_LISTExecute();

protected:
    void openLines() override;

private:
    static Lines declare(TF_nippo_sub* self);
    void buildHeader();
    void buildColumns();
    bool kin_ = false;

    GlobalInstance<TF_nippo_sub> global_{F_nippo_sub, this, InstanceClaim::ByOwner};
};

// Installs the report dialog as the opener of SlipKind::DailyReport.
void registerDailyReportOpener();
