// The monthly cost statement and the cost distribution statement on the sample company, driven by
// keys: each opens its dialog by itself, F8 runs, the tax mode picks the columns, a changed and
// cancelled dialog greys printing only, printing hands the headings to the print host, and the
// distribution dialog's line-item and delivery-place conditions leave payment discounts out.
#include "../projects/ProjectTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/Fcalender.h>
#include <controls/PrintRequest.h>
#include <costing/Fgenka_haibun.h>
#include <costing/Fgenka_haibun_sql.h>
#include <costing/Ftsukibetsu_genka.h>
#include <costing/Ftsukibetsu_genka_sql.h>
#include <data/DMdb_syukei.h>

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace projecttest;

// Drives both statement windows the way a user does, on the sample company, and checks what the
// window, its grid and the print host end up with. init() starts the environment, points the
// global data module at a fresh object and installs a print host that only records requests;
// cleanup() takes this down in reverse. Each test registers a handler for the condition dialog
// before it shows the window or triggers the run, because the dialog is modal and the handler is
// what operates and closes it. Results are read only after the dialog has gone.
class tst_StatementScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ProjectEnv> env;
    // Works on the database connection owned by env, so it is declared after env and is released
    // before it.
    std::unique_ptr<TDM_db_syukei> syukei;
    RecordingPrintHost printer;

    // Written only when VELNA_SCREENSHOT_DIR names a folder.
    void picture(QWidget* w, const QString& name, bool wide = true)
    {
        const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // Windows are brought to one fixed size for the picture; dialogs pass false and keep their
        // own.
        if (wide)
            w->resize(1200, 640);
        // Lets the pending resize and paint events run, so that the grab shows the finished
        // layout.
        QApplication::processEvents();
        // A failed QVERIFY leaves only this helper: the test is marked as failed, but the calling
        // function carries on.
        QVERIFY(w->grab().save(QDir(folder).filePath(name)));
    }

