/*
 * Builds the charts of the period reports, fills them from result rows, and carries their on/off
 * and marks states to the settings and the print host. The tables of seriesOf drive the filling,
 * the stored states and the hand-over. The declaring functions and chartOf spell the screen names
 * out again, so a series added or renamed must change in both places. screenCharts makes and
 * declares a screen's charts; fill works on ChartFill lists, apart from the charts. The small
 * lookups at the end give each report its name, host command and settings group.
 */
#include "PeriodChart.h"

#include <dataset/ClientDataSet.h>
#include <dataset/Field.h>
#include <platform/Cp932.h>

#include <QFont>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace periodchart {

namespace {

using K = ReportChart::Kind;

const QColor kContract(255, 128, 0);
const QColor kMaterials(128, 128, 255);
const QColor kSubcontract(128, 255, 128);
const QColor kLabour(255, 255, 128);
const QColor kExpenses(255, 128, 192);
const QColor kProfit(0, 128, 0);
// The lines' navy is a little brighter than the pies' (blue 160 against 128), hence two constants.
const QColor kNavy(0, 0, 160);
const QColor kNavyPie(0, 0, 128);

}  // namespace

// The order is a contract with the callers of fill, which pairs entry i here with element i of
// their list: a series moved here puts its values under another series there.
QList<SeriesShape> seriesOf(Report report)
{
    switch (report) {
    case Report::Misei:
        return {{u"S_KANKODAKA"_s, u"S_M_KANKODAKA"_s, u"KEIYAKU"_s, true, u"Kankodaka"_s, K::Bar},
                {u"S_G410"_s, u"S_M_G410"_s, u"G410"_s, true, u"Zairyohi"_s, K::Bar},
                {u"S_G420"_s, u"S_M_G420"_s, u"G420"_s, true, u"Gaityuhi"_s, K::Bar},
                {u"S_G430"_s, u"S_M_G430"_s, u"G430"_s, true, u"Roumuhi"_s, K::Bar},
                {u"S_G450"_s, u"S_M_G450"_s, u"G450"_s, true, u"Keihi"_s, K::Bar}};
    case Report::Kansei:
        return {{u"S_KANKODAKA"_s, u"S_K_KANKODAKA"_s, u"KEIYAKU"_s, true, u"Kankodaka"_s, K::Bar},
                {u"S_G410"_s, u"S_K_G410"_s, u"G410"_s, true, u"Zairyohi"_s, K::Bar},
                {u"S_G420"_s, u"S_K_G420"_s, u"G420"_s, true, u"Gaityuhi"_s, K::Bar},
                {u"S_G430"_s, u"S_K_G430"_s, u"G430"_s, true, u"Roumuhi"_s, K::Bar},
                {u"S_G450"_s, u"S_K_G450"_s, u"G450"_s, true, u"Keihi"_s, K::Bar},
                {u"S_ARARI"_s, u"S_K_ARARI"_s, u"RIEKI"_s, true, u"Arari"_s, K::Bar},
                {u"S_RIEKI_RITSU"_s, u"S_K_RIEKI_RITSU"_s, u"RIEKI_RITSU"_s, true, u"Riekiritsu"_s, K::Line}};
    case Report::CustKosei:
        // The customer report leaves the switch for the return below, which also gives the
        // function a value on every path.
        break;
    }
    // The count has no tax twin, so SU is read in both tax modes. The pies draw on the same
    // columns as the two bars, carry one name on screen and at the host, and have no stored tail.
    return {{u"S_KANKODAKA"_s, u"S_C_KANKODAKA"_s, u"KEIYAKU"_s, true, u"Kankodaka"_s, K::Bar},
            {u"S_ARARI"_s, u"S_C_ARARI"_s, u"RIEKI"_s, true, u"Arari"_s, K::Bar},
            {u"S_SU"_s, u"S_C_SU"_s, u"SU"_s, false, u"Su"_s, K::Line},
            {u"S_RIEKI_RITSU"_s, u"S_C_RIEKI_RITSU"_s, u"RIEKI_RITSU"_s, true, u"RiekiRitsu"_s, K::Line},
            {u"PS_KANKODAKA"_s, u"PS_KANKODAKA"_s, u"KEIYAKU"_s, true, QString(), K::Pie},
            {u"PS_ARARI"_s, u"PS_ARARI"_s, u"RIEKI"_s, true, QString(), K::Pie}};
}

