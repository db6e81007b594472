// The purchase slip list, the purchase-line search and its bulk change as a user drives them, offscreen
// over a real database: conditions, presets and the slip opener, deletion with the fiscal start and with
// issue slips, rights, refresh after a save, totals, refusals, and pictures of both windows.
#include "PurchaseModules.h"

#include <BulkChangeRows.h>
#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/PickerRegistry.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <platform/Settings.h>
#include <purchases/Fdenpyo.h>
#include <purchases/Fdenpyo_serch.h>
#include <purchases/Fdenpyo_serch_change.h>
#include <purchases/Fdenpyo_serch_sql.h>
#include <purchases/Fdenpyo_sql.h>
#include <purchases/Fshiire_suii.h>
#include <purchases/Fshiiretyo.h>
#include <purchases/Fsyukko_serch.h>
#include <purchases/Fsyukko_sub.h>
#include <purchases/Ftsukibetsu_shiire.h>
#include <purchases/Fzaiko.h>
#include <purchases/Fzaiko_rireki.h>
#include <projects/Fkoji_list.h>
#include <projects/ProjectScreens.h>
#include <sql/Query.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <TestMain.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace SlipSearch;

// The data modules of the purchase screens over a copy of the sample company, as globals while it lives
// (cleared again however the test ends).
struct SampleModules {
    // Members are destroyed in reverse order: first the modules that use the connection, then dm
    // with the connection itself, and the database copy last. Changing the order would leave an
    // open connection on a copy already gone.
    TestDb sample{TestDb::Kind::Sample};
    TDM_db_m dm;
    TDM_db_lookup lookup;
    std::unique_ptr<TDM_db_list> lists;
    std::unique_ptr<TDM_db_shiire> shiire;

    // Builds the modules in the order they need each other: the connection first, then the lookup
    // tables on it, then the list and purchase modules that hold its address. It returns false
    // when the sample is not available or the lookup tables do not open; globals set by then are
    // cleared by the destructor.
    bool open()
    {
        if (!sample.isValid())
            return false;
        DM_db_m = &dm;
        dm.SQLC_DB.setParams(sample.params());
        dm.SQLC_DB.connect();
        DM_db_lookup = &lookup;
        lookup.setConnection(&dm.SQLC_DB);
        if (!lookup.Master_Open())
            return false;
        lists = std::make_unique<TDM_db_list>(&dm.SQLC_DB);
        DM_db_list = lists.get();
        shiire = std::make_unique<TDM_db_shiire>(&dm.SQLC_DB);
        DM_db_shiire = shiire.get();
        // The destructor does not take this back; cleanup() calls ScreenContext::reset() after
        // each test.
        ScreenContext::setSampleData([] { return true; });
        return true;
    }
    // The body runs before the members are destroyed, so the globals are null by the time the
    // modules go. Windows using them must be deleted earlier.
    ~SampleModules()
    {
        DM_db_shiire = nullptr;
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
    }
};

class tst_PurchaseScreens : public QObject {
    Q_OBJECT

    PurchaseModules m;
    QTemporaryDir dir;
    ProgramSettings settings;
    // Initialised from settings, so it has to be declared after it.
    ShellServices shell{settings};
    RecordingPrintHost printer;
    // Requests in the order the screens made them. Index 0 is the first since init() or the last
    // clear.
    QList<ScreenContext::SlipOpenRequest> opened;
    // Its result tells the screen whether a slip was saved: true makes the list refresh. While it
    // is empty the opener answers false.
    std::function<bool(const ScreenContext::SlipOpenRequest&)> onOpen;  // the stand-in dialog's work
    // A QPointer turns null when its window is deleted, so tests may delete the window themselves
    // and cleanup() will not delete it twice.
    QPointer<QWidget> window;

