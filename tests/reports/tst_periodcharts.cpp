// The period reports' charts, printing, export and display settings offscreen on a real database,
// driven by keys and clicks: the rows charted and their labels, the tax twins, gaps and pies, paging by
// GraphPerPage, the legend and marks, the page change, the print-range dialog and the request the
// print host receives, the text and Excel files with work-type rows, and the settings dialogs.
#include "ReportGestures.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>
#include <TotalsModules.h>

#include <controls/ColourSwatch.h>
#include <controls/GridExport.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/SharedDialogs.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_syukei.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <dataset/Field.h>
#include <platform/Cp932.h>
#include <platform/Settings.h>
#include <reports/Fperiod_kankyo.h>
#include <reports/Fperiod_print.h>
#include <reports/Fperiod_report.h>
#include <reports/Fperiod_sql.h>
#include <reports/PeriodChart.h>
#include <reports/PeriodScreens.h>

#include <QAction>
#include <QBarSet>
#include <QAbstractBarSeries>
#include <QXYSeries>
#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QTest>
#include <TestMain.h>
#include <Workbook.h>

using namespace Qt::StringLiterals;
using Kind = TF_period_report::Kind;

namespace {

const QString Z5 = TDM_db_syukei::LastCode;

// Turns a zero-based column index into its sheet letter: 0 gives A, 6 gives G. It holds for 0 to
// 25 only, since it adds the index to 'A' and never goes on to two letters. excelExport uses it to
// address cells across both grids.
QString column(int c)
{
    return QString(QChar(u'A' + c));
}

// Builds a name with single-byte characters around a run of double-byte ones, so a test can choose
// which byte a double-byte character starts on. longName(39, 20, 1) is 39 + 40 + 1 = 80 bytes in
// CP932 but only 60 characters.
QString longName(int singleBefore, int doubles, int singleAfter)
{
    return QString(singleBefore, u'a') + QString(doubles, u'あ') + QString(singleAfter, u'b');
}

// Sends one wheel event to the middle of a widget. Only the angle delta is filled, where 120 is
// one notch and a negative value turns towards the user, that is, scrolls down.
void wheel(QWidget* on, int delta)
{
    const QPoint at = on->rect().center();
    QWheelEvent e(at, on->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    // sendEvent delivers the event before it returns, so a caller can read the chart's window on
    // the next line without waiting.
    QCoreApplication::sendEvent(on, &e);
}

}  // namespace

// Each test fills a new database in init, opens the report as a user would and then reads the
// chart, the files or the print request. What the program reaches through global pointers
// (settings, exporter, print host, command lookup) belongs to this object, so each of them is
// installed and taken out again in pairs.
class tst_PeriodCharts : public QObject, private TotalsModules {
    Q_OBJECT

    QTemporaryDir dir;
    // ScreenContext holds the address of this one object during the whole run. Tests change its
    // fields, so init sets the ones they touch back before each test; a new test that changes
    // another field has to add it there.
    ProgramSettings settings;
    // Collects the message boxes raised during a test, so a test can compare their texts, or check
    // that there were none, as pagingByGraphPerPage does.
    std::unique_ptr<Msg::Recorder> boxes;
    // New for each test, because tests replace its chooseFile callback with lambdas that capture
    // their own locals. ScreenContext knows it by raw pointer only.
    std::unique_ptr<GridExport> exporter;
    // Installed once for all tests and keeps the requests it receives in order. init empties the
    // list, so a test can count from zero.
    RecordingPrintHost host;
    // The actions Rights finds by name. They have this object as parent but are deleted in
    // cleanup, so no state such as being disabled passes from one test to the next.
    QMap<QString, QAction*> commands;
    // Ids of the three customers, with codes C01 to C03. start fills them for the company database
    // only; after a start on the sample database they still hold ids of the previous one.
    QString cust, cust2, cust3;
    // One counter numbers both projects and contracts and is not set back between tests. The codes
    // are therefore unique and rising but have gaps and depend on the tests run before, so
    // expectations go by name, id or order and not by a fixed code.
    int codes = 0;

    // Starts the modules on a new database and gives startModules the step that fills it. The
    // sample database is left as it comes, only the company one gets a fiscal year and customers.
    // A false result means there is no database, which init turns into a skip.
    bool start(TestDb::Kind kind = TestDb::Kind::Company)
    {
        return startModules(kind, [&](sql::Connection&) {
            if (kind != TestDb::Kind::Company)
                return;
            // The year from April 2014 to March 2015 holds the dates the helpers use (contracts in
            // May 2014, cost in June 2014) as well as the period open() types into the conditions.
            fixture::setFiscalYear(conn(), QDate(2014, 4, 1));
            cust = fixture::addCustomer(conn(), {u"C01"_s, u"顧客一"_s});
            cust2 = fixture::addCustomer(conn(), {u"C02"_s, u"顧客二"_s});
            cust3 = fixture::addCustomer(conn(), {u"C03"_s, u"顧客三"_s});
        });
    }
    QString project(const QString& name, const QString& custId, const QString& kansei = u"未成"_s,
                    const QDate& kokiE = {})
    {
        // The counter is raised here only; the kana reading below reuses the same number. Padded
        // to three digits, code and reading both sort in the order of creation, as P001 and か001
        // come before P002 and か002.
        const QString id = fixture::addProject(conn(), u"P%1"_s.arg(++codes, 3, 10, QLatin1Char('0')), name,
                                               QDate(2014, 5, 1), kokiE, kansei);
        fixture::setProjectCustomer(conn(), id, custId);
        fixture::setProjectColumns(conn(), id, {{u"KOJI_NAME_KANA"_s, u"か%1"_s.arg(codes, 3, 10, QLatin1Char('0'))}});
        return id;
    }
    // Adds a contract with 10 % tax: 1000 is stored as 1000 net, 100 tax and 1100 in total. The
    // returned id is needed only by tests that hang a work type on the contract.
    QString contract(const QString& koji, double money)
    {
        return fixture::addContract(conn(), {koji, u"K%1"_s.arg(++codes), u"契約"_s, QDate(2014, 5, 1), money,
                                             money / 10, money * 1.1, {}});
    }
    // Books cost on the project itself, in June 2014, with the amount including tax as the last
    // value. Cost that belongs to a work type goes through fixture::addWorkTypeCost instead.
    void cost(const QString& koji, const QString& kamoku, double net)
    {
        fixture::addCostLine(conn(), koji, kamoku, 2014, 6, net, net * 1.1);
    }
    // The report opened from its command, its dialog run with F8 after prepare.
    TF_period_report* open(Kind kind, bool komi = false)
    {
        // The answer is registered before the window is created and shown, because a modal dialog
        // runs its own event loop and the code after it would not be reached until the dialog is
        // closed.
        testutil::whenModal<TF_period_sql>([kind, komi](TF_period_sql* d) {
            // The click is aimed near the left edge, at the indicator. A radio button wider than
            // its text ignores clicks beyond the text, and its centre can lie there.
            if (komi)
                QTest::mouseClick(d->RB_KOMI, Qt::LeftButton, {}, QPoint(5, 5));
            // The work-in-progress report takes an end month only, the other two a range. Both end
            // in March 2015, and the range starts in April 2014, so cost and completion dates of
            // the tests fall inside.
            if (kind == Kind::Misei) {
                d->E_Y_R->setValue(2015);
                d->E_M_R->setValue(3);
            } else {
                d->E_Y_R_S->setValue(2014);
                d->E_M_R_S->setValue(4);
                d->E_Y_R_E->setValue(2015);
                d->E_M_R_E->setValue(3);
            }
            QTest::keyClick(d, Qt::Key_F8);
        });
        const QString command = kind == Kind::Misei ? u"A_MISEI"_s : kind == Kind::Kansei ? u"A_KANSEI"_s : u"A_CUST_KOSEI"_s;
        auto* w = qobject_cast<TF_period_report*>(createPeriodWindow(command, nullptr));
        w->resize(1200, 800);
        w->showInMdi();
        // QTRY_VERIFY returns from the enclosing function when it fails, which a function with a
        // return value cannot compile. The lambda gives it a void function to leave. A timeout is
        // still recorded as a failure, but open() goes on and returns the window.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive(), 10000); }();
        gesture::settle(20);
        return w;
    }
    // The rows the chart should show, bottom to top: what the grid shows, filtered, last first.
    static QList<QVariantMap> chartedRows(TF_period_report* w)
    {
        // Read straight from the data set, so the tests have something to hold against the chart
        // that did not pass through the chart. cellValue addresses rows by number and leaves the
        // current row alone, which matters as some tests check the cursor afterwards.
        QList<QVariantMap> out;
        ClientDataSet& ds = w->list();
        // Counting down gives the chart's order: category 0 is at the bottom and holds the last
        // row of the grid, so the grid's first row ends up with the highest index.
        for (int r = ds.viewRowCount() - 1; r >= 0; --r) {
            auto v = [&](const QString& f) { return ds.cellValue(r, ds.fieldByName(f).index()); };
            const int sort = v(u"SORT_ID"_s).toInt();
            // The customer report is excluded before the field is read, so KOJI_KOSYU_ID is asked
            // for only in the two reports that list projects. A value other than 0 marks an opened
            // work-type row, which is not charted.
            const bool workType = w->kind() != Kind::CustKosei && v(u"KOJI_KOSYU_ID"_s).toInt() != 0;
            // SORT_ID 0 is charted in each report, 1 in the work-in-progress report only. Higher
            // values, such as the subtotal and tax rows, are left out everywhere.
            if (workType || !(sort == 0 || (sort == 1 && w->kind() == Kind::Misei)))
                continue;
            QVariantMap m;
            // The reports do not share all of these columns. One that is absent is simply not put
            // in the map, and reading it later gives an invalid value, for which isNull() is true.
            for (const QString& f : {u"KOJI_NAME_S"_s, u"CUST_NAME_S"_s, u"KEIYAKU"_s, u"KEIYAKU_KOMI"_s, u"SU"_s,
                                     u"RIEKI"_s, u"G410"_s})
                if (ds.field(f))
                    m.insert(f, v(f));
            out << m;
        }
        return out;
    }
    // The window active and the focus on the page shown (the grid on the table page, the chart else).
    static void focusWindow(TF_period_report* w)
    {
        if (!w->isActiveWindow()) {
            w->activateWindow();
            // A failure here leaves only this helper. The test that called it carries on, with the
            // failure already recorded.
            QTRY_VERIFY(w->isActiveWindow());
        }
        QWidget* page = w->PageControl1->currentWidget();
        // The casts give the three branches one common type. The chart pages need the view inside
        // the chart, not the chart widget, because that is what receives the keys.
        QWidget* target = page == w->TabSheet2 ? static_cast<QWidget*>(w->Chart1->view())
                          : page == w->TabSheet3 ? static_cast<QWidget*>(w->C_KANKODAKA->view())
                                                 : static_cast<QWidget*>(w->RxDBGrid1);
        // gesture::press is given no widget, so the focus set here is what directs the F keys and
        // Enter that the tests press next.
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
    }
    // The grid's current row on the row whose field holds value (a click on its first cell).
    static void toRow(TF_period_report* w, const QString& field, const QVariant& value)
    {
        focusWindow(w);
        ClientDataSet& ds = w->list();
        // locate already moves the cursor; the click that follows makes the grid take the row as
        // it does for a user. currentRow() must be read after it.
        QVERIFY2(ds.locate(field, {value}), qPrintable(value.toString()));
        gesture::clickCell(w->RxDBGrid1, ds.currentRow(), 0);
        // Catches a click that landed on another row, which would move the cursor away from the
        // one just located.
        QCOMPARE(ds.fieldByName(field).value(), value);
    }
    static void clickTab(QTabWidget* tabs, QWidget* page)
    {
        QTabBar* bar = tabs->tabBar();
        // The tab is looked up by its page and not by a fixed number, since GRAPH_FIRST_FLG
        // changes the order of the pages.
        const QRect r = bar->tabRect(tabs->indexOf(page));
        QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
        gesture::settle(10);
    }
    static void clickPoint(ReportChart* chart, const QString& series, int index)
    {
        // A point that is not drawn, such as a gap, has a null position. Stopping here names the
        // series in the failure instead of clicking the corner of the chart. The click goes to the
        // viewport, which is where a graphics view receives its mouse events.
        const QPoint at = chart->pointPosition(series, index);
        QVERIFY2(!at.isNull(), qPrintable(series));
        QTest::mouseClick(chart->view()->viewport(), Qt::LeftButton, {}, at);
    }
    // The print-range dialog answered: what it offered, then the choice clicked and OK.
    QString print(TF_period_report* w, QRadioButton* TF_period_print::*choice)
    {
        // Stays empty if the dialog never appears, so a caller that expects ALL or SHEET fails
        // then too.
        QString offered;
        // choice is a pointer to one of the dialog's radio button members, because the dialog does
        // not exist yet when the test names the button. A null pointer means cancel.
        testutil::whenModal<TF_period_print>([&offered, choice](TF_period_print* d) {
            offered = d->choice();
            if (choice) {
                QRadioButton* b = d->*choice;
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
                QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
            } else {
                d->BB_CANCEL->click();
            }
        });
        // The focus goes to the page that is open, so printing can be started from the table and
        // from the charts alike.
        focusWindow(w);
        gesture::press(Qt::Key_F9);
        gesture::settle(10);
        return offered;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // init clears the whole store before each test, so the paths are moved to the temporary
        // folder first. setPath has no effect on QSettings objects that already exist, which is
        // why it runs before Settings::open is called here.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
        // One installation serves all tests; cleanupTestCase takes it out again.
        PrintHostOpener::install(&host);
    }
    void init()
    {
        // The common starting point: eight rows to a chart page, the table page first, plain Excel
        // amounts and window-coloured rows. A test that needs something else sets it before it
        // calls open().
        settings.AutoRefresh = false;
        settings.GraphPerPage = 8;
        settings.GraphHeight = 18;
        settings.GRAPH_FIRST_FLG = false;
        settings.ExcelFormatCurrFlg = false;
        settings.ColKColor = settings.ColSColor = settings.ColNColor = settings.ColGColor = Colors::clWindow;
        // Column choices, legend boxes, marks and the last print range are all stored. Without
        // this a test would start with what the previous one left, and printRequest could not
        // expect すべて on its first print.
        Settings::open()->clear();
        host.requests.clear();
        if (!start())
            QSKIP("no test database");
        boxes = std::make_unique<Msg::Recorder>();
        exporter = std::make_unique<GridExport>(settings);
        exporter->workbookFolder = dir.filePath(u"books"_s);
        // Reports success without starting a program for the finished workbook, which would
        // otherwise reach outside the test.
        exporter->openFile = [](const QUrl&) { return true; };
        ScreenContext::setExporter(exporter.get());
        registerPeriodScreens();
        for (const QString& n : {u"A_DAITYO"_s, u"A_M_KOJI"_s, u"A_KANSEI"_s, u"A_M_CUSTMOR"_s})
            commands.insert(n, new QAction(n, this));
        // A name that is not in the map gives a null pointer. The lambda reads the map at each
        // call, so it has to be taken out before the actions are deleted.
        Rights::setCommandLookup([this](const QString& name) { return commands.value(name); });
    }
    // pictures calls this in the middle of its run and Qt Test calls it again after the test, so
    // each step has to bear being run twice.
    void cleanup()
    {
        // The windows go first, while the modules, the exporter and the command lookup are still
        // there for them. legendAndMarksAreKept and customerStoreNames delete windows themselves,
        // so these pointers have to be null once their window is gone.
        delete F_misei;
        delete F_kansei;
        delete F_cust_kosei;
        boxes.reset();
        Rights::setCommandLookup({});
        qDeleteAll(commands);
        commands.clear();
        // ScreenContext must let go of the pointer before the exporter is destroyed on the next
        // line.
        ScreenContext::setExporter(nullptr);
        exporter.reset();
        // The colour answers are lambdas set by single tests. Left in place they would answer the
        // dialogs of later tests, and some capture locals that no longer exist.
        SharedDialogs::answers() = {};
        stopModules();
    }
    // The host is a member of this object, so its pointer is withdrawn before the object is
    // destroyed.
    void cleanupTestCase() { PrintHostOpener::install(nullptr); }