// The pies are left out of whatever is stored: with their empty tails both would land on the bare
// names "Series" and "Marks".
QList<SeriesShape> barSeriesOf(Report report)
{
    QList<SeriesShape> out;
    for (const SeriesShape& s : seriesOf(report))
        if (s.kind != K::Pie)
            out << s;
    return out;
}

// The names given here must equal the screen names in seriesOf, because the states are later set
// and read by them.
void declareBars(ReportChart& chart, Report report, Target target)
{
    const bool cust = report == Report::CustKosei;
    // On the project reports the contract stands alone beside the costs stacked end to end; on the
    // customer report contract and profit stand side by side.
    chart.addSeries({.name = u"S_KANKODAKA"_s, .title = u"請負金額"_s, .colour = kContract, .stackGroup = cust ? -1 : 0});
    if (!cust) {
        chart.addSeries({.name = u"S_G410"_s, .title = u"材料費"_s, .colour = kMaterials, .stackGroup = 1});
        chart.addSeries({.name = u"S_G420"_s, .title = u"外注費"_s, .colour = kSubcontract, .stackGroup = 1});
        chart.addSeries({.name = u"S_G430"_s, .title = u"労務費"_s, .colour = kLabour, .stackGroup = 1});
        chart.addSeries({.name = u"S_G450"_s, .title = u"経費"_s, .colour = kExpenses, .stackGroup = 1});
    }
    // On the completed-work report the profit joins group 1 and so continues the cost stack; on
    // the customer report -1 keeps it out of any stack. The work-in-progress report has neither
    // profit nor ratio, in line with its five entries in seriesOf.
    if (report != Report::Misei)
        chart.addSeries({.name = u"S_ARARI"_s, .title = u"粗利益"_s, .colour = kProfit, .stackGroup = cust ? -1 : 1});
    if (cust)
        chart.addSeries({.name = u"S_SU"_s, .title = u"工事数"_s, .kind = K::Line, .colour = kNavy});
    // The customer chart's count and rate share the bottom axis; both lines are navy there, the rate
    // told apart by its points and legend in the rate's own colour.
    if (report != Report::Misei)
        chart.addSeries({.name = u"S_RIEKI_RITSU"_s,
                         .title = u"利益率"_s,
                         .kind = K::Line,
                         .colour = QColor(200, 0, 0),
                         .format = u"0.0 %"_s,
                         .lineColour = cust ? kNavy : QColor()});
    // The count and rate axis starts at 0; the work-in-progress chart keeps its rate axis, titled,
    // though no line stands on it, and the title of its amounts hidden.
    switch (report) {
    case Report::Misei:
        chart.setAxisTitles(QString(), u"利益率　（%）"_s);
        break;
    case Report::Kansei:
        chart.setAxisTitles(u"金額　（円）"_s, u"利益率　（%）"_s);
        break;
    case Report::CustKosei:
        // Printed, the count's axis is titled by the count alone.
        chart.setAxisTitles(u"請負金額・粗利益　（円）"_s,
                            target == Target::Print ? u"工事数　（件）"_s : u"工事数　（件）　/　利益率　（％）"_s);
        break;
    }
    chart.setSecondAxisMinimum(0);
    chart.setToolTip(u"グラフクリックでラベルの表示・非表示を切り替えます。"_s);
}