    sql::Connection& db() { return m.dm->SQLC_DB; }
    // Adds one line and returns its id. The group and the dates given as arguments replace any in
    // more, while NIPPO_FLG, KOJI_ID and GYOSYA_ID are filled in only where more does not name
    // them. A call with just a group and a day is thus an ordinary purchase of vendorRound.
    QString line(const QString& group, const QDate& day, QVariantMap more = {})
    {
        more.insert(u"DENPYO_GROUP_ID"_s, group);
        more.insert(u"NOHIN_DATE"_s, day.startOfDay());
        more.insert(u"DENPYO_DATE"_s, day.startOfDay());
        more.insert(u"DENPYO_Y"_s, day.year());
        more.insert(u"DENPYO_M"_s, day.month());
        if (!more.contains(u"NIPPO_FLG"_s))
            more.insert(u"NIPPO_FLG"_s, u"0"_s);
        if (!more.contains(u"KOJI_ID"_s))
            more.insert(u"KOJI_ID"_s, m.world.project);
        if (!more.contains(u"GYOSYA_ID"_s))
            more.insert(u"GYOSYA_ID"_s, m.world.vendorRound);
        return fixture::addLine(db(), more);
    }
    // Returns the first value found, or an invalid QVariant when there is no row. It reads the
    // tables, so a test can tell a real change from one that merely shows in the list.
    QVariant scalar(const QString& text, const QVariantMap& params = {})
    {
        sql::Query q(db(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    int count(const QString& group) { return scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, group}}).toInt(); }
    // Records the window for cleanup() and waits until it is exposed. A failed QVERIFY here
    // returns from this helper alone; the test is marked as failed, but the caller goes on.
    void show(ListWindow* w)
    {
        window = w;
        w->resize(1100, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    // The list after its first run: the month of April 2024 (and the dialog's own vendor row as set).
    template <class Dialog>
    void run(ListWindow* w, std::function<void(Dialog*)> set)
    {
        // The callback is queued before the command is triggered, because the trigger does not
        // return while the modal dialog is open. set fills in the conditions, then F8 accepts
        // them.
        testutil::whenModal<Dialog>([set](Dialog* d) {
            set(d);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w->A_EXECSQL->trigger();
    }
    // Each dialog has its month condition at a row of its own, so the caller passes the row
    // number.
    static void april(ConditionDialog* d, int monthRow)
    {
        d->rowCheck(monthRow)->setChecked(true);
        d->rowYear(monthRow)->setValue(2024);
        d->rowMonth(monthRow)->setValue(4);
    }
    // Gives the text as shown, not the stored value: group 0000000101 reads 101, and 1234.4 reads
    // 1,234.4. Checks on stored values use asString() or asInt() instead.
    QString cell(ListWindow* w, const QString& field) { return w->list().fieldByName(field).displayText(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Redirected before the first settings object is made, since setPath has no effect on
        // existing ones. init() clears the settings, and without this it would clear those of the
        // user.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    void init()
    {
        // The screens keep choices in the settings; clearing them makes each test start from the
        // defaults, whatever ran before.
        Settings::open()->clear();
        settings.GRIDPass = dir.filePath(u"grids"_s);
        ScreenContext::setSettings(&settings);
        ScreenContext::setShell(&shell);
        PrintHostOpener::install(&printer);
        printer.requests.clear();
        QVERIFY(m.setUp());
        opened.clear();
        onOpen = {};
        // Takes the place of the purchase slip dialog: the request is recorded first, then onOpen
        // decides whether a slip counts as saved.
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Purchase, [this](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            opened << r;
            return onOpen ? onOpen(r) : false;
        });
        // Asked at each call rather than stored, so a test may change the company's fiscal start
        // after init().
        ScreenContext::setFiscalStart([this] { return m.shiire->KISYU(); });
        const QDate d(2024, 4, 10);
        // The amounts add up to 1234.4 + 100.3 + 50.0 = 1384.7, the total the list and search
        // tests expect. The fractions show which screen rounds it.
        line(u"0000000101"_s, d, {{u"KINGAKU"_s, 1234.4}, {u"TAX"_s, 123.0}, {u"KINGAKU_KOMI"_s, 1357.4}, {u"SU"_s, 2.0}});
        // The remark is stored in full width on purpose; the search test types it in half width.
        line(u"0000000101"_s, d, {{u"KINGAKU"_s, 100.3}, {u"DENPYO_BIKOU"_s, u"ＡＢＣ"_s}});
        line(u"0000000123"_s, QDate(2024, 4, 9), {{u"GYOSYA_ID"_s, m.world.vendorTrunc}, {u"KINGAKU"_s, 50.0}});
        line(u"0000000130"_s, d, {{u"NIPPO_FLG"_s, u"1"_s}});  // a daily report: neither listed nor found
    }
    void cleanup()
    {
        // The window has to go while its data sets still exist, so this comes before m.tearDown().
        // After a failed check it also removes what the test left open.
        if (window) {
            window->close();
            delete window;
        }
        // searchWithoutTheRightOnlyReads installs a lookup that refers to an action local to that
        // test, so it must not stay for the next one.
        Rights::setCommandLookup({});
        ScreenContext::reset();
        PrintHostOpener::install(nullptr);
        m.tearDown();
    }

    void slipListShowsSlipsAndSortsDescendingFirst()
    {
        auto* w = new TF_denpyo;
        show(w);
        run<TF_denpyo_sql>(w, [](TF_denpyo_sql* d) { april(d, ListMonth); });
        // The two lines of group 101 make one slip, 123 is the other, and the daily report 130 is
        // left out.
        QCOMPARE(w->list().recordCount(), 2);
        QCOMPARE(cell(w, u"DENPYO_GROUP_ID"_s), u"101"_s);
        // The total keeps its decimal here, while the line search shows the same sum rounded.
        QCOMPARE(w->totalBox(u"SUM_KINGAKU"_s)->text(), u"1,384.7"_s);
        w->list().last();
        QCOMPARE(cell(w, u"DENPYO_GROUP_ID"_s), u"123"_s);
        QCOMPARE(w->list().fieldByName(u"REC_COUNT"_s).asInt(), 1);
        // The first click on a title sorts descending: 123 moves ahead of 101.
        w->titleClicked(0, u"DENPYO_GROUP_ID"_s);
        QCOMPARE(cell(w, u"DENPYO_GROUP_ID"_s), u"123"_s);
        w->A_PRINT->trigger();
        QCOMPARE(printer.requests.size(), 1);
        QCOMPARE(printer.requests.first().REPORT_NAME, u"仕入伝票一覧表"_s);
        QCOMPARE(cell(w, u"DENPYO_GROUP_ID"_s), u"123"_s);  // the row it stood on
    }

    // The vendor of the conditions presets a new slip only with "である" and while the list shows them.
    void newSlipPresets_data()
    {
        // The columns are the relation chosen for vendor V2, whether the conditions are changed
        // and then cancelled, and the vendor code and month expected in the new slip.
        QTest::addColumn<QString>("relation");
        QTest::addColumn<bool>("cancelChange");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDate>("month");
        QTest::newRow("である") << u"である"_s << false << u"V2"_s << QDate(2024, 4, 1);
        // "Not V2" names no single vendor, so the code stays empty, but the month condition still
        // gives April.
        QTest::newRow("でない") << u"でない"_s << false << QString() << QDate(2024, 4, 1);
        // After the cancelled change the dialog no longer matches the list, so neither vendor nor
        // month is preset.
        QTest::newRow("changed then cancelled") << u"である"_s << true << QString() << QDate();
    }
    void newSlipPresets()
    {
        QFETCH(QString, relation);
        QFETCH(bool, cancelChange);
        QFETCH(QString, code);
        QFETCH(QDate, month);
        auto* w = new TF_denpyo;
        show(w);
        run<TF_denpyo_sql>(w, [relation](TF_denpyo_sql* d) {
            april(d, ListMonth);
            d->rowCheck(ListVendor)->setChecked(true);
            // Typed in small letters, while the preset is expected as V2.
            QTest::keyClicks(d->rowCode(ListVendor), u"v2"_s);
            d->rowRelation(ListVendor)->setCurrentIndex(d->rowRelation(ListVendor)->findText(relation));
        });
        QVERIFY(w->A_PRINT->isEnabled() || relation == u"である"_s);
        if (cancelChange) {
            // The month is set to 5 and the dialog left with Escape. The list still shows April.
            testutil::whenModal<TF_denpyo_sql>([](TF_denpyo_sql* d) {
                d->rowMonth(ListMonth)->setValue(5);
                QTest::keyClick(d, Qt::Key_Escape);
            });
            w->A_EXECSQL->trigger();
            QVERIFY(!w->A_PRINT->isEnabled());
        }
        // The stand-in dialog saves a new slip.
        onOpen = [this](const ScreenContext::SlipOpenRequest&) {
            // The saved slip belongs to vendorTrunc, which is code V2, and to April, so it meets
            // the first and third row's conditions.
            line(u"0000000150"_s, QDate(2024, 4, 20), {{u"GYOSYA_ID"_s, m.world.vendorTrunc}});
            // The purchase module holds the number of the saved slip, and after true is returned
            // the list looks for it there.
            m.shiire->SetDENPYO_GROUP_ID(u"0000000150"_s);
            return true;
        };
        w->A_INSERT->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().kubun, u"新規"_s);
        QVERIFY(opened.first().groupId.isEmpty());
        QCOMPARE(opened.first().presetCode, code);
        QCOMPARE(opened.first().presetDate, month);
        // Under "not V2" the saved slip falls outside the conditions and cannot be listed, so the
        // check is left out for that row.
        if (relation == u"である"_s || cancelChange)
            QCOMPARE(cell(w, u"DENPYO_GROUP_ID"_s), u"150"_s);  // the list stands on the saved slip
    }

    void editAndCopyHandTheSlipOver()
    {
        auto* w = new TF_denpyo;
        show(w);
        run<TF_denpyo_sql>(w, [](TF_denpyo_sql* d) { april(d, ListMonth); });
        w->list().first();
        w->A_LOAD->trigger();
        // Set only after the edit above, so that the edit reports nothing saved and the copy
        // reports slip 160.
        onOpen = [this](const ScreenContext::SlipOpenRequest&) {
            line(u"0000000160"_s, QDate(2024, 4, 21));
            m.shiire->SetDENPYO_GROUP_ID(u"0000000160"_s);
            return true;
        };
        w->A_COPY->trigger();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].groupId, u"0000000101"_s);
        QCOMPARE(opened[0].kubun, u"修正"_s);
        QVERIFY(!opened[0].copy);
        // A copy hands over the number of its source together with the copy flag, while kubun says
        // it is a new slip. An edit has the same number without the flag.
        QCOMPARE(opened[1].groupId, u"0000000101"_s);
        QVERIFY(opened[1].copy);
        QCOMPARE(opened[1].kubun, u"新規"_s);
        // No vendor condition is on, so V1 comes from the slip being copied. The date is the first
        // of its month, not the slip's own April 10.
        QCOMPARE(opened[1].presetCode, u"V1"_s);
        QCOMPARE(opened[1].presetDate, QDate(2024, 4, 1));
        QCOMPARE(cell(w, u"DENPYO_GROUP_ID"_s), u"160"_s);
    }

    void deleteRespectsFiscalStartAndTakesIssues()
    {
        // A March slip before the fiscal start of April 1, and an April receipt whose stock was issued.
        line(u"0000000090"_s, QDate(2024, 3, 20));
        // The receipt refers to its issue slip through SYUKKO_DENPYO_GROUP_ID, and slip 141 below,
        // with NIPPO_FLG 2, is that issue.
        line(u"0000000140"_s, QDate(2024, 4, 15), {{u"KOJI_ID"_s, u"0000000002"_s}, {u"SYUKKO_DENPYO_GROUP_ID"_s, u"0000000141"_s}});
        line(u"0000000141"_s, QDate(2024, 4, 16), {{u"NIPPO_FLG"_s, u"2"_s}});
        auto* w = new TF_denpyo;
        show(w);
        // With the month switched off, the March slip is listed next to those of April.
        run<TF_denpyo_sql>(w, [](TF_denpyo_sql* d) { d->rowCheck(ListMonth)->setChecked(false); });
        Msg::Recorder rec;
        QVERIFY(w->list().locate(u"DENPYO_GROUP_ID"_s, {u"0000000090"_s}));
        w->A_DELETE->trigger();
        QCOMPARE(rec.boxes().size(), 1);
        // The single box must be a refusal: if it were the question, the deletion would have got
        // past the check on the fiscal start. The slip's line stays in the table.
        QVERIFY(rec.last().text != TF_denpyo::deleteQuestion());
        QCOMPARE(count(u"0000000090"_s), 1);
        rec.clear();
        // The answer is set before the command, as the question is asked and answered within the
        // trigger.
        rec.answer(QMessageBox::Yes);
        QVERIFY(w->list().locate(u"DENPYO_GROUP_ID"_s, {u"0000000140"_s}));
        w->A_DELETE->trigger();
        QCOMPARE(rec.texts(), QStringList{TF_denpyo::deleteQuestion()});
        QCOMPARE(count(u"0000000140"_s), 0);
        // The issue slip goes with its receipt, although one question was asked and just the
        // receipt was selected.
        QCOMPARE(count(u"0000000141"_s), 0);
        QVERIFY(!w->list().locate(u"DENPYO_GROUP_ID"_s, {u"0000000140"_s}));
    }

    void searchFindsLinesWithTotalsAndRefreshesAfterASave()
    {
        auto* w = new TF_denpyo_serch;
        show(w);
        // Without found lines there is nothing to change, so the bulk change is off until a search
        // has run.
        QVERIFY(!w->A_UPDATE->isEnabled());
        run<TF_denpyo_serch_sql>(w, [](TF_denpyo_serch_sql* d) {
            april(d, Month);
            // Half width typed, the full-width remark found.
            d->rowCheck(Remark)->setChecked(true);
            QTest::keyClicks(d->rowCode(Remark), u"ABC"_s);
        });
        QCOMPARE(w->list().recordCount(), 1);
        // Only the remark is switched off. The dialog kept April from the first run, so both lines
        // of 101 and the line of 123 are found.
        run<TF_denpyo_serch_sql>(w, [](TF_denpyo_serch_sql* d) { d->rowCheck(Remark)->setChecked(false); });
        QCOMPARE(w->list().recordCount(), 3);
        QCOMPARE(cell(w, u"DENPYO_GROUP_ID"_s), u"123"_s);  // the earliest delivery first
        // The sum is 1384.7 and shows as 1,385, although the amounts of the lines keep their
        // decimals.
        QCOMPARE(w->totalBox(u"SUM_KINGAKU"_s)->text(), u"1,385"_s);
        w->list().next();
        QCOMPARE(cell(w, u"KINGAKU"_s), u"1,234.4"_s);
        QVERIFY(w->A_UPDATE->isEnabled());
        // The stand-in dialog changes the line it was opened on and saves.
        onOpen = [this](const ScreenContext::SlipOpenRequest& r) {
            // The line is addressed by the focus id of the request, so the remark lands on the
            // right line only if the search handed over the current one.
            sql::Query(db(), u"UPDATE T_DENPYO SET DENPYO_BIKOU = 'saved' WHERE DENPYO_ID = '%1'"_s.arg(r.focusDenpyoId)).exec();
            return true;
        };
        // Kept before the slip opens, to prove that the refreshed list returns to the same line
        // and not to the first.
        const QString id = w->list().fieldByName(u"DENPYO_ID"_s).asString();
        w->A_LOAD->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().groupId, u"0000000101"_s);
        QCOMPARE(opened.first().focusDenpyoId, id);
        QCOMPARE(opened.first().kubun, u"修正"_s);
        QCOMPARE(w->list().fieldByName(u"DENPYO_ID"_s).asString(), id);
        QCOMPARE(cell(w, u"DENPYO_BIKOU"_s), u"saved"_s);
        w->A_PRINT->trigger();
        QCOMPARE(printer.requests.last().REPORT_NAME, u"仕入検索"_s);
        QCOMPARE(w->list().fieldByName(u"DENPYO_ID"_s).asString(), id);
    }

    // The tool bars and the menus read as the screens' commands do, the print button and the hints as well.
    void toolBarsMenusAndHints_data()
    {
        // screen is an index into the make table of the test. An empty hint or an empty menu means
        // that part is not checked for the screen.
        QTest::addColumn<int>("screen");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("conditionsHint");
        QTest::addColumn<QString>("printHint");
        QTest::addColumn<QStringList>("menu");
        // The commands that end most of the menus; each row adds its own in front. "|" stands for
        // a separator.
        const QStringList output{u"テキストファイル出力"_s, u"Excel出力"_s, u"印刷"_s, u"|"_s, u"閉じる"_s};
        const QString excel = u"Excel [F8]"_s, print = u"印刷 [F9]"_s, closing = u"閉じる ［F12］"_s;
        QTest::newRow("仕入") << 0
                            << QStringList{u"新規 ［F1］"_s, u"編集 ［F2］"_s, u"削除 ［F3］"_s, u"複写 ［F4］"_s, u"抽出 ［F5］"_s,
                                           excel, print, closing}
                            << QString() << QString()
                            << QStringList{u"新規"_s, u"編集"_s, u"削除"_s, u"複写"_s, u"|"_s, u"抽出"_s, u"検索"_s, u"|"_s} + output;
        QTest::newRow("仕入検索") << 1 << QStringList{u"仕入伝票 ［F2］"_s, u"抽出 ［F5］"_s, u"一括修正 ［F7］"_s, excel, print, closing}
                                << u"検索条件を指定します。"_s << u"印刷します。"_s
                                << QStringList{u"仕入伝票"_s, u"|"_s, u"抽出"_s, u"|"_s, u"一括修正"_s, u"|"_s} + output;
        QTest::newRow("出庫検索") << 2 << QStringList{u"出庫伝票 ［F2］"_s, u"抽出 ［F5］"_s, excel, print, closing}
                                << u"検索条件を指定します。"_s << u"印刷します。"_s
                                << QStringList{u"出庫伝票"_s, u"|"_s, u"抽出"_s, u"|"_s} + output;
        QTest::newRow("在庫") << 3
                            << QStringList{u"出庫伝票 ［F2］"_s, u"仕入伝票 ［F3］"_s, u"履歴(&R)"_s, u"集計 ［F5］"_s, u"設定 ［F6］"_s,
                                           excel, print, closing}
                            << u"表示する在庫を絞り込みます。"_s << u"印刷します。"_s
                            << QStringList{u"出庫伝票"_s, u"仕入伝票"_s, u"履歴(&R)"_s, u"|"_s, u"集計"_s, u"設定"_s, u"|"_s} + output;
        QTest::newRow("入出庫履歴") << 4 << QStringList{u"出庫伝票 ［F2］"_s, u"集計 ［F5］"_s, excel, print, closing}
                                  << u"入出庫履歴を表示します。"_s << u"印刷します。"_s
                                  << QStringList{u"出庫伝票"_s, u"|"_s, u"集計"_s, u"|"_s} + output;
        // The ledger passes an empty menu, so just its tool bar is compared.
        QTest::newRow("仕入帳") << 5
                              << QStringList{u"新規 ［F1］"_s, u"編集 ［F2］"_s, u"削除 ［F3］"_s, u"集計 ［F5］"_s, u"設定 ［F6］"_s,
                                             excel, print, closing}
                              << QString() << QString() << QStringList();
        QTest::newRow("月別仕入集計表") << 6 << QStringList{u"仕入帳 ［F2］"_s, u"集計 ［F5］"_s, excel, print, closing}
                                      << QString() << QString()
                                      << QStringList{u"仕入帳"_s, u"仕入先(&G)"_s, u"|"_s, u"集計"_s, u"|"_s} + output;
        QTest::newRow("仕入推移表") << 7 << QStringList{u"月別仕入 ［F2］"_s, u"集計 ［F5］"_s, excel, print, closing}
                                  << QString() << QString()
                                  << QStringList{u"月別仕入集計表"_s, u"|"_s, u"集計"_s, u"検索"_s, u"|"_s} + output;
    }
    void toolBarsMenusAndHints()
    {
        QFETCH(int, screen);
        QFETCH(QString, conditionsHint);
        QFETCH(QString, printHint);
        // The order has to match the screen numbers in the data rows, 0 for the slip list up to 7
        // for the trend table.
        const std::function<ListWindow*()> make[] = {
            [] { return new TF_denpyo; },      [] { return new TF_denpyo_serch; },      [] { return new TF_syukko_serch; },
            [] { return new TF_zaiko; },       [] { return new TF_zaiko_rireki; },      [] { return new TF_shiiretyo; },
            [] { return new TF_tsukibetsu_shiire; }, [] { return new TF_shiire_suii; }};
        ListWindow* w = make[screen]();
        show(w);
        QStringList buttons;
        for (QAction* a : w->ToolBar1->actions())
            if (auto* b = qobject_cast<QToolButton*>(w->ToolBar1->widgetForAction(a)); b && b->isVisible())
                buttons << b->text();
        QTEST(buttons, "buttons");
        QFETCH(QStringList, menu);
        QStringList shown;
        // Only the first menu of the menu bar is read, and hidden entries are skipped, so the list
        // is what a user sees.
        for (QAction* a : w->MainMenu1->actions().first()->menu()->actions())
            if (a->isVisible())
                shown << (a->isSeparator() ? u"|"_s : a->text());
        if (!menu.isEmpty())
            QCOMPARE(shown, menu);
        if (!conditionsHint.isEmpty())
            QCOMPARE(w->A_EXECSQL->toolTip(), conditionsHint);
        if (!printHint.isEmpty())
            QCOMPARE(w->A_PRINT->toolTip(), printHint);
    }

    void searchWithoutTheRightOnlyReads()
    {
        QAction denied;
        denied.setEnabled(false);
        // The lookup answers for the one command whose right is tested and returns null for other
        // names. The disabled action is what denies the right.
        Rights::setCommandLookup([&denied](const QString& name) { return name == u"A_DENPYO_ICHIRAN1"_s ? &denied : nullptr; });
        auto* w = new TF_denpyo_serch;
        show(w);
        run<TF_denpyo_serch_sql>(w, [](TF_denpyo_serch_sql* d) { april(d, Month); });
        // Searching and the output commands go on working without the right. Opening a slip and
        // the bulk change do not.
        QCOMPARE(w->list().recordCount(), 3);
        QVERIFY(w->A_EXCEL->isEnabled());
        QVERIFY(w->A_CSV_OUT->isEnabled());
        Msg::Recorder rec;
        w->A_LOAD->trigger();
        w->A_UPDATE->trigger();
        // One refusal for each of the two commands. No request may have reached the opener either.
        QCOMPARE(rec.texts(), (QStringList{u"実行する権限がありません。"_s, u"実行する権限がありません。"_s}));
        QVERIFY(opened.isEmpty());
    }

    void searchRefusesValuesItCannotRead()
    {
        auto* w = new TF_denpyo_serch;
        show(w);
        Msg::Recorder rec;
        run<TF_denpyo_serch_sql>(w, [](TF_denpyo_serch_sql* d) {
            d->rowCheck(SlipNo)->setChecked(true);
            d->rowCode(SlipNo)->setText(u"1.2.3"_s);  // pasted past the key filter
        });
        QCOMPARE(rec.texts(), QStringList{u"伝票Noが不正です。"_s});
        // The unreadable number stops the search before a query has run, so the list was not
        // opened.
        QVERIFY(!w->list().isActive());
        // Accepting with no row on is refused by the dialog.
        rec.clear();
        testutil::whenModal<TF_denpyo_serch_sql>([](TF_denpyo_serch_sql* d) {
            d->rowCheck(SlipNo)->setChecked(false);
            // With no condition on, F8 must leave the dialog open with a message. Escape then ends
            // it, or the trigger below would not return.
            QTest::keyClick(d, Qt::Key_F8);
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->A_EXECSQL->trigger();
        QCOMPARE(rec.texts(), QStringList{TF_denpyo_serch_sql::noCondition()});
    }

    // The number conditions take digits, "." and "/" as typed; a sign or a thousands separator is not
    // taken, so a negative amount is not searched.
    void searchNumbersTakeWhatTheyName_data()
    {
        // The enum value goes through as int because the test uses it as a row number; each row is
        // one number condition.
        QTest::addColumn<int>("row");
        QTest::newRow("数量") << int(Quantity);
        QTest::newRow("単価") << int(UnitPrice);
        QTest::newRow("金額") << int(Amount);
        QTest::newRow("消費税") << int(Tax);
        QTest::newRow("消費税率") << int(TaxRate);
        QTest::newRow("税込金額") << int(AmountWithTax);
    }
    void searchNumbersTakeWhatTheyName()
    {
        QFETCH(int, row);
        auto* w = new TF_denpyo_serch;
        show(w);
        QString typed;
        testutil::whenModal<TF_denpyo_serch_sql>([&typed, row](TF_denpyo_serch_sql* d) {
            QCheckBox* on = d->rowCheck(row);
            // The click lands 8 pixels from the left edge, on the box itself, as a user would do
            // it.
            QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
            // Ticking a condition moves the focus to its field. The keys below go to the widget
            // with the focus, so the test waits for that.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->rowCode(row)));
            gesture::type(u"-1,234.5/6"_s);
            // Read while the dialog is still open. Of the typed -1,234.5/6 the sign and the comma
            // are refused, which leaves 1234.5/6.
            typed = d->rowCode(row)->text();
            gesture::press(Qt::Key_Escape);
        });
        w->A_EXECSQL->trigger();
        QCOMPARE(typed, u"1234.5/6"_s);
    }

    // 消費税率 is the rate each line was taxed at: after the company went from 8 % to 10 %, the lines
    // taxed at 8 % are found by 8 and show 8, those at 10 % by 10; a tax-free line shows 0, a line
    // without a rate nothing.
    void searchTaxRateIsTheLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QStringList>("found");  // the slips, in the list's order
        QTest::addColumn<QStringList>("shown");  // 税率 of the lines found
        QTest::newRow("8 である") << u"8"_s << u"である"_s << QStringList{u"160"_s, u"160"_s} << QStringList{u"8"_s, u"8"_s};
        QTest::newRow("10 である") << u"10"_s << u"である"_s << QStringList{u"161"_s} << QStringList{u"10"_s};
        // Lines without a rate count as "not 8" and are found. A plain SQL comparison with null
        // would drop them, so the condition has to allow for it.
        QTest::newRow("8 でない") << u"8"_s << u"でない"_s
                                  << QStringList{u"123"_s, u"101"_s, u"101"_s, u"161"_s, u"162"_s}
                                  << QStringList{QString(), QString(), QString(), u"10"_s, u"0"_s};
    }
    void searchTaxRateIsTheLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, relation);
        const QDate may(2024, 5, 10);
        // The company's rate is 8 while the lines are written and 10 when they are searched. A
        // search by the company's present rate would thus give other results than one by the rate
        // of each line.
        fixture::setCompany(db(), 8);
        // Slip 160 gets two lines at 8 % and slip 161 one at 10 %, so the search for 8 lists 160
        // twice.
        for (const auto& [group, rate] : {std::pair{u"0000000160"_s, 8.0}, {u"0000000160"_s, 8.0}, {u"0000000161"_s, 10.0}})
            line(group, may, {{u"TAX_ID"_s, u"0000000001"_s}, {u"TAX_RITSU"_s, rate}, {u"KINGAKU"_s, 1000.0}});
        // A rate of 0 is a value and shows as 0, unlike the missing rate of the lines from init().
        line(u"0000000162"_s, may, {{u"TAX_ID"_s, u"0000000002"_s}, {u"TAX_RITSU"_s, 0.0}, {u"KINGAKU"_s, 500.0}});
        fixture::setCompany(db(), 10);
        // The lookup module keeps the company row in a data set, so it has to be read again after
        // the table has changed.
        m.lookup->CDS_T_KAISYA->refresh();

        auto* w = new TF_denpyo_serch;
        show(w);
        testutil::whenModal<TF_denpyo_serch_sql>([typed, relation](TF_denpyo_serch_sql* d) {
            QCheckBox* on = d->rowCheck(TaxRate);
            QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->rowCode(TaxRate)));
            gesture::type(typed);
            // The relation chosen from its list as a user does: opened by a click, walked by keys.
            QComboBox* relations = d->rowRelation(TaxRate);
            gesture::click(relations);
            QTRY_VERIFY(relations->view()->isVisible());
            // The distance from the current entry to the wanted one. A negative number means
            // walking up, and its absolute value is the number of key presses.
            const int steps = relations->findText(relation) - relations->currentIndex();
            gesture::pressTimes(steps < 0 ? Qt::Key_Up : Qt::Key_Down, std::abs(steps));
            gesture::press(Qt::Key_Return);
            // Makes sure the keys chose the relation before F8 starts the search with it.
            QCOMPARE(relations->currentText(), relation);
            gesture::press(Qt::Key_F8);
        });
        // The key presses below go to the active window, so F5 has to wait until the search window
        // is that.
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        gesture::press(Qt::Key_F5);
        // The dialog must be gone before the list is read, as its F8 is what fills the list.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QStringList found, shown;
        for (w->list().first(); !w->list().eof(); w->list().next()) {
            found << cell(w, u"DENPYO_GROUP_ID"_s);
            shown << cell(w, u"TAX_RITSU"_s);
        }
        QTEST(found, "found");
        QTEST(shown, "shown");
    }

    // F4 on 工事名 without a code opens the project list on the projects in progress with the three
    // reserved projects a purchase line may carry.
    void searchProjectListOffersTheReservedProjects()
    {
        registerProjectPickers();
        // The registry is shared by the whole program, so the picker is taken out again, also when
        // a check fails and the test returns early.
        const auto unregister = qScopeGuard([] { PickerRegistry::instance().remove(PickerKind::KojiList); });
        auto* w = new TF_denpyo_serch;
        show(w);
        QString progress;
        QList<bool> reserved;
        testutil::whenModal<TF_denpyo_serch_sql>([&](TF_denpyo_serch_sql* d) {
            // Queued from inside the open condition dialog, because F4 opens the project list on
            // top of it. Both dialogs are then modal, one above the other.
            testutil::whenModal<TF_koji_list>([&](TF_koji_list* list) {
                progress = list->CB_KANSEI->currentText();
                // Copied out while the list is alive; the comparison follows after both dialogs
                // have closed.
                reserved = {list->GENKA_IGAI_FLG, list->ZAIKO_FLG, list->KYOTSU_FLG};
                gesture::press(Qt::Key_Escape);
            });
            QCheckBox* on = d->rowCheck(Project);
            QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->rowCode(Project)));
            gesture::press(Qt::Key_F4);
            // Waits until the condition dialog is on top again, so that the second Escape closes
            // it and not the list.
            QTRY_COMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(d));
            gesture::press(Qt::Key_Escape);
        });
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        gesture::press(Qt::Key_F5);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(progress, u"未成"_s);
        QCOMPARE(reserved, (QList<bool>{true, true, true}));
    }

    void bulkChangeThroughTheDialog()
    {
        // April 1, 2024 is the fiscal start, so the line of March 28 added below is closed to the
        // change.
        fixture::setCompany(db(), 10, 8, QDate(2024, 4, 1));
        m.lookup->CDS_T_KAISYA->refresh();
        const QString march = line(u"0000000080"_s, QDate(2024, 3, 28));
        auto* w = new TF_denpyo_serch;
        show(w);
        run<TF_denpyo_serch_sql>(w, [](TF_denpyo_serch_sql* d) {
            d->rowCheck(Vendor)->setChecked(true);
            QTest::keyClicks(d->rowCode(Vendor), u"V1"_s);
        });
        // Both lines of slip 101 and the March line are from V1. Slip 123 has another vendor, and
        // 130 is a daily report.
        QCOMPARE(w->list().recordCount(), 3);
        Msg::Recorder rec;
        // A work type without its project is refused; then the line item is set.
        testutil::whenModal<TF_denpyo_serch_change>([](TF_denpyo_serch_change* d) {
            d->rowCheck(TF_denpyo_serch_change::WorkType)->setChecked(true);
            // Refused because no project is given; the dialog stays open, and the same callback
            // corrects the rows and accepts again.
            QTest::keyClick(d, Qt::Key_F8);
            QVERIFY(d->isVisible());
            d->rowCheck(TF_denpyo_serch_change::WorkType)->setChecked(false);
            d->rowCheck(TF_denpyo_serch_change::Item)->setChecked(true);
            QTest::keyClicks(d->rowCode(TF_denpyo_serch_change::Item), u"s1"_s);
            QCOMPARE(d->rowName(TF_denpyo_serch_change::Item)->text(), u"外注工事"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w->A_UPDATE->trigger();
        // The refusal comes first and the report last: two of the three lines were rewritten, and
        // the report names March 2024 for the one left.
        QCOMPARE(rec.texts().size(), 2);
        QCOMPARE(rec.texts().first(), TF_denpyo_serch_change::noProject());
        QVERIFY(rec.texts().last().startsWith(u"2件の仕入明細を書き換えました。"_s));
        QVERIFY(rec.texts().last().contains(u"2024年3月"_s));
        // The change of the item also sets KAMOKU_ID to 420, the account that item belongs to.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE SAIMOKU_ID = :S AND KAMOKU_ID = '420'"_s,
                        {{u"S"_s, m.world.item420}}).toInt(), 2);
        // The March line had no item, so an invalid value proves it was not touched.
        QCOMPARE(scalar(u"SELECT SAIMOKU_ID FROM T_DENPYO WHERE DENPYO_ID = :I"_s, {{u"I"_s, march}}), QVariant());
        QCOMPARE(w->list().recordCount(), 3);
    }

    // The lines of one slip, by month ("2024/3"; "-": no year and month, as sample lines have), rewritten
    // in one bulk change of the remark started by F7 from the grid: the report names what was left and why.
    void bulkChangeReport_data() { testutil::bulkChangeReportRows(u"仕入明細"_s); }
    // Each entry of months makes one line of slip 80. A leading "x" marks a line that is deleted
    // after the search has listed it.
    void bulkChangeReport()
    {
        QFETCH(QStringList, months);
        QFETCH(int, changed);
        QFETCH(QString, report);
        fixture::setCompany(db(), 10, 8, QDate(2024, 4, 1));
        m.lookup->CDS_T_KAISYA->refresh();
        QStringList deleted;
        for (const QString& month : months) {
            const QStringList ym = QString(month).remove(u'x').split(u'/');
            const QString id = line(u"0000000080"_s, ym.size() == 2 ? QDate(ym[0].toInt(), ym[1].toInt(), 10) : QDate(2024, 5, 10));
            if (ym.size() != 2)
                sql::Query(db(), u"UPDATE T_DENPYO SET DENPYO_Y = NULL, DENPYO_M = NULL WHERE DENPYO_ID = '%1'"_s.arg(id)).exec();
            if (month.startsWith(u'x'))
                deleted << id;
        }
        auto* w = new TF_denpyo_serch;
        show(w);
        run<TF_denpyo_serch_sql>(w, [](TF_denpyo_serch_sql* d) {
            d->rowCheck(SlipNo)->setChecked(true);
            QTest::keyClicks(d->rowCode(SlipNo), u"80"_s);
        });
        QCOMPARE(w->list().recordCount(), int(months.size()));
        // Deleted once the list has loaded them, so the bulk change meets lines that are listed
        // but no longer in the table.
        for (const QString& id : std::as_const(deleted))
            sql::Query(db(), u"DELETE FROM T_DENPYO WHERE DENPYO_ID = '%1'"_s.arg(id)).exec();
        Msg::Recorder rec;
        testutil::whenModal<TF_denpyo_serch_change>([](TF_denpyo_serch_change* d) {
            d->rowCheck(TF_denpyo_serch_change::Remark)->setChecked(true);
            QLineEdit* remark = d->rowCode(TF_denpyo_serch_change::Remark);
            remark->setFocus();
            QTest::keyClicks(remark, u"X1"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        // F7 is sent to the grid, and the command's shortcut needs the active window to react.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->RxDBGrid1->setFocus();
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F7);
        QCOMPARE(rec.texts(), QStringList{report});
        // Counted in the table, so the number in the report is checked against what was really
        // written.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = '0000000080' AND DENPYO_BIKOU = 'X1'"_s).toInt(), changed);
    }

    // The issue slip of a sample receipt at its default size: every figure of the receipt's header
    // and footer shows whole, inside the window, and every issue column is in view.
    void issueSlipFitsItsDefaultSize()
    {
        const QString out = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        // The sample modules take over the global module pointers, so the ordinary set is taken
        // down first. cleanup() calls tearDown() once more afterwards.
        m.tearDown();
        SampleModules sampleModules;
        QVERIFY(sampleModules.open());
        TDM_db_m& dm = sampleModules.dm;
        // MIN gives one id and the same one at each run, even if several lines match. It is null
        // when none does, which the check on an empty id catches.
        sql::Query q(dm.SQLC_DB, u"SELECT MIN(DENPYO_ID) FROM T_DENPYO WHERE NOHIN_DATE = '2015-03-03' AND KOJI_ID = '0000000002' "
                                 "AND SAIMOKU_ID = '0000000001' AND NIPPO_FLG = '0'"_s);
        q.open();
        QVERIFY(q.next());
        const QString receipt = q.value(0).toString();
        q.close();
        QVERIFY(!receipt.isEmpty());
        // Checks inside the callback count for nothing if the dialog does not open, so the flag is
        // tested at the end.
        bool looked = false;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* d) {
            looked = true;
            gesture::settle(20);
            QCOMPARE(d->width(), 760);
            QCOMPARE(d->E_KINGAKU->text(), u"156,000"_s);
            for (QWidget* panel : {d->P_MIDASHI, d->P_BOTTOM})
                for (QLineEdit* e : panel->findChildren<QLineEdit*>()) {
                    if (!e->isVisible())
                        continue;
                    // A field's own position is relative to its panel; mapTo turns it into a place
                    // in the window, so the two rectangles can be compared.
                    const QRect r(e->mapTo(d, QPoint()), e->size());
                    QVERIFY2(d->rect().contains(r), qPrintable(e->objectName()));
                    // The text needs its own width plus 6 pixels for the field's margins; in a
                    // narrower field the figure would be cut off.
                    QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) + 6 <= e->width(), qPrintable(e->objectName()));
                }
            TMultiTitleRxDBGrid* g = d->DBGrid1;
            // Columns can be moved, so the last visible position is translated into its logical
            // column before its name and place are asked for.
            const int last = g->logicalColumn(g->columnCount() - 1);
            QCOMPARE(g->fieldNameOfLogical(last), u"KINGAKU"_s);
            QVERIFY(g->columnViewportPosition(last) + g->columnWidth(last) <= g->viewport()->width());
            if (!out.isEmpty())
                d->grab().save(out + u"/issue_slip.png"_s);
            testutil::closeModal(d);
        });
        // Does not return until the dialog is closed, which the callback queued above does.
        openIssueSlip(nullptr, receipt, QString(), false);
        QVERIFY(looked);
    }

    // Both windows over the sample company, opened on their default month (March 2015).
    void screenshots()
    {
        // Kept where VELNA_SCREENSHOT_DIR names a folder, else in the test's own folder.
        const QString out = qEnvironmentVariableIsEmpty("VELNA_SCREENSHOT_DIR") ? dir.path() : qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        QDir().mkpath(out);
        m.tearDown();
        SampleModules sampleModules;
        QVERIFY(sampleModules.open());
        {
            auto* w = new TF_denpyo;
            show(w);
            // Nothing is set, so F8 accepts the dialog as it opens and the check on month 3 tests
            // the default month.
            run<TF_denpyo_sql>(w, [](TF_denpyo_sql*) {});
            QVERIFY(w->list().recordCount() > 0);
            QCOMPARE(w->list().fieldByName(u"DENPYO_M"_s).asInt(), 3);
            QVERIFY(w->grab().save(out + u"/purchase_slip_list.png"_s));
            // Deleted here, because sampleModules ends with this test and cleanup(), which would
            // otherwise delete the window, runs after that.
            delete w;
        }
        {
            auto* w = new TF_denpyo_serch;
            show(w);
            run<TF_denpyo_serch_sql>(w, [out](TF_denpyo_serch_sql* d) {
                d->rowCheck(Month)->setChecked(true);
                d->grab().save(out + u"/purchase_line_search_conditions.png"_s);
            });
            QVERIFY(w->list().recordCount() > 0);
            // Shown without running it modally, so a picture can be taken with no callback and no
            // lines changed.
            w->changeDialog()->show();
            QVERIFY(w->changeDialog()->grab().save(out + u"/purchase_line_bulk_change.png"_s));
            w->changeDialog()->hide();
            QVERIFY(w->grab().save(out + u"/purchase_line_search.png"_s));
            // As with the slip list, the window must be gone before the sample modules are.
            delete w;
        }
    }
};

// The moc code for the class with Q_OBJECT above is included after it, as the class is declared in
// this source file and not in a header.
VELNA_TEST_MAIN(tst_PurchaseScreens)
#include "tst_purchasescreens.moc"
