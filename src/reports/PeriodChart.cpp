#include "PeriodChart.h"

#include <platform/Cp932.h>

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
const QColor kNavy(0, 0, 160);

}  // namespace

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
        break;
    }
    return {{u"S_KANKODAKA"_s, u"S_C_KANKODAKA"_s, u"KEIYAKU"_s, true, u"Kankodaka"_s, K::Bar},
            {u"S_ARARI"_s, u"S_C_ARARI"_s, u"RIEKI"_s, true, u"Arari"_s, K::Bar},
            {u"S_SU"_s, u"S_C_SU"_s, u"SU"_s, false, u"Su"_s, K::Line},
            {u"S_RIEKI_RITSU"_s, u"S_C_RIEKI_RITSU"_s, u"RIEKI_RITSU"_s, true, u"RiekiRitsu"_s, K::Line},
            {u"PS_KANKODAKA"_s, u"PS_KANKODAKA"_s, u"KEIYAKU"_s, true, QString(), K::Pie},
            {u"PS_ARARI"_s, u"PS_ARARI"_s, u"RIEKI"_s, true, QString(), K::Pie}};
}

QList<SeriesShape> barSeriesOf(Report report)
{
    QList<SeriesShape> out;
    for (const SeriesShape& s : seriesOf(report))
        if (s.kind != K::Pie)
            out << s;
    return out;
}

void declareBars(ReportChart& chart, Report report)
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
    if (report != Report::Misei)
        chart.addSeries({.name = u"S_ARARI"_s, .title = u"粗利益"_s, .colour = kProfit, .stackGroup = cust ? -1 : 1});
    if (cust)
        chart.addSeries({.name = u"S_SU"_s, .title = u"工事数"_s, .kind = K::Line, .colour = kNavy});
    if (report != Report::Misei)
        chart.addSeries({.name = u"S_RIEKI_RITSU"_s,
                         .title = u"利益率"_s,
                         .kind = K::Line,
                         .colour = cust ? kNavy.lighter(170) : QColor(200, 0, 0),
                         .format = u"0.0 %"_s});
    switch (report) {
    case Report::Misei:
        chart.setAxisTitles(QString(), QString());
        break;
    case Report::Kansei:
        chart.setAxisTitles(u"金額　（円）"_s, u"利益率　（%）"_s);
        break;
    case Report::CustKosei:
        chart.setAxisTitles(u"請負金額・粗利益　（円）"_s, u"工事数　（件）　/　利益率　（％）"_s);
        chart.setSecondAxisMinimum(0);
        break;
    }
    chart.setToolTip(u"グラフクリックでラベルの表示・非表示を切り替えます。"_s);
}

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

void declarePie(ReportChart& chart, const QString& series, const QString& title)
{
    chart.addSeries({.name = series, .title = title, .kind = K::Pie, .colour = QColor(0, 0, 128), .format = u"##0.# %"_s});
    chart.setPieThreshold(3.0);
    chart.setToolTip(u"グラフクリックでラベルの表示・非表示を切り替えます。"_s);
}

QString projectLabel(const QString& name, const QString& customer)
{
    QString out, line;
    int bytes = 0;
    for (int i = 0; i < name.size();) {
        const int len = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString ch = name.mid(i, len);
        const int n = Cp932::byteLength(ch);
        line += ch;
        bytes += n < 0 ? 2 : n;
        i += len;
        // 40 bytes make a line; a double-byte character begun at byte 40 ends it at 41.
        if (bytes >= 40) {
            out += line + u"\r\n"_s;
            line.clear();
            bytes = 0;
        }
    }
    if (!line.isEmpty() || out.isEmpty())
        out += line + u"\r\n"_s;
    return out + customer;
}

namespace {
// Each report's name, its host command and its settings group.
struct Names {
    QString report, command, group;
};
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
