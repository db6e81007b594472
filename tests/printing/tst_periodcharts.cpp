// The period reports' chart pages printed by the totals host from what their screens hand over: how
// many bar pages the charted rows make and which rows each page shows, the paper's picture and bar
// sizes, the lines' marks on long charts, the customers' pies with their small shares merged, settings
// out of range, and the picture itself: vectors in print and PDF, a PNG in the saved workbook.
#include "HostSamples.h"

#include <printing/Fap_syukei.h>
#include <printing/PrintHost.h>
#include <printing/xlsx/PageOutput.h>
#include <reports/PeriodChart.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>

#include <QChart>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QLineSeries>
#include <QProcess>
#include <QScatterSeries>
#include <QValueAxis>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace hostsample;
using periodchart::Report;
using Window = std::pair<double, double>;

namespace {

QString reportNameOf(int which)
{
    return which < 0 ? u"年度別集計表"_s : periodchart::reportName(Report(which));
}

// A series' figure for a row of that contract amount: costs and profit shares of it, the ratio in
// percent, a few projects.
double shareOf(const QString& series, double contract)
{
    static const QList<std::pair<QString, double>> shares{{u"G410"_s, 0.3}, {u"G420"_s, 0.35}, {u"G430"_s, 0.1},
                                                          {u"G450"_s, 0.05}, {u"ARARI"_s, 0.2}};
    if (series.endsWith(u"RIEKI_RITSU"))
        return 20.0;
    if (series.endsWith(u"_SU"))
        return 3;
    for (const auto& [tail, share] : shares)
        if (series.endsWith(tail) && !series.startsWith(u"PS_"))
            return contract * share;
    return contract;
}

// A period report's request printing its charts only. Its rows: `charted` rows the chart shows (on the
// work-in-progress report the last of them a common-cost row), each project followed by a work-type
// row, then the report's common-cost row where the chart leaves it out and the three summary rows.
// Each series has one point a charted row; `values` gives the points' values and `labels` their labels
// when set.
PrintRequest chartRequest(int which, int charted, const QList<double>& values = {}, const QStringList& labels = {})
{
    PrintRequest r;
    r.REPORT_NAME = reportNameOf(which);
    r.PRINT_KUBUN = u"GRAPH"_s;
    r.fieldNames = {u"SORT_ID"_s, u"KOJI_KOSYU_ID"_s, u"KOJI_NAME_S"_s};
    const bool projects = which == int(Report::Kansei) || which == int(Report::Misei);
    for (int i = 0; i < charted; ++i) {
        const bool common = which == int(Report::Misei) && i == charted - 1;
        r.values << QVariantList{common ? 1 : 0, 0, u"行%1"_s.arg(i + 1)};
        if (projects && !common)
            r.values << QVariantList{0, 7, u"工種"_s};
    }
    if (which == int(Report::Kansei) || which == int(Report::CustKosei))
        r.values << QVariantList{1, 0, u"（共通原価）"_s};
    for (int s = 2; s <= 4; ++s)
        r.values << QVariantList{s, 0, u"合計"_s};

    QStringList names;
    if (which < 0)
        names = QStringList{u"S_KANKODAKA"_s, u"S_ARARI"_s, u"S_RIEKI_RITSU"_s, u"S_SU"_s};
    else
        for (const periodchart::SeriesShape& s : periodchart::seriesOf(Report(which)))
            names << s.host;
    for (const QString& name : names) {
        PrintRequest::ChartSeries& s = r.series[name];
        // Filled from the last row to the first, as the screens fill them.
        for (int i = charted - 1; i >= 0; --i) {
            const double v = values.isEmpty() ? 1000.0 * (i + 1) : shareOf(name, values.value(i));
            s.points << PrintRequest::ChartPoint{v, labels.isEmpty() ? u"行%1"_s.arg(i + 1) : labels.value(i)};
        }
        s.marks = labels.isEmpty() || name.contains(u"KANKODAKA") || name.startsWith(u"PS_");
    }
    return r;
}

struct Printed {
    std::optional<Shot> shot;
    QList<TF_ap_syukei::ChartPage> pages;
    QStringList boxes;
};

// Runs the report's print command on a host of its own, as the opener does; the preview caught.
Printed printCharts(const PrintRequest& request)
{
    Printed out;
    PreviewCatcher catcher;
    Msg::Recorder boxes;
    TF_ap_syukei host(nullptr);
    host.setRequest(request);
    host.execute();
    out.boxes = boxes.texts();
    out.pages = host.CHART_PAGES;
    if (catcher.shots.size() == 1)
        out.shot = std::move(catcher.shots.front());
    return out;
}

const xlsx::Drawing& pictureOn(const Shot& s, int page)
{
    return s.report.page(page).drawings.at(0);
}

// The uncompressed content of every stream of a PDF file.
QByteArray pdfStreams(const QByteArray& pdf)
{
    QByteArray out;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream", at)) >= 0) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
            at += 6;
            continue;
        }
        qsizetype begin = at + 6;
        if (pdf.mid(begin, 2) == "\r\n")
            begin += 2;
        else if (pdf.at(begin) == '\n')
            begin += 1;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        const QByteArray data = pdf.mid(begin, end - begin);
        const qsizetype object = pdf.lastIndexOf(" obj", at);
        if (object >= 0 && pdf.mid(object, at - object).contains("/FlateDecode")) {
            QByteArray sized(4, '\0');
            sized[0] = char(0x01);  // a size hint; the inflater grows past it
            out += qUncompress(sized + data);
        } else {
            out += data;
        }
        out += '\n';
        at = end + 9;
    }
    return out;
}

