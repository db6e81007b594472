// The lists of the screens printed as a user prints them, offscreen on the sample company: the list
// run through its conditions, a row chosen, F9, and the preview of the real print host with the
// report's title and page count; the row chosen is still the current row afterwards. One row of the
// table per screen.
#include "HostSamples.h"
#include "SampleCompany.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>
#include <TestMain.h>

#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/DMdb_uriage.h>
#include <data/SlipSearch.h>
#include <masters/Fcustmor.h>
#include <masters/Fgyosya.h>
#include <payments/Fkessai_syu.h>
#include <payments/Fkessai_syu_sql.h>
#include <payments/Fkessai_yotei.h>
#include <payments/Fshite.h>
#include <payments/Fshite_sql.h>
#include <payments/Fkessai_yotei_sql.h>
#include <platform/Settings.h>
#include <printing/PrintHost.h>
#include <printing/RowReport.h>
#include <projects/Fkoji.h>
#include <purchases/Fdenpyo.h>
#include <purchases/Fdenpyo_sql.h>
#include <sales/Fmisyu.h>
#include <sales/Fmisyu_sql.h>
#include <sales/Fnyukin_koji.h>
#include <sales/Fnyukin_koji_sql.h>
#include <sales/Fnyukin_syu.h>
#include <sales/Fnyukin_syu_sql.h>
#include <sales/Fnyukin_yotei.h>
#include <sales/Fnyukin_yotei_sql.h>
#include <sales/Fukeoi.h>
#include <sales/Fseikyu.h>
#include <sales/Fseikyu_sql.h>
#include <sales/Fukeoi_sql.h>
#include <sales/Fukete.h>
#include <sales/Fukete_sql.h>

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace hostsample;

// Named, not anonymous: the test class below holds these types.
namespace printhostscreens_test {

// F8 in a condition dialog as it opens: its own defaults run the list.
template <class Dialog>
void runAsOffered()
{
    // The handler is queued here and runs only once a dialog of this type is modal, so this has to
    // be called before the window that asks for the conditions is made.
    testutil::whenModal<Dialog>([](Dialog* d) { QTest::keyClick(d, Qt::Key_F8); });
}

// One row of the screen table. The report string is the key for everything: the test row's name,
// the title expected in the preview, the name looked up in RowReport and in the template table,
// and for most screens the PDF's file name.
struct ScreenCase {
    // Must match the registered report name character for character, or RowReport::find returns
    // nothing for it.
    QString report;
    // Queues the answer to the screen's conditions and makes the window.
    std::function<ListWindow*()> open;
};

// The test rows hold indexes into this list, and failedReportLeavesTheScreen takes its first
// entry, so the screen at the front has to show at least three rows.
const QList<ScreenCase>& screens()
{
    // Built once, on the first call, so references to its entries stay valid for the whole run. An
    // entry that queues no dialog answer is a screen expected to open straight into its list.
    static const QList<ScreenCase> list = {
        {u"請負一覧表"_s, [] { runAsOffered<TF_ukeoi_sql>(); return static_cast<ListWindow*>(new TF_ukeoi); }},
        {u"顧客一覧表"_s, [] { return static_cast<ListWindow*>(new TF_custmor); }},
        {u"仕入先一覧表"_s, [] { return static_cast<ListWindow*>(new TF_gyosya); }},
        {u"工事一覧表"_s, [] { return static_cast<ListWindow*>(new TF_koji); }},
        {u"入金予定表"_s, [] { runAsOffered<TF_nyukin_yotei_sql>(); return static_cast<ListWindow*>(new TF_nyukin_yotei); }},
        {u"工事別未収入金一覧表"_s, [] { runAsOffered<TF_misyu_sql>(); return static_cast<ListWindow*>(new TF_misyu); }},
        {u"仕入伝票一覧表"_s,
         [] {
             // This screen does not run on its dialog's defaults: the month condition is ticked
             // and set to March 2015 before F8 confirms it.
             testutil::whenModal<TF_denpyo_sql>([](TF_denpyo_sql* d) {
                 d->rowCheck(SlipSearch::ListMonth)->setChecked(true);
                 d->rowYear(SlipSearch::ListMonth)->setValue(2015);
                 d->rowMonth(SlipSearch::ListMonth)->setValue(3);
                 QTest::keyClick(d, Qt::Key_F8);
             });
             return static_cast<ListWindow*>(new TF_denpyo);
         }},
        {u"支払予定表"_s, [] { runAsOffered<TF_kessai_yotei_sql>(); return static_cast<ListWindow*>(new TF_kessai_yotei); }},
        {u"請求一覧表"_s, [] { runAsOffered<TF_seikyu_sql>(); return static_cast<ListWindow*>(new TF_seikyu); }},
        {u"工事別入金表"_s, [] { runAsOffered<TF_nyukin_koji_sql>(); return static_cast<ListWindow*>(new TF_nyukin_koji); }},
        {u"区分別入金表"_s, [] { runAsOffered<TF_nyukin_syu_sql>(); return static_cast<ListWindow*>(new TF_nyukin_syu); }},
        {u"債権管理表"_s, [] { runAsOffered<TF_ukete_sql>(); return static_cast<ListWindow*>(new TF_ukete); }},
        {u"区分別支払表"_s, [] { runAsOffered<TF_kessai_syu_sql>(); return static_cast<ListWindow*>(new TF_kessai_syu); }},
        {u"債務管理表"_s, [] { runAsOffered<TF_shite_sql>(); return static_cast<ListWindow*>(new TF_shite); }},
    };
    return list;
}

}  // namespace printhostscreens_test
using namespace printhostscreens_test;

