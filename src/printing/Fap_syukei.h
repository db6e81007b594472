#pragma once
// TF_ap_syukei: the totals print host: the construction ledger (工事台帳) with its six sheets, the
// four period reports (tables and charts) and the two monthly cost statements. Created by the opener for one request, one
// command run, freed. The ledger command prints the chosen sheets in a fixed order into one report and
// shows them in one preview; a failing sheet stops the print with its message and no preview.
#include "PrintHost.h"
#include <platform/GlobalInstance.h>

#include <QMap>
#include <QSize>

#include <utility>

class ReportChart;
namespace periodchart {
enum class Report;
}

class TF_ap_syukei;
extern TF_ap_syukei* F_ap_syukei;

class TF_ap_syukei : public PrintHost {
public:
    explicit TF_ap_syukei(QWidget* caller);

    using Command = void (TF_ap_syukei::*)();
    // The commands built so far, by the report name that selects them.
    static const QMap<QString, Command>& commands();
    // Runs the command of REPORT_NAME; false when it has none or the report failed.
    bool execute();

    // --- what the ledger screen hands over besides REPORT_NAME and PARAM_1..PARAM_4
    QString DAITYO_SHEET;  // "TabSheet1".."TabSheet6" when only the tab on show prints
    QString KOMI_SUFFIX;   // "_KOMI" when the ledger was totalled with tax
    PrintRequest::Sheet DAITYO_GRID_K, DAITYO_GRID_G, DAITYO_GRID_Z, DAITYO_GRID_N;
    // The ledger's datasets as the screen left them (rows in view, in its order).
    PrintRequest::Sheet CDS_DAITYO, CDS_KOJI_SEIKYU, CDS_KOSYU_GENKA, CDS_GENKA_MEISAI;
    // The print choice (DAITYO_ALL_FLG, DAITYO_B_FLG…) and the paper of the sheets that offer B4
    // (PrintSize_daityo_k…; B4 when not named).
    QMap<QString, QString> SETTINGS;
    QMap<QString, PaperSize> PAPERS;

    void setRequest(const PrintRequest& request);

    // --- the construction ledger
    void A_KOJI_DAITYOExecute();
    void A_DAITYO_BExecute();  // 基本情報
    void A_DAITYO_KExecute();  // 科目別原価推移
    void A_DAITYO_GExecute();  // 仕入先別原価推移
    void A_DAITYO_ZExecute();  // 材料集計
    void A_DAITYO_MExecute();  // 原価明細
    void A_DAITYO_NExecute();  // 請求・入金明細

    // The sheets in print order with their tab, choice flag and action.
    struct DaityoSheet {
        QString name;
        QString tab;
        QString flag;
        Command action;
    };
    static const QList<DaityoSheet>& daityoSheets();
    // The sheets a print choice selects, in print order (exact, case-sensitive comparisons).
    static QStringList chosenSheets(const QMap<QString, QString>& settings, const QString& daityoSheet);

    // --- the period reports: each command prints the report's table and/or chart pages by the
    // request's PRINT_KUBUN ("SHEET", "GRAPH", anything else both, charts first under GRAPH_FIRST_FLG).
    void A_NENDO_SYUKEIExecute();
    void A_CUST_KOSEIExecute();
    void A_KANSEIExecute();
    void A_MISEIExecute();
    // Table pages (PeriodTables.cpp).
    void KANSEI_SHEET_OUT();
    void MISEI_SHEET_OUT();
    void CUST_SYUKEI_SHEET_OUT();
    void NENDO_SYUKEI_SHEET_OUT();
    // Chart pages (PeriodCharts.cpp).
    void KANSEI_GRAPH_OUT();
    void MISEI_GRAPH_OUT();
    void CUST_SYUKEI_GRAPH_OUT();
    void NENDO_SYUKEI_GRAPH_OUT();
    // Each chart page as it was placed, in page order: the chart, its size in pixels, the bars'
    // thickness, the rows' window (row r centred on r), the series showing value marks, a pie's slices.
    struct ChartPage {
        QString chart;
        QSize pixels;
        int barThickness = 0;
        std::pair<double, double> window;
        QStringList marks;
        QList<PrintRequest::ChartPoint> slices;
    };
    QList<ChartPage> CHART_PAGES;

    // --- the two monthly cost statements, project columns in blocks (CostStatements.cpp)
    void A_TSUKIBETSU_GENKAExecute();  // 月別工事原価内訳書
    void A_GENKA_HAIBUNExecute();      // 原価配分内訳書

private:
    void periodDispatch(Command table, Command chart);
    // A report's bar chart over as many pages as its rows need; the lines' marks off on two or more.
    void periodBarPages(periodchart::Report which, const QString& chartName, const QStringList& lineSeries);
    // One chart on a page of its own from the chart sheet of the report's paper.
    void placeChart(const QString& name, ReportChart& chart);
    // 科目別原価推移 and 仕入先別原価推移, one routine (DaityoSheets.cpp).
    void printMonthly(const QString& sizeKey, const QString& sheet, int slotsA4, int param, const PrintRequest::Sheet& grid,
                      const char* dataSet, int totalFrom);
    QWidget* caller_;

    GlobalInstance<TF_ap_syukei> global_{F_ap_syukei, this, InstanceClaim::ByOwner};
};

// The host while it runs a report.