// This chart has no entry in seriesOf, so fill, the stored states and the hand-over do not cover
// it, though it uses the same series names. The axis of each series is stated outright here:
// amounts on the first, ratio and count on the second.
void declareYears(ReportChart& chart)
{
    chart.addSeries({.name = u"S_KANKODAKA"_s, .title = u"請負金額"_s, .kind = K::Bar, .colour = kContract, .secondAxis = false});
    chart.addSeries({.name = u"S_ARARI"_s, .title = u"粗利益"_s, .kind = K::Bar, .colour = kProfit, .secondAxis = false});
    chart.addSeries({.name = u"S_RIEKI_RITSU"_s,
                     .title = u"利益率"_s,
                     .kind = K::Line,
                     .colour = QColor(255, 0, 0),
                     .secondAxis = true,
                     .format = u"0.0 %"_s});
    chart.addSeries({.name = u"S_SU"_s, .title = u"工事数"_s, .kind = K::Line, .colour = kNavy, .secondAxis = true});
    chart.setAxisTitles(u"請負金額・粗利益　（円）"_s, u"工事数　（件）　/　利益率　（％）"_s);
    chart.setSecondAxisMinimum(0.0);
    chart.setToolTip(u"グラフクリックでラベルの表示・非表示を切り替えます。"_s);
}

// The series name must be one that chartOf knows, PS_KANKODAKA or PS_ARARI; any other would be
// looked for in the bar chart.
void declarePie(ReportChart& chart, const QString& series, const QString& title, Target target)
{
    // Both pies' slices run diagonally to navy.
    chart.addSeries({.name = series,
                     .title = title,
                     .kind = K::Pie,
                     .colour = kNavyPie,
                     .format = u"##0.# %"_s,
                     .gradient = {kNavyPie}});
    chart.setPieThreshold(3.0);
    // On screen each pie stands under its own caption; a printed page is titled with what it shows.
    if (target == Target::Print)
        chart.setTitle(u"構成比"_s);
    chart.setToolTip(u"グラフクリックでラベルの表示・非表示を切り替えます。"_s);
}

// The work type is tested first, so on a project report a row with SORT_ID 0 and work type 7 is
// refused. With work type 0, SORT_ID 1 passes on the work-in-progress report and fails on the
// completed-work one. The customer report ignores the work type.
bool charted(Report report, int sortId, int workTypeId)
{
    if (workTypeId != 0 && report != Report::CustKosei)
        return false;
    return report == Report::Misei ? sortId == 0 || sortId == 1 : sortId == 0;
}

void fill(Report report, ClientDataSet& rows, bool taxIncluded, QList<ChartFill>& series)
{
    const QList<SeriesShape> shapes = seriesOf(report);
    const QString suffix = taxIncluded ? u"_KOMI"_s : QString();
    // Clearing comes before the check for an open result, so a closed one leaves the series empty
    // instead of showing the previous run's values.
    for (ChartFill& f : series)
        f.clear();
    if (!rows.isActive())
        return;
    auto walk = rows.clone(ClientDataSet::CloneMode::KeepView);
    for (walk->last(); !walk->bof(); walk->prior()) {
        // The customer report is not asked for KOJI_KOSYU_ID; 0 stands in, which charted accepts.
        const int workType = report == Report::CustKosei ? 0 : walk->fieldByName(u"KOJI_KOSYU_ID"_s).asInt();
        if (!charted(report, walk->fieldByName(u"SORT_ID"_s).asInt(), workType))
            continue;
        const QString customer = walk->fieldByName(u"CUST_NAME_S"_s).asString();
        const QString label = report == Report::CustKosei
                                  ? customer
                                  : projectLabel(walk->fieldByName(u"KOJI_NAME_S"_s).asString(), customer);
        // Bounded by both lists, so a caller may pass fewer fills than there are shapes: four for
        // the customer report take the bars and lines and leave out the pies, which come last.
        for (int i = 0; i < series.size() && i < shapes.size(); ++i) {
            const SeriesShape& s = shapes.at(i);
            // With tax, KEIYAKU is read from KEIYAKU_KOMI, while SU stays SU.
            const Field& f = walk->fieldByName(s.taxTwin ? s.column + suffix : s.column);
            // A null share is dropped, since a slice needs no partner in another series. The bars
            // and lines below get an empty value instead, which keeps entry n of each series on
            // the same row.
            if (s.kind == K::Pie) {
                if (!f.isNull())
                    series[i].add(f.asDouble(), customer);
                continue;
            }
            QVariant v;
            // The count is read as an integer and widened, so that every series holds doubles.
            if (!f.isNull())
                v = s.column == u"SU" ? QVariant(double(f.asInt64())) : QVariant(f.asDouble());
            // The completed-work report's ratio gap is labelled with the customer alone.
            const bool ratioGap = report == Report::Kansei && s.column == u"RIEKI_RITSU" && f.isNull();
            series[i].add(v, ratioGap ? customer : label);
        }
    }
}