// QObject has to stay the first base class, as moc requires. Qt Test runs the private slots and
// pairs each function with the one of the same name ending in _data.
class tst_printhostscreens : public QObject, private SampleCompany {
    Q_OBJECT

private slots:
    // Runs once before the rest; if it fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(prepare()); }
    // Runs before each data row as well as each plain test, so a screen never works on what the
    // previous row left open.
    void init() { QVERIFY(open()); }
    void cleanup() { close(); }

    // A row carries only an index, which spares ScreenCase from being registered as a meta type.
    // newRow copies its tag, so the temporary text behind qPrintable need not outlive the
    // statement.
    void printsThePreview_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < screens().size(); ++i)
            QTest::newRow(qPrintable(screens()[i].report)) << i;
    }
    void printsThePreview()
    {
        QFETCH(int, index);
        const ScreenCase& c = screens()[index];
        // Queues the answer to the conditions, where the screen has any, and then makes the
        // window, in that order.
        ListWindow* w = c.open();
        window = w;
        w->resize(1100, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ClientDataSet& ds = w->list();
        // The list may fill after the window shows, so this polls for up to ten seconds. At least
        // one row is required, which the row arithmetic below relies on.
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 0, 10000);
        QTRY_VERIFY(w->A_PRINT->isEnabled());

        // The user stands on the second row.
        const int n = ds.recordCount();
        // Rows count from 0, so row 1 is the second. A list with one row gives min(1, 0) = 0 and
        // its only row is clicked.
        gesture::clickCell(w->RxDBGrid1, std::min(1, n - 1), 1);
        const QString keyField = w->declaration().keyField;
        // Key and record number are both kept: the key shows that the same record is current
        // afterwards, the number that it still stands at the same position.
        const QVariant key = ds.fieldByName(keyField).value();
        const int recNo = ds.recNo();

        // The catcher and the recorder must exist before F9 is pressed. The checks follow the key
        // press without waiting, so the whole print is expected to run inside it.
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F9);
        // Compared first because a failing check ends the function: if an error box came up, its
        // text appears in the test output instead of a bare count of missing previews.
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        // Only valid after the size check above, as front() on an empty container is undefined.
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, c.report);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);

        // Pages of RowsPerPage + 1 rows, the appended total row counted.
        const RowReport* r = RowReport::find(c.report);
        QVERIFY(r);
        const auto t = std::find_if(PrintHost::templateTable().begin(), PrintHost::templateTable().end(),
                                    [&](const PrintHost::Template& e) { return e.name == c.report; });
        const int perPage = t->rowsPerPage + 1;
        const int printed = n + (r->total.kind == RowReport::Total::Kind::Appended ? 1 : 0);
        // Division rounded up. With perPage 30 and 30 rows, no appended total gives (30 + 29) / 30
        // = 1 page; an appended total makes 31 printed rows and (31 + 29) / 30 = 2 pages.
        const int pages = std::max(1, (printed + perPage - 1) / perPage);
        QCOMPARE(s.pageCount, pages);
        QCOMPARE(s.pages(), pages);
        if (c.report == u"請負一覧表")
            keepPdf(s, u"i68-ukeoi-sample.pdf"_s);
        else if (c.report == u"支払予定表")
            keepPdf(s, u"i68-shiharai-yotei-sample.pdf"_s);
        else
            keepPdf(s, c.report + u"-sample.pdf"_s);

        // The screen's row and display come back.
        QCOMPARE(ds.fieldByName(keyField).value(), key);
        QCOMPARE(ds.recNo(), recNo);
        // Neither a disabled window nor a leftover preview pointer may remain once the preview is
        // gone, or the user could not go on working in the list.
        QVERIFY(w->isEnabled());
        QVERIFY(!F_preview_vb);
    }

    // A confirmed run that found nothing prints: one page with the total row alone on its first line,
    // coloured and labelled, its sums unwritten. The conditions are typed as a user types them.
    void emptyRunPrintsTheTotalRow_data()
    {
        // Words separated by spaces: Space and Tab stand for those keys, anything else is typed as
        // text. The sequences depend on which field has the focus first and on the dialog's tab
        // order, so rearranging a dialog means changing its row here.
        QTest::addColumn<QString>("keys");  // to the conditions' focus, then F8
        // This and the next two columns name template placeholders, by which the test finds the
        // cells to inspect.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("colour");  // the first cell of the coloured band
        // 入金No (記録番号 in 債権管理表, 請求No, the contract's CodeNo) ticked and a number nothing
        // has; a year without purchases.
        QTest::newRow("区分別入金表") << u"Space Tab Tab 9999999999"_s << u"**TEGATA_NO"_s << u"**KOMI"_s << u"**ID"_s;
        QTest::newRow("工事別入金表") << u"Space Tab Tab 9999999999"_s << u"**K_NAME"_s << u"**KOMI"_s << u"**ID"_s;
        // Here two Tabs come before the Space, since the box to tick is not the one focused at the
        // start.
        QTest::newRow("債権管理表") << u"Tab Tab Space Tab Tab ZZZ"_s << u"**TEGATA_NO"_s << u"**KOMI"_s << u"**ID"_s;
        // No Space in this row: three Tabs lead to the year field and 2001 replaces the year on
        // offer.
        QTest::newRow("仕入伝票一覧表") << u"Tab Tab Tab 2001"_s << u"**GYOSYA_NAME"_s << u"**KINGAKU"_s << u"**ID"_s;
        QTest::newRow("請求一覧表") << u"Space Tab Tab 9999999999"_s << u"**K_NAME"_s << u"**KOMI"_s << u"**ID"_s;
        QTest::newRow("請負一覧表") << u"Space Tab Tab ZZZ"_s << u"**CUST_NAME"_s << u"**NUKI"_s << u"**K_DATE"_s;
    }
    void emptyRunPrintsTheTotalRow()
    {
        QFETCH(QString, keys);
        QFETCH(QString, label);
        QFETCH(QString, sum);
        QFETCH(QString, colour);
        // The row's tag doubles as the report name: it picks the window below and is the title
        // expected in the preview. A tag that matches none of the names compared there opens
        // TF_denpyo.
        const QString report = QString::fromUtf8(QTest::currentDataTag());
        // Taken as a plain QDialog because each screen has a condition dialog of its own type, and
        // the keys alone tell the rows apart.
        testutil::whenModal<QDialog>([keys](QDialog*) {
            for (const QString& k : keys.split(u' ')) {
                if (k == u"Space")
                    gesture::press(Qt::Key_Space);
                else if (k == u"Tab")
                    gesture::press(Qt::Key_Tab);
                else
                    gesture::type(k);
            }
            gesture::press(Qt::Key_F8);
        });
        ListWindow* w = nullptr;
        if (report == u"区分別入金表")
            w = new TF_nyukin_syu;
        else if (report == u"工事別入金表")
            w = new TF_nyukin_koji;
        else if (report == u"債権管理表")
            w = new TF_ukete;
        else if (report == u"請求一覧表")
            w = new TF_seikyu;
        else if (report == u"請負一覧表")
            w = new TF_ukeoi;
        else
            w = new TF_denpyo;
        window = w;
        w->resize(1100, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ClientDataSet& ds = w->list();
        // Waits for the list to be active only, since a row count above zero would never come; the
        // count is checked once the run is over.
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive(), 10000);
        QCOMPARE(ds.recordCount(), 0);
        // An empty result must not switch printing off.
        QVERIFY(w->A_PRINT->isEnabled());

        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        gesture::press(Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, report);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, label), RowReport::totalLabel());
        QVERIFY(s.coloured(0, colour, 0, 0));
        QVERIFY(s.empty(0, sum));
        // One line below the label must be empty too, which shows that nothing follows the total
        // row.
        QVERIFY(s.empty(0, label, 1));
        keepPdf(s, report + u"-empty.pdf"_s);
    }

    // A template lacking a placeholder: one error box, no preview, and the list as it was.
    void failedReportLeavesTheScreen()
    {
        // The folder is a static setting of PrintHost, shared by all the tests in this program.
        PrintHost::setProgramFolder(QStringLiteral(VELNA_PRINT_TEST_DIR "/broken"));
        // Resets the folder in a destructor because a failing QVERIFY or QCOMPARE returns early; a
        // plain call at the end would then be skipped and later prints would still read the broken
        // templates.
        struct Restore {
            ~Restore() { PrintHost::setProgramFolder({}); }
        } restore;
        ListWindow* w = screens().front().open();
        window = w;
        w->resize(1100, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ClientDataSet& ds = w->list();
        // Row index 2 is clicked next, so at least three records are needed.
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 2, 10000);
        gesture::clickCell(w->RxDBGrid1, 2, 1);
        const QVariant key = ds.fieldByName(w->declaration().keyField).value();

        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F9);
        QCOMPARE(catcher.shots.size(), size_t(0));
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes().front().icon, Msg::Icon::Critical);
        QCOMPARE(ds.fieldByName(w->declaration().keyField).value(), key);
        // The grid's own current row is checked besides the data set's record, as the two could
        // drift apart.
        QCOMPARE(gesture::currentCell(w->RxDBGrid1).first, 2);
        QVERIFY(w->isEnabled());
        QVERIFY(!F_preview_vb);
    }
};

// The moc file is included after this because the Q_OBJECT class is defined in a source file, not
// in a header.
VELNA_TEST_MAIN(tst_printhostscreens)
#include "tst_printhostscreens.moc"
