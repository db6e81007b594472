// The completed-work report printing its chart pages as a user does it, offscreen on a real database:
// F9, the print-range dialog's グラフ and OK, then the preview of the real totals host. The pages follow
// the rows the screen shows under a filter of its dataset, and the filter is the same afterwards.
#include "HostSamples.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>
#include <TotalsModules.h>

#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_syukei.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>
#include <printing/PrintHost.h>
#include <reports/Fperiod_print.h>
#include <reports/Fperiod_report.h>
#include <reports/Fperiod_sql.h>
#include <reports/PeriodScreens.h>

#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace hostsample;
using Kind = TF_period_report::Kind;

class tst_periodchartscreens : public QObject, private TotalsModules {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    PrintHosts hosts;
    QMap<QString, QAction*> commands;

    bool start()
    {
        return startModules(TestDb::Kind::Company, [](sql::Connection& c) {
            fixture::setFiscalYear(c, QDate(2014, 4, 1));
            fixture::CustomerRow customer;
            customer.code = u"C01"_s;
            customer.name = u"港北物流"_s;
            const QString cust = fixture::addCustomer(c, customer);
            // Ten projects completed in the year, the contract of the n-th n × 1,000,000 yen.
            for (int n = 1; n <= 10; ++n) {
                const QString id = fixture::addProject(c, u"P%1"_s.arg(n, 3, 10, QLatin1Char('0')), u"工事%1"_s.arg(n),
                                                       QDate(2014, 5, 1), QDate(2015, 1, 20), u"完成"_s);
                fixture::setProjectCustomer(c, id, cust);
                fixture::addContract(c, {id, u"K%1"_s.arg(n), u"契約"_s, QDate(2014, 5, 1), n * 1e6, n * 1e5,
                                           n * 1.1e6, {}});
                fixture::addCostLine(c, id, u"420"_s, 2014, 6, n * 6e5, n * 6.6e5);
            }
        });
    }

    // The report opened from its command over the fiscal year 2014.
    TF_period_report* openKansei()
    {
        testutil::whenModal<TF_period_sql>([](TF_period_sql* d) {
            d->E_Y_R_S->setValue(2014);
            d->E_M_R_S->setValue(4);
            d->E_Y_R_E->setValue(2015);
            d->E_M_R_E->setValue(3);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = qobject_cast<TF_period_report*>(createPeriodWindow(u"A_KANSEI"_s, nullptr));
        w->resize(1200, 800);
        w->showInMdi();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive(), 10000); }();
        gesture::settle(20);
        return w;
    }

    // F9 on the grid, the choice (グラフ unless told) and OK in the print-range dialog; the preview
    // caught, the paper its status bar shows kept in shownPaper.
    QString shownPaper;
    std::optional<Shot> printCharts(TF_period_report* w, QRadioButton* TF_period_print::*choice = &TF_period_print::RB_GRAPH)
    {
        PreviewCatcher catcher;
        catcher.onShow = [this](TF_preview_vb& p) {
            p.show();
            gesture::settle();
            shownPaper = p.SB_PAPER->text();
            p.hide();
        };
        testutil::whenModal<TF_period_print>([choice](TF_period_print* d) {
            QRadioButton* b = d->*choice;
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
            QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
        });
        [w] {
            w->activateWindow();
            QTRY_VERIFY(w->isActiveWindow());
            w->RxDBGrid1->setFocus();
            QTRY_VERIFY(w->RxDBGrid1->hasFocus());
        }();
        gesture::press(Qt::Key_F9);
        gesture::settle(10);
        if (catcher.shots.size() != 1)
            return std::nullopt;
        return std::move(catcher.shots.front());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        settings.AutoRefresh = false;
        settings.GraphPerPage = 8;
        ScreenContext::setSettings(&settings);
        PrintHostOpener::install(&hosts);
        registerPeriodScreens();
        for (const QString& n : {u"A_DAITYO"_s, u"A_M_KOJI"_s, u"A_KANSEI"_s, u"A_M_CUSTMOR"_s})
            commands.insert(n, new QAction(n, this));
        Rights::setCommandLookup([this](const QString& name) { return commands.value(name); });
    }
    void cleanupTestCase()
    {
        delete F_kansei;
        Rights::setCommandLookup({});
        PrintHostOpener::install(nullptr);
        stopModules();
    }

    // Ten projects make two bar pages of eight; under a filter that shows seven, one page, and the
    // filter and the rows shown are the same after the print.
    void pagesOfTheRowsShown()
    {
        if (!start())
            QSKIP("no test database");
        Msg::Recorder boxes;
        TF_period_report* w = openKansei();
        ClientDataSet& ds = w->list();

        std::optional<Shot> all = printCharts(w);
        QVERIFY2(all, qPrintable(boxes.texts().join(u'|')));
        QCOMPARE(all->pages(), 2);
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(all->report.page(p).sheet->name, u"グラフ(B4)"_s);
            QCOMPARE(all->report.page(p).drawings.size(), size_t(1));
            QVERIFY(all->report.page(p).drawings.at(0).vector);
        }

        // Projects 4 to 10 and the summary rows.
        const int unfiltered = ds.recordCount();
        const QString filter = u"KEIYAKU > 3000000"_s;
        ds.setFilter(filter);
        ds.setFiltered(true);
        const int shown = ds.recordCount();
        QCOMPARE(shown, unfiltered - 3);
        std::optional<Shot> some = printCharts(w);
        QVERIFY2(some, qPrintable(boxes.texts().join(u'|')));
        QCOMPARE(some->pages(), 1);
        QVERIFY(ds.isFiltered());
        QCOMPARE(ds.filter(), filter);
        QCOMPARE(ds.recordCount(), shown);
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
    }

    // Chart pages name no paper: printed alone the preview shows none; after the table, whose sheets
    // name theirs, it shows the paper of the page on show.
    void paperTextOfChartPages_data()
    {
        QTest::addColumn<bool>("withTable");
        QTest::newRow("charts alone") << false;
        QTest::newRow("table and charts") << true;
    }
    void paperTextOfChartPages()
    {
        QFETCH(bool, withTable);
        delete F_kansei;  // an earlier report, over the modules started afresh here
        stopModules();
        if (!start())
            QSKIP("no test database");
        Msg::Recorder boxes;
        settings.GRAPH_FIRST_FLG = false;
        TF_period_report* w = openKansei();
        shownPaper = u"?"_s;
        std::optional<Shot> shot = printCharts(w, withTable ? &TF_period_print::RB_ALL : &TF_period_print::RB_GRAPH);
        QVERIFY2(shot, qPrintable(boxes.texts().join(u'|')));
        QCOMPARE(shownPaper, withTable ? PrintHost::B4Paper() : QString());
    }
};

VELNA_TEST_MAIN(tst_periodchartscreens)
#include "tst_periodchartscreens.moc"
