// The man-day screens on the sample company: the table offers its dialog, refuses a reserved project,
// runs on F8 and prints; the ledger's entry runs it without the dialog; the trend runs by month; the
// distribution paints a coloured project's columns on line-item rows only.
#include "../projects/ProjectTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <daily/Fninku.h>
#include <daily/Fninku_haibun.h>
#include <daily/Fninku_suii.h>
#include <projects/Fkoji_list.h>
#include <data/DMdb_syukei.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace projecttest;

// Drives the man-day table, trend and distribution screens as a user would, against a sample
// database that init() starts afresh for every test and data row. A test builds a screen,
// registers with whenModal what to do once the condition dialog appears, shows the screen, and
// waits until no modal widget is left before it checks the result. The handler has to be
// registered before the step that opens its dialog. What a handler sees is copied into locals and
// compared afterwards, because a failed QVERIFY inside a lambda leaves only that lambda.
class tst_ManDayScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ProjectEnv> env;
    // Owned here, while the program reaches it through the global DM_db_syukei. It is built on the
    // address of env's connection, so it must be released before env.
    std::unique_ptr<TDM_db_syukei> syukei;
    // Takes the print requests of the screens, so a test can read what would have been printed.
    RecordingPrintHost printer;
    QString code;  // the sample project with the most daily-report lines
    // Key of that same project: code is what gets typed into dialogs, kojiId goes into SQL and
    // into the distribution's field names.
    QString kojiId;

    // Saves a picture of the screen only when the environment variable names a folder, so an
    // ordinary run writes nothing. A failed save is recorded as a test failure, but the calling
    // test goes on.
    void picture(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // A fixed size keeps pictures comparable between runs, and the pending layout and paint
        // events have to run before the grab.
        w->resize(1200, 640);
        QApplication::processEvents();
        QVERIFY(w->grab().save(QDir(folder).filePath(name)));
    }
    // Runs one statement in a transaction of its own and commits it, so that the screens, which
    // read in other transactions, can see the change. Parameter names go without the colon: K
    // fills :K.
    void exec(const QString& text, const QVariantMap& p)
    {
        sql::Query q(env->dm->SQLC_DB, text);
        for (auto it = p.begin(); it != p.end(); ++it)
            q.setParam(it.key(), it.value());
        auto tx = env->dm->SQLC_DB.startTransaction(0);
        q.exec(tx.get());
        tx->commit();
    }