    // --- labels

    void projectLabel_data()
    {
        QTest::addColumn<QString>("name");
        // The length of each line of the name in CP932 bytes. The customer's line, which follows
        // the name, is not counted.
        QTest::addColumn<QList<int>>("lineBytes");
        QTest::newRow("39 bytes") << QString(39, u'a') << QList<int>{39};
        QTest::newRow("exactly 40") << QString(40, u'a') << QList<int>{40};
        // A line is broken after 40 bytes, so 50 single-byte characters make 40 and 10.
        QTest::newRow("50 single-byte") << QString(50, u'a') << QList<int>{40, 10};
        // The 39 letters leave one byte in the line, and the next character needs two. It is kept
        // whole on the first line: 39 + 2 = 41 bytes. The remaining 19 double-byte characters and
        // the b make 38 + 1 = 39.
        QTest::newRow("byte 40 begins a double-byte character") << longName(39, 20, 1) << QList<int>{41, 39};
        // 25 characters of two bytes are 50 bytes: 20 characters fill the first line, 5 go to the
        // second.
        QTest::newRow("double-byte throughout") << QString(25, u'工') << QList<int>{40, 10};
        // An empty name still takes a line of its own, so the label begins with a line break and
        // the customer stays on the second line.
        QTest::newRow("empty") << QString() << QList<int>{0};
    }
    void projectLabel()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, lineBytes);
        const QString label = periodchart::projectLabel(name, u"顧客一"_s);
        QStringList lines = label.split(u"\r\n"_s);
        // Taking the customer's line off leaves only the lines of the name for the two checks
        // below.
        QCOMPARE(lines.takeLast(), u"顧客一"_s);
        QList<int> bytes;
        for (const QString& l : lines)
            bytes << Cp932::byteLength(l);
        QCOMPARE(bytes, lineBytes);
        // Joined again, the lines must give the whole name: the breaks neither drop nor repeat a
        // character.
        QCOMPARE(lines.join(QString()), name);
    }

    // --- what is charted

    // 未成: the projects and the common-cost rows, the last row at the bottom, labels of name and
    // customer, every series from its column; the current row stays where it was.
    void miseiChartsItsRows()
    {
        QString a, b;
        QVERIFY_DB({
            a = project(u"本社ビル改修工事"_s, cust);
            b = project(u"倉庫新築"_s, cust2);
            contract(a, 1000);
            cost(a, u"410"_s, 300);
            cost(a, u"420"_s, 200);
            cost(b, u"430"_s, 50);
        });
        TF_period_report* w = open(Kind::Misei);
        const QList<QVariantMap> rows = chartedRows(w);
        // Only a lower limit, as common-cost rows may join the two projects. The exact number is
        // compared with the chart below.
        QVERIFY(rows.size() >= 2);
        ReportChart* c = w->Chart1;
        QCOMPARE(c->seriesNames(),
                 (QStringList{u"S_KANKODAKA"_s, u"S_G410"_s, u"S_G420"_s, u"S_G430"_s, u"S_G450"_s}));
        QCOMPARE(c->rowCount(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap& r = rows.at(i);
            QCOMPARE(c->categoryLabel(i), r.value(u"KOJI_NAME_S"_s).toString() + u"\r\n"_s + r.value(u"CUST_NAME_S"_s).toString());
            // Empty in the data must be empty in the chart. The amounts themselves are checked on
            // the first project, against the numbers entered above.
            QCOMPARE(c->points(u"S_KANKODAKA"_s).at(i).value.isValid(), !r.value(u"KEIYAKU"_s).isNull());
        }
        // The first project at the top (the last point), with its contract and stacked costs.
        const int top = c->rowCount() - 1;
        // The loop above compares chart and grid, which would agree even if both were in the wrong
        // order. Fixed names and amounts from here on pin the order down as well.
        QCOMPARE(c->categoryLabel(top), u"本社ビル改修工事\r\n顧客一"_s);
        QCOMPARE(c->points(u"S_KANKODAKA"_s).at(top).value.toDouble(), 1000.0);
        QCOMPARE(c->points(u"S_G410"_s).at(top).value.toDouble(), 300.0);
        QCOMPARE(c->points(u"S_G420"_s).at(top).value.toDouble(), 200.0);
        // 倉庫新築 has no contract: a gap, not a zero bar.
        const int second = top - 1;
        QCOMPARE(c->categoryLabel(second), u"倉庫新築\r\n顧客二"_s);
        QVERIFY(!c->points(u"S_KANKODAKA"_s).at(second).value.isValid());
        // The gap has no position to click, while the same project's cost of 50 in S_G430 has one.
        // So the missing bar is due to the empty amount and not to the row being out of view.
        QVERIFY(c->pointPosition(u"S_KANKODAKA"_s, second).isNull());
        QVERIFY(!c->pointPosition(u"S_G430"_s, second).isNull());
        // Its common-cost rows are charted.
        bool common = false;
        for (int i = 0; i < c->rowCount(); ++i)
            common = common || c->categoryLabel(i).contains(u"共通原価"_s);
        // Two of the rows are the projects. Anything beyond them is a common-cost row, and its
        // label has to show that.
        QCOMPARE(common, rows.size() > 2);
        QCOMPARE(w->list().fieldByName(u"KOJI_ID"_s).asString(), a);
        // The amounts on top (their title hidden), the rows on the left, and the 利益率　（%） axis at
        // the bottom, which no series uses, with its scale from 0 in whole steps.
        c->refresh();
        // The axes are sorted by the side they stand on. An axis on the right would fail the
        // comparison in the last branch.
        QList<QValueAxis*> bottom;
        for (QAbstractAxis* axis : c->chart()->axes()) {
            if (axis->alignment() == Qt::AlignBottom)
                bottom << qobject_cast<QValueAxis*>(axis);
            else if (axis->alignment() == Qt::AlignTop)
                QVERIFY(!axis->isTitleVisible());
            else
                QCOMPARE(axis->alignment(), Qt::AlignLeft);
        }
        QCOMPARE(bottom.size(), 1);
        // The cast gives null for an axis that is not a value axis, so this must come before its
        // title and range are read.
        QVERIFY(bottom.first());
        QCOMPARE(bottom.first()->titleText(), u"利益率　（%）"_s);
        QVERIFY(bottom.first()->isTitleVisible());
        QCOMPARE(bottom.first()->min(), 0.0);
        QCOMPARE(bottom.first()->max(), 100.0);
        QVERIFY(bottom.first()->tickInterval() >= 1);
        // The ratio axis is there to be seen only: a series attached to it would be scaled by 0 to
        // 100 instead of by the amounts on top.
        for (QAbstractSeries* s : c->chart()->series())
            QVERIFY(!s->attachedAxes().contains(bottom.first()));
    }

    // 税込み reads the _KOMI columns, the count always SU; 完成 and 顧客 chart no common-cost row.
    void taxTwinsAndRowsOfEachReport_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("komi");
        // Completed work and customers are run with and without tax. The work-in-progress report
        // is added with tax only, because miseiChartsItsRows covers it without.
        for (const bool komi : {false, true}) {
            QTest::addRow("completed%s", komi ? " with tax" : "") << int(Kind::Kansei) << komi;
            QTest::addRow("customers%s", komi ? " with tax" : "") << int(Kind::CustKosei) << komi;
        }
        QTest::addRow("WIP with tax") << int(Kind::Misei) << true;
    }
    void taxTwinsAndRowsOfEachReport()
    {
        QFETCH(int, kind);
        QFETCH(bool, komi);
        // The status decides which report lists the projects, so it follows the report under test.
        const QString status = Kind(kind) == Kind::Misei ? u"未成"_s : u"完成"_s;
        // The first customer has one project, the second has two. The contracts come to 1000 +
        // 2000 + 500 = 3500 without tax.
        QVERIFY_DB({
            const QString a = project(u"工事一"_s, cust, status, QDate(2015, 1, 20));
            const QString b = project(u"工事二"_s, cust2, status, QDate(2015, 2, 20));
            const QString c = project(u"工事三"_s, cust2, status, QDate(2015, 2, 21));
            contract(a, 1000);
            contract(b, 2000);
            contract(c, 500);
            cost(a, u"410"_s, 100);
        });
        TF_period_report* w = open(Kind(kind), komi);
        ReportChart* chart = w->Chart1;
        const QList<QVariantMap> rows = chartedRows(w);
        QCOMPARE(chart->rowCount(), rows.size());
        // Common-cost rows may be added to the three projects here. The other reports chart none,
        // so there the number is exact: two customers or three projects.
        if (Kind(kind) == Kind::Misei)
            QVERIFY(rows.size() >= 3);
        else
            QCOMPARE(rows.size(), Kind(kind) == Kind::CustKosei ? 2 : 3);
        // The map holds both columns under their own names. Picking the wrong one shows up at
        // once, since 1000 and 1100 differ.
        const QString keiyaku = komi ? u"KEIYAKU_KOMI"_s : u"KEIYAKU"_s;
        for (int i = 0; i < rows.size(); ++i) {
            const QVariant v = rows.at(i).value(keiyaku);
            const QVariant drawn = chart->points(u"S_KANKODAKA"_s).at(i).value;
            QCOMPARE(drawn.isValid(), !v.isNull());
            if (drawn.isValid())
                QCOMPARE(drawn.toDouble(), v.toDouble());
            if (Kind(kind) != Kind::Misei)
                QVERIFY(!chart->categoryLabel(i).contains(u"共通原価"_s));
        }
        if (Kind(kind) == Kind::CustKosei) {
            // The count without suffix, labels the customers.
            for (int i = 0; i < rows.size(); ++i) {
                QCOMPARE(chart->points(u"S_SU"_s).at(i).value.toDouble(), rows.at(i).value(u"SU"_s).toDouble());
                QCOMPARE(chart->categoryLabel(i), rows.at(i).value(u"CUST_NAME_S"_s).toString());
            }
            // One project and two projects, in either order, give 3. This checks the count against
            // the data entered and not against the grid.
            QCOMPARE(chart->points(u"S_SU"_s).at(0).value.toDouble() + chart->points(u"S_SU"_s).at(1).value.toDouble(), 3.0);
            // With 10 % tax 3500 becomes 3850. QCOMPARE compares doubles with a tolerance, so the
            // rounding of the factor 1.1 does no harm.
            const double total = komi ? 3850.0 : 3500.0;
            double sum = 0;
            for (const auto& p : w->C_KANKODAKA->points(u"PS_KANKODAKA"_s))
                sum += p.value.toDouble();
            QCOMPARE(sum, total);
        }
        if (Kind(kind) == Kind::Kansei)
            QCOMPARE(chart->seriesNames().last(), u"S_RIEKI_RITSU"_s);
    }

    // A customer without contract: a gap in the contract bars and no slice of the contract pie;
    // customers under 3 % make one "その他".
    void customerGapsAndPies()
    {
        // The contracts total 10000, so the first customer has 98 % and the second 2 %, which is
        // under the limit of 3 %. The third customer has cost only, which brings it into the
        // report without a contract.
        QVERIFY_DB({
            const QString a = project(u"工事一"_s, cust, u"完成"_s, QDate(2015, 1, 20));
            const QString b = project(u"工事二"_s, cust2, u"完成"_s, QDate(2015, 2, 20));
            const QString c = project(u"工事三"_s, cust3, u"完成"_s, QDate(2015, 2, 21));
            contract(a, 9800);
            contract(b, 200);
            cost(c, u"410"_s, 100);
        });
        TF_period_report* w = open(Kind::CustKosei);
        ReportChart* chart = w->Chart1;
        // 顧客三 without contract: an empty amount (the run may give zero; the result is edited to empty),
        // then the rows sorted by code, which redraws with 顧客三 at the bottom.
        ClientDataSet& ds = w->list();
        QVERIFY(ds.locate(u"CUST_ID"_s, {cust3}));
        if (!ds.fieldByName(u"KEIYAKU"_s).isNull()) {
            QCOMPARE(ds.fieldByName(u"KEIYAKU"_s).asDouble(), 0.0);
            ds.edit();
            ds.fieldByName(u"KEIYAKU"_s).setValue(QVariant());
            ds.post();
        }
        focusWindow(w);
        // Sorting by code puts C03 last in the grid and so at index 0 of the chart. It also makes
        // the chart read the data again, including the amount emptied above.
        reportgesture::clickTitle(w->RxDBGrid1, u"CUST_CD"_s);
        QCOMPARE(chart->rowCount(), 3);
        QCOMPARE(chart->categoryLabel(0), u"顧客三"_s);
        QVERIFY(!chart->points(u"S_KANKODAKA"_s).at(0).value.isValid());
        // Two points, not three: the customer without a contract is left out of the pie, while the
        // bar chart keeps its row as a gap.
        QCOMPARE(w->C_KANKODAKA->points(u"PS_KANKODAKA"_s).size(), 2);
        QStringList labels;
        for (const auto& p : w->C_KANKODAKA->slices())
            labels << p.label;
        // The points keep the second customer; only the slices drawn merge it. That is why the
        // labels are taken from slices() and not from points().
        QCOMPARE(labels, (QStringList{u"顧客一"_s, u"その他"_s}));
        // The composition page: the pies by click and pop-up.
        clickTab(w->PageControl1, w->TabSheet3);
        QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet3);
        // Positions inside the pie are only meaningful once its page is on screen and laid out, so
        // the test waits before it redraws and clicks.
        QVERIFY(QTest::qWaitForWindowExposed(w->C_KANKODAKA));
        w->C_KANKODAKA->refresh();
        clickPoint(w->C_KANKODAKA, u"PS_KANKODAKA"_s, 0);
        QVERIFY(w->C_KANKODAKA->marksVisible(u"PS_KANKODAKA"_s));
        QVERIFY2(w->C_KANKODAKA->marksShown().contains(u"顧客一  98 %"_s), qPrintable(w->C_KANKODAKA->marksShown().join(u'|')));
        // グラフを回転 from the pie's pop-up: 90 → 60 → 30.
        for (const int expected : {60, 30}) {
            const QPoint at = w->C_ARARI->view()->viewport()->rect().center();
            QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->C_ARARI->view()->viewport()->mapToGlobal(at));
            // A context menu event is sent directly because a simulated right click does not by
            // itself produce one on each platform.
            QCoreApplication::sendEvent(w->C_ARARI->view()->viewport(), &e);
            QTRY_VERIFY(w->PM_GRAPH2->isVisible());
            QAction* turn = w->PM_GRAPH2->actions().value(0);
            QCOMPARE(turn->text(), u"グラフを回転"_s);
            // The click is aimed at the item's place in the menu, so the action runs through the
            // menu as it does for a user.
            QTest::mouseClick(w->PM_GRAPH2, Qt::LeftButton, {}, w->PM_GRAPH2->actionGeometry(turn).center());
            QTRY_COMPARE(w->C_ARARI->rotation(), expected);
        }
        // The turn belongs to the pie whose menu was opened; the other one keeps its 90 degrees.
        QCOMPARE(w->C_KANKODAKA->rotation(), 90);
    }

    // The colours as drawn after a run: the bars' sets, the lines' pens or their points, the pies' gradient.
    static QColor drawnColour(ReportChart* chart, const QString& series, bool points)
    {
        // The declared series supplies the kind and the title. An unknown name gives an invalid
        // colour, which matches no expected one.
        const ReportChart::Series* decl = chart->series(series);
        if (!decl)
            return {};
        if (decl->kind == ReportChart::Kind::Pie)
            return decl->gradient.value(decl->gradient.size() - 1);
        // The drawn series are recognised by title, because that is what the declaration and the
        // Qt objects have in common.
        for (QAbstractSeries* drawn : chart->chart()->series()) {
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(drawn)) {
                for (QBarSet* set : bars->barSets())
                    if (set->label() == decl->title)
                        return set->brush().gradient()->stops().value(0).second;
            } else if (auto* xy = qobject_cast<QXYSeries*>(drawn); xy && xy->name() == decl->title) {
                // A line with points is drawn as two series of the same name, a line and a scatter
                // series. points chooses between them: for S_RIEKI_RITSU of the customers the line
                // is (0, 0, 160) and the points are (200, 0, 0).
                const bool scatter = xy->type() == QAbstractSeries::SeriesTypeScatter;
                if (scatter == points)
                    return scatter ? xy->color() : xy->pen().color();
            }
        }
        return {};
    }
    void seriesColours_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("series");
        QTest::addColumn<bool>("points");
        QTest::addColumn<QColor>("colour");
        // These are report kinds. Within this function cust hides the member of the same name,
        // which holds a customer id.
        const int cust = int(Kind::CustKosei), kansei = int(Kind::Kansei);
        const QString bars = u"Chart1"_s;
        QTest::newRow("customers 請負金額") << cust << bars << u"S_KANKODAKA"_s << false << QColor(255, 128, 0);
        QTest::newRow("customers 粗利益") << cust << bars << u"S_ARARI"_s << false << QColor(0, 128, 0);
        QTest::newRow("customers 工事数 line") << cust << bars << u"S_SU"_s << false << QColor(0, 0, 160);
        QTest::newRow("customers 工事数 points") << cust << bars << u"S_SU"_s << true << QColor(0, 0, 160);
        QTest::newRow("customers 利益率 line") << cust << bars << u"S_RIEKI_RITSU"_s << false << QColor(0, 0, 160);
        QTest::newRow("customers 利益率 points") << cust << bars << u"S_RIEKI_RITSU"_s << true << QColor(200, 0, 0);
        QTest::newRow("contract pie") << cust << u"C_KANKODAKA"_s << u"PS_KANKODAKA"_s << false << QColor(0, 0, 128);
        QTest::newRow("profit pie") << cust << u"C_ARARI"_s << u"PS_ARARI"_s << false << QColor(0, 0, 128);
        QTest::newRow("completed 材料費") << kansei << bars << u"S_G410"_s << false << QColor(128, 128, 255);
        QTest::newRow("completed 外注費") << kansei << bars << u"S_G420"_s << false << QColor(128, 255, 128);
        QTest::newRow("completed 労務費") << kansei << bars << u"S_G430"_s << false << QColor(255, 255, 128);
        QTest::newRow("completed 経費") << kansei << bars << u"S_G450"_s << false << QColor(255, 128, 192);
    }
    void seriesColours()
    {
        QFETCH(int, kind);
        QFETCH(QString, chart);
        QFETCH(QString, series);
        QFETCH(bool, points);
        QFETCH(QColor, colour);
        // 9000 and 3000 make slices of 75 % and 25 %, both too large to be merged. Cost on all
        // four accounts gives each cost series something to draw.
        QVERIFY_DB({
            const QString a = project(u"工事一"_s, cust, u"完成"_s, QDate(2015, 1, 20));
            const QString b = project(u"工事二"_s, cust2, u"完成"_s, QDate(2015, 2, 20));
            contract(a, 9000);
            contract(b, 3000);
            for (const QString& kamoku : {u"410"_s, u"420"_s, u"430"_s, u"450"_s})
                cost(a, kamoku, 500);
        });
        TF_period_report* w = open(Kind(kind));
        ReportChart* c = chart == u"C_KANKODAKA" ? w->C_KANKODAKA : chart == u"C_ARARI" ? w->C_ARARI : w->Chart1;
        if (c != w->Chart1) {
            // The pies stand on a page of their own, which has to be shown before their drawing
            // can be refreshed and read.
            clickTab(w->PageControl1, w->TabSheet3);
            QVERIFY(QTest::qWaitForWindowExposed(c));
        }
        c->refresh();
        // Without points there would be nothing to compare, and the colour check would fail
        // without telling why.
        QVERIFY2(!c->points(series).isEmpty(), qPrintable(series));
        QCOMPARE(drawnColour(c, series, points), colour);
    }

    // --- the window of a long chart

    void pagingByGraphPerPage_data()
    {
        QTest::addColumn<int>("projects");
        QTest::addColumn<bool>("paged");
        // Three rows on a page of three need no scroll bar. The fourth row is the first that does.
        QTest::newRow("as many as a page") << 3 << false;
        QTest::newRow("one more") << 4 << true;
    }
    void pagingByGraphPerPage()
    {
        QFETCH(int, projects);
        QFETCH(bool, paged);
        settings.GraphPerPage = 3;
        // Names, dates and amounts rise together: 工事0 has 1000, 工事1 has 2000. Sorting by amount
        // therefore gives an order that is known in advance.
        QVERIFY_DB({
            for (int i = 0; i < projects; ++i)
                contract(project(u"工事%1"_s.arg(i), cust, u"完成"_s, QDate(2015, 1, 10 + i)), 1000 * (i + 1));
        });
        TF_period_report* w = open(Kind::Kansei);
        clickTab(w->PageControl1, w->TabSheet2);
        ReportChart* c = w->Chart1;
        QCOMPARE(c->rowCount(), projects);
        QCOMPARE(c->scrollBar()->isVisible(), paged);
        QCOMPARE(c->scrollBar()->isEnabled(), paged);
        const auto first = c->window();
        // A row at index i takes the space from i - 0.5 to i + 0.5, so the window ends above the
        // top row. With four projects it ends at 3.5 and shows the first three rows of the grid.
        QCOMPARE(first.second, projects - 0.5);
        if (!paged) {
            // The wheel and the keys do nothing over a chart that fits.
            wheel(c->view()->viewport(), -120);
            QTest::keyClick(c->view(), Qt::Key_PageDown);
            QCOMPARE(c->window(), first);
            QVERIFY(boxes->boxes().isEmpty());
            return;
        }
        QCOMPARE(c->scrollBar()->minimum(), 0);
        // One step is one row: 4 rows less 3 on a page leave a single step.
        QCOMPARE(c->scrollBar()->maximum(), 1);
        QTest::keyClick(c->view(), Qt::Key_PageDown);
        QCOMPARE(c->position(), 1);
        // Position 1 moves the window down to the bottom three rows, indexes 0 to 2, with half a
        // row of space on either side.
        QCOMPARE(c->window(), std::make_pair(-0.5, 2.5));
        // Page Down at the end stays; Down changes nothing.
        QTest::keyClick(c->view(), Qt::Key_PageDown);
        QTest::keyClick(c->view(), Qt::Key_Down);
        QCOMPARE(c->position(), 1);
        QTest::keyClick(c->view(), Qt::Key_Up);
        QCOMPARE(c->position(), 0);
        // The wheel moves the same window as the bar.
        wheel(c->view()->viewport(), -120);
        QCOMPARE(c->window(), std::make_pair(-0.5, 2.5));
        // The second notch has nowhere to go and must stay at the end instead of running past it.
        wheel(c->view()->viewport(), -120);
        QCOMPARE(c->position(), 1);
        // A re-sort redraws on the first page.
        clickTab(w->PageControl1, w->TabSheet1);
        reportgesture::clickTitle(w->RxDBGrid2, u"KEIYAKU"_s);
        // The chart was on position 1 before the click, so 0 shows that the redraw set it back.
        QCOMPARE(c->position(), 0);
        // The first click on the title sorts upwards, which brings the smallest contract, 工事0 with
        // 1000, to the top of the chart.
        QCOMPARE(c->categoryLabel(projects - 1).left(3), u"工事0"_s);
    }

    // --- pages

    // The chart page turns the row commands off and shows the chart's hint; the table page gives them
    // back; GRAPH_FIRST_FLG puts the chart first.
    void pageChange_data()
    {
        QTest::addColumn<bool>("chartFirst");
        QTest::newRow("table first") << false;
        QTest::newRow("chart first") << true;
    }
    void pageChange()
    {
        QFETCH(bool, chartFirst);
        settings.GRAPH_FIRST_FLG = chartFirst;
        QVERIFY_DB(contract(project(u"工事一"_s, cust), 1000));
        TF_period_report* w = open(Kind::Misei);
        QCOMPARE(w->PageControl1->tabText(0), chartFirst ? u"グラフ(&G)"_s : u"集計表(&S)"_s);
        // The page in front is the first one in both cases, so the flag changes the order of the
        // tabs and not the page selected.
        QCOMPARE(w->PageControl1->currentIndex(), 0);
        auto* hint = w->SB_SHITA->findChild<QLabel*>(u"SB_HINT"_s);
        QVERIFY(hint);
        // With the chart first this page is already open. The hint and the disabled commands must
        // be right then too, without a change of page having taken place.
        clickTab(w->PageControl1, w->TabSheet2);
        for (QAction* a : {w->A_LOAD, w->A_KOSYU_GENKA, w->A_KOJI_LOAD})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QCOMPARE(hint->text(), u"グラフクリックでラベルの表示・非表示を切り替えます。"_s);
        clickTab(w->PageControl1, w->TabSheet1);
        for (QAction* a : {w->A_LOAD, w->A_KOSYU_GENKA, w->A_KOJI_LOAD})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QCOMPARE(hint->text(), u"行ダブルクリックで工種別原価内訳の表示・非表示を切り替えます。"_s);
    }

    // --- legend, marks and their store

    void legendAndMarksAreKept()
    {
        QVERIFY_DB({
            const QString a = project(u"工事一"_s, cust, u"完成"_s, QDate(2015, 1, 20));
            contract(a, 1000);
            cost(a, u"410"_s, 400);
        });
        TF_period_report* w = open(Kind::Kansei);
        clickTab(w->PageControl1, w->TabSheet2);
        ReportChart* c = w->Chart1;
        QCheckBox* box = c->legendBox(u"S_G410"_s);
        // The click goes to the left edge, where the box itself is.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(!c->isActive(u"S_G410"_s));
        clickPoint(c, u"S_KANKODAKA"_s, 0);
        QVERIFY(c->marksVisible(u"S_KANKODAKA"_s));
        QVERIFY(c->marksShown().contains(u"1,000"_s));
        // The values are looked up only after the window is gone, so they have to be stored by the
        // end of its destruction.
        delete w;
        auto s = Settings::open();
        s->beginGroup(u"Fkansei"_s);
        QCOMPARE(s->value(u"SeriesZairyohi"_s).toBool(), false);
        QCOMPARE(s->value(u"MarksKankodaka"_s).toBool(), true);
        QVERIFY(s->contains(u"SeriesRiekiritsu"_s) && s->contains(u"MarksRiekiritsu"_s));
        // The store is closed before the next window opens, so the two do not work on it at the
        // same time.
        s.reset();
        w = open(Kind::Kansei);
        QVERIFY(!w->Chart1->isActive(u"S_G410"_s));
        QVERIFY(w->Chart1->marksVisible(u"S_KANKODAKA"_s));
        QVERIFY(!w->Chart1->legendBox(u"S_G410"_s)->isChecked());
        // One value that cannot be read: every series on.
        delete w;
        // The window has to be gone before the key is removed, as closing it writes all the keys
        // again.
        s = Settings::open();
        s->beginGroup(u"Fkansei"_s);
        s->remove(u"SeriesKeihi"_s);
        s.reset();
        w = open(Kind::Kansei);
        // S_G410 was stored as off and its own key is still there, yet it comes back on: one
        // missing key sets aside the whole group of series. The marks are read as a separate group
        // and keep their stored state.
        QVERIFY(w->Chart1->isActive(u"S_G410"_s));
        QVERIFY(w->Chart1->marksVisible(u"S_KANKODAKA"_s));
    }

    void customerStoreNames()
    {
        TF_period_report* w = open(Kind::CustKosei);
        delete w;
        auto s = Settings::open();
        s->beginGroup(u"Fcust_kosei"_s);
        for (const QString& n : {u"SeriesKankodaka"_s, u"SeriesArari"_s, u"SeriesRiekiRitsu"_s, u"SeriesSu"_s,
                                 u"MarksKankodaka"_s, u"MarksArari"_s, u"MarksRiekiRitsu"_s, u"MarksSu"_s})
            QVERIFY2(s->contains(n), qPrintable(n));
        // The two reports spell this key differently: RiekiRitsu here, Riekiritsu in the
        // completed-work report. Making them the same would lose the choices users have stored.
        QVERIFY(!s->contains(u"SeriesRiekiritsu"_s));
    }

    // --- printing

    // The first print offers すべて, a later one the last choice of that report only; the request holds
    // the heading, the tax label, the grid's columns, the choice and the chart as the window shows it.
    void printRequest()
    {
        // One row to a page turns two projects into two chart pages.
        settings.GraphPerPage = 1;
        QString a, b;
        QVERIFY_DB({
            a = project(u"工事一"_s, cust, u"完成"_s, QDate(2015, 1, 20));
            b = project(u"工事二"_s, cust2, u"完成"_s, QDate(2015, 2, 20));
            contract(a, 1000);
            contract(b, 3000);
            cost(a, u"420"_s, 600);
        });
        TF_period_report* w = open(Kind::Kansei, true);
        // The chart on its second page, a series off and marks on; the grid on the second project.
        clickTab(w->PageControl1, w->TabSheet2);
        // On the second page only index 0 is in view, which is the point clicked below to turn the
        // marks on.
        QTest::keyClick(w->Chart1->view(), Qt::Key_PageDown);
        QCOMPARE(w->Chart1->position(), 1);
        QCheckBox* box = w->Chart1->legendBox(u"S_G420"_s);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        clickPoint(w->Chart1, u"S_KANKODAKA"_s, 0);
        clickTab(w->PageControl1, w->TabSheet1);
        toRow(w, u"KOJI_ID"_s, b);

        // The store is empty, so すべて is offered; the test then chooses the table only. What is
        // offered and what is chosen differ on purpose.
        QCOMPARE(print(w, &TF_period_print::RB_SHEET), u"ALL"_s);
        QCOMPARE(host.requests.size(), 1);
        // A copy, so the later prints that add to the list cannot change it.
        const PrintRequest r = host.requests.constFirst();
        QCOMPARE(r.REPORT_NAME, u"完成工事集計表"_s);
        QCOMPARE(r.COMMAND, u"A_KANSEI"_s);
        QCOMPARE(r.PARAM_1, w->L_KIKAN->text());
        QVERIFY(!r.PARAM_1.isEmpty());
        QCOMPARE(r.PARAM_2, u"【税込み】"_s);
        QCOMPARE(r.PRINT_KUBUN, u"SHEET"_s);
        QCOMPARE(r.flags.value(u"GRAPH_FIRST_FLG"_s), u"False"_s);
        // Nothing is stored under PrintSize, so this is the default paper. customerPrint stores A4
        // and expects that.
        QCOMPARE(r.PrintSize, PaperSize::B4);
        QStringList printed, shown;
        for (const GridColumn& c : r.PRINT_GRID)
            printed << c.fieldName;
        for (const GridColumn& c : w->RxDBGrid2->columns())
            shown << c.fieldName;
        QCOMPARE(printed, shown);
        QCOMPARE(r.rows.size(), w->list().recordCount());
        // The keys are listed in sorted order, as the map returns them. The gross profit has a
        // series for the printout too.
        QCOMPARE(r.series.keys(),
                 (QStringList{u"S_K_ARARI"_s, u"S_K_G410"_s, u"S_K_G420"_s, u"S_K_G430"_s, u"S_K_G450"_s,
                              u"S_K_KANKODAKA"_s, u"S_K_RIEKI_RITSU"_s}));
        // Each entry pairs the name of a series on screen with its name in the print request,
        // which lets both be compared point by point.
        for (const auto& s : periodchart::seriesOf(periodchart::Report::Kansei)) {
            const PrintRequest::ChartSeries& printedSeries = r.series.value(s.host);
            const QList<ReportChart::Point> screen = w->Chart1->points(s.screen);
            // Both points are compared although the window shows one row at a time: the request
            // carries the whole chart and not just the page in view.
            QCOMPARE(printedSeries.points.size(), screen.size());
            for (int i = 0; i < screen.size(); ++i) {
                QCOMPARE(printedSeries.points.at(i).value, screen.at(i).value);
                QCOMPARE(printedSeries.points.at(i).label, screen.at(i).label);
            }
            // The two changes made in the window, one series off and one with marks, must arrive
            // at exactly these series and leave the others as they were.
            QCOMPARE(printedSeries.active, s.screen != u"S_G420");
            QCOMPARE(printedSeries.marks, s.screen == u"S_KANKODAKA");
        }
        QList<double> contracts;
        for (const auto& p : r.series.value(u"S_K_KANKODAKA"_s).points)
            contracts << p.value.toDouble();
        // Sorted first, so the check depends on the amounts only. 1000 and 3000 arrive as 1100 and
        // 3300 because the report was opened with tax.
        std::sort(contracts.begin(), contracts.end());
        QCOMPARE(contracts, (QList<double>{1100, 3300}));
        // Afterwards: the noted row, the chart's first page, no longer busy.
        QCOMPARE(w->list().fieldByName(u"KOJI_ID"_s).asString(), b);
        QCOMPARE(w->Chart1->position(), 0);
        QVERIFY(!w->isBusy());
        QVERIFY(!w->Chart1->isActive(u"S_G420"_s));

        // The next print offers the last choice; cancelling prints nothing.
        QCOMPARE(print(w, nullptr), u"SHEET"_s);
        QCOMPARE(host.requests.size(), 1);
        QCOMPARE(print(w, &TF_period_print::RB_GRAPH), u"SHEET"_s);
        QCOMPARE(host.requests.last().PRINT_KUBUN, u"GRAPH"_s);
        QCOMPARE(TF_period_print::stored(u"Fkansei"_s), u"GRAPH"_s);
        // The choice is kept under the name of the report, so the work-in-progress report still
        // has none.
        QCOMPARE(TF_period_print::stored(u"Fmisei"_s), QString());
    }

    // The customer report hands over its four bars and lines and both pies with their marks; a value
    // edited by hand offers すべて and OK stores ALL; A4 travels with the request.
    void customerPrint()
    {
        QVERIFY_DB({
            contract(project(u"工事一"_s, cust, u"完成"_s, QDate(2015, 1, 20)), 1000);
            contract(project(u"工事二"_s, cust2, u"完成"_s, QDate(2015, 1, 21)), 500);
        });
        {
            // The block ends the life of the settings object, which writes its values before the
            // window opens and reads them.
            auto s = Settings::open();
            s->beginGroup(u"Fcust_kosei"_s);
            // BOTH is none of the values the dialog stores, so it falls back to すべて. OK then
            // replaces it by ALL.
            s->setValue(u"PRINT_KUBUN"_s, u"BOTH"_s);
            s->setValue(u"PrintSize"_s, u"A4"_s);
        }
        settings.GRAPH_FIRST_FLG = true;
        TF_period_report* w = open(Kind::CustKosei);
        clickTab(w->PageControl1, w->TabSheet3);
        QVERIFY(QTest::qWaitForWindowExposed(w->C_ARARI));
        w->C_ARARI->refresh();
        // Marks are turned on for the profit pie only, so the two checks below tell the pies apart
        // in the request.
        clickPoint(w->C_ARARI, u"PS_ARARI"_s, 0);
        QCOMPARE(print(w, &TF_period_print::RB_ALL), u"ALL"_s);
        QCOMPARE(TF_period_print::stored(u"Fcust_kosei"_s), u"ALL"_s);
        const PrintRequest r = host.requests.constLast();
        QCOMPARE(r.REPORT_NAME, u"顧客別集計表"_s);
        QCOMPARE(r.PrintSize, PaperSize::A4);
        QCOMPARE(r.flags.value(u"GRAPH_FIRST_FLG"_s), u"True"_s);
        QCOMPARE(r.series.value(u"PS_KANKODAKA"_s).points.size(), 2);
        QVERIFY(r.series.value(u"PS_ARARI"_s).marks);
        QVERIFY(!r.series.value(u"PS_KANKODAKA"_s).marks);
        QCOMPARE(r.series.value(u"S_C_SU"_s).points.size(), 2);
        // Index 1 is the top of the chart and so the first row of the grid, the first customer.
        QCOMPARE(r.series.value(u"S_C_KANKODAKA"_s).points.at(1).label, u"顧客一"_s);
    }

    // The print-range dialog of each report keeps its own choice; キャンセル stores nothing.
    void printRangeDialog()
    {
        // Prepares the answer to the next dialog. It has to be called before each ask(), which
        // does not return until the dialog is closed. A prepared answer serves one dialog.
        auto answer = [](QRadioButton* TF_period_print::*choice, bool cancel) {
            testutil::whenModal<TF_period_print>([choice, cancel](TF_period_print* d) {
                QCOMPARE(d->windowTitle(), u"印刷設定"_s);
                if (choice)
                    QTest::mouseClick(d->*choice, Qt::LeftButton, {}, QPoint(5, (d->*choice)->height() / 2));
                if (cancel)
                    d->BB_CANCEL->click();
                else
                    d->BB_COMMIT->click();
            });
        };
        // A choice is clicked and then cancelled, so the empty store afterwards shows that the
        // click alone writes nothing.
        answer(&TF_period_print::RB_GRAPH, true);
        QCOMPARE(TF_period_print::ask(nullptr, u"Fnendo_syukei"_s), QString());
        QCOMPARE(TF_period_print::stored(u"Fnendo_syukei"_s), QString());
        answer(&TF_period_print::RB_GRAPH, false);
        QCOMPARE(TF_period_print::ask(nullptr, u"Fnendo_syukei"_s), u"GRAPH"_s);
        QCOMPARE(TF_period_print::stored(u"Fnendo_syukei"_s), u"GRAPH"_s);
        QString offered;
        // The third dialog touches no button before OK. GRAPH can only come from the store.
        testutil::whenModal<TF_period_print>([&offered](TF_period_print* d) {
            offered = d->choice();
            d->BB_COMMIT->click();
        });
        QCOMPARE(TF_period_print::ask(nullptr, u"Fnendo_syukei"_s), u"GRAPH"_s);
        QCOMPARE(offered, u"GRAPH"_s);
        QCOMPARE(TF_period_print::stored(u"Fmisei"_s), QString());
    }

    // --- export

    // Text: two-line titles on one line, summary codes without their markers, quotes doubled, 黑 kept;
    // an opened work-type row carries its name and costs only, a closed one is absent.
    void textExport()
    {
        QString a, b;
        // The quotes in the first name test the doubling. The second project has a work type as
        // well but is never opened, so that name must not reach the file.
        QVERIFY_DB({
            a = project(u"工事\"一\""_s, cust);
            b = project(u"工事二"_s, cust2);
            const QString k = contract(a, 1000);
            const QString kosyu = fixture::addContractWorkType(conn(), a, k, u"01"_s, u"基礎工事"_s);
            fixture::addWorkTypeCost(conn(), a, kosyu, u"410"_s, 2014, 6, 300, 330);
            const QString k2 = contract(b, 500);
            fixture::addContractWorkType(conn(), b, k2, u"01"_s, u"内装工事"_s);
        });
        TF_period_report* w = open(Kind::Misei);
        toRow(w, u"KOJI_ID"_s, a);
        gesture::press(Qt::Key_Return);  // 工事一 opens its work type
        const QString path = dir.filePath(u"misei.txt"_s);
        QList<GridExport::SaveRequest> asked;
        // Takes the place of the file dialog and keeps what it was asked for, so the suggested
        // name can be checked.
        exporter->chooseFile = [&](const GridExport::SaveRequest& r) {
            asked << r;
            return path;
        };
        w->A_CSV_OUTExecute();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().fileName, u"未成工事集計表.txt"_s);
        QCOMPARE(boxes->texts(), QStringList{u"書込みが完了しました。"_s});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is CP932 with CRLF line ends. The empty part after the last line end is
        // dropped, so the last entry is the last row.
        const QStringList lines = Cp932::decode(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        // A plain split at the commas is enough as long as no value in this test contains one.
        const QStringList titles = lines.first().split(u',');
        QVERIFY(titles.contains(u"\"①請負金額\""_s));
        const int name = int(titles.indexOf(u"\"工事名\""_s));
        const int code = int(titles.indexOf(u"\"CodeNo\""_s));
        const int g410 = int(titles.indexOf(u"\"材料費\""_s));
        const int keiyaku = int(titles.indexOf(u"\"①請負金額\""_s));
        QVERIFY(name >= 0 && code >= 0 && g410 >= 0 && keiyaku >= 0);
        // Project, its work type, the other project (closed), the common-cost rows, 小計, 消費税, 税込合計.
        QCOMPARE(lines.size() - 1, w->list().recordCount());
        int at = -1;
        // The search starts at 1 to pass over the titles. Each quote in the name is doubled and
        // the whole value is quoted again, which gives the three quotes at the end.
        for (int i = 1; i < lines.size(); ++i)
            if (lines.at(i).split(u',').value(name) == u"\"工事\"\"一\"\"\""_s)
                at = i;
        QVERIFY2(at > 0, qPrintable(lines.join(u'\n')));
        // The opened row follows its project directly. It has a name and its cost of 300, while
        // code and contract are empty, although the row in the data set belongs to the same
        // project.
        const QStringList workType = lines.at(at + 1).split(u',');
        QCOMPARE(workType.at(name), u"\"基礎工事\""_s);
        QCOMPARE(workType.at(g410), u"\"300\""_s);
        QCOMPARE(workType.at(code), u"\"\""_s);
        QCOMPARE(workType.at(keiyaku), u"\"\""_s);
        QVERIFY(!lines.join(u'\n').contains(u"内装工事"_s));
        const QStringList total = lines.last().split(u',');
        // The code of a total row is made of markers only, so nothing is left of it.
        QCOMPARE(total.at(code), u"\"\""_s);
    }

    // The shared writer with the row hook: markers removed from summary rows only.
    void textMarkers()
    {
        ClientDataSet mem;
        mem.addField(FieldDef::data(u"CD"_s, FieldType::Text, 20));
        mem.addField(FieldDef::data(u"NAME"_s, FieldType::Text, 40));
        mem.addField(FieldDef::data(u"SORT_ID"_s, FieldType::Int32));
        mem.createDataSet();
        const QString m = GridExport::summaryMarker();
        // Three cases: a marker in the name of an ordinary row has to stay, five markers alone
        // become empty, and four markers before 01 leave 01.
        for (const auto& [cd, name, sort] : QList<std::tuple<QString, QString, int>>{
                 {u"001"_s, u"黑田"_s + m, 0}, {m.repeated(5), u"小計"_s, 2}, {m.repeated(4) + u"01"_s, u"消費税"_s, 3}}) {
            mem.append();
            mem.fieldByName(u"CD"_s).setValue(cd);
            mem.fieldByName(u"NAME"_s).setValue(name);
            mem.fieldByName(u"SORT_ID"_s).setValue(sort);
            mem.post();
        }
        // Two grids on one data set, as in the report. Their columns are written side by side in
        // one line.
        TMultiTitleRxDBGrid g1, g2;
        g1.setColumns({{.fieldName = u"CD"_s, .caption = u";CodeNo"_s}});
        g2.setColumns({{.fieldName = u"NAME"_s, .caption = u"①;名称"_s}});
        for (auto* g : {&g1, &g2}) {
            g->setDataSet(&mem);
            // The writer removes markers only from rows for which this test is true. The first row
            // has SORT_ID 0 and so keeps its marker.
            g->setSummaryRowTest([](const ClientDataSet& ds) { return ds.fieldByName(u"SORT_ID"_s).asInt() > 0; });
        }
        const QString path = dir.filePath(u"markers.txt"_s);
        exporter->chooseFile = [&](const GridExport::SaveRequest&) { return path; };
        // The hook supplies no text of its own for any column, so the file shows what the writer
        // does by itself.
        exporter->CSV_EXPORT_FIX(u"x"_s, &g1, &g2, [](const GridColumn&) { return std::nullopt; });
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(Cp932::decode(f.readAll()),
                 u"\"CodeNo\",\"①名称\"\r\n\"001\",\"黑田"_s + m + u"\"\r\n\"\",\"小計\"\r\n\"01\",\"消費税\"\r\n"_s);
    }

    // Excel: the two-line title cell, amounts plain or in the screen's format by ExcelFormatCurrFlg,
    // a work-type row's empty cost as 0.
    void excelExport_data()
    {
        QTest::addColumn<bool>("formatted");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("amountFormat");
        QTest::addColumn<QString>("ratio");
        QTest::newRow("plain") << false << u"1234567"_s << QString() << u"12.345"_s;
        // As shown, the amount remains a number with a format, while the ratio becomes the text on
        // screen, rounded to one decimal. In the plain case both keep their full value.
        QTest::newRow("as shown") << true << u"1234567"_s << u"#,##0"_s << u"12.3 %"_s;
    }
    void excelExport()
    {
        QFETCH(bool, formatted);
        QFETCH(QString, amount);
        QFETCH(QString, amountFormat);
        QFETCH(QString, ratio);
        settings.ExcelFormatCurrFlg = formatted;
        {
            // The profit columns are off by default. They are switched on in the store before the
            // window opens, because the ratio is checked in the sheet.
            auto s = Settings::open();
            s->beginGroup(u"Fmisei"_s);
            s->setValue(u"RiekiVisible"_s, u"True"_s);
        }
        QString a;
        QVERIFY_DB({
            a = project(u"工事一"_s, cust);
            const QString k = contract(a, 1234567);
            const QString kosyu = fixture::addContractWorkType(conn(), a, k, u"01"_s, u"基礎工事"_s);
            fixture::addWorkTypeCost(conn(), a, kosyu, u"410"_s, 2014, 6, 300, 330);
        });
        TF_period_report* w = open(Kind::Misei);
        ClientDataSet& ds = w->list();
        QVERIFY(ds.locate(u"KOJI_ID"_s, {a}));
        // The ratio is set by hand to a value with three decimals, so that the plain and the
        // rounded output differ.
        ds.edit();
        ds.fieldByName(u"RIEKI_RITSU"_s).setValue(12.345);
        ds.post();
        // The row is selected again, by a click, so that the grid has the focus and Enter opens
        // this project's work type.
        toRow(w, u"KOJI_ID"_s, a);
        gesture::press(Qt::Key_Return);
        // F8 asks where the workbook goes, in the documents' folder, under the report's name and what its
        // conditions hold; the sheet is the table from A1.
        QList<GridExport::SaveRequest> asked;
        exporter->chooseFile = [&](const GridExport::SaveRequest& r) {
            asked << r;
            return QDir(r.folder).filePath(r.fileName);
        };
        gesture::press(Qt::Key_F8);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().folder, exporter->workbookFolder);
        const QString kikan = w->headerLabel(u"L_KIKAN"_s)->text(), tax = w->headerLabel(u"L_TAX"_s)->text();
        QVERIFY(!kikan.isEmpty() && !tax.isEmpty());
        // The name carries the end month typed in open(), the tax choice and the cumulative
        // setting, both of which were left at their defaults.
        QCOMPARE(asked.first().fileName, u"未成工事集計表_～201503_税抜き_累計.xlsx"_s);
        QVERIFY2(asked.first().fileName.startsWith(u"未成工事集計表_"_s) && !asked.first().fileName.contains(u'/'),
                 qPrintable(asked.first().fileName));
        QVERIFY2(!exporter->lastWorkbook().isEmpty(), qPrintable(boxes->texts().join(u'|')));
        QCOMPARE(exporter->lastWorkbook(), QDir(asked.first().folder).filePath(asked.first().fileName));
        const workbook::Sheet sheet = workbook::read(exporter->lastWorkbook());
        // The semicolon in a caption separates its lines. In the sheet it becomes a line break,
        // whereas the text file joins the lines.
        QCOMPARE(sheet.cells.value(u"A1"_s).value, QString(w->RxDBGrid1->columns().first().caption).replace(u';', u'\n'));
        // Titles in row 1, the records from row 2.
        const auto at = [](int column, int row) { return ::column(column) + QString::number(row); };
        QHash<QString, int> col;
        int c = 0;
        // The sheet has the first grid's columns followed by the second's, so one running number
        // covers both. A field that is not shown would be looked up as 0, which is column A.
        for (const GridColumn& g : w->RxDBGrid1->columns() + w->RxDBGrid2->columns())
            col.insert(g.fieldName, c++);
        QCOMPARE(sheet.cells.value(at(col.value(u"KEIYAKU"_s), 1)).value, u"①\n請負金額"_s);
        // Row 2 is the project, row 3 the work type opened below it.
        QCOMPARE(sheet.cells.value(at(col.value(u"KEIYAKU"_s), 2)).value, amount);
        QCOMPARE(sheet.cells.value(at(col.value(u"KEIYAKU"_s), 2)).format, amountFormat);
        QCOMPARE(sheet.cells.value(at(col.value(u"RIEKI_RITSU"_s), 2)).value, ratio);
        // The work-type row: its name, its cost, an empty cost as 0, nothing else.
        QCOMPARE(sheet.cells.value(at(col.value(u"KOJI_NAME_S"_s), 3)).value, u"基礎工事"_s);
        QCOMPARE(sheet.cells.value(at(col.value(u"G410"_s), 3)).value, u"300"_s);
        // An empty cost is written as 0, while fields that do not apply to a work type, such as
        // the contract and the code, have no cell at all.
        QCOMPARE(sheet.cells.value(at(col.value(u"G420"_s), 3)).value, u"0"_s);
        QVERIFY(!sheet.cells.contains(at(col.value(u"KEIYAKU"_s), 3)));
        QVERIFY(!sheet.cells.contains(at(col.value(u"KOJI_CD"_s), 3)));
    }

    // --- settings

    void settingsDialogShowsTheColumns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        // Expected from top to bottom as the dialog shows them, and checked lists the captions
        // that are on while nothing is stored, that is, the defaults.
        QTest::addColumn<QStringList>("boxNames");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("WIP") << int(Kind::Misei) << u"未成工事集計表設定"_s
                             << QStringList{u"CB_CUST_NAME"_s, u"CB_EIGYO_NAME"_s, u"CB_TANTO_NAME"_s,
                                            u"CB_GIJYUTSUSYA_NAME"_s, u"CB_KOKI_E"_s, u"CB_UKEOI"_s, u"CB_NYUKIN"_s,
                                            u"CB_GENKA"_s, u"CB_SASHIHIKI"_s, u"CB_RIEKI"_s}
                             << QStringList{u"顧客名(&K)"_s, u"原価内訳(&G)"_s, u"収支差額(&S)"_s};
        QTest::newRow("completed") << int(Kind::Kansei) << u"完成工事集計表設定"_s
                                   << QStringList{u"CB_CUST_NAME"_s, u"CB_EIGYO_NAME"_s, u"CB_TANTO_NAME"_s,
                                                  u"CB_GIJYUTSUSYA_NAME"_s, u"CB_S_DATE"_s, u"CB_UKEOI"_s,
                                                  u"CB_NYUKIN"_s, u"CB_GENKA"_s}
                                   << QStringList{u"顧客名(&K)"_s, u"着工日(&S)"_s, u"原価内訳(&G)"_s};
        QTest::newRow("customers") << int(Kind::CustKosei) << u"顧客別集計表設定"_s
                                   << QStringList{u"CB_UKEOI"_s, u"CB_NYUKIN"_s, u"CB_GENKA"_s} << QStringList{};
    }
    // Esc leaves the print-range dialog (F9) and the display settings (F6) open; キャンセル closes them
    // with nothing printed or changed.
    void escapeLeavesTheDialogsOpen_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("print range, F9") << true;
        QTest::newRow("display settings, F6") << false;
    }
    void escapeLeavesTheDialogsOpen()
    {
        QFETCH(bool, print);
        QVERIFY_DB(contract(project(u"工事一"_s, cust), 1000));
        TF_period_report* w = open(Kind::Misei);
        const int columns = w->RxDBGrid2->columnCount();
        bool openAfterEsc = false;
        // Takes the base class, so the same steps serve both dialogs.
        auto answer = [&openAfterEsc](OptionDialog* d) {
            gesture::press(Qt::Key_Escape);
            gesture::settle(20);
            // Noted before キャンセル is clicked, since afterwards the dialog is closed in either case.
            openAfterEsc = d->isVisible();
            if (openAfterEsc)
                gesture::click(d->findChild<QPushButton*>(u"BB_CANCEL"_s));
        };
        if (print)
            testutil::whenModal<TF_period_print>([&](TF_period_print* d) { answer(d); });
        else
            testutil::whenModal<TF_period_kankyo>([&](TF_period_kankyo* d) { answer(d); });
        focusWindow(w);
        gesture::press(print ? Qt::Key_F9 : Qt::Key_F6);
        gesture::settle(20);
        QVERIFY(openAfterEsc);
        // No dialog may be left over, and the checks that follow show that cancelling neither
        // printed nor stored anything.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(host.requests.isEmpty());
        QCOMPARE(w->RxDBGrid2->columnCount(), columns);
        QCOMPARE(TF_period_print::stored(u"Fmisei"_s), QString());
    }

    // Enter presses OK unless another button has the focus: from a check box or a choice reached by
    // its Alt letter, or a colour panel, the dialog closes as by OK and stores; on キャンセル it closes
    // storing nothing. The colour panels are Tab stops that show the focus mark, and Space on one picks
    // its colour. (Enter moved on from a check box, did nothing on a panel, and the first Enter after an
    // Alt letter did nothing.)
    void enterPressesOkUnlessAButtonHasTheFocus_data()
    {
        QTest::addColumn<bool>("print");     // F9's print range, else F6's display settings
        QTest::addColumn<QString>("before");  // what the user does before Enter
        QTest::addColumn<bool>("committed");
        QTest::newRow("settings: 粗利益 by Alt+R") << false << u"Alt+R"_s << true;
        QTest::newRow("settings: 粗利益 by Tab and Space") << false << u"Tab CB_RIEKI, Space"_s << true;
        QTest::newRow("settings: a colour panel by Tab and Space") << false << u"Tab P_SCOLOR, Space"_s << true;
        QTest::newRow("settings: キャンセル") << false << u"Tab BB_CANCEL"_s << false;
        QTest::newRow("print: 集計表 by Alt+S") << true << u"Alt+S"_s << true;
        QTest::newRow("print: キャンセル") << true << u"Tab BB_CANCEL"_s << false;
    }
    void enterPressesOkUnlessAButtonHasTheFocus()
    {
        QFETCH(bool, print);
        QFETCH(QString, before);
        QFETCH(bool, committed);
        QVERIFY_DB(contract(project(u"工事一"_s, cust), 1000));
        TF_period_report* w = open(Kind::Misei);
        // Picked by Space on the colour panel. Without a prepared answer the shared colour dialog
        // would have to be handled as well.
        SharedDialogs::answers().colour = []() -> std::optional<QColor> { return QColor(0x12, 0x34, 0x56); };
        bool closed = false, marked = false;
        auto act = [&](OptionDialog* d) {
            if (before.startsWith(u"Alt+"_s)) {
                // The last character of "Alt+R" is R, and the Qt key codes of the capital letters
                // equal their character codes.
                gesture::press(Qt::Key(before.back().unicode()), Qt::AltModifier);
                // The letter's click is shown pressed for a moment before it takes.
                gesture::settle(200);
            } else {
                // Tab until the named control has the focus, as a user walks to it.
                QWidget* target = d->findChild<QWidget*>(before.section(u' ', 1, 1).remove(u','));
                QVERIFY(target);
                // Twenty steps are the limit, so a control that Tab cannot reach ends in a failure
                // below and not in an endless loop.
                for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
                    gesture::press(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), target);
                // Looked at before Space is pressed, because the colour dialog takes the focus
                // away.
                marked = gesture::focusMarkShown(target);
                if (before.endsWith(u"Space"_s))
                    gesture::press(Qt::Key_Space);
            }
            gesture::press(Qt::Key_Return);
            gesture::settle(20);
            closed = !d->isVisible();
            // A dialog that is still open would hold the test in its event loop, so it is closed
            // here and the failure is reported by the check on closed.
            if (!closed)
                testutil::closeModal(d);
        };
        if (print)
            testutil::whenModal<TF_period_print>([&](TF_period_print* d) { act(d); });
        else
            testutil::whenModal<TF_period_kankyo>([&](TF_period_kankyo* d) { act(d); });
        focusWindow(w);
        gesture::press(print ? Qt::Key_F9 : Qt::Key_F6);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(closed);
        if (before.startsWith(u"Tab"_s))
            QVERIFY(marked);
        if (print) {
            QCOMPARE(host.requests.size(), committed ? 1 : 0);
            // Alt+S chooses the table, hence SHEET. After キャンセル the key was never written and
            // reads as empty.
            QCOMPARE(TF_period_print::stored(u"Fmisei"_s), committed ? u"SHEET"_s : QString());
        } else if (before.contains(u"P_SCOLOR"_s)) {
            // TColor keeps red in the lowest byte and blue in the highest of the three, so the
            // colour 12 34 56 reads as 0x563412.
            QCOMPARE(settings.ColSColor, TColor(0x563412));
        } else {
            QCOMPARE(Settings::open()->value(u"Fmisei/RiekiVisible"_s).toString(), committed ? u"True"_s : QString());
        }
    }

    void settingsDialogShowsTheColumns()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, boxNames);
        QFETCH(QStringList, checked);
        // The window is created but not shown, and no answer for the conditions dialog is
        // prepared. The settings dialog has to work without a result.
        auto* w = qobject_cast<TF_period_report*>(createPeriodWindow(
            Kind(kind) == Kind::Misei ? u"A_MISEI"_s : Kind(kind) == Kind::Kansei ? u"A_KANSEI"_s : u"A_CUST_KOSEI"_s,
            nullptr));
        QStringList seen, on;
        QString title;
        testutil::whenModal<TF_period_kankyo>([&](TF_period_kankyo* d) {
            title = d->windowTitle();
            // From top to bottom.
            QList<QCheckBox*> list = d->findChildren<QCheckBox*>();
            // findChildren returns the boxes in the order of the object tree, so they are sorted
            // by position. y() is relative to the parent, which makes this right as long as the
            // boxes share one.
            std::sort(list.begin(), list.end(), [](QCheckBox* x, QCheckBox* y) { return x->y() < y->y(); });
            for (QCheckBox* b : list) {
                seen << b->objectName();
                if (b->isChecked())
                    on << b->text();
            }
            d->BB_CANCEL->click();
        });
        // trigger() returns once the dialog is closed, so the values noted in the lambda are ready
        // for the checks.
        w->A_KANKYO->trigger();
        QCOMPARE(title, caption);
        QCOMPARE(seen, boxNames);
        QCOMPARE(on, checked);
    }

    // OK stores the columns under the report and rebuilds them; 初期化 + OK stores clWindow for the four
    // colours, 初期化 + キャンセル nothing; a colour panel opens the shared dialog on the colour it returned
    // last, as every settings dialog does, not on the panel's own; a colour set in one report's dialog
    // shows in the others.
    void settingsDialogStores()
    {
        QVERIFY_DB(contract(project(u"工事一"_s, cust), 1000));
        TF_period_report* w = open(Kind::Misei);
        // The defaults the test starts from: customer shown, profit hidden. Both are turned round
        // below, so one box is switched off and one on.
        QVERIFY(w->RxDBGrid1->columnOfField(u"CUST_NAME_S"_s) >= 0);
        QVERIFY(w->RxDBGrid2->columnOfField(u"RIEKI"_s) < 0);
        bool fromOwn = false;
        // This answer would be used if the panel passed its own colour to the dialog. It gives the
        // same colour as the other one, so only the flag tells which way was taken.
        SharedDialogs::answers().colourFrom = [&fromOwn](const QColor&) -> std::optional<QColor> {
            fromOwn = true;
            return QColor(0x12, 0x34, 0x56);
        };
        SharedDialogs::answers().colour = []() -> std::optional<QColor> { return QColor(0x12, 0x34, 0x56); };
        const int rowsBefore = w->list().recordCount();
        testutil::whenModal<TF_period_kankyo>([&](TF_period_kankyo* d) {
            QTest::mouseClick(d->boxes.value(u"CB_CUST_NAME"_s), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(d->boxes.value(u"CB_RIEKI"_s), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(d->P_SCOLOR, Qt::LeftButton);
            QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
        });
        focusWindow(w);
        gesture::press(Qt::Key_F6);
        QTRY_VERIFY(w->RxDBGrid2->columnOfField(u"RIEKI"_s) >= 0);
        QVERIFY(w->RxDBGrid1->columnOfField(u"CUST_NAME_S"_s) < 0);
        // Only the columns are built anew; the rows of the result stay.
        QCOMPARE(w->list().recordCount(), rowsBefore);
        QVERIFY(!fromOwn);
        QCOMPARE(settings.ColSColor, TColor(0x563412));
        {
            auto s = Settings::open();
            QCOMPARE(s->value(u"Fmisei/CustVisible"_s).toString(), u"False"_s);
            QCOMPARE(s->value(u"Fmisei/RiekiVisible"_s).toString(), u"True"_s);
            // This box was not touched, yet its state is written too: OK stores all columns and
            // not only the changed ones.
            QCOMPARE(s->value(u"Fmisei/SashihikiVisible"_s).toString(), u"True"_s);
            // The colours stand under a common group and the columns under the report's own. This
            // is what lets the other reports see the colour.
            QCOMPARE(s->value(u"Kankyo/ColSColor"_s).toLongLong(), 0x563412);
            QVERIFY(s->contains(u"PColor/ColorA"_s));
        }
        // The other reports' dialogs show the colour.
        TColor shown = 0;
        auto* k = qobject_cast<TF_period_report*>(createPeriodWindow(u"A_KANSEI"_s, nullptr));
        testutil::whenModal<TF_period_kankyo>([&](TF_period_kankyo* d) {
            shown = d->P_SCOLOR->colour();
            // 初期化 + キャンセル: nothing changes.
            d->Button3->click();
            QCOMPARE(d->P_SCOLOR->colour(), Colors::clWindow);
            d->BB_CANCEL->click();
        });
        k->A_KANKYO->trigger();
        QCOMPARE(shown, TColor(0x563412));
        QCOMPARE(settings.ColSColor, TColor(0x563412));
        // 初期化 + OK: clWindow everywhere.
        testutil::whenModal<TF_period_kankyo>([&](TF_period_kankyo* d) {
            d->Button3->click();
            d->BB_COMMIT->click();
        });
        k->A_KANKYO->trigger();
        for (TColor c : {settings.ColKColor, settings.ColSColor, settings.ColNColor, settings.ColGColor})
            QCOMPARE(c, Colors::clWindow);
        auto s = Settings::open();
        // Both sides are widened to 64 bits, so the colour constant is compared with the stored
        // number as a whole value.
        for (const char* n : {"ColKColor", "ColSColor", "ColNColor", "ColGColor"})
            QCOMPARE(s->value(u"Kankyo/"_s + QLatin1String(n)).toLongLong(), qint64(Colors::clWindow));
    }

    // Pictures of the chart pages of the sample company's results (VELNA_SCREENSHOTS names the folder).
    void pictures()
    {
        const QString out = qEnvironmentVariable("VELNA_SCREENSHOTS");
        if (out.isEmpty())
            QSKIP("VELNA_SCREENSHOTS not set");
        // init has already started the company database, so it is taken down before the sample one
        // is started in its place.
        cleanup();
        QVERIFY(start(TestDb::Kind::Sample));
        boxes = std::make_unique<Msg::Recorder>();
        exporter = std::make_unique<GridExport>(settings);
        ScreenContext::setSampleData([] { return true; });
        settings.GRAPH_FIRST_FLG = true;
        for (const Kind kind : {Kind::Misei, Kind::Kansei, Kind::CustKosei}) {
            // F8 alone runs the report with the conditions the dialog offers, since the sample
            // data does not follow the dates open() types in.
            testutil::whenModal<TF_period_sql>([](TF_period_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
            auto* w = new TF_period_report(kind);
            w->resize(1400, 800);
            w->showInMdi();
            QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive(), 20000);
            QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet2);
            gesture::settle(200);
            w->Chart1->refresh();
            // The last index is the top row of the chart, which is in view when the chart opens.
            clickPoint(w->Chart1, u"S_KANKODAKA"_s, w->Chart1->rowCount() - 1);
            gesture::settle(100);
            const QString name = kind == Kind::Misei ? u"misei"_s : kind == Kind::Kansei ? u"kansei"_s : u"cust_kosei"_s;
            QVERIFY(w->grab().save(QDir(out).filePath(u"i66-%1-chart.png"_s.arg(name))));
            if (kind == Kind::CustKosei) {
                clickTab(w->PageControl1, w->TabSheet3);
                gesture::settle(200);
                w->C_KANKODAKA->refresh();
                clickPoint(w->C_KANKODAKA, u"PS_KANKODAKA"_s, 0);
                gesture::settle(100);
                QVERIFY(w->grab().save(QDir(out).filePath(u"i66-cust_kosei-pies.png"_s)));
            }
            // Each window is deleted before the next one is made, so the one on screen is the only
            // one drawing from the results.
            delete w;
        }
        // The setting is global and would otherwise apply to whatever runs after this.
        ScreenContext::setSampleData({});
    }
};

VELNA_TEST_MAIN(tst_PeriodCharts)
#include "tst_periodcharts.moc"