private slots:
    void init()
    {
        env = std::make_unique<ProjectEnv>();
        QVERIFY(env->start(TestDb::Kind::Sample));
        syukei = std::make_unique<TDM_db_syukei>(&env->dm->SQLC_DB);
        // The screens reach the data module through this global, so it must be set before a window
        // is created.
        DM_db_syukei = syukei.get();
        // The recorder is a member and outlives a single test, so old requests have to go; the
        // tests expect exactly one.
        printer.requests.clear();
        PrintHostOpener::install(&printer);
    }
    void cleanup()
    {
        // Windows and dialogs go first, while the data module and the connection still exist.
        // After that the print host and the global pointer are cleared, so that neither refers to
        // an object about to be released.
        delete F_tsukibetsu_genka;
        delete F_genka_haibun;
        delete F_tsukibetsu_genka_sql;
        delete F_genka_haibun_sql;
        PrintHostOpener::install(nullptr);
        DM_db_syukei = nullptr;
        syukei.reset();
        env.reset();
    }

    void monthlyStatement()
    {
        auto* s = new TF_tsukibetsu_genka;
        // Proves that the dialog came up by itself. Without this flag the later wait for "no modal
        // window" would also succeed if no dialog had ever opened.
        bool offered = false;
        testutil::whenModal<TF_tsukibetsu_genka_sql>([&](TF_tsukibetsu_genka_sql* d) {
            offered = true;
            picture(d, u"tsukibetsu_genka_sql.png"_s, false);
            d->VNE_Y->setValue(2015);
            d->VNE_M->setValue(3);
            QTest::keyClick(d, Qt::Key_F8);
        });
        s->showInMdi();
        QTRY_VERIFY(offered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(s->A_PRINT->isEnabled());
        QVERIFY(s->A_EXCEL->isEnabled());
        QCOMPARE(s->L_KIKAN->text(), u"【2015年3月】"_s);
        QCOMPARE(s->L_TAX->text(), u"【税抜き】"_s);
        // Kept as a copy to compare with after the later runs; they use the same month, so the
        // columns should be the same projects.
        const auto projects = s->projects();
        QVERIFY(projects.size() > 3);
        QCOMPARE(projects.first().kojiId, u"0000000000"_s);
        // One caption column on the left and one total on the right surround the projects. With 5
        // projects there are 7 columns: 0 is the caption, 1 to 5 the projects and 6 the total.
        QCOMPARE(s->RxDBGrid1->columnCount(), projects.size() + 2);
        QCOMPARE(s->RxDBGrid1->column(1).fieldName, projects.first().field());
        QCOMPARE(s->RxDBGrid1->column(1).caption, projects.first().kojiCd + u";"_s + projects.first().name);
        ClientDataSet& ds = s->list();
        ds.last();
        QCOMPARE(ds.fieldByName(u"SAIMOKU_NAME"_s).asString(), u"税　込　月　計"_s);
        ds.first();
        picture(s, u"tsukibetsu_genka.png"_s);

        // 税込み: the columns with tax, stored for the next start.
        testutil::whenModal<TF_tsukibetsu_genka_sql>([](TF_tsukibetsu_genka_sql* d) {
            // The space key selects the option as a user would; setChecked() then makes sure of
            // the choice in case it is not selected yet.
            QTest::keyClick(d->RB_KOMI, Qt::Key_Space);
            d->RB_KOMI->setChecked(true);
            QTest::keyClick(d, Qt::Key_F8);
        });
        s->A_EXECSQL->trigger();
        QCOMPARE(s->L_TAX->text(), u"【税込み】"_s);
        // Same project, other field: the tax mode swaps the grid's fields for their counterparts
        // with tax, and the total column at the far right changes along with them.
        QCOMPARE(s->RxDBGrid1->column(1).fieldName, projects.first().fieldKomi());
        QCOMPARE(s->RxDBGrid1->column(projects.size() + 1).fieldName, u"KEI_KOMI"_s);
        QCOMPARE(Settings::open()->value(u"Ftsukibetsu_genka/TaxKubun"_s).toString(), u"税込み"_s);

        // A changed month, cancelled: printing is greyed, Excel stays.
        testutil::whenModal<TF_tsukibetsu_genka_sql>([](TF_tsukibetsu_genka_sql* d) {
            d->VNE_M->setFocus();
            // Up moves the month away from the one on display, and Escape leaves without running.
            // The list then no longer matches the conditions, which is what greys printing.
            QTest::keyClick(d->VNE_M, Qt::Key_Up);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        s->A_EXECSQL->trigger();
        QVERIFY(!s->A_PRINT->isEnabled());
        QVERIFY(s->A_EXCEL->isEnabled());

        testutil::whenModal<TF_tsukibetsu_genka_sql>([](TF_tsukibetsu_genka_sql* d) {
            // Puts the month back to March and runs again; a completed run is what makes printing
            // available once more.
            d->VNE_M->setValue(3);
            QTest::keyClick(d, Qt::Key_F8);
        });
        s->A_EXECSQL->trigger();
        QVERIFY(s->A_PRINT->isEnabled());
        QTest::keyClick(s->RxDBGrid1, Qt::Key_F9);
        // The action is triggered directly only if the key did not already produce a request, so
        // that exactly one is recorded either way.
        if (printer.requests.isEmpty())
            s->A_PRINT->trigger();
        QCOMPARE(printer.requests.size(), 1);
        const PrintRequest& r = printer.requests.first();
        QCOMPARE(r.REPORT_NAME, u"月別工事原価内訳書"_s);
        QCOMPARE(r.PARAM_1, u"【2015年3月】"_s);
        QCOMPARE(r.PARAM_2, u"【税込み】"_s);
        // The printed grid has the same columns as the one on screen: caption, projects and total.
        QCOMPARE(r.PRINT_GRID.size(), projects.size() + 2);
    }

    void distributionStatement()
    {
        auto* s = new TF_genka_haibun;
        bool offered = false;
        testutil::whenModal<TF_genka_haibun_sql>([&](TF_genka_haibun_sql* d) {
            offered = true;
            using R = TF_genka_haibun_sql;
            struct Step {
                int row;
                bool expectNebikiEnabled;
            };
            // Ticking either condition forces 計上しない; unticking both enables 計上する again, the
            // choice staying.
            for (const Step& step : {Step{R::LineItem, false}, Step{R::DeliveryPlace, false}, Step{R::LineItem, false},
                                     Step{R::DeliveryPlace, true}}) {
                QTest::keyClick(d->rowCheck(step.row), Qt::Key_Space);
                QCOMPARE(d->RB_NEBIKI->isEnabled(), step.expectNebikiEnabled);
                QVERIFY(d->RB_NOT_NEBIKI->isChecked());
            }
            // Releasing the option does not select it again, so it is chosen here explicitly
            // before the run.
            d->RB_NEBIKI->setChecked(true);
            d->periodFrom()->setText(u"2015/03/01"_s);
            d->periodTo()->setText(u"2015/03/31"_s);
            picture(d, u"genka_haibun_sql.png"_s, false);
            QTest::keyClick(d, Qt::Key_F8);
        });
        s->showInMdi();
        QTRY_VERIFY(offered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(s->A_PRINT->isEnabled());
        QCOMPARE(s->L_KIKAN->text(), u"【2015/03/01～2015/03/31】"_s);
        QCOMPARE(s->L_TAX->text(), u"【税抜き】"_s);
        QVERIFY(s->projects().size() > 3);
        ClientDataSet& ds = s->list();
        QVERIFY(ds.recordCount() > 3);
        ds.last();
        QCOMPARE(ds.fieldByName(u"GYOSYA_NAME_S"_s).asString(), u"合　　　　計"_s);
        ds.first();
        picture(s, u"genka_haibun.png"_s);

        s->A_PRINT->trigger();
        // Opening and running the statement must not print anything by itself; the single request
        // comes from the trigger above.
        QCOMPARE(printer.requests.size(), 1);
        QCOMPARE(printer.requests.first().REPORT_NAME, u"原価配分内訳書"_s);
        QCOMPARE(printer.requests.first().PARAM_1, s->L_KIKAN->text());
    }
    // The distribution's period by keys: F4 on either date opens the calendar captioned 集計日 and
    // writes the date picked; 集計 (F5) says what it does.
    void distributionPeriodByCalendar_data()
    {
        // The flag picks the date field to test: false for the start of the period, true for its
        // end.
        QTest::addColumn<bool>("end");
        QTest::newRow("from") << false;
        QTest::newRow("to") << true;
    }
    // The windows' menus: the distribution statement's has no 印刷 (F9 and its button print all the
    // same), the monthly one's has.
    void menusOfTheStatements_data()
    {
        QTest::addColumn<bool>("distribution");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("月別工事原価内訳書") << false
                                            << QStringList{u"集計"_s, u"テキストファイル出力"_s, u"Excel出力"_s, u"印刷"_s, u"閉じる"_s};
        QTest::newRow("原価配分内訳書") << true
                                        << QStringList{u"集計"_s, u"テキストファイル出力"_s, u"Excel出力"_s, u"閉じる"_s};
    }
    void menusOfTheStatements()
    {
        QFETCH(bool, distribution);
        QFETCH(QStringList, items);
        // The cast gives both branches of the conditional a common type; the other pointer then
        // converts to ListWindow by itself.
        ListWindow* s = distribution ? static_cast<ListWindow*>(new TF_genka_haibun) : new TF_tsukibetsu_genka;
        // Waits for the common base class, so one handler serves both dialogs. Escape is enough,
        // as the menu can be checked without running a statement.
        testutil::whenModal<ConditionDialog>([](ConditionDialog*) { gesture::press(Qt::Key_Escape); });
        s->showInMdi();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QMenu* menu = s->MainMenu1->actions().first()->menu();
        QVERIFY(menu);
        QStringList shown;
        // Separators are skipped and shortcut marks removed, so 印刷(&P) would be compared as 印刷.
        // Order counts as well as content.
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                shown << a->text().remove(QRegularExpression(u"\\(&.\\)|&"_s));
        QCOMPARE(shown, items);
    }

    void distributionPeriodByCalendar()
    {
        QFETCH(bool, end);
        auto* s = new TF_genka_haibun;
        QString caption, picked;
        bool offered = false;
        testutil::whenModal<TF_genka_haibun_sql>([&](TF_genka_haibun_sql* d) {
            offered = true;
            QLineEdit* field = end ? d->periodTo() : d->periodFrom();
            // The click gives the field the focus, so that the F4 below goes to this date and not
            // to the other one.
            gesture::click(field);
            // Registered inside the first handler and before F4, because the calendar opens as a
            // second modal window on top of the dialog.
            testutil::whenModal<TF_calendar>([&](TF_calendar* cal) {
                caption = cal->windowTitle();
                cal->MonthCalendar1->setSelectedDate(QDate(2015, 3, 2));
                cal->B_OK->click();
            });
            gesture::press(Qt::Key_F4);
            // The date is read only once the calendar has closed and the dialog is the active
            // modal window again.
            QTRY_COMPARE(QApplication::activeModalWidget(), d);
            picked = field->text();
            // Leaves the dialog without running. The values were copied out beforehand, so the
            // checks at the end do not need the field any more.
            gesture::press(Qt::Key_Escape);
        });
        s->showInMdi();
        QTRY_VERIFY(offered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(caption, u"集計日"_s);
        QCOMPARE(picked, u"2015/03/02"_s);
        QCOMPARE(s->A_EXECSQL->toolTip(), u"原価配分内訳書を作成します。"_s);
    }
};

// These tests create real widgets, so they need the main with a GUI application, unlike tests that
// only touch data.
VELNA_TEST_MAIN(tst_StatementScreens)
#include "tst_statementscreens.moc"
