#pragma once
// The charts of the period reports: per project the contract beside the cost stacked by account (on the
// completed-work report followed by the gross profit, with the profit ratio as a line), per customer
// contract and gross profit bars with the number of projects and the profit ratio as lines, and the
// customers' shares of contract and profit as pies. What each report charts, under which names its
// series are stored and handed to the print host, and how a row is labelled.
#include <controls/ReportChart.h>

#include <QString>
#include <QStringList>

class ClientDataSet;
class QSettings;
class QWidget;

namespace periodchart {

enum class Report { Misei, Kansei, CustKosei };

// One series of a report's charts, in the drawing routine's order.
struct SeriesShape {
    QString screen;    // the screen's series (S_KANKODAKA …, PS_ARARI)
    QString host;      // the print host's (S_M_KANKODAKA …)
    QString column;    // the value column, without the tax suffix
    bool taxTwin;      // reads column + "_KOMI" with tax (SU has none)
    QString stored;    // the Series…/Marks… value names' tail ("" for the pies)
    ReportChart::Kind kind;
};
QList<SeriesShape> seriesOf(Report report);
// The series of the bar chart (not the pies).
QList<SeriesShape> barSeriesOf(Report report);

// Where a chart is drawn: the screen's chart page, or a printed chart page (a few titles differ).
enum class Target { Screen, Print };

// Declares the bar chart of a report (series, colours, stacking, axis titles).
void declareBars(ReportChart& chart, Report report, Target target = Target::Screen);
// Declares the fiscal-year chart: contract and gross profit as columns per year, the profit ratio and
// the number of projects as lines on the right axis.
void declareYears(ReportChart& chart);
// Declares one of the customer report's pies (PS_KANKODAKA "請負金額", PS_ARARI "粗利益").
void declarePie(ReportChart& chart, const QString& series, const QString& title, Target target = Target::Screen);

// Whether a report's chart shows a result row (SORT_ID, KOJI_KOSYU_ID): a project or customer, on the
// work-in-progress report also the common-cost rows; never a work type's breakdown or a summary row.
bool charted(Report report, int sortId, int workTypeId);

// Fills the series (one per seriesOf(report), in that order) from the rows of a report's result, walked
// from the last to the first so that the first row stands on top; amounts with tax or without. The
// rows' own cursor is not moved (a clone walks them).
void fill(Report report, ClientDataSet& rows, bool taxIncluded, QList<ChartFill>& series);

// The chart pages of a report's screen: グラフ with the bar chart at the program's bar thickness and
// rows per page, and on the customer report 構成比 with the two pies under their captions.
struct ScreenCharts {
    QWidget* bars = nullptr;    // the page of the bar chart
    QWidget* shares = nullptr;  // the page of the pies, customer report only
    ReportChart* chart = nullptr;
    ReportChart* contractPie = nullptr;  // C_KANKODAKA
    ReportChart* profitPie = nullptr;    // C_ARARI
    ReportChart* chartOf(const SeriesShape& s) const;
};
ScreenCharts screenCharts(QWidget* parent, Report report, int barThickness, int rowsPerPage);
// The bar chart's series on/off and marks as the report's settings keep them ("Series…", "Marks…"); a
// set that cannot be read whole shows every series without marks.
void restoreStates(ReportChart& chart, Report report, const QSettings& store);
void saveStates(const ReportChart& chart, Report report, QSettings& store);
// The print host's series take the screen's on/off and marks (the pies their marks only).
void handOver(PrintRequest& request, Report report, const ScreenCharts& charts);

// A project row's label: the name in lines of 40 CP932 bytes (41 when the 40th byte begins a
// double-byte character), each followed by CR LF, then the customer.
QString projectLabel(const QString& name, const QString& customer);

// The name of the host report and its command.
QString reportName(Report report);
QString hostCommand(Report report);
// The report's settings group ("Fmisei" …).
QString settingsGroup(Report report);

}  // namespace periodchart