private slots:
    void init()
    {
        // The database comes first, since the summary module and the query below both use its
        // connection.
        env = std::make_unique<ProjectEnv>();
        QVERIFY(env->start(TestDb::Kind::Sample));
        syukei = std::make_unique<TDM_db_syukei>(&env->dm->SQLC_DB);
        DM_db_syukei = syukei.get();
        // The recorder belongs to the test object and lives through all tests; requests left from
        // an earlier one would spoil the count of 1 in manDayTable().
        printer.requests.clear();
        PrintHostOpener::install(&printer);
        // Ids are digit strings of equal width, so comparing them as text orders them like
        // numbers, and the bound keeps ids up to 0000000002 out. Sorting by the count in
        // descending order puts the project with the most lines first.
        sql::Query q(env->dm->SQLC_DB,
                     u"SELECT FIRST 1 K.KOJI_CD, K.KOJI_ID FROM T_KOJI K JOIN T_DENPYO D ON D.KOJI_ID = K.KOJI_ID"
                     " WHERE D.NIPPO_FLG = '1' AND K.KOJI_ID > '0000000002' GROUP BY K.KOJI_CD, K.KOJI_ID ORDER BY COUNT(*) DESC"_s);
        q.open();
        QVERIFY(q.next());
        code = q.value(0).toString();
        kojiId = q.value(1).toString();
    }
    void cleanup()
    {
        // The screens go before the modules and the connection they work on.
        delete F_ninku;
        delete F_ninku_suii;
        delete F_ninku_haibun;
        PrintHostOpener::install(nullptr);
        // Cleared before the module is freed, so the global never points to a destroyed object.
        DM_db_syukei = nullptr;
        syukei.reset();
        env.reset();
    }

    void manDayTable()
    {
        QString commonCode;
        {
            // The block ends the query before the screen starts its own work.
            sql::Query q(env->dm->SQLC_DB, u"SELECT KOJI_CD FROM T_KOJI WHERE KOJI_ID = '0000000000'"_s);
            q.open();
            QVERIFY(q.next());
            commonCode = q.value(0).toString();
        }
        auto* s = new TF_ninku;
        bool offered = false;
        QStringList refused;
        testutil::whenModal<TF_ninku_sql>([&](TF_ninku_sql* d) {
            offered = true;
            // Collects the texts of the messages raised while it is in scope, so the refusal can
            // be compared as text.
            Msg::Recorder rec;
            // The common-cost project is reserved: no name, and F8 refuses.
            d->E_KOJI_CD->setText(commonCode);
            QVERIFY(d->E_KOJI_NAME->text().isEmpty());
            QTest::keyClick(d, Qt::Key_F8);
            // Copied after the first F8, so a message from the second run would not enter the
            // comparison.
            refused = rec.texts();
            d->E_KOJI_CD->setText(code);
            QVERIFY(!d->E_KOJI_NAME->text().isEmpty());
            // The cumulative choice is what the heading 累計 and the list checked below rest on.
            d->RB_RUIKEI->setChecked(true);
            QTest::keyClick(d, Qt::Key_F8);
        });
        s->showInMdi();
        // Without this flag a screen that never offered its dialog would be noticed only through
        // the later checks.
        QTRY_VERIFY(offered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Exactly one message is expected. The dialog has to survive the refusal too, as the
        // handler goes on to use it for the real run.
        QCOMPARE(refused, QStringList{u"工事を選択してください。"_s});
        QVERIFY(s->A_PRINT->isEnabled());
        QVERIFY(!s->workers().isEmpty());
        ClientDataSet& ds = s->list();
        // The grand total is expected as the last record, with a man-day sum above zero.
        ds.last();
        QCOMPARE(ds.fieldByName(u"SAIMOKU_NAME"_s).asString(), u"合　　　　　 計"_s);
        QVERIFY(ds.fieldByName(u"KEI"_s).asDouble() > 0);
        // Only the two ends of the grid are fixed here: the item name first, the sum last.
        QCOMPARE(s->RxDBGrid1->column(0).fieldName, u"SAIMOKU_NAME"_s);
        QCOMPARE(s->RxDBGrid1->columns().last().fieldName, u"KEI"_s);
        QCOMPARE(s->L_KIKAN->text(), u"【人工　累計】"_s);
        ds.first();
        picture(s, u"ninku.png"_s);

        // Level 補助科目: summary rows only; printing hands the headings over.
        s->CB_LEVEL->setCurrentIndex(0);
        // SORT_ID 0 marks a line-item row; at this level none may be left in the list.
        for (ds.first(); !ds.eof(); ds.next())
            QVERIFY(ds.fieldByName(u"SORT_ID"_s).asInt() != 0);
        // Calls the action's handler directly; the request lands in printer instead of a print
        // screen.
        s->A_PRINTExecute();
        QCOMPARE(printer.requests.size(), 1);
        QCOMPARE(printer.requests[0].REPORT_NAME, u"人工表"_s);
        QCOMPARE(printer.requests[0].PARAM_2, u"【補助科目】"_s);
        QCOMPARE(printer.requests[0].PARAM_3, u"人工"_s);
    }

    // F4 on the dialog's project code opens the whole list standing on the project of the code typed;
    // only a code no project has narrows the list to the projects containing it, the code in the list's
    // search field, and only while the list shows all folders. The project chosen there is the field's.
    void projectListByF4FiltersOnlyAMissingCode_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("inFolder");
        QTest::newRow("a project's code: every project") << false << false;
        QTest::newRow("a code no project has: those containing it") << true << false;
        QTest::newRow("a code no project has, the list on a folder: the folder's") << true << true;
    }
    void projectListByF4FiltersOnlyAMissingCode()
    {
        QFETCH(bool, missing);
        QFETCH(bool, inFolder);
        if (inFolder) {
            // The list opens on the folder it was left on, which holds the project of the code.
            exec(u"INSERT INTO T_K_FOLDER (K_FOLDER_ID, K_FOLDER_CD, LINK_ID, P_LINK_ID, NODE_LEVEL, K_FOLDER_NAME, IMG) "
                 "VALUES ('0000000901', '0000000901', '0000000901', '0000000000', 1, '現場', 1)"_s, {});
            // The new folder holds this one project, which is why the folder case below expects
            // exactly one row.
            exec(u"UPDATE T_KOJI SET K_FOLDER_ID = '0000000901' WHERE KOJI_ID = :K"_s, {{u"K"_s, kojiId}});
            // Has to be stored before F4 opens the list.
            Settings::open()->setValue(u"Fkoji_list/K_FOLDER_ID"_s, u"0000000901"_s);
        }
        // Counted with the same id bound as in init(), so the reserved projects are not part of
        // the number.
        int all = 0;
        {
            sql::Query q(env->dm->SQLC_DB, u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID > '0000000002'"_s);
            q.open();
            QVERIFY(q.next());
            all = q.value(0).toInt();
        }
        // The longest start of the code that no project has as its code.
        QString typed = code;
        // Shortens the code from its end. With a code of 1203 it tries 120, then 12, then 1, and
        // stops at the first that is nobody's code. When missing is false the body never runs and
        // the full code is typed.
        for (qsizetype n = code.size() - 1; missing && n > 0; --n) {
            sql::Query q(env->dm->SQLC_DB, u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_CD = :C"_s);
            q.setParam(u"C"_s, code.left(n));
            q.open();
            QVERIFY(q.next());
            if (q.value(0).toInt() == 0) {
                typed = code.left(n);
                break;
            }
        }
        // If every shorter start is itself a project's code, there is nothing to test with and the
        // test fails here.
        QVERIFY(!missing || typed != code);
        auto* s = new TF_ninku;
        QStringList unmatched;
        int listed = 0;
        QString current, search, chosen, name;
        bool offered = false;
        testutil::whenModal<TF_ninku_sql>([&](TF_ninku_sql* d) {
            offered = true;
            // Registered from inside the dialog's handler, ahead of F4, because the list opens on
            // top of this dialog.
            testutil::whenModal<TF_koji_list>([&](TF_koji_list* list) {
                ClientDataSet& rows = list->list();
                // Read before the loop below moves the cursor, as this is the row the list opened
                // on.
                current = rows.fieldByName(u"KOJI_CD"_s).asString();
                search = list->E_ID->text();
                listed = rows.recordCount();
                for (rows.first(); !rows.eof(); rows.next()) {
                    // The bar between the fields keeps the end of one and the start of the next
                    // from forming a match together.
                    const QString line = rows.fieldByName(u"KOJI_CD"_s).asString() + u'|' + rows.fieldByName(u"KOJI_NAME_S"_s).asString() +
                                         u'|' + rows.fieldByName(u"CUST_NAME_S"_s).asString() + u'|' +
                                         rows.fieldByName(u"KOJI_NAME_KANA"_s).asString();
                    if (!line.contains(typed))
                        unmatched << line;
                }
                // The typed text is a start of this project's code, so the project must be listed
                // in all three cases. Finding it moves the cursor to its row, and the double click
                // then chooses it.
                QVERIFY(rows.locate(u"KOJI_CD"_s, {code}));
                gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
            });
            gesture::retype(d->E_KOJI_CD, typed);
            gesture::press(Qt::Key_F4);
            // The list has to be gone and the dialog active again before its fields can be read.
            QTRY_COMPARE(QApplication::activeModalWidget(), d);
            chosen = d->E_KOJI_CD->text();
            name = d->E_KOJI_NAME->text();
            // Leaves the dialog without running the table; only the two fields matter here.
            gesture::press(Qt::Key_Escape);
        });
        s->showInMdi();
        QTRY_VERIFY(offered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        if (inFolder) {
            // The one project in the folder would also match the typed text, so the count alone
            // does not show that no search was applied; the empty search field does.
            QCOMPARE(listed, 1);
            QCOMPARE(search, QString());
        } else if (missing) {
            // At least one row, but fewer than all: the list was really narrowed.
            QVERIFY(listed > 0);
            QVERIFY2(listed < all, qPrintable(u"%1 of %2 projects listed"_s.arg(listed).arg(all)));
            QCOMPARE(unmatched, QStringList());
            QCOMPARE(search, typed);
        } else {
            QCOMPARE(listed, all);
            // For an existing code the list is complete and merely stands on that project.
            QCOMPARE(current, code);
            QCOMPARE(search, QString());
        }
        QCOMPARE(chosen, code);
        QVERIFY(!name.isEmpty());
    }

    // The work-date period of the table and of the distribution: F4 on a date opens the calendar
    // captioned 集計期間 and writes the date picked; a short form typed reads as the full date once left.
    void periodDatesByCalendarAndShortForm_data()
    {
        QTest::addColumn<bool>("distribution");
        QTest::newRow("人工表") << false;
        QTest::newRow("人工配分表") << true;
    }
    void periodDatesByCalendarAndShortForm()
    {
        QFETCH(bool, distribution);
        QString caption, picked, typed;
        bool offered = false;
        // The steps are the same in both dialogs, so each caller passes its own period button and
        // date fields.
        auto act = [&](ConditionDialog* d, QRadioButton* kikan, QLineEdit* from, QLineEdit* to) {
            offered = true;
            gesture::click(kikan);
            // Choosing the period puts the focus on the start date, and F4 below goes to whichever
            // field has it.
            QTRY_COMPARE(QApplication::focusWidget(), from);
            testutil::whenModal<TF_calendar>([&](TF_calendar* cal) {
                caption = cal->windowTitle();
                cal->MonthCalendar1->setSelectedDate(QDate(2015, 3, 2));
                cal->B_OK->click();
            });
            gesture::press(Qt::Key_F4);
            QTRY_COMPARE(QApplication::activeModalWidget(), d);
            picked = from->text();
            // The short form is completed when Tab leaves the field, with the current year: in
            // 2030, 3/20 reads 2030/03/20.
            gesture::retype(to, u"3/20"_s);
            gesture::press(Qt::Key_Tab);
            typed = to->text();
            gesture::press(Qt::Key_Escape);
        };
        QWidget* s = nullptr;
        if (distribution) {
            testutil::whenModal<TF_ninku_haibun_sql>(
                [&](TF_ninku_haibun_sql* d) { act(d, d->RB_KIKAN, d->E_S_DATE, d->E_E_DATE); });
            auto* w = new TF_ninku_haibun;
            w->showInMdi();
            s = w;
        } else {
            testutil::whenModal<TF_ninku_sql>([&](TF_ninku_sql* d) { act(d, d->RB_KIKAN, d->E_S_DATE, d->E_E_DATE); });
            auto* w = new TF_ninku;
            w->showInMdi();
            s = w;
        }
        QVERIFY(s);
        QTRY_VERIFY(offered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(caption, u"集計期間"_s);
        QCOMPARE(picked, u"2015/03/02"_s);
        QCOMPARE(typed, QDate(QDate::currentDate().year(), 3, 20).toString(u"yyyy/MM/dd"_s));
    }

    // On the sample company the man-day table's period starts on the sample's month, March 2015; the
    // distribution's on the current month, sample or not. (The distribution took the sample's month.)
    void periodStartsOnItsMonth_data()
    {
        QTest::addColumn<bool>("distribution");
        QTest::addColumn<QDate>("first");
        const QDate today = QDate::currentDate();
        QTest::newRow("人工表") << false << QDate(2015, 3, 1);
        QTest::newRow("人工配分表") << true << QDate(today.year(), today.month(), 1);
    }
    void periodStartsOnItsMonth()
    {
        QFETCH(bool, distribution);
        QFETCH(QDate, first);
        ScreenContext::setSampleData([] { return true; });
        // The hook is static and would reach into later tests. The guard resets it on every way
        // out, including the early return of a failed check.
        const auto own = qScopeGuard([] { ScreenContext::setSampleData({}); });
        QStringList shown;
        auto act = [&](QRadioButton* kikan, QLineEdit* from, QLineEdit* to) {
            gesture::click(kikan);
            QTRY_COMPARE(QApplication::focusWidget(), from);
            // Both dates are added in one step, so waiting for a size of 2 also proves that the
            // dialog came up.
            shown << from->text() << to->text();
            gesture::press(Qt::Key_Escape);
        };
        if (distribution) {
            testutil::whenModal<TF_ninku_haibun_sql>([&](TF_ninku_haibun_sql* d) { act(d->RB_KIKAN, d->E_S_DATE, d->E_E_DATE); });
            (new TF_ninku_haibun)->showInMdi();
        } else {
            testutil::whenModal<TF_ninku_sql>([&](TF_ninku_sql* d) { act(d->RB_KIKAN, d->E_S_DATE, d->E_E_DATE); });
            (new TF_ninku)->showInMdi();
        }
        QTRY_COMPARE(shown.size(), 2);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        const QString format = u"yyyy/MM/dd"_s;
        // The last day is found by going one month on and one day back: 2015/03/01 gives
        // 2015/04/01 and then 2015/03/31, whatever the length of the month.
        QCOMPARE(shown, (QStringList{first.toString(format), first.addMonths(1).addDays(-1).toString(format)}));
    }

    // The distribution's conditions all have values: its dialog opens on 集計実行, so Enter runs it.
    void distributionDialogOpensOnItsRunButton()
    {
        auto* s = new TF_ninku_haibun;
        QString first;
        bool offered = false;
        testutil::whenModal<TF_ninku_haibun_sql>([&](TF_ninku_haibun_sql* d) {
            offered = true;
            // Taken before any key is pressed, so it is the focus the dialog opened with.
            first = gesture::focused()->objectName();
            gesture::press(Qt::Key_Return);
            // Where Enter only moved on, the dialog is left by Esc (the checks below then fail).
            if (d->isVisible())
                gesture::press(Qt::Key_Escape);
        });
        s->showInMdi();
        QTRY_VERIFY(offered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(first, u"BB_EXEC"_s);
        // Tells a dialog that was run from one that was left by Esc.
        QVERIFY(s->dialog()->COMMIT_FLG);
        QVERIFY(s->A_PRINT->isEnabled());
    }

    // F4 on an empty project code opens the project list on the projects in progress, without the
    // reserved ones, in the table's and the trend's dialog alike.
    void projectListByF4WithoutACodeShowsThoseInProgress_data()
    {
        QTest::addColumn<bool>("trend");
        QTest::newRow("人工表") << false;
        QTest::newRow("人工推移表") << true;
    }
    void projectListByF4WithoutACodeShowsThoseInProgress()
    {
        QFETCH(bool, trend);
        QString progress;
        QList<bool> reserved;
        bool offered = false;
        auto act = [&](QLineEdit* code) {
            offered = true;
            testutil::whenModal<TF_koji_list>([&](TF_koji_list* list) {
                progress = list->CB_KANSEI->currentText();
                // The flags are copied here, while the list is still open.
                reserved = {list->GENKA_IGAI_FLG, list->ZAIKO_FLG, list->KYOTSU_FLG};
                gesture::press(Qt::Key_Escape);
            });
            gesture::click(code);
            gesture::press(Qt::Key_F4);
            // Waits only for the list to go. The condition dialog beneath it is still modal, so
            // waiting for no modal widget at all would not end here.
            QTRY_VERIFY(!qobject_cast<TF_koji_list*>(QApplication::activeModalWidget()));
            gesture::press(Qt::Key_Escape);
        };
        if (trend) {
            testutil::whenModal<TF_ninku_suii_sql>([&](TF_ninku_suii_sql* d) { act(d->E_KOJI_CD); });
            (new TF_ninku_suii)->showInMdi();
        } else {
            testutil::whenModal<TF_ninku_sql>([&](TF_ninku_sql* d) { act(d->E_KOJI_CD); });
            (new TF_ninku)->showInMdi();
        }
        QTRY_VERIFY(offered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(progress, u"未成"_s);
        QCOMPARE(reserved, (QList<bool>{false, false, false}));
    }

    void ledgerPresetRunsWithoutTheDialog()
    {
        bool offered = false;
        // This handler is not expected to run. Should the dialog appear after all, it notes the
        // fact and closes it, so the test fails instead of hanging.
        testutil::whenModal<TF_ninku_sql>([&](TF_ninku_sql* d) {
            offered = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TF_ninku* s = TF_ninku::openFromLedger(code, true, 2015, 1, 2015, 3);
        // Gives a dialog that opens late the time to show itself before its absence is checked.
        QTest::qWait(400);
        QVERIFY(!offered);
        QVERIFY(s->dialog()->RB_RUIKEI->isChecked());
        QCOMPARE(s->list().recordCount() > 1, true);
        // A ledger up to a month: the period from the first month's first day to the last month's last.
        TF_ninku::openFromLedger(code, false, 2015, 1, 2015, 2);
        // The second call's result is not kept; the checks go through s and so rely on that call
        // using the screen already open. February 2015 has 28 days, hence the end date.
        QVERIFY(s->dialog()->RB_KIKAN->isChecked());
        QCOMPARE(s->dialog()->E_S_DATE->text(), u"2015/01/01"_s);
        QCOMPARE(s->dialog()->E_E_DATE->text(), u"2015/02/28"_s);
    }

    void trendByMonth()
    {
        auto* s = new TF_ninku_suii;
        testutil::whenModal<TF_ninku_suii_sql>([&](TF_ninku_suii_sql* d) {
            d->E_KOJI_CD->setText(code);
            QTest::keyClick(d, Qt::Key_F8);
        });
        s->showInMdi();
        QTRY_VERIFY(!s->periods().isEmpty());
        // One column for each period and two more: three months make five columns.
        QCOMPARE(s->RxDBGrid1->columnCount(), s->periods().size() + 2);
        QVERIFY(s->RxDBGrid1->column(1).caption.contains(u"年;"_s));
        picture(s, u"ninku_suii.png"_s);
    }

    void distributionColours()
    {
        // The colour number holds red in its lowest byte, so 255 stands for QColor(255, 0, 0), the
        // background expected below. It must be committed before the screen runs.
        exec(u"UPDATE T_KOJI SET KOJI_COLOR = 255 WHERE KOJI_ID = :K"_s, {{"K", kojiId}});
        auto* s = new TF_ninku_haibun;
        testutil::whenModal<TF_ninku_haibun_sql>([&](TF_ninku_haibun_sql* d) {
            d->RB_ALL->setChecked(true);
            d->RB_KOSYU->setChecked(true);
            QTest::keyClick(d, Qt::Key_F8);
        });
        s->showInMdi();
        QTRY_VERIFY(!s->result().projects.isEmpty());
        QCOMPARE(s->A_EXCEL->text(), u"Execl出力"_s);
        ClientDataSet& ds = s->list();
        // Each project has a field named KOJI followed by its id, so an id of 0000000123 gives
        // KOJI0000000123.
        const QString field = u"KOJI"_s + kojiId;
        int column = -1;
        for (int i = 0; i < s->RxDBGrid1->columnCount(); ++i)
            if (s->RxDBGrid1->column(i).fieldName == field)
                column = i;
        // Fails both when the project has no column (-1) and when it sits in the first one.
        QVERIFY(column > 0);
        int item = -1, total = -1;
        // Finds the first line-item row (SORT_ID 0) and the first row with SORT_ID 4, a total; the
        // last row of the view is left out.
        for (int r = 0; r < ds.viewRowCount() - 1; ++r) {
            const int sort = ds.cellValue(r, ds.fieldByName(u"SORT_ID"_s).index()).toInt();
            if (sort == 0 && item < 0)
                item = r;
            if (sort == 4 && total < 0)
                total = r;
        }
        QVERIFY(item >= 0 && total >= 0);
        GridCellStyle a, b;
        // Asks the grid for the style of one cell directly, so the colour can be checked without
        // reading pixels.
        s->RxDBGrid1->styleCell(item, s->RxDBGrid1->column(column), a);
        s->RxDBGrid1->styleCell(total, s->RxDBGrid1->column(column), b);
        QCOMPARE(a.background, QColor(255, 0, 0));
        QVERIFY(b.background != QColor(255, 0, 0));
        picture(s, u"ninku_haibun.png"_s);
    }
};

// Supplies main(). The moc include after it is needed because a class with Q_OBJECT is declared in
// a source file.
VELNA_TEST_MAIN(tst_ManDayScreens)
#include "tst_mandayscreens.moc"
