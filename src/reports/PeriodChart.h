#pragma once
// The charts of the period reports: per project the contract beside the cost stacked by account (on the
// completed-work report followed by the gross profit, with the profit ratio as a line), per customer
// contract and gross profit bars with the number of projects and the profit ratio as lines, and the
// customers' shares of contract and profit as pies. What each report charts, under which names its
// series are stored and handed to the print host, and how a row is labelled.
#include <controls/ReportChart.h>

#include <QString>
#include <QStringList>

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

// Declares the bar chart of a report (series, colours, stacking, axis titles).
void declareBars(ReportChart& chart, Report report);
// Declares the fiscal-year chart: contract and gross profit as columns per year, the profit ratio and
// the number of projects as lines on the right axis.
void declareYears(ReportChart& chart);
// Declares one of the customer report's pies (PS_KANKODAKA "請負金額", PS_ARARI "粗利益").
void declarePie(ReportChart& chart, const QString& series, const QString& title);

// A project row's label: the name in lines of 40 CP932 bytes (41 when the 40th byte begins a
// double-byte character), each followed by CR LF, then the customer.
QString projectLabel(const QString& name, const QString& customer);

// The name of the host report and its command.
QString reportName(Report report);
QString hostCommand(Report report);
// The report's settings group ("Fmisei" …).
QString settingsGroup(Report report);

}  // namespace periodchart
