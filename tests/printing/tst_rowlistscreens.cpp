// The screens of the two-row lists, the stock history and the daily reports printed as a user prints
// them, offscreen on the sample company through the real print hosts: F9, the preview with its title
// and pages, and the screen's rows and current row as they were.
#include "HostSamples.h"
#include "SampleCompany.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>
#include <TestMain.h>

#include <controls/EditDialog.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <daily/DailyScreens.h>
#include <daily/Fnippo.h>
#include <daily/Fnippo_serch.h>
#include <daily/Fnippo_sql.h>
#include <daily/Fnippo_sub.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <platform/Settings.h>
#include <printing/PrintHost.h>
#include <printing/RowReport.h>
#include <data/ConditionValues.h>
#include <data/LineSearches.h>
#include <data/SlipSearch.h>
#include <purchases/Fdenpyo_serch.h>
#include <purchases/Fdenpyo_sub.h>
#include <purchases/Fsyukko_serch.h>
#include <purchases/Fzaiko.h>
#include <purchases/Fzaiko_rireki.h>
#include <purchases/Fzaiko_sql.h>
#include <sql/Query.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace hostsample;

namespace {

// A list screen that prints one of these reports: its conditions answered as a user would (on the
// sample company's March 2015), the key that finds its row again, lines a page, and whether the
// report appends a total row.
struct ListCase {
    // Serves both as the name of the test row and as the title the preview must carry, so it has
    // to match the printed title character for character.
    QString report;
    QString key;
    // Lines on one printed page. An appended total row counts as a line too.
    int perPage;
    // Adds one line to the expected count, which can tip the report onto another page: 17 rows at
    // 17 a page fit on one page, but with a total they need two.
    bool appendsTotal;
    // Arranges the answer to the condition dialog first and creates the window second. A modal
    // dialog holds up its caller, so the answer has to be waiting before the dialog appears.
    std::function<ListWindow*()> open;
};

// Works for any condition dialog that offers rowCheck, rowYear and rowMonth. The month's row
// number differs between dialogs, so the caller passes it.
template <class Dialog>
void march2015(int monthRow)
{
    // The row is captured by value because the dialog opens after this function has returned.
    testutil::whenModal<Dialog>([monthRow](Dialog* d) {
        d->rowCheck(monthRow)->setChecked(true);
        d->rowYear(monthRow)->setValue(2015);
        d->rowMonth(monthRow)->setValue(3);
        QTest::keyClick(d, Qt::Key_F8);
    });
}

const QList<ListCase>& listCases()
{
    // Built once, on the first call. The data function and the test both read this list, so an
    // index handed from one to the other means the same case.
    static const QList<ListCase> list = {
        {u"在庫一覧表"_s, u"DENPYO_ID"_s, 27, false,
         [] {
             testutil::whenModal<TF_zaiko_sql>([](TF_zaiko_sql* d) {
                 d->E_DATE->setText(u"2015/03/31"_s);
                 QTest::keyClick(d, Qt::Key_F8);
             });
             return static_cast<ListWindow*>(new TF_zaiko);
         }},
        {u"仕入検索"_s, u"DENPYO_ID"_s, 17, true,
         [] {
             march2015<TF_denpyo_serch_sql>(SlipSearch::Month);
             return static_cast<ListWindow*>(new TF_denpyo_serch);
         }},
        {u"出庫検索"_s, u"DENPYO_ID"_s, 27, true,
         [] {
             testutil::whenModal<TF_syukko_serch_sql>([](TF_syukko_serch_sql* d) {
                 d->rowCheck(SlipSearch::Issue::Date)->setChecked(true);
                 // The dialog's present values are read, two dates are replaced and the whole set
                 // is put back, so the other conditions stay as the dialog had them.
                 ConditionValues v = d->values();
                 v.fields.insert(u"S_DATE"_s, QDate(2015, 3, 1));
                 v.fields.insert(u"E_DATE"_s, QDate(2015, 3, 31));
                 d->setValues(v);
                 QTest::keyClick(d, Qt::Key_F8);
             });
             return static_cast<ListWindow*>(new TF_syukko_serch);
         }},
        {u"日報検索"_s, u"DENPYO_ID"_s, 17, true,
         [] {
             march2015<TF_nippo_serch_sql>(SlipSearch::Daily::Month);
             return static_cast<ListWindow*>(new TF_nippo_serch);
         }},
    };
    return list;
}

}  // namespace

