#pragma once
// The construction ledger (工事台帳): one project cumulatively or up to a month, on six pages — the
// header, contract and work-type grids (基本情報), three monthly pages whose builders are installed by
// their own units, the cost detail (原価明細, the window's own grid, kept in "F_koji_daityo.grd") and
// the invoice and receipt lines. F5 shows the conditions and totals; every run loads the first page
// and the cost detail, the other pages load when first shown after it. The period reports open it on
// a project through openLedger without the dialog. One instance in F_koji_daityo.
#include "Fkoji_daityo_sql.h"

#include <controls/ReportWindow.h>
#include <data/DaityoData.h>
#include <platform/GlobalInstance.h>

#include <QMap>
#include <array>
#include <functional>

class DBEdit;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDaityoPageScreens;

class TF_koji_daityo;
extern TF_koji_daityo* F_koji_daityo;

class TF_koji_daityo : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_koji_daityo(QWidget* parent = nullptr);
    ~TF_koji_daityo() override;

    // The drill-in of the period reports: the ledger (created or raised) on the project with the
    // report's allocation choice, period and tax mode as its dialog holds them; no dialog. Without
    // the right to the ledger, the warning and nullptr.
    static TF_koji_daityo* openLedger(const QString& kojiCd, bool haifu);

    TF_koji_daityo_sql* sql() const { return dialog_; }
    TDaityoData& data() const { return *data_; }
    // The three monthly pages (科目別原価推移, 仕入先別原価推移, 材料集計).
    TDaityoPageScreens* pages() const { return pages_; }

    // --- the ledger's conditions beside the dialog's
    int DENPYO_S_Y = 1899, DENPYO_S_M = 1, DENPYO_E_Y = 1899, DENPYO_E_M = 1, DENPYO_M_CNT = 0;
    QString GENKA_MEISAI_FILTER;
    bool AUTO_SQL_FLG = false;
    bool COMMIT_FLG() const { return dialog_->COMMIT_FLG; }

    // --- settings of the monthly pages (read at creation, written at destruction)
    int CB_LEVEL = 1, CB_LEVEL2 = 0, CB_ZAIRYO = 0;
    bool CB_SYOKEI = false, CB_HOJO_KAMOKU_KEI = false;

    // --- controls
    QLabel* L_KOJI_NAME = nullptr;
    QLabel* L_TAX_FLG = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr,
            *TabSheet5 = nullptr, *TabSheet6 = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid_KEIYAKU = nullptr;  // contracts
    TMultiTitleRxDBGrid* RxDBGrid2 = nullptr;         // work types
    TMultiTitleRxDBGrid* RxDBGrid3 = nullptr;         // invoice and receipt lines
    TMultiTitleRxDBGrid* RxDBGrid8 = nullptr;         // the cost detail (the window's grid)
    QMap<QString, DBEdit*> headerEdits;               // by the plain field name
    QPlainTextEdit* DBM_KOJI_BIKOU = nullptr;         // the project's remark, several lines
    QLabel* L_FILTER = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    DBEdit *E_MEISAI_KINGAKU = nullptr, *E_MEISAI_TAX = nullptr, *E_MEISAI_KINGAKU_KOMI = nullptr;
    QStringList CB_NOHINSAKI, CB_KOSYU_NAME;  // the lists of the monthly pages' combos

    QAction* A_NINKU = nullptr;
    QAction* A_DENPYO_LOAD = nullptr;
    QAction* A_KOJI_LOAD = nullptr;
    QAction* A_GENKA_MEISAI_FILTER_OFF = nullptr;

    // A monthly page's builder (pages 科目別原価推移, 仕入先別原価推移, 材料集計: 0, 1, 2), installed by
    // its unit; run when the page is first shown after a totalling.
    std::array<std::function<void(TF_koji_daityo&)>, 3> monthlyPage;
    std::array<QWidget*, 3> monthlyPageWidget{};
    bool pageLoaded(QWidget* page) const { return loaded_.value(page, false); }

    // --- steps
    // The totalling with the dialog's conditions (the datasets of every page are closed first).
    void A_EXECSQLRun();
    void PageControl1Change();
    void A_DBEDIT_INI();
    void A_KOJI_SEIKYU_GRID_INI();
    void A_KOSYU_GENKA_GRID_INI();
    void A_KOJI_SEIKYU_MEISAI_OPEN();
    void A_KOJI_SEIKYU_MEISAI_GRID_INI();
    void A_GENKA_MEISAI_FILTER_ON();
    void A_GENKA_MEISAI_FILTER_OFFExecute();
    void A_DENPYO_LOADExecute();
    void A_KOJI_LOADExecute();
    void A_NINKUExecute();
    void A_PRINTExecute() override;
    void A_EXCELExecute() override;
    void A_CSV_OUTExecute() override;
    // The grid of the page on screen with its file title; none on 基本情報.
    std::pair<TMultiTitleRxDBGrid*, QString> exportGrid() const;
    // What the print host receives for the ledger, with the sheets' choice as the print dialog stored it.
    PrintRequest ledgerPrintRequest(const QString& sheet) const;
    daityo::Conditions conditions() const { return dialog_->conditions(); }

protected:
    void runConditions() override;
    void firstLoad() override;
    void afterCommandCheck() override;

private:
    QWidget* buildPages(QWidget* parent, QWidget* gridPart);
    QWidget* buildBasicPage();
    QWidget* buildCostDetailPage(QWidget* gridPart);
    void takeOver(const QString& kojiCd, bool haifu);
    void showHeader();

    TF_koji_daityo_sql* dialog_ = nullptr;
    TDaityoData* data_ = nullptr;
    TDaityoPageScreens* pages_ = nullptr;
    QMap<QWidget*, bool> loaded_;
    bool ran_ = false;
    struct Pending {
        QString kojiCd;
        bool haifu = true;
    };
    std::optional<Pending> pending_;

    GlobalInstance<TF_koji_daityo> global_{F_koji_daityo, this, InstanceClaim::ByOwner};
};