// Anything but the two pie names goes to the bar chart. On the project reports the pies are null,
// so a caller must check the result as handOver does.
ReportChart* ScreenCharts::chartOf(const SeriesShape& s) const
{
    return s.screen == u"PS_KANKODAKA" ? contractPie : s.screen == u"PS_ARARI" ? profitPie : chart;
}

// The pages are children of parent and the charts children of their pages, so Qt deletes them with
// the screen; the returned struct owns nothing.
ScreenCharts screenCharts(QWidget* parent, Report report, int barThickness, int rowsPerPage)
{
    ScreenCharts out;
    out.bars = new QWidget(parent);
    out.bars->setObjectName(u"TabSheet2"_s);
    auto* bars = new QVBoxLayout(out.bars);
    bars->setContentsMargins(0, 0, 0, 0);
    out.chart = new ReportChart(out.bars);
    out.chart->setObjectName(u"Chart1"_s);
    declareBars(*out.chart, report);
    out.chart->setBarThickness(barThickness);
    out.chart->setRowsPerPage(rowsPerPage);
    bars->addWidget(out.chart);
    // For the project reports shares and both pies stay null.
    if (report != Report::CustKosei)
        return out;
    out.shares = new QWidget(parent);
    out.shares->setObjectName(u"TabSheet3"_s);
    auto* shares = new QVBoxLayout(out.shares);
    shares->setContentsMargins(0, 0, 0, 0);
    shares->setSpacing(0);
    // Each pie half the page, under the title of what it shares out.
    for (auto [pie, name, series, title] :
         {std::tuple{&out.contractPie, u"C_KANKODAKA"_s, u"PS_KANKODAKA"_s, u"請負金額"_s},
          std::tuple{&out.profitPie, u"C_ARARI"_s, u"PS_ARARI"_s, u"粗利益"_s}}) {
        *pie = new ReportChart(out.shares);
        (*pie)->setObjectName(name);
        // The target stays at its default, Screen, so the chart gets no title of its own and the
        // label below names it.
        declarePie(**pie, series, title);
        auto* caption = new QLabel(title, out.shares);
        caption->setObjectName(name + u"_TITLE"_s);
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
        caption->setContentsMargins(12, 6, 0, 0);
        shares->addWidget(caption);
        // Only the pies have a stretch factor, so they split evenly whatever height the captions
        // leave.
        shares->addWidget(*pie, 1);
    }
    return out;
}