// QtTest runs the private slots as tests, feeds them the rows of the matching _data slot, and
// calls init and cleanup around each row. QObject must stay the first base class, as moc requires.
// Most tests follow one path: arrange the dialog's answer, show the window, note rows and current
// row, press F9 with a catcher in place, then compare both the caught report and the screen.
class tst_rowlistscreens : public QObject, private SampleCompany {
    Q_OBJECT


    QVariant scalar(const QString& text, const QVariantMap& params = {})
    {
        // Gives the first column of the first row, or an invalid QVariant when there is no row.
        // Its toString() is then empty, which is what callers test for.
        sql::Query q(dm->SQLC_DB, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // The value is taken out before the query closes.
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    void exec(const QString& text, const QVariantMap& params = {})
    {
        // The change is committed before returning, so that the lookup refresh that callers do
        // next can read it.
        auto tx = dm->SQLC_DB.startTransaction(1);
        sql::Query q(dm->SQLC_DB, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }

    // Waits until the window is really active. Keys sent to QApplication::focusWidget() depend on
    // this, since that is null while no window of the application has the focus.
    static void showActive(QWidget* w)
    {
        w->resize(1100, 650);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    // When this check fails, QtTest runs none of the tests.
    void initTestCase() { QVERIFY(prepare()); }
    void init()
    {
        QVERIFY(open());
        settings.GridSave = false;
        settings.EnterKeyCopyFlg = false;
        registerDailyScreens();
    }
    // Runs after a failed test as well, so an entry dialog can still be open with half-made
    // changes. The cast gives null for a list window or an empty pointer, and those go straight to
    // close().
    void cleanup()
    {
        // An entry dialog left with changes closes without asking.
        if (auto* e = qobject_cast<EditDialog*>(window.data()))
            e->EDIT_FLG = false;
        close();
    }

    // F9 in the purchase slip prints the slip as it stands on screen: a remark typed and not yet
    // registered is on the check list, and it is still not in the database afterwards.
    void slipCheckListPrintsUnregisteredLine()
    {
        // MIN picks the same slip on each run over the same data. Over no matching rows it still
        // returns one row, holding NULL, which becomes an empty string and is stopped by the check
        // below.
        const QString group = scalar(u"SELECT MIN(DENPYO_GROUP_ID) FROM T_DENPYO WHERE NIPPO_FLG = '0' AND SYOKEI_FLG IS NULL "
                                     "AND KOJI_ID <> '0000000002' AND DENPYO_Y = 2015 AND DENPYO_M = 3"_s)
                                  .toString();
        QVERIFY(!group.isEmpty());
        auto* d = new TF_denpyo_sub;
        window = d;
        shiire->SetDENPYO_GROUP_ID(group);
        d->P_KUBUN->setChange();
        showActive(d);
        ClientDataSet& ds = d->lines();
        // The lines may arrive only once events are processed, so the test polls instead of
        // checking once.
        QTRY_VERIFY(ds.isActive() && ds.recordCount() > 0);
        const int n = ds.recordCount();
        // The user types a new remark into the first line and prints straight away.
        d->DBGrid1->setFocus();
        // The cell is found through its field name, so a different column order does not send the
        // typing into another field.
        d->DBGrid1->setCurrentIndex(d->DBGrid1->model()->index(0, d->DBGrid1->logicalColumn(d->DBGrid1->columnOfField(u"DENPYO_BIKOU"_s))));
        const QString line = ds.fieldByName(u"DENPYO_ID"_s).asString();
        // Read before anything is typed, as the reference for the last database check.
        const QString stored = scalar(u"SELECT DENPYO_BIKOU FROM T_DENPYO WHERE DENPYO_ID = :D"_s, {{u"D"_s, line}}).toString();
        // The first letter goes to the grid and opens the cell's editor. The editor then has the
        // focus, so the remaining letters must go to the focused widget; together they make "not
        // registered".
        QTest::keyClicks(d->DBGrid1, u"n"_s);
        QTest::keyClicks(QApplication::focusWidget(), u"ot registered"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Return must leave the first line current, because this line's ID is compared again after
        // printing.
        QCOMPARE(ds.fieldByName(u"DENPYO_ID"_s).asString(), line);

        // The catcher and the recorder have to exist before F9 is pressed, or the preview and any
        // message box would go unrecorded.
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        d->DBGrid1->setFocus();
        QTest::keyClick(d->DBGrid1, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"仕入伝票チェックリスト"_s);
        QCOMPARE(s.paper, PrintHost::A4Paper());
        // The total takes a line after the n slip lines, and a page holds 18, rounded up: 17 lines
        // give 35 / 18 = 1 page, 18 lines give 36 / 18 = 2.
        QCOMPARE(s.pages(), (n + 1 + 17) / 18);
        QCOMPARE(s.text(0, u"**BIKOU"_s, 0), u"not registered"_s);
        QVERIFY(s.text(0, u"**DENPYO_NO"_s).startsWith(u"伝票No. "_s));
        const int last = s.pages() - 1;
        // Counted from zero, the total is line n, and a line is two sheet rows high. With 20 lines
        // it stands on the second page in slot 20 % 18 = 2, at row offset 4.
        QCOMPARE(s.text(last, u"**BIKOU"_s, (n % 18) * 2), u"【合　　計】"_s);
        keepPdf(s, u"i69-denpyo-chk-list-sample.pdf"_s);

        QCOMPARE(ds.recordCount(), n);
        QCOMPARE(ds.fieldByName(u"DENPYO_ID"_s).asString(), line);
        // The remark that reached the paper must not have reached the table.
        QCOMPARE(scalar(u"SELECT DENPYO_BIKOU FROM T_DENPYO WHERE DENPYO_ID = :D"_s, {{u"D"_s, line}}).toString(), stored);
        QVERIFY(!F_preview_vb);
    }

    // F9 in the stock list and the line searches: the preview of the report with its pages, the
    // screen's rows and current row as they were.
    void listScreens_data()
    {
        // The row carries only a position in listCases(). The same number goes into the PDF's
        // name, so inserting a case in the middle renames the files after it.
        QTest::addColumn<int>("index");
        for (int i = 0; i < listCases().size(); ++i)
            QTest::newRow(qPrintable(listCases()[i].report)) << i;
    }
    void listScreens()
    {
        QFETCH(int, index);
        const ListCase& c = listCases()[index];
        ListWindow* w = c.open();
        // Handed to the fixture at once, so that cleanup deals with the window even if a later
        // check fails.
        window = w;
        showActive(w);
        ClientDataSet& ds = w->list();
        // At least two rows are needed, because the click below goes to row index 1. Off the first
        // row, a cursor that jumped back to the top during printing would be noticed.
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 1, 10000);
        QTRY_VERIFY(w->A_PRINT->isEnabled());
        const int n = ds.recordCount();
        gesture::clickCell(w->RxDBGrid1, 1, 1);
        const QVariant key = ds.fieldByName(c.key).value();
        const int recNo = ds.recNo();

        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, c.report);
        QCOMPARE(s.paper, PrintHost::A4Paper());
        const int printed = n + (c.appendsTotal ? 1 : 0);
        // Rounds up: 17 rows plus a total at 17 a page give (18 + 16) / 17 = 2 pages, while 27
        // rows without a total at 27 a page give 53 / 27 = 1.
        QCOMPARE(s.pages(), (printed + c.perPage - 1) / c.perPage);
        QCOMPARE(s.pageCount, s.pages());
        keepPdf(s, u"i69-%1-sample.pdf"_s.arg(index));

        QCOMPARE(ds.recordCount(), n);
        // Key and position are both compared: the same record must be current, and at the same
        // place in the list.
        QCOMPARE(ds.fieldByName(c.key).value(), key);
        QCOMPARE(ds.recNo(), recNo);
        QVERIFY(w->isEnabled());
        QVERIFY(!F_preview_vb);
    }

    // A run that finds nothing still prints: F9 gives one page that holds the total row alone, its
    // label at the first line position and no sums.
    void emptyResultPrintsTotalAlone_data()
    {
        // The label and sum cells are named per row because the reports' sheets use different cell
        // names for them.
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("labelCell");
        QTest::addColumn<QString>("sumCell");
        QTest::newRow("日報検索") << u"日報検索"_s << u"**SAIMOKU_NAME"_s << u"**KINGAKU"_s;
        QTest::newRow("仕入検索") << u"仕入検索"_s << u"**SAIMOKU_NAME"_s << u"**KINGAKU"_s;
        QTest::newRow("出庫検索") << u"出庫検索"_s << u"**SAIMOKU"_s << u"**KINGAKU"_s;
        QTest::newRow("日報一覧表") << u"日報一覧表"_s << u"**GYOSYA_NAME"_s << u"**JIKAN"_s;
    }
    void emptyResultPrintsTotalAlone()
    {
        QFETCH(QString, report);
        QFETCH(QString, labelCell);
        QFETCH(QString, sumCell);
        // Amounts are switched on, so an empty sum cell means there is no sum and not that the
        // company hides amounts.
        exec(u"UPDATE T_KAISYA SET NIPPO_KIN_FLG = '1'"_s);
        // The update went straight to the table, so the lookup's loaded copy has to be read again.
        lookup->CDS_T_KAISYA->refresh();
        // January 2001: long before the sample company's first slip.
        const auto january2001 = [](auto* d, int monthRow) {
            d->rowCheck(monthRow)->setChecked(true);
            d->rowYear(monthRow)->setValue(2001);
            d->rowMonth(monthRow)->setValue(1);
            QTest::keyClick(d, Qt::Key_F8);
        };
        ListWindow* w = nullptr;
        if (report == u"日報検索") {
            // Capturing by reference works here because the dialog is answered while this test,
            // and with it january2001, is still running.
            testutil::whenModal<TF_nippo_serch_sql>([&](TF_nippo_serch_sql* d) { january2001(d, SlipSearch::Daily::Month); });
            w = new TF_nippo_serch;
        } else if (report == u"仕入検索") {
            testutil::whenModal<TF_denpyo_serch_sql>([&](TF_denpyo_serch_sql* d) { january2001(d, SlipSearch::Month); });
            w = new TF_denpyo_serch;
        } else if (report == u"出庫検索") {
            testutil::whenModal<TF_syukko_serch_sql>([](TF_syukko_serch_sql* d) {
                d->rowCheck(SlipSearch::Issue::Date)->setChecked(true);
                ConditionValues v = d->values();
                v.fields.insert(u"S_DATE"_s, QDate(2001, 1, 1));
                v.fields.insert(u"E_DATE"_s, QDate(2001, 1, 31));
                d->setValues(v);
                QTest::keyClick(d, Qt::Key_F8);
            });
            w = new TF_syukko_serch;
        } else {
            testutil::whenModal<TF_nippo_sql>([](TF_nippo_sql* c) {
                c->CheckBox2->setChecked(true);
                c->findChild<QSpinBox*>(u"VNE_Y"_s)->setValue(2001);
                c->findChild<QSpinBox*>(u"VNE_M"_s)->setValue(1);
                // Left off here, whereas dailyList ticks it and expects workers without a report
                // among its rows. This test needs a list with no rows.
                c->CB_ALL->setChecked(false);
                QTest::keyClick(c, Qt::Key_F8);
            });
            w = new TF_nippo;
        }
        window = w;
        showActive(w);
        ClientDataSet& ds = w->list();
        // Waits only for the data set to open, since no rows are expected.
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive(), 10000);
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY(w->A_PRINT->isEnabled());

        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Goes to whichever widget has the focus, not to the grid as in the other list tests.
        QTest::keyClick(gesture::focused(), Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, report);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, labelCell, 0), RowReport::totalLabel());
        // The cell must be blank; a printed zero would fail.
        QVERIFY(s.empty(0, sumCell, 0));
        QVERIFY(w->isEnabled());
        QVERIFY(!F_preview_vb);
    }

