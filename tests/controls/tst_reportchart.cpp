// The report chart: the paged category window (scroll bar, keys, wheel), gaps, the legend's check
// boxes, marks toggled by a click, pies with "その他" and their rotation, and one fill for screen and print.
#include <controls/ReportChart.h>

#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScrollBar>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Contract alone beside two stacked costs, and a ratio line on the second axis.
void declare(ReportChart& c)
{
    // Contract has stack group 0 to itself and both costs share group 1, so a category holds two
    // bars side by side, not three. barsKeepTheirThickness counts on that when it expects 2 x 18
    // pixels per category.
    c.addSeries({.name = u"S_KANKODAKA"_s, .title = u"請負金額"_s, .colour = QColor(255, 128, 0), .stackGroup = 0});
    c.addSeries({.name = u"S_G410"_s, .title = u"材料費"_s, .colour = QColor(128, 128, 255), .stackGroup = 1});
    c.addSeries({.name = u"S_G420"_s, .title = u"外注費"_s, .colour = QColor(128, 255, 128), .stackGroup = 1});
    // The per cent sign is only text: the value is not multiplied by 100, so 1000 in row 0 reads
    // "1000.0 %". The bars name no format and come out grouped, as "2,000".
    c.addSeries({.name = u"S_RITSU"_s, .title = u"利益率"_s, .kind = ReportChart::Kind::Line, .colour = Qt::blue,
                 .format = u"0.0 %"_s});
}

// Gives every declared series the same values: row r holds 1000 * (r + 1), so row 1 is 2000 and
// row 2 is 3000. The expected mark texts are worked out from this.
void fill(ReportChart& c, int rows)
{
    for (const QString& s : c.seriesNames()) {
        ChartFill f(c, s);
        // Several tests fill a chart again that already holds rows, so each series starts over
        // from empty.
        f.clear();
        for (int r = 0; r < rows; ++r)
            f.add(1000.0 * (r + 1), u"工事%1"_s.arg(r));
    }
}

// Delivers the event synchronously, so the position can be compared on the next line. A notch is
// 120; a negative delta moves to higher positions, a positive one back towards 0.
void wheel(QWidget* on, int delta)
{
    const QPoint at = on->rect().center();
    QWheelEvent e(at, on->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QCoreApplication::sendEvent(on, &e);
}

}  // namespace

