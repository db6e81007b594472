// The completed-work and per-customer reports printed as a user prints them, offscreen on the sample
// company: the report run through its conditions, F9, すべて or 集計表 chosen in the print dialog, and
// the preview of the real totals host with the table pages of the grid the window shows, followed by
// the chart pages when すべて was chosen.
#include "HostSamples.h"
#include "PrintGestures.h"
#include "SampleCompany.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestMain.h>

#include <controls/MessageBox.h>
#include <platform/Settings.h>
#include <reports/Fperiod_print.h>
#include <reports/Fperiod_report.h>
#include <reports/Fperiod_sql.h>

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace hostsample;

class tst_periodtablescreens : public QObject, private SampleCompany {
    Q_OBJECT

    using Kind = TF_period_report::Kind;

    // The report over the sample company's whole history, shown with its table page.
    TF_period_report* openReport(Kind kind)
    {
        testutil::whenModal<TF_period_sql>([](TF_period_sql* d) {
            d->E_Y_R_S->setValue(2000);
            d->E_M_R_S->setValue(1);
            d->E_Y_R_E->setValue(2030);
            d->E_M_R_E->setValue(12);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_period_report(kind);
        window = w;
        w->resize(1200, 700);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        ClientDataSet& ds = w->list();
        if (!QTest::qWaitFor([&] { return ds.isActive() && ds.recordCount() > 0; }, 20000))
            return nullptr;
        gesture::settle(20);
        return w;
    }

    // F9 with all (すべて) or the table alone (集計表) chosen in the print dialog: the previews caught.
    std::vector<Shot> printTables(TF_period_report* w, QStringList& messages, bool all = false)
    {
        testutil::whenModal<TF_period_print>([all](TF_period_print* d) {
            printgesture::click(all ? d->RB_ALL : d->RB_SHEET);
            QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
        });
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        if (QTest::qWaitForWindowActive(w)) {
            w->RxDBGrid1->setFocus();
            QTest::keyClick(w->RxDBGrid1, Qt::Key_F9);
            gesture::settle(10);
        }
        messages = boxes.texts();
        return std::move(catcher.shots);
    }

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void init() { QVERIFY(open()); }
    void cleanup() { close(); }

    // 完成工事集計表 on A4 with 着工日 (shown by default) and 営業担当, すべて chosen: the sheet for one
    // staff column and the date, 7 slots a page, each block's first title the grid's, every row on every
    // block; then the chart pages.
    void completedWork()
    {
        {
            auto s = Settings::open();
            s->setValue(u"Fkansei/PrintSize"_s, u"A4"_s);
            s->setValue(u"Fkansei/EigyoVisible"_s, u"True"_s);
        }
        TF_period_report* w = openReport(Kind::Kansei);
        QVERIFY(w);
        const QList<GridColumn> columns = w->RxDBGrid2->columns();
        ClientDataSet& ds = w->list();
        const int n = ds.viewRowCount();
        const QString firstName = ds.cellText(0, ds.fieldByName(u"KOJI_NAME_S"_s).index(), true);

        QStringList messages;
        const std::vector<Shot> shots = printTables(w, messages, true);
        QCOMPARE(messages, QStringList());
        QCOMPARE(shots.size(), size_t(1));
        const Shot& s = shots.front();
        keepPdf(s, u"period-kansei-sample.pdf"_s);
        QCOMPARE(s.title, u"完成工事集計表"_s);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);
        const int width = 7;
        const int blocks = (int(columns.size()) + width - 1) / width;
        const int pagesPerBlock = (n + 25) / 26;
        const int tablePages = blocks * pagesPerBlock;
        QVERIFY(s.pages() > tablePages);
        for (int p = tablePages; p < s.pages(); ++p)
            QCOMPARE(s.report.page(p).sheet->name, u"グラフ"_s);
        for (int b = 0; b < blocks; ++b) {
            const int page = b * pagesPerBlock;
            QCOMPARE(s.report.page(page).sheet->name, u"完成工事集計表_着工日1"_s);
            QString title = columns[b * width].caption;
            QCOMPARE(s.text(page, u"**TITLE"_s), title.replace(u';', u'\n'));
            QCOMPARE(s.text(page, u"**SYAIN_TITLE"_s), u"\n営業担当"_s);
            QCOMPARE(s.text(page, u"**KOJI_NAME"_s, 0), firstName);
            QCOMPARE(s.text(page, u"**JOKEN"_s), w->L_KIKAN->text());
        }
        // The last row is the screen's last summary row, painted.
        const int last = n - 1 - (pagesPerBlock - 1) * 26;
        QVERIFY(s.coloured(pagesPerBlock - 1, u"**KOJI_NAME"_s, 0, last));
        QVERIFY(!F_preview_vb);
        QCOMPARE(TF_period_print::stored(u"Fkansei"_s), u"ALL"_s);
    }

    // 顧客別集計表 with no paper setting and すべて: B4, 13 slots from the grid's second column, then the
    // chart pages (bars, and the two pies) in the same preview.
    void perCustomer()
    {
        TF_period_report* w = openReport(Kind::CustKosei);
        QVERIFY(w);
        const QList<GridColumn> columns = w->RxDBGrid2->columns();
        QCOMPARE(columns.front().fieldName, u"SU"_s);
        const int n = w->list().viewRowCount();

        QStringList messages;
        const std::vector<Shot> shots = printTables(w, messages, true);
        QCOMPARE(messages, QStringList());
        QCOMPARE(shots.size(), size_t(1));
        const Shot& s = shots.front();
        QCOMPARE(s.title, u"顧客別集計表"_s);
        QCOMPARE(s.paper, u"B4 257 x 364 mm"_s);
        const int width = 13;
        const int blocks = (int(columns.size()) - 1 + width - 1) / width;
        const int pagesPerBlock = (n + 33) / 34;
        const int tablePages = blocks * pagesPerBlock;
        QVERIFY(s.pages() >= tablePages + 3);
        for (int p = tablePages; p < s.pages(); ++p) {
            QCOMPARE(s.report.page(p).sheet->name, u"グラフ(B4)"_s);
            QCOMPARE(s.report.page(p).drawings.size(), qsizetype(1));
        }
        for (int b = 0; b < blocks; ++b) {
            const int page = b * pagesPerBlock;
            QCOMPARE(s.report.page(page).sheet->name, u"顧客別集計表(B4)"_s);
            QString title = columns[1 + b * width].caption;
            QCOMPARE(s.text(page, u"**TITLE"_s), title.replace(u';', u'\n'));
        }
        QVERIFY(!s.empty(0, u"**CUST_NAME"_s, 0));
        QVERIFY(s.number(0, u"**SU"_s, 0).has_value());
    }
};

VELNA_TEST_MAIN(tst_periodtablescreens)
#include "tst_periodtablescreens.moc"
