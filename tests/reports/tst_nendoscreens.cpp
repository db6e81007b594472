// The fiscal-year totals window offscreen on a real database, driven by keys and clicks: the first
// opening, the columns by tax mode and column groups, the row count, the title sort and the year
// column's width, the drill-down into the completed-work report, the chart and its switches kept over
// a reopening, the settings dialog, the print request and the refresh on activation.
#include "ReportGestures.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>
#include <TotalsModules.h>

#include <controls/ColourSwatch.h>
#include <controls/Fprogress.h>
#include <controls/FrozenGridPair.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/ReportChart.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_syukei.h>
#include <dataset/ClientDataSet.h>
#include <dataset/Field.h>
#include <platform/Settings.h>
#include <reports/Fnendo_syukei.h>
#include <reports/Fnendo_syukei_kankyo.h>
#include <reports/Fperiod_print.h>
#include <reports/Fperiod_report.h>
#include <reports/Fperiod_sql.h>
#include <reports/PeriodScreens.h>

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace reportgesture;

namespace {

// The rows by their labels, in the dataset's order; the cursor stays.
QStringList labels(ClientDataSet& ds)
{
    // The caller's current row is remembered by number because the loop below moves the dataset's
    // own cursor to the end.
    QStringList out;
    const int at = ds.recNo();
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(u"NENDO_STR"_s).asString();
    // Without this the caller would be left past the last row, and later reads of the current row
    // would fail. It goes by row number, so it suits only lists that do not change in between.
    ds.setRecNo(at);
    return out;
}

// Points as plain variants for one comparison: a number becomes a double, a missing or null value
// an invalid QVariant. A year without a rate therefore stays distinct from a year whose value is
// 0.
QList<QVariant> values(const QList<PrintRequest::ChartPoint>& points)
{
    QList<QVariant> out;
    for (const auto& p : points)
        out << (p.value.isValid() && !p.value.isNull() ? QVariant(p.value.toDouble()) : QVariant());
    return out;
}

// The category labels of the same points, kept apart from values() so that a test can check the
// order of the years without their figures.
QStringList pointLabels(const QList<PrintRequest::ChartPoint>& points)
{
    QStringList out;
    for (const auto& p : points)
        out << p.label;
    return out;
}

// Labels of the summary rows exactly as the dataset holds them, with their full-width spaces. They
// serve for comparing and for locate(), so a changed space would make the lookup fail.
const QString kSubtotal = u"小　　　　 計"_s;
const QString kTax = u"消　 費　 税"_s;
const QString kTotal = u"税　込　合　計"_s;

}  // namespace

// Each test runs on a database started in init() and closed in cleanup(). The usual path is
// years() for the data, open() for a loaded window, then gestures on its grids, and checks on the
// dataset, the stored settings, the recorded boxes or the recorded print requests.
class tst_NendoScreens : public QObject, private TotalsModules {
    Q_OBJECT

    QTemporaryDir dir;
    // ScreenContext gets the address of this object once, in initTestCase(), so a test changes
    // what the screens see by assigning to its fields. init() puts back the fields that tests
    // alter.
    ProgramSettings settings;
    // Records the message boxes of one test. It is made anew in init(), so boxes->last() and an
    // empty list refer to the running test alone.
    std::unique_ptr<Msg::Recorder> boxes;
    // Installed once for the whole run and therefore emptied in init(); printRequest() relies on
    // starting from zero requests.
    RecordingPrintHost printer;
    // The actions that stand for the user's rights, by command name. The lookup set in init()
    // hands out these pointers, and cleanup() deletes them.
    QMap<QString, QAction*> commands;
    // Id of the one customer added by start() for the Company database. project() and the invoice
    // and receipt in years() use it, so it must be set before them.
    QString cust;
    // Running number shared by project and contract codes and not reset between tests. In the
    // first years() of a run the projects become P001 to P005 and the contracts K6 to K9.
    int codes = 0;

