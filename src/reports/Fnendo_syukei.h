#pragma once
// 年度別集計表 (TF_nendo_syukei): per fiscal year of a chosen range the completed projects' count,
// contracts, invoices, receipts, discounts, cost, gross profit, profit rate and uncollected amount, with
// the summary rows below. The chart above shows contracts and gross profit as bars and the project
// count and profit rate as lines; the frozen two-grid table below holds the year at the left. The
// condition dialog comes by itself 250 ms after the first show; an activation re-runs the conditions of
// the result shown (AutoRefresh) and comes back to the year that was selected. A year row drills into
// the completed-work report of that year (F2, double click, Enter). What is shown follows the tax mode
// of the result, not the dialog as it stands later. Owned by the MDI area; one in F_nendo_syukei.
#include "Fperiod_sql.h"

#include <controls/ReportWindow.h>
#include <data/PeriodRuns.h>
#include <platform/GlobalInstance.h>

#include <optional>

class ChartFill;
class QLabel;
class QSplitter;
class ReportChart;

class TF_nendo_syukei;
extern TF_nendo_syukei* F_nendo_syukei;

class TF_nendo_syukei : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_nendo_syukei(QWidget* parent = nullptr);
    ~TF_nendo_syukei() override;

    TF_period_sql* sql() const { return dialog_; }

    // The column groups, "True" or "False"; the setters only store, A_GRID_INI shows them.
    QString KeiyakuMeisaiVisible;
    QString NyukinMeisaiVisible;
    QString GenkaMeisaiVisible;
    void SetKeiyakuMeisaiVisible(const QString& v) { KeiyakuMeisaiVisible = v; }
    void SetNyukinMeisaiVisible(const QString& v) { NyukinMeisaiVisible = v; }
    void SetGenkaMeisaiVisible(const QString& v) { GenkaMeisaiVisible = v; }

    int FIX_COLS = 1;

    QLabel* L_KIKAN = nullptr;
    QLabel* L_TAX = nullptr;
    ReportChart* Chart1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* P_GRID = nullptr;

    // The chart's series in GRAPH_DRAW's order: contract bar, gross-profit bar, project count, profit
    // rate; their registry names follow.
    static const QStringList& seriesNames();
    static const QString& reportName();  // "年度別集計表"

    // The columns for the tax mode of the result shown (before any result: the dialog's).
    void A_GRID_INI();
    void A_GRID_INI(bool taxIncluded);
    // The year column's width moved the figures beside it.
    void A_GRID_WIDTH_CONTROL();
    // The year rows in the status bar and the figures' scroll bar.
    void KENSU_SET();
    // A_LOAD on only when the result holds a year row.
    void LOAD_ACTION_SET();
    // The year rows in the dataset's current order into the four targets (contract bar, gross-profit
    // bar, project count, profit rate); an empty figure leaves a gap. The cursor stays where it is.
    void GRAPH_DRAW(ChartFill& kankodaka, ChartFill& arari, ChartFill& su, ChartFill& riekiRitsu);

    void A_KANKYOExecute() override;
    void A_PRINTExecute() override;
    void titleClicked(int displayIndex, const QString& fieldName) override;

    // The conditions of the result shown; none before a completed run.
    const std::optional<periodrun::NendoConditions>& result() const { return result_; }
    // The completed-work report's conditions for the year of the current row: its completion months,
    // totalled cumulatively, the same tax mode and conditions; none on a summary row or without a result.
    std::optional<periodrun::KanseiConditions> drillConditions(const periodrun::KanseiConditions& target) const;

protected:
    void runConditions() override;
    // An activation's refresh repeats the conditions of the result shown (back on its year).
    void refreshRows() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    void paintCells();
    void buildChart();
    void readChartStates();
    void storeChartStates() const;
    int summaryRows() const;
    bool taxShown() const;

    TF_period_sql* dialog_ = nullptr;
    std::optional<periodrun::NendoConditions> result_;
    bool rerun_ = false;

    GlobalInstance<TF_nendo_syukei> global_{F_nendo_syukei, this, InstanceClaim::ByOwner};
};