// Series and marks are judged apart: if one "Marks" value is missing, all marks are off, but the
// stored on/off states still apply.
void restoreStates(ReportChart& chart, Report report, const QSettings& store)
{
    const auto read = [&](const QString& name) -> std::optional<bool> {
        // Accepts true, false, 1 and 0 in any letter case. A missing value becomes an empty string
        // and so counts as unreadable.
        const QString v = store.value(name).toString().toLower();
        if (v == u"true" || v == u"1")
            return true;
        if (v == u"false" || v == u"0")
            return false;
        return std::nullopt;
    };
    const QList<SeriesShape> bars = barSeriesOf(report);
    QList<std::optional<bool>> on, marks;
    for (const SeriesShape& s : bars) {
        on << read(u"Series"_s + s.stored);
        marks << read(u"Marks"_s + s.stored);
    }
    const auto whole = [](const QList<std::optional<bool>>& list) {
        return std::all_of(list.begin(), list.end(), [](const auto& v) { return v.has_value(); });
    };
    // Must be known before the loop below, which dereferences the optionals only when their whole
    // list is filled.
    const bool onOk = whole(on), marksOk = whole(marks);
    for (int i = 0; i < bars.size(); ++i) {
        chart.setActive(bars.at(i).screen, onOk ? *on.at(i) : true);
        chart.setMarksVisible(bars.at(i).screen, marksOk ? *marks.at(i) : false);
    }
}

// The value names carry no report: "SeriesKankodaka" occurs in all three. The store must therefore
// already stand in the report's own group, or the reports overwrite each other.
void saveStates(const ReportChart& chart, Report report, QSettings& store)
{
    for (const SeriesShape& s : barSeriesOf(report)) {
        store.setValue(u"Series"_s + s.stored, chart.isActive(s.screen));
        store.setValue(u"Marks"_s + s.stored, chart.marksVisible(s.screen));
    }
}

void handOver(PrintRequest& request, Report report, const ScreenCharts& charts)
{
    for (const SeriesShape& s : seriesOf(report)) {
        const ReportChart* from = charts.chartOf(s);
        // A chart that was not built leaves the request's entry for its series untouched.
        if (!from)
            continue;
        PrintRequest::ChartSeries& target = request.series[s.host];
        target.marks = from->marksVisible(s.screen);
        if (s.kind != K::Pie)
            target.active = from->isActive(s.screen);
    }
}

// A name of 50 single-byte characters gives lines of 40 and 10 bytes, then the customer.
QString projectLabel(const QString& name, const QString& customer)
{
    QString out, line;
    int bytes = 0;
    for (int i = 0; i < name.size();) {
        // A surrogate pair is taken as one character, so a line break cannot split it.
        const int len = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString ch = name.mid(i, len);
        const int n = Cp932::byteLength(ch);
        line += ch;
        // A negative length counts as 2 bytes, as otherwise it would shorten the running total and
        // let the line grow too long.
        bytes += n < 0 ? 2 : n;
        i += len;
        // 40 bytes make a line; a double-byte character begun at byte 40 ends it at 41.
        if (bytes >= 40) {
            out += line + u"\r\n"_s;
            line.clear();
            bytes = 0;
        }
    }
    // A name of exactly 40 bytes gets no blank second line, while an empty name still gives one
    // empty line, so the customer never stands on the first line.
    if (!line.isEmpty() || out.isEmpty())
        out += line + u"\r\n"_s;
    return out + customer;
}

namespace {
// Each report's name, its host command and its settings group.
struct Names {
    QString report, command, group;
};
// The entries are static, so the returned reference stays valid after the call.
const Names& namesOf(Report report)
{
    static const Names misei{u"未成工事集計表"_s, u"A_MISEI"_s, u"Fmisei"_s};
    static const Names kansei{u"完成工事集計表"_s, u"A_KANSEI"_s, u"Fkansei"_s};
    static const Names cust{u"顧客別集計表"_s, u"A_CUST_KOSEI"_s, u"Fcust_kosei"_s};
    switch (report) {
    case Report::Misei:
        return misei;
    case Report::Kansei:
        return kansei;
    case Report::CustKosei:
        break;
    }
    return cust;
}
}  // namespace

QString reportName(Report report)
{
    return namesOf(report).report;
}

QString hostCommand(Report report)
{
    return namesOf(report).command;
}

QString settingsGroup(Report report)
{
    return namesOf(report).group;
}

}  // namespace periodchart
