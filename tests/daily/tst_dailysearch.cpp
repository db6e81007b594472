// The daily-report line search and its bulk change as a user drives them, offscreen over a real
// database: the dialog's look-ups, defaults and refusals, the footer sums, the daily-report right,
// the bulk change with its refusals and the fiscal start, and a picture over the sample company.
#include "../purchases/PurchaseModules.h"

#include <BulkChangeRows.h>
#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <daily/Fnippo_serch.h>
#include <daily/Fnippo_serch_change.h>
#include <daily/Fnippo_serch_sql.h>
#include <data/SlipRules.h>
#include <platform/Settings.h>
#include <projects/Fkoji_list.h>
#include <projects/ProjectScreens.h>
#include <sql/Query.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace SlipSearch::Daily;

// Drives the daily-report line search from outside, through key presses, actions and modal
// dialogs, and checks the result in the window, in the recorded messages and in T_DENPYO. Before
// each test init() builds a database with six lines, of which the plain worker search must find
// two, and cleanup() removes the window before the modules it reads from. A test usually calls
// open() and then run(), which fills in the condition dialog and confirms it. Message, print and
// slip-opening calls end in recorders, so a test can compare what was asked for.
class tst_DailySearch : public QObject {
    Q_OBJECT

    PurchaseModules m;
    QTemporaryDir dir;
    // Declared before shell, which is constructed from it; members are built in this order.
    ProgramSettings settings;
    ShellServices shell{settings};
    RecordingPrintHost printer;
    // Requests caught by the slip opener that init() installs; emptied before each test.
    QList<ScreenContext::SlipOpenRequest> opened;
    // Turns null by itself when the widget is deleted, so a test may delete its own window and
    // cleanup() will not delete it a second time.
    QPointer<QWidget> window;