// The text poppler reads from a PDF file.
QString pdfWords(const QString& path)
{
    QProcess text;
    text.start(u"pdftotext"_s, {path, u"-"_s});
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

QByteArray zipEntry(const QString& path, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray data;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name, 0, &st) == 0)
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            data.resize(qsizetype(st.size));
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
    zip_discard(z);
    return data;
}

}  // namespace

class tst_periodcharts : public QObject {
    Q_OBJECT

    ProgramSettings saved_;

private slots:
    void initTestCase() { saved_ = ScreenContext::settings(); }
    void cleanup() { ScreenContext::settings() = saved_; }

    // The print choice the screen hands over picks tables, charts or both, charts first exactly when
    // GRAPH_FIRST_FLG is on; both kinds go into one preview.
    void choice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("chartsFirst");
        QTest::addColumn<QString>("order");
        QTest::newRow("table") << u"SHEET"_s << true << u"T"_s;
        QTest::newRow("charts") << u"GRAPH"_s << false << u"G"_s;
        QTest::newRow("all") << u"ALL"_s << false << u"TG"_s;
        QTest::newRow("nothing said") << QString() << false << u"TG"_s;
        QTest::newRow("all, charts first") << u"ALL"_s << true << u"GT"_s;
        QTest::newRow("lower case") << u"sheet"_s << false << u"TG"_s;
    }
    void choice()
    {
        QFETCH(QString, kind);
        QFETCH(bool, chartsFirst);
        QFETCH(QString, order);
        ScreenContext::settings().GRAPH_FIRST_FLG = chartsFirst;
        PrintRequest r = chartRequest(int(Report::CustKosei), 3);
        r.PRINT_KUBUN = kind;
        r.PrintSize = PaperSize::A4;
        r.PRINT_GRID = {GridColumn{u"KOJI_NAME_S"_s, u"顧客名"_s}, GridColumn{u"SORT_ID"_s, u"区分"_s}};
        for (const QVariantList& v : r.values)
            r.rows << QStringList{v.value(2).toString(), v.value(0).toString()};
        const Printed p = printCharts(r);
        QVERIFY2(p.boxes.isEmpty(), qPrintable(p.boxes.join(u'/')));
        QVERIFY(p.shot);
        QString seen;
        for (int i = 0; i < p.shot->pages(); ++i) {
            const QChar k = p.shot->report.page(i).sheet->name.startsWith(u"グラフ") ? u'G' : u'T';
            if (!seen.endsWith(k))
                seen += k;
        }
        QCOMPARE(seen, order);
    }

    // Bar pages: ⌈charted rows / GraphPerPage⌉, each a window of GraphPerPage rows from the top, the
    // last one reaching below the last row; rows of other kinds are not counted; the customers' two
    // pies follow their bars, also without a customer; the fiscal years print on one page.
    void pages_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("charted");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QStringList>("charts");
        QTest::addColumn<QList<Window>>("windows");
        const auto kansei = int(Report::Kansei), misei = int(Report::Misei), cust = int(Report::CustKosei);
        QTest::newRow("9 rows, 8 a page") << kansei << 9 << 8 << QStringList{u"Chart3"_s, u"Chart3"_s}
                                          << QList<Window>{{0.5, 8.5}, {-7.5, 0.5}};
        QTest::newRow("8 rows fit one page") << kansei << 8 << 8 << QStringList{u"Chart3"_s} << QList<Window>{{-0.5, 7.5}};
        QTest::newRow("one row") << kansei << 1 << 8 << QStringList{u"Chart3"_s} << QList<Window>{{-0.5, 0.5}};
        QTest::newRow("common-cost row charted") << misei << 5 << 2 << QStringList(3, u"Chart4"_s)
                                                 << QList<Window>{{2.5, 4.5}, {0.5, 2.5}, {-1.5, 0.5}};
        QTest::newRow("customers") << cust << 3 << 2
                                   << QStringList{u"Chart2"_s, u"Chart2"_s, u"C_KANKODAKA"_s, u"C_ARARI"_s}
                                   << QList<Window>{{0.5, 2.5}, {-1.5, 0.5}, {-0.5, -0.5}, {-0.5, -0.5}};
        QTest::newRow("no project") << kansei << 0 << 8 << QStringList{} << QList<Window>{};
        QTest::newRow("no customer: the pies alone") << cust << 0 << 8 << QStringList{u"C_KANKODAKA"_s, u"C_ARARI"_s}
                                                     << QList<Window>{{-0.5, -0.5}, {-0.5, -0.5}};
        QTest::newRow("fiscal years") << -1 << 12 << 2 << QStringList{u"Chart1"_s} << QList<Window>{{-0.5, 11.5}};
    }
    void pages()
    {
        QFETCH(int, report);
        QFETCH(int, charted);
        QFETCH(int, perPage);
        QFETCH(QStringList, charts);
        QFETCH(QList<Window>, windows);
        ScreenContext::settings().GraphPerPage = perPage;
        const Printed p = printCharts(chartRequest(report, charted));
        QStringList placed;
        for (const TF_ap_syukei::ChartPage& c : p.pages)
            placed << c.chart;
        QCOMPARE(placed, charts);
        for (int i = 0; i < charts.size(); ++i)
            if (!charts.at(i).startsWith(u"C_"))
                QCOMPARE(p.pages.at(i).window, windows.at(i));
        if (charts.isEmpty()) {
            // Nothing to chart: said, no empty preview.
            QVERIFY(!p.shot);
            QCOMPARE(p.boxes, QStringList{PrintHost::noPrintData()});
            return;
        }
        QVERIFY(p.shot);
        QVERIFY2(p.boxes.isEmpty(), qPrintable(p.boxes.join(u'|')));
        QCOMPARE(p.shot->pages(), charts.size());
        for (int i = 0; i < p.shot->pages(); ++i)
            QCOMPARE(p.shot->report.page(i).drawings.size(), size_t(1));
    }

    // The paper: the chart sheet, the picture's millimetres drawn at 3 pixels each, the bars a quarter
    // thicker (truncated) on B4; chart pages name no paper text for the preview.
    void paper_data()
    {
        QTest::addColumn<PaperSize>("printSize");
        QTest::addColumn<int>("graphHeight");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QSize>("mm");
        QTest::addColumn<int>("bars");
        QTest::newRow("A4") << PaperSize::A4 << 18 << u"グラフ"_s << QSize(270, 180) << 18;
        QTest::newRow("A4, 19") << PaperSize::A4 << 19 << u"グラフ"_s << QSize(270, 180) << 19;
        QTest::newRow("B4") << PaperSize::B4 << 18 << u"グラフ(B4)"_s << QSize(340, 230) << 22;
        QTest::newRow("B4, 19") << PaperSize::B4 << 19 << u"グラフ(B4)"_s << QSize(340, 230) << 23;
    }
    void paper()
    {
        QFETCH(PaperSize, printSize);
        QFETCH(int, graphHeight);
        QFETCH(QString, sheet);
        QFETCH(QSize, mm);
        QFETCH(int, bars);
        ScreenContext::settings().GraphHeight = graphHeight;
        PrintRequest r = chartRequest(int(Report::Kansei), 3);
        r.PrintSize = printSize;
        const Printed p = printCharts(r);
        QVERIFY(p.shot);
        QCOMPARE(p.shot->report.page(0).sheet->name, sheet);
        QCOMPARE(p.shot->paper, QString());
        const xlsx::Drawing& d = pictureOn(*p.shot, 0);
        QCOMPARE(d.width, double(mm.width()));
        QCOMPARE(d.height, double(mm.height()));
        QCOMPARE(d.vectorSize, QSizeF(mm * 3));
        QCOMPARE(p.pages.at(0).pixels, mm * 3);
        QCOMPARE(p.pages.at(0).barThickness, bars);
        // At "**GRAPH".
        const quint64 at = p.shot->report.page(0).sheet->placeholders.value(u"**GRAPH"_s);
        QCOMPARE(d.row, xlsx::keyRow(at));
        QCOMPARE(d.col, xlsx::keyCol(at));
    }

    // The lines' value marks go on a chart of two pages or more, the bars' stay; on one page all stay
    // as the screen had them.
    void marks_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("charted");
        QTest::addColumn<QStringList>("marks");
        const QStringList custBars{u"S_KANKODAKA"_s, u"S_ARARI"_s};
        const QStringList kanseiBars{u"S_KANKODAKA"_s, u"S_G410"_s, u"S_G420"_s, u"S_G430"_s, u"S_G450"_s, u"S_ARARI"_s};
        QTest::newRow("customers, one page") << int(Report::CustKosei) << 8 << custBars + QStringList{u"S_SU"_s, u"S_RIEKI_RITSU"_s};
        QTest::newRow("customers, two pages") << int(Report::CustKosei) << 9 << custBars;
        QTest::newRow("projects, one page") << int(Report::Kansei) << 8 << kanseiBars + QStringList{u"S_RIEKI_RITSU"_s};
        QTest::newRow("projects, two pages") << int(Report::Kansei) << 9 << kanseiBars;
    }
    void marks()
    {
        QFETCH(int, report);
        QFETCH(int, charted);
        QFETCH(QStringList, marks);
        const Printed p = printCharts(chartRequest(report, charted));
        QVERIFY(!p.pages.isEmpty());
        for (const TF_ap_syukei::ChartPage& page : p.pages)
            if (!page.chart.startsWith(u"C_"))
                QCOMPARE(page.marks, marks);
    }

    // Shares under 3 % of the whole make one "その他" after the others, largest first.
    void pieShares()
    {
        const Printed p = printCharts(chartRequest(int(Report::CustKosei), 5, {0.5, 18, 50, 1.5, 30}));
        QCOMPARE(p.pages.size(), 3);
        QList<std::pair<QString, double>> slices;
        for (const PrintRequest::ChartPoint& s : p.pages.at(1).slices)
            slices << std::pair{s.label, s.value.toDouble()};
        const QList<std::pair<QString, double>> want{{u"行3"_s, 50}, {u"行5"_s, 30}, {u"行2"_s, 18}, {u"その他"_s, 2}};
        QCOMPARE(slices, want);
    }

    // Settings stored outside the settings dialog's ranges are read at its nearest limits.
    void settingsOutOfRange()
    {
        ProgramSettings& s = ScreenContext::settings();
        s.GraphPerPage = 0;
        s.GraphHeight = 0;
        s.GRAPH_A4_YOKO = 0;
        s.GRAPH_A4_TATE = 500;
        const Printed p = printCharts(chartRequest(int(Report::Kansei), 3));
        QCOMPARE(p.pages.size(), 2);  // 2 rows a page
        QCOMPARE(p.pages.at(0).window, (Window{0.5, 2.5}));
        QCOMPARE(p.pages.at(0).barThickness, 2);
        QCOMPARE(p.pages.at(0).pixels, QSize(30, 540));
    }

    // The host counts the rows on the request it was handed and changes nothing of it.
    void requestUntouched()
    {
        const PrintRequest r = chartRequest(int(Report::Misei), 4);
        TF_ap_syukei host(nullptr);
        host.setRequest(r);
        PreviewCatcher catcher;
        host.execute();
        QCOMPARE(catcher.shots.size(), size_t(1));
        QCOMPARE(host.request().values, r.values);
        QCOMPARE(host.request().fieldNames, r.fieldNames);
        for (auto it = r.series.begin(); it != r.series.end(); ++it)
            QCOMPARE(host.request().series.value(it.key()).points.size(), it.value().points.size());
    }

    // Printed and exported to PDF the chart is drawn as vectors, not as an image; the saved workbook
    // holds it as a PNG at twice the chart's pixels. The lead's look: a completed-work chart page and
    // the customers' contract shares.
    void vectorsAndWorkbook()
    {
        QStringList projects;
        const QStringList names{u"港北倉庫新築工事"_s, u"青葉台集合住宅外壁改修工事"_s, u"市立第三小学校体育館耐震補強工事"_s,
                                u"駅前商業ビル空調設備更新"_s, u"緑町公園整備工事"_s, u"本社社屋内装改修"_s};
        for (int i = 0; i < 9; ++i)
            projects << periodchart::projectLabel(names.at(i % names.size()), u"顧客%1"_s.arg(i + 1));
        const Printed kansei = printCharts(
            chartRequest(int(Report::Kansei), 9, {12e6, 8.5e6, 30e6, 4.2e6, 15e6, 6e6, 9.9e6, 21e6, 3e6}, projects));
        QVERIFY(kansei.shot);
        QCOMPARE(kansei.shot->pages(), 2);
        QTemporaryDir dir;
        const QString pdfPath = dir.filePath(u"kansei.pdf"_s);
        exportPdf(kansei.shot->report, pdfPath, 1, 1);
        QFile pdf(pdfPath);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(!bytes.contains("/Subtype /Image"));
        const QByteArray content = pdfStreams(bytes);
        const qsizetype paths = content.count(" re\n") + content.count(" l\n") + content.count(" c\n");
        QVERIFY2(paths > 100, qPrintable(u"%1 path operators"_s.arg(paths)));
        QVERIFY(content.contains("Tj") || content.contains("TJ"));

        const QString book = dir.filePath(u"kansei.xlsx"_s);
        kansei.shot->report.saveAs(book);
        const QByteArray png = zipEntry(book, "xl/media/image1.png");
        const QImage image = QImage::fromData(png, "PNG");
        QCOMPARE(image.size(), QSize(1620, 1080));

        keepPdf(*kansei.shot, u"kansei_chart.pdf"_s);
        PrintRequest cust = chartRequest(int(Report::CustKosei), 7, {420e6, 260e6, 150e6, 90e6, 60e6, 8e6, 4e6},
                                         {u"港北物流"_s, u"青葉建設"_s, u"横浜市"_s, u"緑町商事"_s, u"駅前開発"_s,
                                          u"本町不動産"_s, u"山手工業"_s});
        const Printed pies = printCharts(cust);
        QVERIFY(pies.shot);
        QCOMPARE(pies.shot->pages(), 3);
        const QString out = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (!out.isEmpty())
            exportPdf(pies.shot->report, QDir(out).filePath(u"kosei_pie.pdf"_s), 2, 2);
    }

    // Issue 86: the printed charts draw the axes their screens declare. The completed-work chart's
    // profit rate stands on its own axis (titled 利益率　（%）, from 0), not on the amounts; the
    // customer chart's count and rate share one bottom axis titled 工事数　（件）, as on screen (the
    // print drew a second one for the rate); the work-in-progress chart keeps its 利益率　（%） axis
    // with no line on it, with a scale (0 to 100), not an empty one; the rate line of a later page
    // starts at its own first row, drawn in from none above it; the points are small squares; the
    // pies are titled 構成比.
    void printedAxes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("onIt");  // the line series standing on that axis
        QTest::newRow("完成工事") << int(Report::Kansei) << u"利益率　（%）"_s << QStringList{u"利益率"_s};
        QTest::newRow("顧客別") << int(Report::CustKosei) << u"工事数　（件）"_s << QStringList{u"工事数"_s, u"利益率"_s};
        QTest::newRow("未成工事") << int(Report::Misei) << u"利益率　（%）"_s << QStringList{};
    }
    void printedAxes()
    {
        QFETCH(int, which);
        QFETCH(QString, title);
        QFETCH(QStringList, onIt);
        // Nine rows: two pages of eight.
        const PrintRequest request = chartRequest(which, 9, {12e6, 8.5e6, 30e6, 4.2e6, 15e6, 6e6, 9.9e6, 21e6, 3e6});
        const Printed printed = printCharts(request);
        QVERIFY(printed.shot);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"chart.pdf"_s);
        exportPdf(printed.shot->report, pdf, 1, 2);
        // poppler gives the titles' ideographic spaces as plain ones.
        const auto plain = [](QString t) { return t.replace(QChar(0x3000), u' '); };
        const QString words = pdfWords(pdf);
        QVERIFY2(words.contains(plain(title)), qPrintable(words));
        if (which == int(Report::CustKosei)) {
            QVERIFY2(!words.contains(plain(u"工事数　（件）　/"_s)), qPrintable(words));
            QVERIFY2(!words.contains(plain(u"利益率　（％）"_s)), qPrintable(words));
        }

        // The chart as the host declares it for print, page 2: where each line stands.
        ReportChart chart(nullptr, Qt::Horizontal);
        periodchart::declareBars(chart, Report(which), periodchart::Target::Print);
        for (const periodchart::SeriesShape& s : periodchart::barSeriesOf(Report(which)))
            chart.loadSeries(s.screen, request.series.value(s.host));
        chart.setFixedWindow(std::pair{9 - 16 - 0.5, 9 - 8 - 0.5});
        chart.resize(810, 540);
        chart.picture(QSize(810, 540));
        chart.refresh();
        QList<QValueAxis*> bottom;
        for (QAbstractAxis* a : chart.chart()->axes(Qt::Horizontal))
            if (a->alignment() == Qt::AlignBottom)
                bottom << qobject_cast<QValueAxis*>(a);
        QCOMPARE(bottom.size(), 1);
        QValueAxis* second = bottom.first();
        QVERIFY(second);
        QCOMPARE(second->titleText(), title);
        QCOMPARE(second->min(), 0.0);
        // A scale in whole steps: labels to read, never one of 0 alone.
        QVERIFY2(second->max() >= 1 && second->tickInterval() >= 1, qPrintable(QString::number(second->max())));
        if (onIt.isEmpty())
            QCOMPARE(second->max(), 100.0);
        QStringList standing;
        for (QAbstractSeries* s : chart.chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(s)) {
                QVERIFY2(line->attachedAxes().size() == 2 && line->attachedAxes().last() != nullptr,
                         qPrintable(line->name()));
                for (QAbstractAxis* a : line->attachedAxes())
                    QVERIFY2(a->alignment() != Qt::AlignTop, qPrintable(line->name() + u" stands on the amounts"_s));
                if (line->attachedAxes().contains(second) && !standing.contains(line->name()))
                    standing << line->name();
                // Page 2 shows row 9 alone: no line comes in from row 8 of page 1.
                QCOMPARE(line->count(), 1);
            } else if (auto* points = qobject_cast<QScatterSeries*>(s)) {
                QCOMPARE(points->markerShape(), QScatterSeries::MarkerShapeRectangle);
                QCOMPARE(points->markerSize(), 5.0);
            }
        QCOMPARE(standing, onIt);
    }

    // The customer chart on screen and in print is one chart: the same axes where they stand, the
    // count and the rate on the one bottom axis; only its title differs (the screen names both
    // figures, the print the count).
    void customerChartOnScreenAndInPrint()
    {
        const PrintRequest request = chartRequest(int(Report::CustKosei), 3, {12e6, 8.5e6, 30e6});
        QList<QList<std::pair<Qt::Alignment, QStringList>>> shapes;
        for (const auto target : {periodchart::Target::Screen, periodchart::Target::Print}) {
            ReportChart chart(nullptr, Qt::Horizontal);
            periodchart::declareBars(chart, Report::CustKosei, target);
            for (const periodchart::SeriesShape& s : periodchart::barSeriesOf(Report::CustKosei))
                chart.loadSeries(s.screen, request.series.value(s.host));
            chart.resize(810, 540);
            chart.refresh();
            QList<std::pair<Qt::Alignment, QStringList>> axes;
            for (QAbstractAxis* a : chart.chart()->axes()) {
                QStringList on;
                for (QAbstractSeries* s : chart.chart()->series())
                    if (s->attachedAxes().contains(a) && !on.contains(s->name()))
                        on << s->name();
                axes << std::pair{a->alignment(), on};
                if (a->alignment() == Qt::AlignBottom)
                    QCOMPARE(a->titleText(), target == periodchart::Target::Screen ? u"工事数　（件）　/　利益率　（％）"_s
                                                                                     : u"工事数　（件）"_s);
            }
            shapes << axes;
        }
        QCOMPARE(shapes.at(1), shapes.at(0));
        int bottom = 0;
        for (const auto& [side, on] : shapes.at(0))
            if (side == Qt::AlignBottom) {
                ++bottom;
                QCOMPARE(on, (QStringList{u"工事数"_s, u"利益率"_s}));
            }
        QCOMPARE(bottom, 1);
    }

    // The pies are drawn tilted with a rim (wider than tall), each slice in a diagonal gradient running
    // to navy.
    void piesTiltedInTheirGradients_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QColor>("towards");
        QTest::newRow("請負金額") << u"PS_KANKODAKA"_s << QColor(0, 0, 128);
        QTest::newRow("粗利益") << u"PS_ARARI"_s << QColor(0, 0, 128);
    }
    void piesTiltedInTheirGradients()
    {
        QFETCH(QString, series);
        QFETCH(QColor, towards);
        ReportChart pie(nullptr, Qt::Horizontal);
        periodchart::declarePie(pie, series, u"構成比"_s, periodchart::Target::Print);
        pie.setPoints(series, {{420e6, u"港北物流"_s}, {260e6, u"青葉建設"_s}, {150e6, u"横浜市"_s}});
        pie.resize(810, 540);
        const QPicture picture = pie.picture(QSize(810, 540));
        QImage image(810, 540, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.drawPicture(0, 0, picture);
        }
        // The pie left of its legend: coloured pixels (not the black and grey of texts and lines).
        QRect drawn;
        int near = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 600; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.hsvSaturation() > 60 && c.value() > 40)
                    drawn |= QRect(x, y, 1, 1);
                const int d = std::abs(c.red() - towards.red()) + std::abs(c.green() - towards.green()) +
                              std::abs(c.blue() - towards.blue());
                near += d < 60;
            }
        QVERIFY2(drawn.width() > 1.3 * drawn.height(), qPrintable(u"%1 x %2"_s.arg(drawn.width()).arg(drawn.height())));
        QVERIFY2(near > 200, qPrintable(QString::number(near)));
    }

    void piesTitled()
    {
        const Printed pies = printCharts(chartRequest(int(Report::CustKosei), 3, {420e6, 260e6, 150e6}));
        QVERIFY(pies.shot);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"pies.pdf"_s);
        exportPdf(pies.shot->report, pdf, 2, 3);
        QCOMPARE(pdfWords(pdf).count(u"構成比"_s), 2);
    }
};

VELNA_TEST_MAIN(tst_periodcharts)
#include "tst_periodcharts.moc"