    // F9 in the daily-report list: one line per report and per worker without one, the total last;
    // the amounts only while the company shows them.
    void dailyList_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::newRow("amounts") << u"1"_s;
        QTest::newRow("no amounts") << u"0"_s;
    }
    void dailyList()
    {
        QFETCH(QString, flag);
        // Set for each row in turn and followed by a refresh, so the screen works with the flag
        // under test.
        exec(u"UPDATE T_KAISYA SET NIPPO_KIN_FLG = :F"_s, {{u"F"_s, flag}});
        lookup->CDS_T_KAISYA->refresh();
        testutil::whenModal<TF_nippo_sql>([](TF_nippo_sql* c) {
            c->CheckBox2->setChecked(true);
            c->findChild<QSpinBox*>(u"VNE_Y"_s)->setValue(2015);
            c->findChild<QSpinBox*>(u"VNE_M"_s)->setValue(3);
            c->CB_ALL->setChecked(true);
            QTest::keyClick(c, Qt::Key_F8);
        });
        auto* w = new TF_nippo;
        window = w;
        showActive(w);
        ClientDataSet& ds = w->list();
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 1, 10000);
        const int n = ds.recordCount();
        gesture::clickCell(w->RxDBGrid1, 1, 1);
        const QVariant key = ds.fieldByName(u"DENPYO_GROUP_ID"_s).value();
        const int recNo = ds.recNo();
        // The report numbers are read by row index, which leaves the clicked row current, and kept
        // for comparison with the printed lines.
        QStringList groups;
        for (int i = 0; i < n; ++i)
            groups << ds.cellText(i, ds.fieldByName(u"DENPYO_GROUP_ID"_s).index(), true);

        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"日報一覧表"_s);
        QCOMPARE(s.paper, PrintHost::A4Paper());
        // 42 lines a page with the total included: 41 rows still fit on one page, 42 rows need a
        // second.
        QCOMPARE(s.pages(), (n + 1 + 41) / 42);
        QCOMPARE(s.pageCount, s.pages());
        // The lines in the list's order; the worker without a report has no number.
        for (int i = 0; i < n && i < 42; ++i) {
            // The list shows this word where a worker has no report. Other IDs are compared as
            // numbers, so leading zeros do not matter: 0000000012 matches a printed 12.
            if (groups[i] == u"なし")
                QVERIFY(s.empty(0, u"**ID"_s, i));
            else
                QCOMPARE(s.number(0, u"**ID"_s, i), std::optional<double>(groups[i].toDouble()));
        }
        // Makes sure the sample data holds a worker without a report. The total below is read from
        // the first page at line n, which presumes fewer than 42 rows.
        QVERIFY(groups.contains(u"なし"_s));
        QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s, n), u"合　　　計"_s);
        // An equality of two truth values, so it checks both ways: blank when amounts are off,
        // filled when they are on. The hours total must be there in either case.
        QCOMPARE(s.empty(0, u"**KINGAKU"_s, 0), flag != u"1");
        QCOMPARE(s.empty(0, u"**KINGAKU"_s, n), flag != u"1");
        QVERIFY(!s.empty(0, u"**JIKAN"_s, n));
        if (flag == u"1")
            keepPdf(s, u"i69-nippo-ichiran-sample.pdf"_s);

        QCOMPARE(ds.recordCount(), n);
        QCOMPARE(ds.fieldByName(u"DENPYO_GROUP_ID"_s).value(), key);
        QCOMPARE(ds.recNo(), recNo);
        QVERIFY(w->isEnabled());
    }

    // F9 in the daily report: its check list under the report's number, worker and period, the
    // amounts only while the company shows them; the user's line stays current.
    void dailyCheckList_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::newRow("amounts") << u"1"_s;
        QTest::newRow("no amounts") << u"0"_s;
    }
    void dailyCheckList()
    {
        QFETCH(QString, flag);
        exec(u"UPDATE T_KAISYA SET NIPPO_KIN_FLG = :F"_s, {{u"F"_s, flag}});
        lookup->CDS_T_KAISYA->refresh();
        const QString group = scalar(u"SELECT MIN(DENPYO_GROUP_ID) FROM T_DENPYO WHERE NIPPO_FLG = '1' AND DENPYO_Y = 2015 "
                                     "AND DENPYO_M = 1"_s)
                                  .toString();
        QVERIFY(!group.isEmpty());
        // Lives on the stack and runs through exec(), so it is not given to the fixture's window;
        // the callback has to close it itself.
        TF_nippo_sub d;
        d.P_KUBUN->setChange();
        shiire->SetDENPYO_GROUP_ID(group);
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        // Filled in the callback and checked after exec(). A failing check inside the callback
        // would return before the dialog is closed and leave exec() waiting.
        int n = 0;
        bool kept = false;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            ClientDataSet& ds = p->lines();
            n = ds.recordCount();
            p->DBGrid1->setFocus();
            // Moves to the second line, so that a cursor reset to the first would show. This needs
            // more than one line, which is verified after exec().
            p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(1, p->DBGrid1->currentIndex().column()));
            const QString line = ds.fieldByName(u"DENPYO_ID"_s).asString();
            QTest::keyClick(p->DBGrid1, Qt::Key_F9);
            kept = ds.recordCount() == n && ds.fieldByName(u"DENPYO_ID"_s).asString() == line;
            // Marks the dialog as unchanged, so that it closes without asking.
            p->EDIT_FLG = false;
            testutil::closeModal(p);
        });
        d.exec();
        QVERIFY(kept);
        QVERIFY(n > 1);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"日報チェックリスト"_s);
        QCOMPARE(s.pages(), (n + 1 + 17) / 18);
        // toInt() drops the leading zeros: group 0000000012 is expected as number 12.
        QCOMPARE(s.text(0, u"**DENPYO_NO"_s), u"日報No. %1"_s.arg(group.toInt()));
        QVERIFY(s.text(0, u"**KIKAN"_s).contains(u"2015年1月分"_s));
        // Line n at two sheet rows a line, read from the first page; this presumes fewer than 18
        // lines.
        QCOMPARE(s.text(0, u"**BIKOU"_s, n * 2), u"【合　　計】"_s);
        QVERIFY(!s.empty(0, u"**SU"_s, n * 2));
        QCOMPARE(s.empty(0, u"**KINGAKU"_s, 0), flag != u"1");
        QCOMPARE(s.empty(0, u"**TANKA"_s, 0), flag != u"1");
        QCOMPARE(s.empty(0, u"**KINGAKU"_s, n * 2), flag != u"1");
        if (flag == u"1")
            keepPdf(s, u"i69-nippo-chk-list-sample.pdf"_s);
    }

    // F9 in the stock history: the item's movements on the A4 sheet when the screen's paper is A4,
    // the carry-over first; the B4 sheet otherwise.
    void stockHistory_data()
    {
        QTest::addColumn<QString>("printSize");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("perPage");
        QTest::newRow("A4") << u"A4"_s << u"入出庫履歴"_s << 17;
        // An empty size means the setting is never written, so this row tests what the screen does
        // without a stored paper.
        QTest::newRow("B4") << QString() << u"入出庫履歴(B4)"_s << 34;
    }
    void stockHistory()
    {
        QFETCH(QString, printSize);
        QFETCH(QString, sheet);
        QFETCH(int, perPage);
        // The condition dialog takes the item's code, so the code is looked up from the ID.
        const QString item = scalar(u"SELECT SAIMOKU_CD FROM T_SAIMOKU WHERE SAIMOKU_ID = '0000000001'"_s).toString();
        testutil::whenModal<TF_zaiko_rireki_sql>([item](TF_zaiko_rireki_sql* c) {
            c->E_SAIMOKU_CD->setText(item);
            c->E_S_DATE->setText(u"2015/03/01"_s);
            c->E_E_DATE->setText(u"2015/03/31"_s);
            QTest::keyClick(c, Qt::Key_F8);
        });
        auto* w = new TF_zaiko_rireki;
        window = w;
        // The paper the settings dialog stores for this screen.
        if (!printSize.isEmpty())
            w->settings()->setValue(u"PrintSize"_s, printSize);
        showActive(w);
        ClientDataSet& ds = w->list();
        // Three rows are needed, because the click below goes to row index 2.
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 2, 10000);
        QTRY_VERIFY(w->A_PRINT->isEnabled());
        const int n = ds.recordCount();
        gesture::clickCell(w->RxDBGrid1, 2, 1);
        const QVariant key = ds.fieldByName(u"DENPYO_ID"_s).value();
        const int recNo = ds.recNo();

        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"入出庫履歴"_s);
        // No total row is added here: at 17 a page, 17 movements fill one page and 18 need two.
        const int pages = (n + perPage - 1) / perPage;
        QCOMPARE(s.pages(), pages);
        QCOMPARE(s.pageCount, pages);
        for (int p = 0; p < pages; ++p)
            QCOMPARE(s.report.page(p).sheet->name, sheet);
        QCOMPARE(s.paper, printSize == u"A4" ? PrintHost::A4Paper() : PrintHost::B4Paper());
        QCOMPARE(s.text(0, u"**HIN_NAME"_s), w->L_HIN_NAME->text());
        QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s, 0), ds.cellText(0, ds.fieldByName(u"GYOSYA_NAME_S"_s).index(), true));
        QVERIFY(s.style(0, u"**GYOSYA_NAME"_s, 0, 0).font.bold);
        // A line is two rows high on the A4 sheet and one on the B4 sheet. With 5 movements the
        // last stands at offset 8 or 4.
        const int pitch = printSize == u"A4" ? 2 : 1;
        QVERIFY(!s.empty(0, u"**ZAIKO_SU"_s, (n - 1) * pitch));
        // Nothing may follow the last movement. Both stock checks read the first page, so they
        // presume that the movements fit on it.
        QVERIFY(s.empty(0, u"**ZAIKO_SU"_s, n * pitch));
        keepPdf(s, u"i69-zaiko-rireki-%1.pdf"_s.arg(printSize.isEmpty() ? u"B4"_s : printSize));

        QCOMPARE(ds.recordCount(), n);
        QCOMPARE(ds.fieldByName(u"DENPYO_ID"_s).value(), key);
        QCOMPARE(ds.recNo(), recNo);
        QVERIFY(w->isEnabled());
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included below,
// after the class definition.
VELNA_TEST_MAIN(tst_rowlistscreens)
#include "tst_rowlistscreens.moc"