    sql::Connection& db() { return m.dm->SQLC_DB; }
    // Adds one line dated day and returns its DENPYO_ID. The group, report flag, worker and
    // project are filled in only where the caller gave none.
    QString line(const QDate& day, QVariantMap more = {})
    {
        if (!more.contains(u"DENPYO_GROUP_ID"_s))
            more.insert(u"DENPYO_GROUP_ID"_s, u"0000000015"_s);
        // Date, year and month are inserted without a check, so they replace what the caller
        // passed and stay consistent with day.
        more.insert(u"NOHIN_DATE"_s, day.startOfDay());
        more.insert(u"DENPYO_Y"_s, day.year());
        more.insert(u"DENPYO_M"_s, day.month());
        if (!more.contains(u"NIPPO_FLG"_s))
            more.insert(u"NIPPO_FLG"_s, u"1"_s);
        if (!more.contains(u"GYOSYA_ID"_s))
            more.insert(u"GYOSYA_ID"_s, m.world.worker);
        if (!more.contains(u"KOJI_ID"_s))
            more.insert(u"KOJI_ID"_s, m.world.project);
        return fixture::addLine(db(), more);
    }
    // Returns the first column of the first row. Without a row the result is an invalid QVariant,
    // which toInt() turns into 0.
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
    // Remembers the window before showing it, so that cleanup() can remove it even when a failing
    // check leaves the test early.
    TF_nippo_serch* open()
    {
        auto* w = new TF_nippo_serch;
        window = w;
        w->resize(1200, 600);
        w->show();
        return w;
    }
    // Runs one search: set fills in the conditions and F8 confirms them. The handler has to be
    // registered before the trigger, because the modal dialog holds up this call until something
    // answers it.
    void run(TF_nippo_serch* w, std::function<void(TF_nippo_serch_sql*)> set)
    {
        testutil::whenModal<TF_nippo_serch_sql>([set](TF_nippo_serch_sql* d) {
            set(d);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w->A_EXECSQL->trigger();
    }
    // The usual condition: only the lines of the fixture's worker. Static, so that it can be
    // handed to run() as it stands.
    static void worker(TF_nippo_serch_sql* d)
    {
        d->rowCheck(Worker)->setChecked(true);
        d->rowCode(Worker)->clear();
        QTest::keyClicks(d->rowCode(Worker), u"w1"_s);
    }

private slots:
    // Sends both settings formats to the temporary directory before any test runs, so that
    // clearing the settings in init() does not touch those of the user running the tests.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    void init()
    {
        // Starts from empty settings, so nothing remembered by one test reaches the next.
        Settings::open()->clear();
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
        ScreenContext::setShell(&shell);
        PrintHostOpener::install(&printer);
        printer.requests.clear();
        QVERIFY(m.setUp());
        // Flags the worker in the table first and then refreshes the lookup dataset, which was
        // filled during setUp() and would still hold the old flag.
        sql::Query(db(), u"UPDATE T_GYOSYA SET NIPPO_FLG = '●' WHERE GYOSYA_ID = '%1'"_s.arg(m.world.worker)).exec();
        m.lookup->CDS_T_GYOSYA->refresh();
        opened.clear();
        // Records the request in place of opening a slip window, so the tests can look at the
        // group and mode asked for.
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::DailyReport, [this](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            opened << r;
            return false;
        });
        const QDate d(2024, 4, 10);
        // The fractions show the footer's rounding. With the next line the sums are 12.25 hours,
        // 1.53 man-days and 24500.4, 2450 and 26950.4 in money.
        line(d, {{u"SU"_s, 8.25}, {u"NINKU"_s, 1.03}, {u"KINGAKU"_s, 16500.4}, {u"TAX"_s, 1650.0}, {u"KINGAKU_KOMI"_s, 18150.4}});
        // Flagged with SHIMEGO_FLG and still expected in the list and in the sums.
        line(d, {{u"SU"_s, 4.0}, {u"NINKU"_s, 0.5}, {u"KINGAKU"_s, 8000.0}, {u"TAX"_s, 800.0}, {u"KINGAKU_KOMI"_s, 8800.0},
                 {u"SHIMEGO_FLG"_s, u"1"_s}});
        // This line and the next three must stay out of the list. Each has 99 hours, so a single
        // one slipping through would lift the sum from 12.25 to 111.25.
        line(d, {{u"SU"_s, 99.0}, {u"SYOKEI_FLG"_s, u"1"_s}});                   // a subtotal row
        line(d, {{u"SU"_s, 99.0}, {u"NIPPO_FLG"_s, u"0"_s}});                    // a purchase line
        line(d, {{u"SU"_s, 99.0}, {u"NIPPO_FLG"_s, u"2"_s}});                    // an issue line
        line(d, {{u"SU"_s, 99.0}, {u"KOJI_ID"_s, u"0000099999"_s}});             // a deleted project's line
    }
    // The window goes first, while the modules and the connection it uses still exist. The global
    // hooks are taken back here too, because a failed check can skip the end of a test.
    void cleanup()
    {
        if (window) {
            window->close();
            delete window;
        }
        // One test installs a look-up that refers to an action on its own stack; it must not
        // outlive that test.
        Rights::setCommandLookup({});
        ScreenContext::reset();
        PrintHostOpener::install(nullptr);
        m.tearDown();
    }

    // 備考 takes what DENPYO_BIKOU holds: 200 bytes, 100 two-byte characters or 200 half-width ones.
    void remarkFieldTakesWhatTheColumnHolds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("300 × 備") << QString(300, u'備') << QString(100, u'備');
        QTest::newRow("250 × a") << QString(250, u'a') << QString(200, u'a');
        // The one-byte a shifts the limit: 1 + 99 × 2 is 199 bytes, and another two-byte character
        // would make 201, so it is dropped whole and one byte stays unused.
        QTest::newRow("a and 100 × 備") << u"a"_s + QString(100, u'備') << u"a"_s + QString(99, u'備');
    }
    // Uses the dialog alone, without the search window. Input beyond the limit is expected to be
    // dropped at the end, leaving the start of the text intact.
    void remarkFieldTakesWhatTheColumnHolds()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TF_nippo_serch_sql d;
        d.show();
        d.rowCheck(SlipSearch::Daily::Remark)->setChecked(true);
        d.rowCode(SlipSearch::Daily::Remark)->setFocus();
        // Character by character, as the input method hands them over.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, d.rowCode(SlipSearch::Daily::Remark), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(d.rowCode(SlipSearch::Daily::Remark)->text(), kept);
    }

    // First reads the defaults of an untouched dialog, then opens one from the window, tries a
    // reversed period and unsuitable codes, and leaves with Escape.
    void dialogLookUpsDefaultsAndRefusals()
    {
        {
            // With the sample-data hook answering true the default month is March 2015, and the
            // period covers it from the 1st to the 31st. The hook is emptied again at the end of
            // this block so the window below runs without it.
            ScreenContext::setSampleData([] { return true; });
            TF_nippo_serch_sql d;
            const ConditionValues v = d.values();
            QCOMPARE(v.fields.value(u"VNE_Y"_s).toInt(), 2015);
            QCOMPARE(v.fields.value(u"VNE_M"_s).toInt(), 3);
            QCOMPARE(v.fields.value(u"S_DATE"_s).toDate(), QDate(2015, 3, 1));
            QCOMPARE(v.fields.value(u"E_DATE"_s).toDate(), QDate(2015, 3, 31));
            QCOMPARE(d.rowChoice(Account)->currentText(), u"労務費"_s);
            QCOMPARE(d.rowRelation(Factor)->currentText(), u"である"_s);
            ScreenContext::setSampleData({});
        }
        auto* w = open();
        Msg::Recorder rec;
        testutil::whenModal<TF_nippo_serch_sql>([](TF_nippo_serch_sql* d) {
            d->rowCheck(Date)->setChecked(true);
            ConditionValues v = d->values();
            // The period runs backwards, from the 31st to the 1st, so F8 must give one message and
            // leave the dialog open.
            v.fields.insert(u"S_DATE"_s, QDate(2015, 3, 31));
            v.fields.insert(u"E_DATE"_s, QDate(2015, 3, 1));
            d->setValues(v);
            QTest::keyClick(d, Qt::Key_F8);
            QVERIFY(d->isVisible());
            // The stock project is no project of a daily report; a vendor is no worker.
            d->rowCheck(Project)->setChecked(true);
            QTest::keyClicks(d->rowCode(Project), u"-2"_s);
            QVERIFY(d->rowName(Project)->text().isEmpty());
            QVERIFY(d->resolvedId(Project).isEmpty());
            d->rowCheck(Worker)->setChecked(true);
            QTest::keyClicks(d->rowCode(Worker), u"V1"_s);
            QVERIFY(d->rowName(Worker)->text().isEmpty());
            // Typing adds to what the field holds; without this the code would read V1w1.
            d->rowCode(Worker)->clear();
            QTest::keyClicks(d->rowCode(Worker), u"w1"_s);
            QCOMPARE(d->rowName(Worker)->text(), u"作業員一郎"_s);
            // Leaves without a search, which is why the list is inactive afterwards and the change
            // and load actions are disabled.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->A_EXECSQL->trigger();
        QCOMPARE(rec.texts(), QStringList{u"集計期間として正しくありません。"_s});
        QVERIFY(!w->list().isActive());
        QVERIFY(!w->A_UPDATE->isEnabled());
        QVERIFY(!w->A_LOAD->isEnabled());
    }

    // F4 on 工事名 without a code opens the project list on the projects in progress, with 全工事共通
    // and 原価以外 and without 在庫, as the lines of a daily report take them; the project picked there
    // is the row's code. (It opened the plain list: every project, completed ones too, no reserved one.)
    void projectListOfTheConditions()
    {
        registerProjectPickers();
        // The registry is shared by the whole process, so the picker is removed however the test
        // ends, also after a failed check.
        const auto unregister = qScopeGuard([] { PickerRegistry::instance().remove(PickerKind::KojiList); });
        // One project in progress and one completed, so the list's filter has something to keep
        // and something to leave out. The refresh makes the lookup data follow the table.
        sql::Query(db(), u"UPDATE T_KOJI SET KANSEI = '未成' WHERE KOJI_ID = '%1'"_s.arg(m.world.project)).exec();
        sql::Query(db(), u"UPDATE T_KOJI SET KANSEI = '完成' WHERE KOJI_ID = '%1'"_s.arg(m.world.otherProject)).exec();
        m.lookup->CDS_T_KOJI->refresh();
        auto* w = open();
        QString progress, code;
        QList<bool> reserved;
        QStringList listed;
        // Two handlers, one inside the other: the outer one works the condition dialog, the inner
        // one the project list that F4 opens from it. Findings are stored in locals and compared
        // after both have closed.
        testutil::whenModal<TF_nippo_serch_sql>([&](TF_nippo_serch_sql* d) {
            testutil::whenModal<TF_koji_list>([&](TF_koji_list* list) {
                progress = list->CB_KANSEI->currentText();
                // The order is non-cost, stock, common, so the expected value true, false, true
                // means that only stock is left out.
                reserved = {list->GENKA_IGAI_FLG, list->ZAIKO_FLG, list->KYOTSU_FLG};
                ClientDataSet& rows = list->list();
                for (rows.first(); !rows.eof(); rows.next())
                    listed << rows.fieldByName(u"KOJI_ID"_s).asString();
                // The loop above left the cursor at the end, so the project has to be located
                // again before currentRow() gives the row to double-click.
                QVERIFY(rows.locate(u"KOJI_ID"_s, {m.world.project}));
                gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
            });
            QCheckBox* on = d->rowCheck(Project);
            // Clicks 8 pixels from the left edge at half height, where the box itself is, and not
            // in the middle of a possibly wide widget.
            QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
            // F4 is pressed without naming a widget, so the code field must have the focus first.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->rowCode(Project)));
            gesture::press(Qt::Key_F4);
            // The list must have closed and the condition dialog be the active modal window again
            // before the picked code is read.
            QTRY_COMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(d));
            code = d->rowCode(Project)->text();
            gesture::press(Qt::Key_Escape);
        });
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        // Opens the condition dialog by key, not through the action as run() does, so the window
        // has to be active beforehand.
        gesture::press(Qt::Key_F5);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(progress, u"未成"_s);
        QCOMPARE(reserved, (QList<bool>{true, false, true}));
        QVERIFY(listed.contains(slip::KojiCommon.toString()));
        QVERIFY(listed.contains(slip::KojiNonCost.toString()));
        QVERIFY(!listed.contains(slip::KojiStock.toString()));
        QVERIFY(listed.contains(m.world.project));
        QVERIFY(!listed.contains(m.world.otherProject));
        QCOMPARE(code, u"K1"_s);
    }

    // Only the two report lines; hours with at least two decimals, man-days with one, amounts with none.
    void footerSumsTheListedLines()
    {
        auto* w = open();
        run(w, worker);
        QCOMPARE(w->list().recordCount(), 2);
        QCOMPARE(w->totalBox(u"SUM_SU"_s)->text(), u"12.25"_s);
        // 1.03 + 0.5 is 1.53, shown with one decimal.
        QCOMPARE(w->totalBox(u"SUM_NINKU"_s)->text(), u"1.5"_s);
        // 16500.4 + 8000 is 24500.4; the fraction is dropped only in the display of the sum.
        QCOMPARE(w->totalBox(u"SUM_KINGAKU"_s)->text(), u"24,500"_s);
        QCOMPARE(w->totalBox(u"SUM_TAX"_s)->text(), u"2,450"_s);
        QCOMPARE(w->totalBox(u"SUM_KINGAKU_KOMI"_s)->text(), u"26,950"_s);
        QCOMPARE(w->list().fieldByName(u"SU"_s).displayText(), u"8.25"_s);
        // A second search in the same window must replace both the list and the sums. Only the
        // line with 4 hours matches, and its sum keeps two decimals.
        run(w, [](TF_nippo_serch_sql* d) {
            d->rowCheck(Hours)->setChecked(true);
            d->rowCode(Hours)->clear();
            QTest::keyClicks(d->rowCode(Hours), u"4"_s);
            d->rowRelation(Hours)->setCurrentText(u"である"_s);
        });
        QCOMPARE(w->list().recordCount(), 1);
        QCOMPARE(w->totalBox(u"SUM_SU"_s)->text(), u"4.00"_s);
        // Stored as 0000000015; the grid shows the number without its leading zeros.
        QCOMPARE(w->list().fieldByName(u"DENPYO_GROUP_ID"_s).displayText(), u"15"_s);
    }

    // Denies the right through a disabled action. Searching, printing and Excel stay available,
    // while loading and changing each answer with a message.
    void withoutTheDailyRightOnlySearchesAndPrints()
    {
        QAction denied;
        denied.setEnabled(false);
        // Only this one command is found, and it is disabled; for other names the look-up gives
        // null. The lambda holds a reference to denied, so it is valid only within this test.
        Rights::setCommandLookup([&denied](const QString& name) { return name == u"A_NIPPO_ICHIRAN"_s ? &denied : nullptr; });
        auto* w = open();
        run(w, worker);
        QCOMPARE(w->list().recordCount(), 2);
        w->A_PRINT->trigger();
        QCOMPARE(printer.requests.last().REPORT_NAME, u"日報検索"_s);
        QVERIFY(w->A_EXCEL->isEnabled());
        Msg::Recorder rec;
        w->A_LOAD->trigger();
        w->A_UPDATE->trigger();
        QCOMPARE(rec.texts(), (QStringList{u"実行する権限がありません。"_s, u"実行する権限がありません。"_s}));
        QVERIFY(opened.isEmpty());
        // With the look-up gone the same action goes through, which shows that the right alone
        // stopped it. The request carries the stored, zero-padded group number.
        Rights::setCommandLookup({});
        w->A_LOAD->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().groupId, u"0000000015"_s);
        QCOMPARE(opened.first().kubun, u"修正"_s);
    }

    // Twenty lines of which five lie before the fiscal start: fifteen change, the message names five.
    void bulkChangeThroughTheDialog()
    {
        // The date is the fiscal start that separates the March lines from the May lines below.
        fixture::setCompany(db(), 10, 8, QDate(2024, 4, 1));
        m.lookup->CDS_T_KAISYA->refresh();
        for (int i = 0; i < 20; ++i)
            line(i < 5 ? QDate(2024, 3, 20 + i) : QDate(2024, 5, i), {{u"DENPYO_GROUP_ID"_s, u"0000000040"_s},
                                                                       {u"GYOSYA_ID"_s, m.world.vendorTrunc},
                                                                       {u"KOSYU_ID"_s, m.world.workType}});
        auto* w = open();
        run(w, [](TF_nippo_serch_sql* d) {
            d->rowCheck(No)->setChecked(true);
            QTest::keyClicks(d->rowCode(No), u"40"_s);
        });
        QCOMPARE(w->list().recordCount(), 20);
        Msg::Recorder rec;
        // Presses F8 three times in one dialog: the first two attempts are refused and leave it
        // open, the third carries out the change.
        testutil::whenModal<TF_nippo_serch_change>([](TF_nippo_serch_change* d) {
            using C = TF_nippo_serch_change;
            d->rowCheck(C::Item)->setChecked(true);
            QTest::keyClicks(d->rowCode(C::Item), u"m1"_s);  // a materials item
            QTest::keyClick(d, Qt::Key_F8);
            // Unticked so that the refused item takes no part in the next attempt.
            d->rowCheck(C::Item)->setChecked(false);
            d->rowCheck(C::Project)->setChecked(true);
            QTest::keyClicks(d->rowCode(C::Project), u"-2"_s);  // the stock project
            QTest::keyClick(d, Qt::Key_F8);
            QVERIFY(d->isVisible());
            d->rowCode(C::Project)->clear();
            QTest::keyClicks(d->rowCode(C::Project), u"k2"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w->A_UPDATE->trigger();
        // One message for each F8, in order: the two refusals and then the report of the change.
        QCOMPARE(rec.texts().size(), 3);
        QCOMPARE(rec.texts().at(0), u"「材料費」の摘要は指定できません。"_s);
        QCOMPARE(rec.texts().at(1), u"「在庫」は指定できません。"_s);
        QVERIFY(rec.texts().at(2).startsWith(u"15件の日報明細を書き換えました。"_s));
        QVERIFY(rec.texts().at(2).contains(u"5件（2024年3月分）"_s));
        // Moving a line to another project also empties its work type, so the fifteen changed
        // lines have KOSYU_ID NULL and the five left alone still have theirs.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = '0000000040' AND KOJI_ID = :K AND KOSYU_ID IS NULL"_s,
                        {{u"K"_s, m.world.otherProject}}).toInt(), 15);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = '0000000040' AND KOSYU_ID = :W"_s,
                        {{u"W"_s, m.world.workType}}).toInt(), 5);
        // Re-read: the list shows the lines as they are now.
        QCOMPARE(w->list().recordCount(), 20);
        // The last row is expected to be one of the changed lines, so it must already show the new
        // project.
        w->list().last();
        QCOMPARE(w->list().fieldByName(u"KOJI_ID"_s).asString(), m.world.otherProject);
    }

    // The lines of one report, by month ("2024/3"; "-": no year and month), moved to another project in
    // one bulk change started by F7 from the grid: the report names what was left and why.
    void bulkChangeReport_data() { testutil::bulkChangeReportRows(u"日報明細"_s); }
    // Each entry of months makes one line. A leading x marks a line that is deleted after the
    // search has listed it, so the change meets a row that no longer exists.
    void bulkChangeReport()
    {
        QFETCH(QStringList, months);
        QFETCH(int, changed);
        QFETCH(QString, report);
        fixture::setCompany(db(), 10, 8, QDate(2024, 4, 1));
        m.lookup->CDS_T_KAISYA->refresh();
        QStringList deleted;
        for (const QString& month : months) {
            // "x2024/3" loses its x and splits into 2024 and 3. "-" gives a single part, so the
            // size tells the two forms apart.
            const QStringList ym = QString(month).remove(u'x').split(u'/');
            const QString id = line(ym.size() == 2 ? QDate(ym[0].toInt(), ym[1].toInt(), 10) : QDate(2024, 5, 10),
                                    {{u"DENPYO_GROUP_ID"_s, u"0000000041"_s}});
            // line() always writes a year and month, so they are emptied afterwards; the delivery
            // date of 10 May 2024 remains.
            if (ym.size() != 2)
                sql::Query(db(), u"UPDATE T_DENPYO SET DENPYO_Y = NULL, DENPYO_M = NULL WHERE DENPYO_ID = '%1'"_s.arg(id)).exec();
            if (month.startsWith(u'x'))
                deleted << id;
        }
        auto* w = open();
        run(w, [](TF_nippo_serch_sql* d) {
            d->rowCheck(No)->setChecked(true);
            QTest::keyClicks(d->rowCode(No), u"41"_s);
        });
        QCOMPARE(w->list().recordCount(), int(months.size()));
        // Has to come after the search: deleted earlier, these lines would never be listed and the
        // count above would fail.
        for (const QString& id : std::as_const(deleted))
            sql::Query(db(), u"DELETE FROM T_DENPYO WHERE DENPYO_ID = '%1'"_s.arg(id)).exec();
        Msg::Recorder rec;
        testutil::whenModal<TF_nippo_serch_change>([](TF_nippo_serch_change* d) {
            d->rowCheck(TF_nippo_serch_change::Project)->setChecked(true);
            QTest::keyClicks(d->rowCode(TF_nippo_serch_change::Project), u"k2"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        // F7 is sent to the grid, which must have the focus in an active window as it would for a
        // user.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->RxDBGrid1->setFocus();
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F7);
        QCOMPARE(rec.texts(), QStringList{report});
        // Counts in the table itself, so the number in the message is checked against what was
        // really written.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = '0000000041' AND KOJI_ID = :K"_s,
                        {{u"K"_s, m.world.otherProject}}).toInt(),
                 changed);
    }

    // The search over the sample company on its default month, with its footer.
    void screenshot()
    {
        // Without the variable the pictures go to the temporary directory and vanish with it.
        const QString out = qEnvironmentVariableIsEmpty("VELNA_SCREENSHOT_DIR") ? dir.path() : qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        QDir().mkpath(out);
        // Drops the fixture that init() built, since the global module pointers are about to point
        // at the sample modules. cleanup() calls tearDown() once more, so it has to bear a second
        // call.
        m.tearDown();
        TestDb sample(TestDb::Kind::Sample);
        QVERIFY(sample.isValid());
        TDM_db_m dm;
        DM_db_m = &dm;
        dm.SQLC_DB.setParams(sample.params());
        // The connection must be open before the lookup module reads its master tables through it.
        dm.SQLC_DB.connect();
        TDM_db_lookup lookup;
        DM_db_lookup = &lookup;
        lookup.setConnection(&dm.SQLC_DB);
        QVERIFY(lookup.Master_Open());
        TDM_db_list lists(&dm.SQLC_DB);
        DM_db_list = &lists;
        TDM_db_shiire shiire(&dm.SQLC_DB);
        DM_db_shiire = &shiire;
        ScreenContext::setSampleData([] { return true; });
        {
            auto* w = open();
            run(w, [out](TF_nippo_serch_sql* d) {
                d->rowCheck(Month)->setChecked(true);
                // Taken inside the handler, before run() presses F8 and the dialog closes.
                d->grab().save(out + u"/daily_line_search_conditions.png"_s);
            });
            QVERIFY(w->list().recordCount() > 0);
            QVERIFY(!w->totalBox(u"SUM_SU"_s)->text().isEmpty());
            // Shown with show() and not run as a modal dialog, so the test goes straight on to the
            // picture.
            w->changeDialog()->show();
            QVERIFY(w->changeDialog()->grab().save(out + u"/daily_line_bulk_change.png"_s));
            w->changeDialog()->hide();
            QVERIFY(w->grab().save(out + u"/daily_line_search.png"_s));
            w->close();
            delete w;
        }
        // The modules are locals; the globals are cleared before they are destroyed, so that none
        // is left pointing at a dead object.
        DM_db_shiire = nullptr;
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
    }
};

// Q_OBJECT stands in a .cpp here, so the moc file has to be included after the class.
VELNA_TEST_MAIN(tst_DailySearch)
#include "tst_dailysearch.moc"