    // Starts the modules on a database of the given kind; a false result makes init() skip the
    // test. Only the Company kind is seeded with the fiscal year start and the customer, the
    // Sample kind keeps its own data.
    bool start(TestDb::Kind kind = TestDb::Kind::Company)
    {
        return startModules(kind, [&](sql::Connection&) {
            if (kind != TestDb::Kind::Company)
                return;
            // The first of April is what puts a project completed in February 2011 into fiscal
            // year 2010, a case years() depends on.
            fixture::setFiscalYear(conn(), QDate(2008, 4, 1));
            cust = fixture::addCustomer(conn(), {u"C01"_s, u"顧客一"_s});
        });
    }
    // Switches a right on or off by enabling the action of that name, made on first use. A later
    // call changes the same action, so a window that already holds the pointer sees the change.
    void grant(const QString& name, bool on = true)
    {
        if (!commands.contains(name))
            commands.insert(name, new QAction(name, this));
        commands[name]->setEnabled(on);
    }
    // Adds a project for the test customer and returns its id. The start is fixed at 1 April 2009,
    // so kokiE is what sets the fiscal year in these tests; a project in progress passes a null
    // date and 未成.
    QString project(const QString& name, const QDate& kokiE, const QString& kansei = u"完成"_s)
    {
        const QString id = fixture::addProject(conn(), u"P%1"_s.arg(++codes, 3, 10, QLatin1Char('0')), name,
                                               QDate(2009, 4, 1), kokiE, kansei);
        fixture::setProjectCustomer(conn(), id, cust);
        return id;
    }
    // A contract with a tenth of the money as tax and 1.1 times the money as the total. Contracts
    // of 1000 and 2000 thus give 3000 without tax and 3300 with it, the figures the tests expect
    // for 2010.
    void contract(const QString& koji, double money)
    {
        fixture::addContract(conn(), {koji, u"K%1"_s.arg(++codes), u"契約"_s, QDate(2009, 5, 1), money, money / 10,
                                      money * 1.1, {}});
    }
    // Fiscal years from 1 April: 2009 one project, 2010 two (one completed in February 2011), 2011 one
    // without a contract and with cost only; a project in progress counts nowhere.
    void years()
    {
        // Expected figures without tax. 2009: contract 500, no cost, profit 500, rate 100. 2010:
        // contracts 1000 + 2000, costs 300 + 200, profit 2500, rate 83.3333. 2011: no contract,
        // cost 100, profit -100 and no rate, as there is nothing to divide by. The 9000 of the
        // unfinished project would stand out in any sum it slipped into.
        QVERIFY_DB({
            const QString a = project(u"工事一"_s, QDate(2010, 6, 15));
            const QString b = project(u"工事二"_s, QDate(2011, 2, 20));
            const QString c = project(u"工事三"_s, QDate(2011, 5, 10));
            const QString d = project(u"工事四"_s, QDate(2009, 7, 1));
            const QString e = project(u"工事五"_s, QDate(), u"未成"_s);
            contract(a, 1000);
            contract(b, 2000);
            contract(d, 500);
            contract(e, 9000);
            fixture::addCostLine(conn(), a, u"410"_s, 2010, 6, 300, 330);
            fixture::addCostLine(conn(), b, u"430"_s, 2011, 1, 200, 220);
            fixture::addCostLine(conn(), c, u"420"_s, 2011, 5, 100, 110);
            fixture::addInvoice(conn(), {cust, QDate(2010, 7, 31), 1000, 100, a, {}, u"一般"_s, {}});
            fixture::addReceipt(conn(), cust, QDate(2010, 8, 31), {{u"0000000001"_s, 600, 60}},
                                {{a, {}, u"0000000001"_s, 600, 60}});
        });
    }
    // The window from its command, its dialog run with F8 over 2009..2011 after prepare.
    TF_nendo_syukei* open(std::function<void(TF_period_sql*)> prepare = {})
    {
        // Set up before the window exists, because the window brings up its dialog by itself after
        // it is shown and the dialog then blocks until it is answered. The prepare step comes
        // after the years, so it can override them, as noYears() does.
        testutil::whenModal<TF_period_sql>([prepare](TF_period_sql* d) {
            d->E_S_Y->setValue(2009);
            d->E_E_Y->setValue(2011);
            if (prepare)
                prepare(d);
            QTest::keyClick(d, Qt::Key_F8);
        });
        // Goes through the command name rather than the constructor, so the window is made the way
        // the program makes it.
        auto* w = qobject_cast<TF_nendo_syukei*>(createPeriodWindow(u"A_NENDO_SYUKEI"_s, nullptr));
        w->resize(1100, 700);
        w->showInMdi();
        // The macro returns from the enclosing function without a value when it fails, which does
        // not compile in a function returning a pointer; the lambda takes that return. After a
        // timeout the failure is recorded and open() still returns the window.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive(), 10000); }();
        return w;
    }
    static void taxIncluded(TF_period_sql* d)
    {
        // The click lands near the left edge, on the button's indicator. The middle of a radio
        // button can lie beyond its text, where a click does not count.
        QTest::mouseClick(d->RB_KOMI, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // The current row on the row of that label, by a click on its year cell.
    static void toRow(TF_nendo_syukei* w, const QString& label)
    {
        // The window must be active before the click. A failed check here returns from toRow()
        // only, and the calling test goes on with its next line.
        ClientDataSet& ds = w->list();
        if (!w->isActiveWindow()) {
            w->activateWindow();
            QTRY_VERIFY(w->isActiveWindow());
        }
        // locate() moves the cursor first so that currentRow() names the grid row to click; the
        // click then makes the selection as a user would, and the last check confirms that both
        // agree.
        QVERIFY2(ds.locate(u"NENDO_STR"_s, {label}), qPrintable(label));
        gesture::clickCell(w->RxDBGrid1, ds.currentRow(), 0);
        QCOMPARE(ds.fieldByName(u"NENDO_STR"_s).asString(), label);
    }
    // The keys go to the window's grid, as after a click into it.
    static void focusGrid(TF_nendo_syukei* w)
    {
        // A widget in an inactive window does not get the keyboard focus, so activation has to
        // come first. Tests call this again after a dialog has closed, since the dialog had the
        // focus in the meantime.
        if (!w->isActiveWindow()) {
            w->activateWindow();
            QTRY_VERIFY(w->isActiveWindow());
        }
        w->RxDBGrid1->setFocus();
        QTRY_VERIFY(w->RxDBGrid1->hasFocus());
    }
    static Money money(ClientDataSet& ds, const QString& field) { return ds.fieldByName(field).asMoney(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Both formats are pointed at the temporary directory before any test opens the settings,
        // because setPath() does not affect QSettings objects that already exist. init() empties
        // the store each time, so it has to be one that belongs to the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        // Passed by address: the assignments in init() and in single tests reach the screens
        // without another call.
        ScreenContext::setSettings(&settings);
        PrintHostOpener::install(&printer);
    }
    void init()
    {
        // refreshOnActivation() turns this on; the default for the other tests is off, so that
        // activating a window in toRow() or focusGrid() does not start another run.
        settings.AutoRefresh = false;
        // One known colour, different from clWindow, for the four column kinds. settingsDialog()
        // can then tell an untouched colour from one reset by the dialog.
        settings.ColKColor = settings.ColSColor = settings.ColNColor = settings.ColGColor = 0x00CCFFCC;
        // Chart switches, column groups, print choice and paper size stored by an earlier test
        // would otherwise change how the next window opens.
        Settings::open()->clear();
        printer.requests.clear();
        if (!start())
            QSKIP("no test database");
        boxes = std::make_unique<Msg::Recorder>();
        registerPeriodScreens();
        // The drill-down right is on by default; drillDown() takes it away for one step.
        grant(u"A_KANSEI"_s);
        // A name that was never granted yields a null action. The lookup reads the map at the
        // moment of the call, so grant() works in the middle of a test too.
        Rights::setCommandLookup([this](const QString& name) { return commands.value(name); });
    }
    void cleanup()
    {
        // The windows go first, while the modules, the rights and the message recorder they may
        // use still exist. A test that already closed its window leaves a null pointer here, and
        // deleting null does nothing.
        delete F_nendo_syukei;
        delete F_kansei;
        boxes.reset();
        // Taken out before the actions are deleted, so that the lookup cannot hand out a dangling
        // pointer.
        Rights::setCommandLookup({});
        qDeleteAll(commands);
        commands.clear();
        // Undoes what picture() sets, so that the mark for sample data does not reach another
        // test.
        ScreenContext::setSampleData({});
        stopModules();
    }

    // First opening: the empty window under 【税抜き】, the dialog a moment after it appears; Esc leaves
    // it empty with 工事内訳, 印刷 and Excel off and nothing charted; the command brings the same window.
    void firstOpening()
    {
        // Started only after the window is shown. The starting value -1 of after means that the
        // dialog has not come yet, which the waiting check below uses.
        QElapsedTimer shown;
        qint64 after = -1;
        bool emptyBefore = false;
        // Reads the window's state from inside the dialog, the only moment that proves the window
        // was there, still without data, before the dialog was answered.
        testutil::whenModal<TF_period_sql>([&](TF_period_sql* d) {
            after = shown.elapsed();
            emptyBefore = !F_nendo_syukei->list().isActive();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        auto* w = qobject_cast<TF_nendo_syukei*>(createPeriodWindow(u"A_NENDO_SYUKEI"_s, nullptr));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"年度別集計表"_s);
        w->showInMdi();
        shown.start();
        QCOMPARE(w->L_TAX->text(), u"【税抜き】"_s);
        QTRY_VERIFY(after >= 0);
        // The dialog must not cover the window at once: at least 200 ms have to pass between
        // showing the window and the dialog.
        QVERIFY2(after >= 200, qPrintable(QString::number(after)));
        QVERIFY(emptyBefore);
        // Lets the closing of the dialog finish, so that a run started by mistake after Esc would
        // be noticed in the next check.
        gesture::settle(50);
        QVERIFY(!w->list().isActive());
        for (QAction* a : {w->A_LOAD, w->A_PRINT, w->A_EXCEL})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        // Running the query and the settings stay available without data, otherwise a user who
        // pressed Esc could not get any further.
        QVERIFY(w->A_EXECSQL->isEnabled() && w->A_KANKYO->isEnabled());
        QCOMPARE(w->Chart1->rowCount(), 0);
        QCOMPARE(fieldsOf(w->RxDBGrid1), QStringList{u"NENDO_STR"_s});
        QCOMPARE(w->RxDBGrid1->columns().first().width, 100);
        // Pointer equality: a second command must return the open window and not build another
        // one.
        QCOMPARE(createPeriodWindow(u"A_NENDO_SYUKEI"_s, nullptr), w);
    }

    // All three groups off: the fixed table of columns; 税込み binds every figure to its _KOMI twin; the
    // receipt kinds' group has no column for a discount kind; the count leaves out the summary rows.
    void columns_data()
    {
        // The second column counts the summary rows. Without tax they are subtotal, tax and total;
        // with tax included only the total is left, so three years give 6 rows or 4.
        QTest::addColumn<bool>("komi");
        QTest::addColumn<int>("summaries");
        QTest::newRow("税抜き") << false << 3;
        QTest::newRow("税込み") << true << 1;
    }
    void columns()
    {
        QFETCH(bool, komi);
        QFETCH(int, summaries);
        years();
        TF_nendo_syukei* w = open([komi](TF_period_sql* d) {
            if (komi)
                taxIncluded(d);
        });
        // Suffix of the tax-included fields, empty without tax: KEIYAKU becomes KEIYAKU_KOMI. The
        // number of projects, SU, has no such twin and is expected without it in both modes.
        const QString x = komi ? u"_KOMI"_s : QString();
        QCOMPARE(fieldsOf(w->RxDBGrid1), QStringList{u"NENDO_STR"_s});
        // The extra parentheses keep the commas of the initializer list from being read as
        // separate macro arguments.
        QCOMPARE(fieldsOf(w->RxDBGrid2),
                 (QStringList{u"SU"_s, u"KEIYAKU"_s + x, u"SEIKYU"_s + x, u"NYUKIN"_s + x, u"NEBIKI"_s + x,
                              u"GENKA"_s + x, u"RIEKI"_s + x, u"RIEKI_RITSU"_s + x, u"MISYU"_s + x}));
        QStringList titles;
        // Takes the part of the caption after the first semicolon. A caption without one would
        // give an empty title and fail the comparison.
        for (const GridColumn& c : w->RxDBGrid2->columns())
            titles << c.caption.section(u';', 1);
        QCOMPARE(titles, (QStringList{u"件数"_s, u"請負金額"_s, u"請求金額"_s, u"入金額"_s, u"値引金額"_s, u"原価計"_s,
                                      u"粗利益"_s, u"利益率"_s, u"未収入金"_s}));
        QCOMPARE(w->L_TAX->text(), komi ? u"【税込み】"_s : u"【税抜き】"_s);
        ClientDataSet& ds = w->list();
        QCOMPARE(ds.recordCount(), 3 + summaries);
        // The dataset has 6 or 4 rows here, yet the count shows 3 in both modes, because only
        // years are counted.
        QCOMPARE(w->SB_COUNT->text(), u"3 件"_s);
        QVERIFY(w->A_LOAD->isEnabled() && w->A_PRINT->isEnabled() && w->A_EXCEL->isEnabled());
        QVERIFY(w->L_KIKAN->text().contains(u"2009年度～2011年度"_s));

        // The receipt kinds' group: one column per kind that is no discount, none for a discount kind.
        w->SetNyukinMeisaiVisible(u"True"_s);
        // Setting the switch alone is not enough for this check: the columns are rebuilt here from
        // the data already loaded, without running the dialog again.
        w->A_GRID_INI();
        const QStringList right = fieldsOf(w->RxDBGrid2);
        QVERIFY(right.contains(u"NYUKIN0000000001"_s + x));
        QVERIFY(!right.contains(u"NYUKIN0000000007"_s) && !right.contains(u"NYUKIN0000000007_KOMI"_s));
    }

    // No year in the range: 税込み shows 0 件 and no scroll bar, 税抜き its three summary rows; 工事内訳 off.
    void noYears_data()
    {
        // Both modes are needed because they leave a different number of rows when there is no
        // year: one with tax included, three without.
        QTest::addColumn<bool>("komi");
        QTest::newRow("税抜き") << false;
        QTest::newRow("税込み") << true;
    }
    void noYears()
    {
        QFETCH(bool, komi);
        years();
        // Data exists, but for 2009 to 2011 only, so the range 2020 to 2021 tests an empty result
        // and not an empty database.
        TF_nendo_syukei* w = open([komi](TF_period_sql* d) {
            d->E_S_Y->setValue(2020);
            d->E_E_Y->setValue(2021);
            if (komi)
                taxIncluded(d);
        });
        QCOMPARE(w->list().recordCount(), komi ? 1 : 3);
        QCOMPARE(w->SB_COUNT->text(), u"0 件"_s);
        // Only a year row can be drilled into, so this action is off although the list is active
        // and holds summary rows; printing stays on.
        QVERIFY(!w->A_LOAD->isEnabled());
        QVERIFY(w->A_PRINT->isEnabled());
        if (komi)
            QCOMPARE(w->RxDBGrid2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(w->Chart1->rowCount(), 0);
    }

    // Two clicks on 利益率: descending, then ascending, the summary rows last in their order; the chart
    // keeps the years' order. Widening the year column moves the figures once the mouse is released.
    void titleSortAndYearWidth()
    {
        years();
        TF_nendo_syukei* w = open();
        ClientDataSet& ds = w->list();
        const QStringList summary{kSubtotal, kTax, kTotal};
        QCOMPARE(labels(ds), QStringList({u"2009年度"_s, u"2010年度"_s, u"2011年度"_s}) + summary);
        // Taken before the first sort, to compare with the chart after the three clicks.
        const QStringList charted = pointLabels(w->Chart1->points(u"S_KANKODAKA"_s));

        // The rates are 100, 83.3333 and none, so descending order is the same as the order of the
        // years. The ascending click turns it round, with the missing rate first.
        clickTitle(w->RxDBGrid2, u"RIEKI_RITSU"_s);
        QCOMPARE(labels(ds), QStringList({u"2009年度"_s, u"2010年度"_s, u"2011年度"_s}) + summary);
        clickTitle(w->RxDBGrid2, u"RIEKI_RITSU"_s);
        QCOMPARE(labels(ds), QStringList({u"2011年度"_s, u"2010年度"_s, u"2009年度"_s}) + summary);
        // A click on another title starts again with descending order: 3000 for 2010, 500 for
        // 2009, 0 for 2011. The summary rows take no part in the sort, although the total is
        // larger than each year.
        clickTitle(w->RxDBGrid2, u"KEIYAKU"_s);
        QCOMPARE(labels(ds), QStringList({u"2010年度"_s, u"2009年度"_s, u"2011年度"_s}) + summary);
        QCOMPARE(pointLabels(w->Chart1->points(u"S_KANKODAKA"_s)), charted);

        // The year column's right edge dragged 40 pixels.
        QHeaderView* h = w->RxDBGrid1->horizontalHeader();
        // The last pixel inside the section, where the header takes a press as the start of a
        // resize and not as a click for sorting.
        const int edge = h->sectionViewportPosition(0) + h->sectionSize(0) - 1;
        const int y = h->height() / 2;
        // Position of the figures grid measured in the window, so that a move of the grid itself
        // is seen and not a change of its columns.
        const int before = w->RxDBGrid2->mapTo(w, QPoint(0, 0)).x();
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(h->viewport(), QPoint(edge + 20, y));
        QTest::mouseMove(h->viewport(), QPoint(edge + 40, y));
        gesture::settle();
        // During the drag the column already has its new width, 100 + 40, while the grid beside it
        // has not moved. Both checks must come before the release, which is what shifts the
        // figures grid by 40.
        QCOMPARE(h->sectionSize(0), 140);
        QCOMPARE(w->RxDBGrid2->mapTo(w, QPoint(0, 0)).x(), before);
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
        gesture::settle();
        QCOMPARE(w->RxDBGrid2->mapTo(w, QPoint(0, 0)).x(), before + 40);
        // A rebuild keeps the width.
        w->A_GRID_INI();
        QCOMPARE(w->RxDBGrid1->columns().first().width, 140);

        // The year grid has a horizontal bar (keeping its rows level) only while the figures have one.
        QVERIFY(!w->RxDBGrid2->horizontalScrollBar()->isVisible());
        QVERIFY(!w->RxDBGrid1->horizontalScrollBar()->isVisible());
        // Only the width shrinks, so the figures no longer fit across and their grid needs a bar.
        w->resize(500, w->height());
        gesture::settle(50);
        QTRY_VERIFY(w->RxDBGrid2->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(w->RxDBGrid1->horizontalScrollBar()->isVisible());
        // A horizontal bar takes height from the viewport. With a bar in one grid only, the two
        // would show a different number of rows and scroll out of step.
        QCOMPARE(w->RxDBGrid1->viewport()->height(), w->RxDBGrid2->viewport()->height());
    }

    // Double click on 2010年度 opens 完成工事集計表 for April 2010 to March 2011, cumulative, the same
    // tax mode and conditions, without its dialog; its 税込合計 is the year row's tax-included figures.
    // On 小計 nothing happens; without the right only the warning.
    void drillDown()
    {
        years();
        TF_nendo_syukei* w = open([](TF_period_sql* d) { taxIncluded(d); });
        ClientDataSet& ds = w->list();
        bool asked = false;
        // A trap for a dialog that must not appear in this test. If it does come, it is closed
        // with Esc and noted in asked, so the test fails at its last check and does not hang.
        testutil::whenModal<TF_period_sql>([&asked](TF_period_sql* d) {
            asked = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });

        // With tax included the only summary row is the total. A double click, F2 and Enter are
        // tried on it in turn, and neither a window nor a message may follow.
        toRow(w, kTotal);
        gesture::doubleClickCell(w->RxDBGrid1, ds.currentRow(), 0);
        gesture::press(Qt::Key_F2);
        gesture::press(Qt::Key_Return);
        QVERIFY(!F_kansei);
        QVERIFY(boxes->boxes().isEmpty());

        // The right is withdrawn while the window is open, so it must be looked up when the
        // drill-down is asked for.
        grant(u"A_KANSEI"_s, false);
        toRow(w, u"2010年度"_s);
        gesture::doubleClickCell(w->RxDBGrid2, ds.currentRow(), 1);
        QCOMPARE(boxes->last().text, u"実行する権限がありません。"_s);
        QVERIFY(!F_kansei);

        grant(u"A_KANSEI"_s);
        // The year's figures are copied before the other window opens. The field names are the
        // same in both lists, so each can be looked up there by its key.
        QMap<QString, Money> year;
        for (const QString& f : {u"KEIYAKU_KOMI"_s, u"SEIKYU_KOMI"_s, u"NYUKIN_KOMI"_s, u"NEBIKI_KOMI"_s,
                                 u"GENKA_KOMI"_s, u"RIEKI_KOMI"_s, u"MISYU_KOMI"_s})
            year.insert(f, money(ds, f));
        // 3300 is 1000 + 2000 with a tenth added. It shows that the copied figures are those of
        // 2010, before they serve as the measure for the other report.
        QCOMPARE(year.value(u"KEIYAKU_KOMI"_s), Money(3300));
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        gesture::doubleClickCell(w->RxDBGrid1, ds.currentRow(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(F_kansei && F_kansei->list().isActive(), 10000);
        TF_period_sql* k = F_kansei->sql();
        // Conditions the drill-down must have filled in itself, as nobody answered a dialog.
        // Fiscal year 2010 becomes the months 2010/4 to 2011/3.
        QVERIFY(k->RB_RUIKEI->isChecked() && k->RB_S_RUIKEI->isChecked() && k->RB_KOMI->isChecked());
        QCOMPARE((QList<int>{k->E_Y_R_S->value(), k->E_M_R_S->value(), k->E_Y_R_E->value(), k->E_M_R_E->value()}),
                 (QList<int>{2010, 4, 2011, 3}));
        QVERIFY(F_kansei->L_KIKAN->text().contains(u"2010年4月～2011年3月"_s));
        QCOMPARE(F_kansei->L_TAX->text(), u"【税込み】"_s);
        ClientDataSet& kansei = F_kansei->list();
        // The two projects completed in fiscal year 2010, in June 2010 and in February 2011, and
        // the total row.
        QCOMPARE(kansei.recordCount(), 2 + 1);
        QVERIFY(kansei.locate(u"KOJI_NAME_S"_s, {kTotal}));
        for (auto it = year.begin(); it != year.end(); ++it)
            QCOMPARE(money(kansei, it.key()), it.value());
        QVERIFY(!w->LOAD_FLG);
        // Leaves time for a dialog that comes with a delay, as the window's own dialog does on a
        // normal opening, before asked is checked.
        gesture::settle(400);
        QVERIFY(!asked);
    }

    // The chart: a year without contracts has bars of 0 and no profit-rate point, the summary rows are
    // never charted; unticking a series and a click on a bar are kept over closing and reopening, as 1
    // and 0.
    void chartAndItsSwitches()
    {
        years();
        TF_nendo_syukei* w = open();
        ReportChart* chart = w->Chart1;
        const QStringList years{u"2009年度"_s, u"2010年度"_s, u"2011年度"_s};
        QCOMPARE(pointLabels(chart->points(u"S_KANKODAKA"_s)), years);
        // 2011 has no contract but still a bar of 0, so the series keep one point per year and
        // their positions match.
        QCOMPARE(values(chart->points(u"S_KANKODAKA"_s)), (QList<QVariant>{500.0, 3000.0, 0.0}));
        QCOMPARE(values(chart->points(u"S_ARARI"_s)), (QList<QVariant>{500.0, 2500.0, -100.0}));
        QCOMPARE(values(chart->points(u"S_SU"_s)), (QList<QVariant>{1.0, 2.0, 1.0}));
        // The rates are checked one by one because the third must be missing, not 0: a rate of 0
        // would draw a point for a year that has no rate.
        const QList<QVariant> rates = values(chart->points(u"S_RIEKI_RITSU"_s));
        QCOMPARE(rates.size(), 3);
        QCOMPARE(rates.at(0).toDouble(), 100.0);
        QCOMPARE(rates.at(1).toDouble(), 83.3333);  // 2,500 / 3,000, to four decimals
        QVERIFY(!rates.at(2).isValid());
        for (const QString& s : TF_nendo_syukei::seriesNames()) {
            QVERIFY2(chart->isActive(s), qPrintable(s));
            QVERIFY2(!chart->marksVisible(s), qPrintable(s));
        }

        QCheckBox* su = chart->legendBox(u"S_SU"_s);
        QVERIFY(su && su->isChecked());
        // A click on the box of the legend entry, six pixels from its left edge; the height is
        // halved so that it hits whatever the font size.
        QTest::mouseClick(su, Qt::LeftButton, {}, QPoint(6, su->height() / 2));
        gesture::settle();
        QVERIFY(!chart->isActive(u"S_SU"_s));
        // Redraws after S_SU was hidden, so that the position asked for next belongs to the chart
        // as it now stands.
        chart->refresh();
        // Index 1 is 2010, whose bar of 3000 is the tallest and easy to hit. A null point would
        // mean that no position is known for it.
        const QPoint bar = chart->pointPosition(u"S_KANKODAKA"_s, 1);
        QVERIFY(!bar.isNull());
        QTest::mouseClick(chart->view()->viewport(), Qt::LeftButton, {}, bar);
        gesture::settle();
        QVERIFY(chart->marksVisible(u"S_KANKODAKA"_s));

        // F12 closes the window. The wait is for the global pointer to become null, which has to
        // happen before the stored values are read and before open() can make a new window.
        focusGrid(w);
        gesture::press(Qt::Key_F12);
        QTRY_VERIFY(!F_nendo_syukei);
        {
            auto s = Settings::open();
            s->beginGroup(u"Fnendo_syukei"_s);
            // Compared as text, because the stored form matters too: 1 and 0, not the words that
            // storedSwitches() also accepts when reading.
            QCOMPARE(s->value(u"SeriesSu"_s).toString(), u"0"_s);
            QCOMPARE(s->value(u"SeriesKankodaka"_s).toString(), u"1"_s);
            QCOMPARE(s->value(u"MarksKankodaka"_s).toString(), u"1"_s);
            QCOMPARE(s->value(u"MarksArari"_s).toString(), u"0"_s);
        }
        // A new window object, so its switches can only come from the store. One changed and one
        // unchanged switch of each kind are checked.
        w = open();
        QVERIFY(!w->Chart1->isActive(u"S_SU"_s));
        QVERIFY(!w->Chart1->legendBox(u"S_SU"_s)->isChecked());
        QVERIFY(w->Chart1->isActive(u"S_ARARI"_s));
        QVERIFY(w->Chart1->marksVisible(u"S_KANKODAKA"_s));
        QVERIFY(!w->Chart1->marksVisible(u"S_ARARI"_s));
    }

    // Stored switches: integers or "True"/"False"; one unreadable value of a kind gives that kind's
    // default to all four (series shown, marks hidden).
    void storedSwitches_data()
    {
        QTest::addColumn<QStringList>("series");  // Kankodaka, Arari, RiekiRitsu, Su
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QList<bool>>("shown");
        QTest::addColumn<QList<bool>>("marked");
        // An empty string in these tables means that the key is not written at all. In the row
        // with one missing value, three series are stored as 0 and the third is absent, yet all
        // four must be shown; likewise three marks are stored as 1 and all four must be hidden.
        QTest::newRow("integers") << QStringList{u"0"_s, u"1"_s, u"1"_s, u"0"_s} << QStringList{u"1"_s, u"0"_s, u"0"_s, u"1"_s}
                                  << QList<bool>{false, true, true, false} << QList<bool>{true, false, false, true};
        QTest::newRow("words") << QStringList{u"False"_s, u"True"_s, u"True"_s, u"True"_s}
                               << QStringList{u"True"_s, u"False"_s, u"False"_s, u"False"_s}
                               << QList<bool>{false, true, true, true} << QList<bool>{true, false, false, false};
        QTest::newRow("one missing") << QStringList{u"0"_s, u"0"_s, QString(), u"0"_s}
                                     << QStringList{u"1"_s, u"1"_s, u"1"_s, QString()}
                                     << QList<bool>{true, true, true, true} << QList<bool>{false, false, false, false};
        QTest::newRow("one unreadable") << QStringList{u"0"_s, u"x"_s, u"0"_s, u"0"_s}
                                        << QStringList{u"1"_s, u"1"_s, u"?"_s, u"1"_s}
                                        << QList<bool>{true, true, true, true} << QList<bool>{false, false, false, false};
    }
    void storedSwitches()
    {
        QFETCH(QStringList, series);
        QFETCH(QStringList, marks);
        QFETCH(QList<bool>, shown);
        QFETCH(QList<bool>, marked);
        // Stored key and series name at the same index belong together, and the tables above
        // follow this order. A changed order here would mix up the expectations.
        const QStringList keys{u"Kankodaka"_s, u"Arari"_s, u"RiekiRitsu"_s, u"Su"_s};
        const QStringList names{u"S_KANKODAKA"_s, u"S_ARARI"_s, u"S_RIEKI_RITSU"_s, u"S_SU"_s};
        {
            // Written before the window is made, since the checks below follow its construction
            // directly.
            auto s = Settings::open();
            s->beginGroup(u"Fnendo_syukei"_s);
            for (int i = 0; i < 4; ++i) {
                if (!series.at(i).isEmpty())
                    s->setValue(u"Series"_s + keys.at(i), series.at(i));
                if (!marks.at(i).isEmpty())
                    s->setValue(u"Marks"_s + keys.at(i), marks.at(i));
            }
        }
        // Never shown, so no conditions dialog comes up and no modal handler is needed; the
        // switches must already be set when the constructor returns.
        auto* w = new TF_nendo_syukei;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w->Chart1->isActive(names.at(i)), shown.at(i));
            QCOMPARE(w->Chart1->marksVisible(names.at(i)), marked.at(i));
        }
        delete w;
    }

    // 設定: 初期化 and キャンセル change nothing; OK stores the groups and the colours and shows the columns
    // at once, without a new run.
    void settingsDialog()
    {
        years();
        TF_nendo_syukei* w = open();
        const QStringList before = fieldsOf(w->RxDBGrid2);
        // First pass, ending in Cancel: Button3 resets the colours in the dialog only, and the
        // group is ticked by key. Neither may reach the columns, the settings object or the store.
        testutil::whenModal<TF_nendo_syukei_kankyo>([](TF_nendo_syukei_kankyo* d) {
            QVERIFY(!d->CB_GENKA->isChecked());
            QCOMPARE(d->P_KCOLOR->colour(), TColor(0x00CCFFCC));
            gesture::click(d->Button3);
            QCOMPARE(d->P_KCOLOR->colour(), Colors::clWindow);
            d->CB_GENKA->setFocus();
            QTest::keyClick(d->CB_GENKA, Qt::Key_Space);
            gesture::click(d->Button2);
        });
        focusGrid(w);
        gesture::press(Qt::Key_F6);
        QCOMPARE(fieldsOf(w->RxDBGrid2), before);
        QCOMPARE(settings.ColKColor, TColor(0x00CCFFCC));
        // init() emptied the store, so the mere presence of one of these keys would show that
        // Cancel had written something.
        QVERIFY(!Settings::open()->contains(u"Fnendo_syukei/GenkaMeisaiVisible"_s));
        QVERIFY(!Settings::open()->contains(u"Kankyo/ColKColor"_s));

        // The filter sits on the application, so it sees a progress dialog wherever it is shown.
        // It is installed after open(), whose own run must not be counted.
        RunCounter counter;
        qApp->installEventFilter(&counter);
        // Second pass with the same changes, this time ending in OK with Button1. The changes have
        // to be made again because the first dialog dropped them.
        testutil::whenModal<TF_nendo_syukei_kankyo>([](TF_nendo_syukei_kankyo* d) {
            gesture::click(d->Button3);
            d->CB_GENKA->setFocus();
            QTest::keyClick(d->CB_GENKA, Qt::Key_Space);
            gesture::click(d->Button1);
        });
        focusGrid(w);
        gesture::press(Qt::Key_F6);
        qApp->removeEventFilter(&counter);
        QCOMPARE(counter.runs, 0);
        // The cost columns go in before their sum GENKA. G450 is among them although no cost line
        // in years() uses 450, so the columns do not depend on the amounts found.
        QCOMPARE(fieldsOf(w->RxDBGrid2),
                 (QStringList{u"SU"_s, u"KEIYAKU"_s, u"SEIKYU"_s, u"NYUKIN"_s, u"NEBIKI"_s, u"G410"_s, u"G420"_s,
                              u"G430"_s, u"G450"_s, u"GENKA"_s, u"RIEKI"_s, u"RIEKI_RITSU"_s, u"MISYU"_s}));
        QCOMPARE(w->GenkaMeisaiVisible, u"True"_s);
        QCOMPARE(settings.ColKColor, Colors::clWindow);
        QCOMPARE(settings.ColGColor, Colors::clWindow);
        auto s = Settings::open();
        QCOMPARE(s->value(u"Fnendo_syukei/GenkaMeisaiVisible"_s).toString(), u"True"_s);
        // A group left unticked is stored as well, as the word False, so after OK a missing key
        // and a switched-off group are not the same.
        QCOMPARE(s->value(u"Fnendo_syukei/KeiyakuMeisaiVisible"_s).toString(), u"False"_s);
        QCOMPARE(TColor(s->value(u"Kankyo/ColKColor"_s).toInt()), Colors::clWindow);
        QVERIFY(w->list().isActive());
        QCOMPARE(w->list().recordCount(), 6);
    }

    // 印刷: the print-range dialog, then one request under 年度別集計表 with the labels, the figures grid,
    // the choice, the paper set for the report and the chart's points and switches; back on the
    // selected year. Cancel prints nothing.
    void printRequest()
    {
        years();
        // The paper size is stored under this window's own group before the window opens; the
        // request is later expected to carry it.
        Settings::open()->setValue(u"Fnendo_syukei/PrintSize"_s, u"B4"_s);
        TF_nendo_syukei* w = open();
        ClientDataSet& ds = w->list();
        // A series off and marks on, as the printed chart must show them.
        QTest::mouseClick(w->Chart1->legendBox(u"S_ARARI"_s), Qt::LeftButton, {}, QPoint(6, 8));
        // With one series switched off and the marks of another switched on, the request shows
        // whether it copies the state of each series or just sends defaults.
        w->Chart1->setMarksVisible(u"S_SU"_s, true);
        toRow(w, u"2010年度"_s);

        // Cancel comes first, while the list of requests is still empty, so a request sent in
        // spite of it cannot be confused with the real one.
        testutil::whenModal<TF_period_print>([](TF_period_print* d) { gesture::click(d->BB_CANCEL); });
        focusGrid(w);
        gesture::press(Qt::Key_F9);
        QVERIFY(printer.requests.isEmpty());

        testutil::whenModal<TF_period_print>([](TF_period_print* d) {
            QTest::mouseClick(d->RB_GRAPH, Qt::LeftButton, {}, QPoint(5, 5));
            gesture::click(d->BB_COMMIT);
        });
        focusGrid(w);
        gesture::press(Qt::Key_F9);
        QTRY_COMPARE(printer.requests.size(), 1);
        const PrintRequest& r = printer.requests.first();
        QCOMPARE(r.REPORT_NAME, u"年度別集計表"_s);
        QCOMPARE(r.COMMAND, u"A_NENDO_SYUKEI"_s);
        QCOMPARE(r.PARAM_1, w->L_KIKAN->text());
        QVERIFY(!r.PARAM_1.isEmpty());
        QCOMPARE(r.PARAM_2, u"【税抜き】"_s);
        QCOMPARE(r.PRINT_KUBUN, u"GRAPH"_s);
        QCOMPARE(r.PrintSize, PaperSize::B4);
        // The choice made in the range dialog is remembered for this window as well as sent with
        // the request.
        QCOMPARE(TF_period_print::stored(u"Fnendo_syukei"_s), u"GRAPH"_s);
        QStringList printed;
        for (const GridColumn& c : r.PRINT_GRID)
            printed << c.fieldName;
        // The request's columns are those of the figures grid alone, in the order shown; the year
        // column is not among them.
        QCOMPARE(printed, fieldsOf(w->RxDBGrid2));
        QCOMPARE(r.rows.size(), 6);
        QCOMPARE(r.series.keys(), (QStringList{u"S_ARARI"_s, u"S_KANKODAKA"_s, u"S_RIEKI_RITSU"_s, u"S_SU"_s}));
        // Points are compared with the chart on screen and the switches with what was set above:
        // only S_ARARI is off and only S_SU has marks.
        for (const QString& s : TF_nendo_syukei::seriesNames()) {
            QCOMPARE(values(r.series.value(s).points), values(w->Chart1->points(s)));
            QCOMPARE(pointLabels(r.series.value(s).points), pointLabels(w->Chart1->points(s)));
            QCOMPARE(r.series.value(s).active, s != u"S_ARARI");
            QCOMPARE(r.series.value(s).marks, s == u"S_SU");
        }
        // The request carries all 6 rows, but the cursor must be back on the year selected before
        // printing.
        QCOMPARE(ds.fieldByName(u"NENDO_STR"_s).asString(), u"2010年度"_s);
        QVERIFY(!w->isBusy());
    }

    // Ctrl+Delete in either grid deletes no row.
    void ctrlDeleteSwallowed()
    {
        years();
        TF_nendo_syukei* w = open();
        toRow(w, u"2010年度"_s);
        // Both grids show the same dataset, so the key has to be swallowed in each of them. The
        // focus is set for each in turn, because the key goes to the grid that has it.
        for (TMultiTitleRxDBGrid* g : {w->RxDBGrid1, w->RxDBGrid2}) {
            g->setFocus();
            gesture::press(Qt::Key_Delete, Qt::ControlModifier);
            QCOMPARE(w->list().recordCount(), 6);
        }
        QCOMPARE(w->list().fieldByName(u"NENDO_STR"_s).asString(), u"2010年度"_s);
    }

    // AutoRefresh "True": an activation runs the shown conditions again, not the dialog's later
    // change, and comes back to the selected year; "False": nothing.
    void refreshOnActivation_data()
    {
        QTest::addColumn<bool>("autoRefresh");
        QTest::newRow("True") << true;
        QTest::newRow("False") << false;
    }
    void refreshOnActivation()
    {
        QFETCH(bool, autoRefresh);
        years();
        // Set before the window is opened, so that the setting is already in force when the window
        // is first activated.
        settings.AutoRefresh = autoRefresh;
        TF_nendo_syukei* w = open();
        ClientDataSet& ds = w->list();
        toRow(w, u"2010年度"_s);
        // Completed in September 2010 and so part of fiscal year 2010: a refresh raises its
        // contracts from 3000 to 3700, and without one the old figure stays.
        QVERIFY_DB(contract(project(u"追加"_s, QDate(2010, 9, 1)), 700));
        // If the refresh read the dialog's current state, the window would turn to tax included.
        // The last check expects the label of the conditions that were run.
        w->sql()->RB_KOMI->setChecked(true);  // a change not run
        RunCounter counter;
        qApp->installEventFilter(&counter);
        // Called directly, so the result does not depend on the window system sending an
        // activation. The wait afterwards leaves room for a run that starts with a delay.
        w->FormActivate();
        gesture::settle(300);
        qApp->removeEventFilter(&counter);
        QCOMPARE(counter.runs, autoRefresh ? 1 : 0);
        QCOMPARE(ds.fieldByName(u"NENDO_STR"_s).asString(), u"2010年度"_s);
        QCOMPARE(ds.fieldByName(u"KEIYAKU"_s).asMoney(), Money(autoRefresh ? 3700 : 3000));
        QCOMPARE(w->L_TAX->text(), u"【税抜き】"_s);
    }

    // A picture of three fiscal years of the fixture, a negative gross profit and a year without rate.
    void pictureOfYears()
    {
        // Pictures are made only on request: the variable names the directory they are written to,
        // and without it the test is skipped.
        const QString out = qEnvironmentVariable("VELNA_SCREENSHOTS");
        if (out.isEmpty())
            QSKIP("VELNA_SCREENSHOTS not set");
        years();
        TF_nendo_syukei* w = open();
        w->resize(1100, 700);
        // The marks are hidden by default and are turned on so that the picture shows the figures
        // of the rate line.
        w->Chart1->setMarksVisible(u"S_RIEKI_RITSU"_s, true);
        toRow(w, u"2010年度"_s);
        gesture::settle(200);
        QVERIFY(w->grab().save(QDir(out).filePath(u"i67-nendo-years.png"_s)));
    }

    // A picture of the sample company's fiscal years.
    void picture()
    {
        const QString out = qEnvironmentVariable("VELNA_SCREENSHOTS");
        if (out.isEmpty())
            QSKIP("VELNA_SCREENSHOTS not set");
        // init() has already started the Company database, so it is closed here before the sample
        // one is started. This also removes the recorder, which is made anew below, and the
        // rights, which this test does not need.
        cleanup();
        QVERIFY(start(TestDb::Kind::Sample));
        boxes = std::make_unique<Msg::Recorder>();
        ScreenContext::setSampleData([] { return true; });
        // The years are left as the dialog proposes them, since the fixture's range says nothing
        // about the sample company. The picture is taken before F8 closes the dialog.
        testutil::whenModal<TF_period_sql>([&out](TF_period_sql* d) {
            QVERIFY(d->grab().save(QDir(out).filePath(u"i67-nendo-sql.png"_s)));
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_nendo_syukei;
        w->resize(1200, 760);
        w->showInMdi();
        // Three times the usual limit, as the sample company's data takes the place of the few
        // rows from years().
        QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive(), 30000);
        w->Chart1->setMarksVisible(u"S_RIEKI_RITSU"_s, true);
        gesture::settle(200);
        QVERIFY(w->grab().save(QDir(out).filePath(u"i67-nendo.png"_s)));
        // The settings dialog is pictured and left with Esc. The handler must be in place before
        // F6, which opens the dialog and returns only when it is closed.
        testutil::whenModal<TF_nendo_syukei_kankyo>([&out](TF_nendo_syukei_kankyo* d) {
            QVERIFY(d->grab().save(QDir(out).filePath(u"i67-nendo-kankyo.png"_s)));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        focusGrid(w);
        gesture::press(Qt::Key_F6);
    }
};

// Supplies the main function for the test class. The class is declared in a source file and uses
// Q_OBJECT, so its generated meta-object code has to be included at the end, after the full
// declaration.
VELNA_TEST_MAIN(tst_NendoScreens)
#include "tst_nendoscreens.moc"
