// The period reports' chart pages: each report's charts declared as its screen declares them, filled
// from the series the screen handed over, sized for the paper, paged through the rows at one bar spacing
// and placed at "**GRAPH", one picture a page, drawn from memory as vectors.

#include "Fap_syukei.h"
#include "Fpreview_vb.h"
#include "xlsx/TXlsReport.h"
#include "xlsx/XlsxModel.h"

#include <controls/ReportChart.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>
#include <reports/PeriodChart.h>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

using periodchart::Report;

// The chart settings within the ranges the settings dialog allows; a value stored outside them (0 from
// a damaged entry, say) is taken at the nearest end.
struct PeriodChartSettings {
    int perPage, barHeight, a4Width, a4Height, b4Width, b4Height;
};

PeriodChartSettings periodChartSettings()
{
    const ProgramSettings& s = ScreenContext::settings();
    return {std::clamp(s.GraphPerPage, 2, 50),     std::clamp(s.GraphHeight, 2, 100),
            std::clamp(s.GRAPH_A4_YOKO, 10, 270),  std::clamp(s.GRAPH_A4_TATE, 10, 180),
            std::clamp(s.GRAPH_B4_YOKO, 10, 340),  std::clamp(s.GRAPH_B4_TATE, 10, 230)};
}

// The paper of a chart page: its sheet, the picture in millimetres, the chart drawn at 3 pixels a
// millimetre, and the bars a quarter thicker on B4.
struct PeriodChartLayout {
    QString sheet;
    QSize millimetres;
    int barThickness;
    QSize pixels() const { return millimetres * 3; }
};

PeriodChartLayout periodChartLayout(PaperSize size)
{
    const PeriodChartSettings s = periodChartSettings();
    if (size == PaperSize::A4)
        return {u"グラフ"_s, QSize(s.a4Width, s.a4Height), s.barHeight};
    return {u"グラフ(B4)"_s, QSize(s.b4Width, s.b4Height), int(s.barHeight * 1.25)};
}

// A printed chart: every text in the reports' Gothic face at 12 pixels, no grid lines.
void periodChartPrinted(ReportChart& chart)
{
    QFont f;
    f.setFamilies(xlsx::drawingFontFamilies(u"ＭＳ Ｐゴシック"_s));
    f.setPixelSize(12);
    chart.setTextFont(f);
    chart.setGridLines(false);
}

// The rows the screen charted, counted on the handed-over rows without filtering anything.
int periodChartRows(const PrintRequest& request, Report report)
{
    int n = 0;
    for (int row = 0; row < request.values.size(); ++row)
        n += periodchart::charted(report, request.value(row, u"SORT_ID"_s).toInt(),
                                  report == Report::CustKosei ? 0 : request.value(row, u"KOJI_KOSYU_ID"_s).toInt());
    return n;
}

}  // namespace

void TF_ap_syukei::placeChart(const QString& name, ReportChart& chart)
{
    const PeriodChartLayout layout = periodChartLayout(request().PrintSize);
    const QPicture picture = chart.picture(layout.pixels());

    ChartPage page;
    page.chart = name;
    page.pixels = layout.pixels();
    page.barThickness = chart.barThickness();
    page.window = chart.window();
    for (const QString& s : chart.seriesNames())
        if (chart.marksVisible(s))
            page.marks << s;
    page.slices = chart.slices();
    CHART_PAGES << page;

    // A chart page names no paper: the status bar shows the table's paper, or none for charts alone.
    SetSheetName(layout.sheet);
    TXlsReport& xls = report();
    xls.openPage(SheetName, u"1"_s);
    xls.cell(u"**GRAPH"_s).insertPicture(picture, layout.pixels(), 0, 0, layout.millimetres.width(),
                                         layout.millimetres.height());
    xls.closePage();
}

void TF_ap_syukei::periodBarPages(periodchart::Report which, const QString& chartName, const QStringList& lineSeries)
{
    const PeriodChartLayout layout = periodChartLayout(request().PrintSize);
    const int perPage = periodChartSettings().perPage;
    const int n = periodChartRows(request(), which);
    const int pages = (n + perPage - 1) / perPage;

    ReportChart chart(nullptr, Qt::Horizontal);
    chart.setObjectName(chartName);
    periodchart::declareBars(chart, which, periodchart::Target::Print);
    periodChartPrinted(chart);
    for (const periodchart::SeriesShape& s : periodchart::barSeriesOf(which))
        chart.loadSeries(s.screen, request().series.value(s.host));
    // Over several pages the lines' value marks would crowd every page: off.
    if (pages >= 2)
        for (const QString& s : lineSeries)
            chart.setMarksVisible(s, false);
    for (int i = 1; i <= pages; ++i) {
        chart.setBarThickness(layout.barThickness);
        // Row r stands at r, the first row at n − 1 on top: each page shows the next perPage rows, the
        // last page its rows on top and empty places below at the same spacing.
        if (pages == 1)
            chart.setFixedWindow(std::nullopt);
        else
            chart.setFixedWindow(std::pair{n - i * perPage - 0.5, n - (i - 1) * perPage - 0.5});
        placeChart(chartName, chart);
    }
}

void TF_ap_syukei::KANSEI_GRAPH_OUT()
{
    periodBarPages(Report::Kansei, u"Chart3"_s, {u"S_RIEKI_RITSU"_s});
}

void TF_ap_syukei::MISEI_GRAPH_OUT()
{
    periodBarPages(Report::Misei, u"Chart4"_s, {});
}

void TF_ap_syukei::CUST_SYUKEI_GRAPH_OUT()
{
    periodBarPages(Report::CustKosei, u"Chart2"_s, {u"S_SU"_s, u"S_RIEKI_RITSU"_s});
    // The two shares, a page each, also without a customer.
    for (const auto& [name, series, title, side] :
         {std::tuple{u"C_KANKODAKA"_s, u"PS_KANKODAKA"_s, u"請負金額"_s, Qt::AlignRight},
          std::tuple{u"C_ARARI"_s, u"PS_ARARI"_s, u"粗利益"_s, Qt::AlignLeft}}) {
        ReportChart pie;
        pie.setObjectName(name);
        periodchart::declarePie(pie, series, title, periodchart::Target::Print);
        periodChartPrinted(pie);
        pie.setPieLegend(side, title);
        pie.loadSeries(series, request().series.value(series));
        placeChart(name, pie);
    }
}

void TF_ap_syukei::NENDO_SYUKEI_GRAPH_OUT()
{
    ReportChart chart(nullptr, Qt::Vertical);
    chart.setObjectName(u"Chart1"_s);
    periodchart::declareYears(chart);
    periodChartPrinted(chart);
    for (const QString& s : chart.seriesNames())
        chart.loadSeries(s, request().series.value(s));
    placeChart(u"Chart1"_s, chart);
}
