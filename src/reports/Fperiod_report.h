#pragma once
// The period-report windows, one class in three forms: TF_misei (未成工事集計表), TF_kansei (完成工事集計表)
// and TF_cust_kosei (顧客別集計表). Each shows its result dataset of DM_db_syukei in the frozen two-grid
// table (identity columns left, amounts right, columns by the Visible settings, the kind lookups and
// the tax mode), opens its condition dialog 250 ms after it first appears, re-runs on activation when
// AutoRefresh is set, sorts by a title click with summary rows last and work-type rows under their
// project, and drills down: the project reports into the construction ledger (F2), the project record
// and the work-type rows (F1); the customer report into the completed-work report for the customer
// (F2) and the customer record. What it shows follows the conditions of the result, not the dialog as
// it stands later. Owned by the MDI area; one of each in F_misei, F_kansei and F_cust_kosei.
#include "Fperiod_sql.h"
#include "PeriodChart.h"

#include <controls/ReportChart.h>
#include <controls/ReportWindow.h>
#include <data/PeriodRuns.h>
#include <platform/GlobalInstance.h>

#include <QHash>
#include <optional>

class Field;
class QLabel;
class QMenu;
class QTabWidget;

class TF_period_report : public ReportWindow {
    Q_OBJECT
public:
    enum class Kind { Misei, Kansei, CustKosei };
    TF_period_report(Kind kind, QWidget* parent = nullptr);
    ~TF_period_report() override;

    Kind kind() const { return kind_; }
    TF_period_sql* sql() const { return dialog_; }

    // The Visible properties ("True"/"False"), read at creation with their defaults.
    QString visible(const QString& name) const { return visible_.value(name); }
    void setVisible(const QString& name, const QString& value) { visible_.insert(name, value); }
    QStringList visibleNames() const;

    QString LOCATE_ID;
    int FIX_COL_COUNT = 3;
    bool GRID_REFRESH_FLG = true;

    QLabel* L_KIKAN = nullptr;
    QLabel* L_TAX = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // 集計表
    QAction* A_KOSYU_GENKA = nullptr;
    QAction* A_KOJI_LOAD = nullptr;
    QAction* A_CUST_LOAD = nullptr;

    // The chart pages: グラフ with the bar chart, on the customer report 構成比 with the two pies
    // and their pop-ups (グラフを回転).
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    ReportChart* Chart1 = nullptr;
    ReportChart* C_KANKODAKA = nullptr;
    ReportChart* C_ARARI = nullptr;
    QMenu* PM_GRAPH1 = nullptr;
    QMenu* PM_GRAPH2 = nullptr;
    QAction* A_TURN1 = nullptr;
    QAction* A_TURN2 = nullptr;

    periodchart::Report report() const;
    // The screen's own series, in the drawing routine's order.
    QList<ChartFill> chartSeries();
    // Clears the series given (in the report's order, the screen's or a print request's) and fills them
    // from the charted rows of the result, the last row first so that the first stands on top; then
    // the screen's bar chart takes GraphHeight and GraphPerPage and shows its first page.
    void GRAPH_DRAW(QList<ChartFill> series);
    void GRAPH_DRAW() { GRAPH_DRAW(chartSeries()); }
    // After a page change (and a run): on a chart page the row commands are off and the chart's hint
    // shows; on the table page they follow the rows.
    void PageControl1Change();
    bool chartPageActive() const;
    void A_TURN1Execute();
    void A_TURN2Execute();

    // Table, chart or both through the print-range dialog to the totals print host.
    void A_PRINTExecute() override;
    // Text and Excel: work-type rows carry their name and cost columns only.
    void A_EXCELExecute() override;
    void A_CSV_OUTExecute() override;
    // The display settings; OK rebuilds the columns.
    void A_KANKYOExecute() override;

    // Builds the columns for the tax mode of the result shown (before any result: the dialog's).
    void A_GRID_INI();
    void A_GRID_INI(bool taxIncluded);
    // The row count without the summary rows, and the row commands by it.
    void ShowRecordCount();
    void SetActionState();

    void A_KOSYU_GENKAExecute();
    void A_LOADExecute() override;
    void A_KOJI_LOADExecute();
    void A_CUST_LOADExecute();
    void titleClicked(int displayIndex, const QString& fieldName) override;

    // The completed-work report for a customer row of the customer report, without its dialog.
    static TF_period_report* openKansei();

    // The tax mode and allocation of the result shown; none before a completed run.
    struct Result {
        bool taxIncluded = false;
        bool allocate = true;
        bool singleMonth = false;
        int costEnd = 0;
        periodrun::MiseiConditions misei;    // the work-in-progress report's conditions
        periodrun::KanseiConditions kansei;  // the completed-work and customer reports' conditions
    };
    const std::optional<Result>& result() const { return result_; }

protected:
    void runConditions() override;
    void keyPressEvent(QKeyEvent* event) override;
    void afterCommandCheck() override;
    void takeDrill(ReportWindow& source) override;
    // An activation's refresh repeats the conditions of the result shown (back on its row).
    void refreshRows() override;

private:
    bool rerun_ = false;

private:
    void paintCells();
    bool onProject() const;
    void buildChartPages();
    periodchart::ScreenCharts charts() const;
    void readChartStates();
    void writeChartStates();
    std::optional<const Field*> workTypeField(const GridColumn& column) const;
    bool dataRows() const;
    int summaryRows() const;

    Kind kind_;
    TF_period_sql* dialog_ = nullptr;
    QHash<QString, QString> visible_;
    std::optional<Result> result_;
    GlobalInstance<TF_period_report> global_;  // the kind's own global
};

extern TF_period_report* F_misei;
extern TF_period_report* F_kansei;
extern TF_period_report* F_cust_kosei;