// Each test that needs a chart builds its own, so no position, switched-off series or shown mark
// carries over. Anything that depends on layout is read after resize, show and refresh, in that
// order.
class tst_ReportChart : public QObject {
    Q_OBJECT

private slots:
    // The last position is the number of rows less the 8 of a page: 9 - 8 = 1 and 30 - 8 = 22.
    // Exactly 8 rows still fit, so the bar stays hidden with maximum 0.
    void pagesOnlyBeyondRowsPerPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("paged");
        QTest::addColumn<int>("lastPosition");
        QTest::newRow("fits") << 8 << false << 0;
        QTest::newRow("one more") << 9 << true << 1;
        QTest::newRow("long") << 30 << true << 22;
    }

    void pagesOnlyBeyondRowsPerPage()
    {
        QFETCH(int, rows);
        QFETCH(bool, paged);
        QFETCH(int, lastPosition);
        ReportChart c;
        declare(c);
        c.setRowsPerPage(8);
        fill(c, rows);
        c.resize(800, 600);
        c.show();
        c.refresh();
        QCOMPARE(c.paged(), paged);
        QCOMPARE(c.scrollBar()->isVisible(), paged);
        QCOMPARE(c.scrollBar()->maximum(), lastPosition);
        // The first rows (drawn last, at the top) in the first window.
        const auto [lo, hi] = c.window();
        // A row's index is its place on the axis, with half a category of room on either side.
        // Position 0 shows the highest indexes: 30 rows give 21.5 to 29.5, and 8 rows give the
        // whole axis, -0.5 to 7.5.
        QCOMPARE(hi, rows - 0.5);
        QCOMPARE(lo, paged ? rows - 8 - 0.5 : -0.5);
    }

    // Ten rows in pages of 4 leave positions 0 to 6. At position p the window runs from 10 - p - 4
    // - 0.5 to 10 - p - 0.5, so p = 4 gives 1.5 to 5.5 and p = 6 gives -0.5 to 3.5.
    void keysAndWheelPageTheWindow()
    {
        ReportChart c;
        declare(c);
        c.setRowsPerPage(4);
        fill(c, 10);
        c.resize(800, 600);
        c.show();
        c.refresh();
        QWidget* viewport = c.view()->viewport();
        QVERIFY(c.pageKey(Qt::Key_PageDown));
        QCOMPARE(c.position(), 4);
        QCOMPARE(c.window(), std::make_pair(1.5, 5.5));
        // A full page on from 4 would be 8; the move is cut to the last position, 6, so the last
        // window is still a full one.
        QVERIFY(c.pageKey(Qt::Key_PageDown));
        QCOMPARE(c.position(), 6);
        // At the end Page Down stays; Down is not used and goes on.
        QVERIFY(c.pageKey(Qt::Key_PageDown));
        QCOMPARE(c.position(), 6);
        QVERIFY(!c.pageKey(Qt::Key_Down));
        QCOMPARE(c.position(), 6);
        QCOMPARE(c.window(), std::make_pair(-0.5, 3.5));
        QVERIFY(c.pageKey(Qt::Key_Up));
        QCOMPARE(c.position(), 5);
        QVERIFY(c.pageKey(Qt::Key_PageUp));
        QCOMPARE(c.position(), 1);
        // Only one category is left above, so a page of 4 back from position 1 stops at 0.
        QVERIFY(c.pageKey(Qt::Key_PageUp));
        QCOMPARE(c.position(), 0);
        // The wheel moves the same window as the bar: one category a notch, never beyond the ends.
        wheel(viewport, -120);
        QCOMPARE(c.position(), 1);
        QCOMPARE(c.window(), std::make_pair(4.5, 8.5));
        // Two notches back from position 1 would be -1; the move stops at 0.
        wheel(viewport, 240);
        QCOMPARE(c.position(), 0);
        // Keys reach the chart when it has the focus.
        c.view()->setFocus();
        QTest::keyClick(c.view(), Qt::Key_PageDown);
        QCOMPARE(c.position(), 4);
        // The scroll bar moves it too.
        c.scrollBar()->setValue(2);
        QCOMPARE(c.window(), std::make_pair(3.5, 7.5));
    }

    void wheelOverAFittingChartDoesNothing()
    {
        ReportChart c;
        declare(c);
        c.setRowsPerPage(8);
        fill(c, 8);
        c.resize(800, 600);
        c.show();
        c.refresh();
        const auto before = c.window();
        wheel(c.view()->viewport(), -120);
        QCOMPARE(c.window(), before);
        // With nothing to page, even Page Down is reported as not used. That differs from a paged
        // chart standing at its end, which still takes the key.
        QVERIFY(!c.pageKey(Qt::Key_PageDown));
    }

    void nullValuesLeaveGaps()
    {
        ReportChart c;
        declare(c);
        // The gaps at rows 1 and 4 lie inside the data, so the line has to break twice and leave a
        // single point at each end.
        const QList<QVariant> values{1.0, QVariant(), 3.0, 4.0, QVariant(), 6.0};
        for (const QString& s : c.seriesNames()) {
            ChartFill f(c, s);
            for (int r = 0; r < values.size(); ++r)
                f.add(values.at(r), u"工事%1"_s.arg(r));
        }
        c.resize(800, 600);
        c.show();
        c.refresh();
        // The line is broken at each gap: 1 | 3 4 | 6.
        QList<int> parts;
        // The chart holds bar series too, hence the cast. The one declared ratio line appears as a
        // separate QLineSeries for each unbroken run of values.
        for (QAbstractSeries* s : c.chart()->series())
            if (auto* l = qobject_cast<QLineSeries*>(s))
                parts << int(l->count());
        QCOMPARE(parts, (QList<int>{1, 2, 1}));
        // A bar that is missing cannot be clicked; one that is there can.
        QVERIFY(c.pointPosition(u"S_KANKODAKA"_s, 1).isNull());
        QVERIFY(!c.pointPosition(u"S_KANKODAKA"_s, 2).isNull());
        // An empty value keeps its place as a point without a value. Dropping it would shift the
        // later rows against their labels and against the other series.
        QCOMPARE(c.points(u"S_G410"_s).at(4).value, QVariant());
    }

    void legendBoxesSwitchSeries()
    {
        ReportChart c;
        declare(c);
        fill(c, 3);
        c.resize(800, 600);
        c.show();
        c.refresh();
        // This pointer is used again after the second fill and refresh, so a redraw must keep the
        // same check box and not build a new one.
        QCheckBox* box = c.legendBox(u"S_G420"_s);
        QVERIFY(box && box->isVisible() && box->isChecked());
        QCOMPARE(box->text(), u"外注費"_s);
        QSignalSpy spy(&c, &ReportChart::activeChanged);
        // The click goes near the left edge, onto the box itself, because the widget may be wider
        // than the part that reacts to the mouse.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QVERIFY(!c.isActive(u"S_G420"_s));
        QCOMPARE(spy.count(), 1);
        // A series that is switched off answers like a missing bar: a null point, nothing to
        // click.
        QVERIFY(c.pointPosition(u"S_G420"_s, 0).isNull());
        // Off stays off across a redraw.
        fill(c, 4);
        c.refresh();
        QVERIFY(!c.isActive(u"S_G420"_s));
        QVERIFY(!box->isChecked());
        // Switching by program shows in the box.
        c.setActive(u"S_G420"_s, true);
        QVERIFY(box->isChecked());
    }

    // Each mark shows the series' own value, not the height of the stack: S_G420 in row 2 reads
    // 3,000 although it stands on another 3,000 of S_G410.
    void clickOnASeriesTogglesItsMarks_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("mark");
        QTest::newRow("contract bar") << u"S_KANKODAKA"_s << 1 << u"2,000"_s;
        QTest::newRow("second stacked cost") << u"S_G420"_s << 2 << u"3,000"_s;
        QTest::newRow("line point") << u"S_RITSU"_s << 0 << u"1000.0 %"_s;
    }

    void clickOnASeriesTogglesItsMarks()
    {
        QFETCH(QString, series);
        QFETCH(int, row);
        QFETCH(QString, mark);
        ReportChart c;
        declare(c);
        fill(c, 3);
        c.resize(900, 600);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.refresh();
        QVERIFY(c.marksShown().isEmpty());
        const QPoint at = c.pointPosition(series, row);
        QVERIFY(!at.isNull());
        QTest::mouseClick(c.view()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(c.marksVisible(series));
        QVERIFY2(c.marksShown().contains(mark), qPrintable(c.marksShown().join(u'|')));
        // One click marks all three rows of the series, not just the point that was hit, and
        // leaves the other series unmarked.
        QCOMPARE(c.marksShown().size(), 3);
        // Marks stay across a redraw; a second click hides them.
        fill(c, 3);
        c.refresh();
        QVERIFY(c.marksVisible(series));
        // The position is asked for again, since the redraw may have moved the point.
        QTest::mouseClick(c.view()->viewport(), Qt::LeftButton, {}, c.pointPosition(series, row));
        QVERIFY(!c.marksVisible(series));
        QVERIFY(c.marksShown().isEmpty());
    }

    void barsKeepTheirThickness()
    {
        ReportChart c;
        declare(c);
        c.setBarThickness(18);
        c.setRowsPerPage(8);
        fill(c, 40);
        c.resize(800, 600);
        c.show();
        c.refresh();
        // Two bars of 18 pixels for each of the 8 categories of the window, not 40 squeezed ones.
        const QPoint a = c.pointPosition(u"S_KANKODAKA"_s, 39), b = c.pointPosition(u"S_KANKODAKA"_s, 38);
        QVERIFY(!a.isNull() && !b.isNull());
        // The same series in neighbouring categories lies one category height apart. If all 40
        // shared the 600 pixels, that would be 15 at most, too little for two bars of 18.
        QVERIFY(qAbs(a.y() - b.y()) > 36);
        QVERIFY(c.pointPosition(u"S_KANKODAKA"_s, 0).isNull());  // out of the window
    }

    void piesMergeSmallSlices()
    {
        ReportChart c;
        c.addSeries({.name = u"PS"_s, .title = u"構成比"_s, .kind = ReportChart::Kind::Pie, .format = u"##0.# %"_s});
        ChartFill f(c, u"PS"_s);
        // 1000 in all: 2.9 % and 1 % go to "その他", 3 % does not; an empty value is no slice.
        const QList<std::pair<QString, QVariant>> values{{u"A"_s, 500.0}, {u"B"_s, 29.0},  {u"C"_s, 30.0},
                                                         {u"D"_s, 10.0},  {u"E"_s, 431.0}, {u"F"_s, QVariant()}};
        for (const auto& [label, v] : values)
            f.add(v, label);
        QStringList labels;
        QList<double> sizes;
        // The slices can be read before the chart is shown; merging and sorting need no layout.
        for (const ReportChart::Point& p : c.slices()) {
            labels << p.label;
            sizes << p.value.toDouble();
        }
        // Slices run from large to small, but the merged one closes the list whatever its size: 29
        // + 10 = 39 stands after C with 30. C is exactly 3 % and stays on its own.
        QCOMPARE(labels, (QStringList{u"A"_s, u"E"_s, u"C"_s, u"その他"_s}));
        QCOMPARE(sizes, (QList<double>{500, 431, 30, 39}));
        c.resize(600, 400);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.refresh();
        // A click on a slice shows the labels with their shares.
        QTest::mouseClick(c.view()->viewport(), Qt::LeftButton, {}, c.pointPosition(u"PS"_s, 0));
        QVERIFY(c.marksVisible(u"PS"_s));
        // The share is worked out from the total, 500 of 1000. The "#" in the format drops an
        // empty decimal together with its point, so it reads "50 %" and not "50.0 %".
        QVERIFY2(c.marksShown().contains(u"A  50 %"_s), qPrintable(c.marksShown().join(u'|')));
        QVERIFY(c.marksShown().contains(u"C  3 %"_s));
        // The right button opens the menu and leaves the marks.
        QSignalSpy menu(&c, &ReportChart::contextMenuRequested);
        const QPoint at = c.pointPosition(u"PS"_s, 0);
        QTest::mousePress(c.view()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(c.view()->viewport(), Qt::RightButton, {}, at);
        // The simulated press and release do not bring a context menu event of their own, so one
        // is sent by hand, and exactly one request is expected.
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, c.view()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(c.view()->viewport(), &e);
        QCOMPARE(menu.count(), 1);
        QVERIFY(c.marksVisible(u"PS"_s));
    }

    // Small slices side by side (the shares of the customer report): their marks stand apart, each
    // in full, in the order of the slices on their side.
    void pieMarksKeepApart()
    {
        ReportChart c;
        c.addSeries({.name = u"PS"_s, .title = u"構成比"_s, .kind = ReportChart::Kind::Pie, .format = u"##0.# %"_s});
        ChartFill f(c, u"PS"_s);
        // The values add up to 1000. The last two, 0.7 % and 0.6 %, fall below 3 % and merge into
        // one slice of 13, so six marks are expected for seven values.
        const QList<std::pair<QString, double>> values{{u"港北物流"_s, 423.0}, {u"青葉建設"_s, 262.0}, {u"横浜市"_s, 151.0},
                                                       {u"緑町商事"_s, 91.0},  {u"駅前開発"_s, 60.0},  {u"山田"_s, 7.0},
                                                       {u"鈴木"_s, 6.0}};
        for (const auto& [label, v] : values)
            f.add(v, label);
        c.resize(810, 540);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.refresh();
        QTest::mouseClick(c.view()->viewport(), Qt::LeftButton, {}, c.pointPosition(u"PS"_s, 0));
        QVERIFY(c.marksVisible(u"PS"_s));
        c.refresh();
        // Grabbing paints the chart at once, so the mark boxes read next belong to a finished
        // drawing.
        c.grab();
        const QList<QRectF> boxes = c.pieMarkBoxes();
        QCOMPARE(boxes.size(), c.slices().size());
        for (int a = 0; a < boxes.size(); ++a) {
            QVERIFY(c.chart()->rect().contains(boxes.at(a)));
            for (int b = a + 1; b < boxes.size(); ++b)
                QVERIFY2(!boxes.at(a).intersects(boxes.at(b)), qPrintable(u"marks %1 and %2 overlap"_s.arg(a).arg(b)));
        }
    }

    void rotationSteps()
    {
        ReportChart c;
        c.addSeries({.name = u"PS"_s, .title = u"構成比"_s, .kind = ReportChart::Kind::Pie});
        QList<int> seen{c.rotation()};
        for (int i = 0; i < 15; ++i) {
            c.rotate();
            seen << c.rotation();
        }
        // Each step takes off 30 degrees. After -330 comes 0 instead of -360, so from then on the
        // cycle has twelve steps and does not return to the starting 90.
        QCOMPARE(seen, (QList<int>{90, 60, 30, 0, -30, -60, -90, -120, -150, -180, -210, -240, -270, -300, -330, 0}));
    }

    void oneFillForScreenAndPrint()
    {
        ReportChart c;
        declare(c);
        PrintRequest r;
        const QList<QVariant> values{12.5, QVariant(), -3.0};
        for (const QString& s : c.seriesNames()) {
            // ChartFill writes to a chart or to a print request through the same calls; in the
            // request the series go by the name with "P_" in front.
            ChartFill screen(c, s), print(r, u"P_"_s + s);
            for (ChartFill* f : {&screen, &print}) {
                f->clear();
                for (int i = 0; i < values.size(); ++i)
                    f->add(values.at(i), u"行%1"_s.arg(i));
            }
        }
        for (const QString& s : c.seriesNames()) {
            const QList<ReportChart::Point> a = c.points(s), b = r.series.value(u"P_"_s + s).points;
            QCOMPARE(a.size(), b.size());
            for (int i = 0; i < a.size(); ++i) {
                QCOMPARE(a.at(i).value, b.at(i).value);
                QCOMPARE(a.at(i).label, b.at(i).label);
            }
        }
        // The empty value must reach the print as empty. A 0 here would print a point where the
        // screen shows a gap.
        QVERIFY(!r.series.value(u"P_S_G410"_s).points.at(1).value.isValid());
        // A handed-over series draws the same with its states.
        ReportChart host;
        declare(host);
        // This is a copy, so the states set below do not touch the request. It is loaded under the
        // chart's own series name, without the "P_".
        PrintRequest::ChartSeries s = r.series.value(u"P_S_G420"_s);
        s.active = false;
        s.marks = true;
        host.loadSeries(u"S_G420"_s, s);
        QVERIFY(!host.isActive(u"S_G420"_s));
        QVERIFY(host.marksVisible(u"S_G420"_s));
        QCOMPARE(host.points(u"S_G420"_s).size(), 3);
    }

    // Decimals are rounded to what the format allows: 7.26 becomes 7.3, 12.345 becomes 12.3 and
    // -1234.4 loses its fraction. The "0" always shows its digit, while "#" leaves it out when
    // there is nothing to show.
    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("amount") << 1234567.0 << u"#,##0"_s << u"1,234,567"_s;
        QTest::newRow("negative amount") << -1234.4 << u"#,##0"_s << u"-1,234"_s;
        QTest::newRow("ratio") << 12.345 << u"0.0 %"_s << u"12.3 %"_s;
        QTest::newRow("share") << 12.0 << u"##0.# %"_s << u"12 %"_s;
        QTest::newRow("share with decimal") << 7.26 << u"##0.# %"_s << u"7.3 %"_s;
    }

    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(ReportChart::formatValue(value, format), text);
    }
};

VELNA_TEST_MAIN(tst_ReportChart)
#include "tst_reportchart.moc"
