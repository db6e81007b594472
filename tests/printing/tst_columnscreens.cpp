// The column-wise lists and the man-day table printed as a user prints them, offscreen on the sample company: the list run
// through its conditions, F9, and the preview of the real print host: its title, its paper by the
// screen's setting, one run of pages per column block, the blocks' titles from the grid it prints.
#include "HostSamples.h"
#include "SampleCompany.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>
#include <TestMain.h>

#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/OptionDialog.h>
#include <controls/ReportWindow.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <daily/Fninku.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/DMdb_syukei.h>
#include <data/DMdb_uriage.h>
#include <payments/Fkessai.h>
#include <payments/Fkessai_sql.h>
#include <payments/Fmiharai_ichiran.h>
#include <payments/Fmiharai_ichiran_sql.h>
#include <platform/Settings.h>
#include <printing/PrintHost.h>
#include <printing/xlsx/PageRenderer.h>
#include <sales/Fnyukin.h>
#include <sales/Fnyukin_sql.h>
#include <sql/Query.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace hostsample;

namespace {

template <class Dialog>
void runAsOffered()
{
    testutil::whenModal<Dialog>([](Dialog* d) { QTest::keyClick(d, Qt::Key_F8); });
}

struct ScreenCase {
    QString report;
    QString group;       // the screen's settings group, where its PrintSize lives
    int first;           // the first grid column printed
    int width;           // slots per block
    std::function<ReportWindow*()> open;
    bool amountGrid;     // prints the amount grid beside the frozen one
};

const QList<ScreenCase>& screens()
{
    static const QList<ScreenCase> list = {
        {u"入金一覧表"_s, u"Fnyukin"_s, 3, 11,
         [] {
             runAsOffered<TF_nyukin_sql>();
             return static_cast<ReportWindow*>(new TF_nyukin);
         },
         false},
        {u"支払一覧表"_s, u"Fkessai"_s, 5, 12,
         [] {
             runAsOffered<TF_kessai_sql>();
             return static_cast<ReportWindow*>(new TF_kessai);
         },
         false},
        {u"未払金一覧表"_s, u"Fmiharai_ichiran"_s, 0, 14,
         [] {
             runAsOffered<TF_miharai_ichiran_sql>();
             return static_cast<ReportWindow*>(new TF_miharai_ichiran);
         },
         true},
    };
    return list;
}

}  // namespace

class tst_columnscreens : public QObject, private SampleCompany {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void init() { QVERIFY(open()); }
    void cleanup() { close(); }

    // F9 on each screen: one preview, blocks × pages per block, each block's first title the grid's.
    void printsThePreview_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("printSize");
        for (int i = 0; i < screens().size(); ++i) {
            QTest::newRow(qPrintable(screens()[i].report + u" A4"_s)) << i << u"A4"_s;
            QTest::newRow(qPrintable(screens()[i].report + u" unset"_s)) << i << QString();
            // Only "A4" as written is A4 (ReportWindow::paper reads every screen's setting alike).
            QTest::newRow(qPrintable(screens()[i].report + u" a4"_s)) << i << u"a4"_s;
        }
    }
    void printsThePreview()
    {
        QFETCH(int, index);
        QFETCH(QString, printSize);
        const ScreenCase& c = screens()[index];
        if (!printSize.isEmpty()) {
            auto s = Settings::open();
            s->setValue(c.group + u"/PrintSize"_s, printSize);
        }
        ReportWindow* w = c.open();
        window = w;
        w->resize(1100, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ClientDataSet& ds = w->list();
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 0, 10000);
        QTRY_VERIFY(w->A_PRINT->isEnabled());
        const int n = ds.recordCount();
        TMultiTitleRxDBGrid* grid = c.amountGrid ? w->RxDBGrid2 : w->RxDBGrid1;
        QVERIFY(grid);
        const QList<GridColumn> columns = grid->columns();

        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, c.report);
        // A file printed or saved from the preview is named by the report and what its conditions
        // hold, as its F8 names the workbook: 未払金一覧表 its period and class, not its option's sentence.
        QCOMPARE(s.fileName, ShellServices::exportFileName(c.report, w->exportHeading().lines, u"pdf"_s));
        if (c.amountGrid)
            QCOMPARE(s.fileName, c.report + u"_20150301～20150331_買掛金.pdf"_s);
        const bool a4 = printSize == u"A4";
        QCOMPARE(s.paper, a4 ? u"A4 210 x 297 mm"_s : u"B4 257 x 364 mm"_s);

        const int perPage = a4 ? 27 : 35;
        const int blocks = (int(columns.size()) - c.first + c.width - 1) / c.width;
        const int pagesPerBlock = std::max(1, (n + perPage - 1) / perPage);
        QVERIFY(blocks > 0);
        QCOMPARE(s.pages(), blocks * pagesPerBlock);
        QCOMPARE(s.pageCount, s.pages());
        for (int b = 0; b < blocks; ++b) {
            const int page = b * pagesPerBlock;
            QCOMPARE(s.report.page(page).sheet->name, a4 ? c.report : c.report + u"(B4)"_s);
            QCOMPARE(s.text(page, u"**TITLE"_s), columns[c.first + b * c.width].caption);
        }
        if (index == 0 && a4)
            keepPdf(s, u"i71-nyukin-ichiran-sample.pdf"_s);
        QVERIFY(w->isEnabled());
        QVERIFY(!F_preview_vb);
    }

    // 入金一覧表 and 支払一覧表 with the kind columns switched off in 設定 (only 合計 left), and with them on
    // (the sample's receipt kinds leave slots over, its payment kinds fill a block): the block that ends
    // with 合計 keeps every slot of its sheet, on A4 and on the B4 sheet whose slots are eight template
    // columns wide: the titles and the 合計 figures are the grid's, the slots after it print framed and
    // empty, and the total row is coloured in each of them as in 合計.
    void kindListsKeepEverySlot_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("kinds");
        QTest::addColumn<QString>("printSize");
        QTest::addColumn<QString>("totalField");
        QTest::newRow("receipts, kinds switched off") << 0 << false << u"A4"_s << u"NYUKIN_KOMI"_s;
        QTest::newRow("receipts, kinds shown, B4") << 0 << true << u"B4"_s << u"NYUKIN_KOMI"_s;
        QTest::newRow("payments, kinds switched off, B4") << 1 << false << u"B4"_s << u"KESSAI_KOMI"_s;
        QTest::newRow("payments, kinds shown") << 1 << true << u"A4"_s << u"KESSAI_KOMI"_s;
    }
    void kindListsKeepEverySlot()
    {
        QFETCH(int, index);
        QFETCH(bool, kinds);
        QFETCH(QString, printSize);
        QFETCH(QString, totalField);
        const ScreenCase& c = screens()[index];
        {
            auto st = Settings::open();
            st->setValue(c.group + u"/PrintSize"_s, printSize);
            st->setValue(c.group + u"/UchiwakeVisible"_s, u"True"_s);
        }
        ReportWindow* w = c.open();
        window = w;
        w->resize(1100, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ClientDataSet& ds = w->list();
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 0, 10000);
        QTRY_VERIFY(w->A_PRINT->isEnabled());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (!kinds) {
            bool answered = false;
            testutil::whenModal<OptionDialog>([&answered](OptionDialog* d) {
                auto* kindsBox = d->findChild<QCheckBox*>(u"CB_KEI"_s);
                const bool before = kindsBox && kindsBox->isChecked();
                for (int i = 0; i < 4 && kindsBox && gesture::focused() != kindsBox; ++i)
                    gesture::press(Qt::Key_Tab);
                if (kindsBox && gesture::focused() == kindsBox)
                    gesture::press(Qt::Key_Space);
                answered = before && !kindsBox->isChecked();
                for (int i = 0; i < 4 && gesture::focused() != d->BB_COMMIT; ++i)
                    gesture::press(Qt::Key_Tab);
                gesture::press(Qt::Key_Return);
            });
            gesture::press(Qt::Key_F6);
            QVERIFY(answered);
            QVERIFY(QTest::qWaitForWindowActive(w));
        }
        const QList<GridColumn> columns = w->RxDBGrid1->columns();
        const int all = int(columns.size()) - c.first;
        QCOMPARE(columns.last().caption, u"合計"_s);
        if (kinds)
            QVERIFY(all > 1);
        else
            QCOMPARE(all, 1);
        // The block that ends with 合計, its first page, and the amount columns it holds.
        const int blocks = (all + c.width - 1) / c.width;
        const int perPage = printSize == u"A4" ? 27 : 35;
        const int page = (blocks - 1) * ((ds.recordCount() + perPage - 1) / perPage);
        const int from = c.first + (blocks - 1) * c.width;
        const int amounts = int(columns.size()) - from;
        QVERIFY(amounts > 0 && amounts <= c.width);

        PreviewCatcher catcher;
        Msg::Recorder boxes;
        gesture::press(Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();

        const xlsx::SheetTemplate& sheet = *s.report.page(page).sheet;
        const quint64 title = sheet.placeholders.value(u"**TITLE"_s);
        const quint64 kin = sheet.placeholders.value(u"**KIN"_s);
        const int titleRow = xlsx::keyRow(title), first = xlsx::keyCol(title);
        const int pitch = printSize == u"A4" || index == 0 ? 1 : 8;
        const int last = first + (amounts - 1) * pitch;
        PageRenderer renderer(s.report);
        const PageModel model = renderer.model(page);
        for (int k = 0; k < amounts; ++k) {
            const PageModel::Text* t = model.at(titleRow, first + k * pitch);
            QVERIFY2(t, qPrintable(columns[from + k].caption));
            QCOMPARE(t->text, columns[from + k].caption);
        }
        const int totalColumn = ds.fieldByName(totalField).index();
        for (int row = 0; row < std::min(ds.viewRowCount(), perPage); ++row) {
            const QString shown = ds.cellText(row, totalColumn, true);
            const PageModel::Text* t = model.at(xlsx::keyRow(kin) + row, last);
            QCOMPARE(t ? t->text : QString(), shown);
        }

        // The frames of the empty slots are drawn right of 合計 between its title and the foot of the list.
        const QRectF totalTitle = model.at(titleRow, last)->cell;
        const QRectF content = renderer.contentRect(page);
        const double ppm = 4;
        const QSizeF paper = renderer.paperSize(page);
        QImage image(int(paper.width() * ppm), int(paper.height() * ppm), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            renderer.render(painter, page, ppm);
        }
        int marks = 0;
        for (int y = int(totalTitle.top() * ppm); y < int(content.bottom() * ppm) && y < image.height(); ++y)
            for (int x = int((totalTitle.right() + 1) * ppm); x < image.width(); ++x)
                marks += qGray(image.pixel(x, y)) < 160;
        QCOMPARE(marks > 0, amounts < c.width);
        // The total row, the list's last, in its block's pages: its last slot filled as its 合計.
        const int totalPage = page + (ds.recordCount() - 1) / perPage;
        const int totalRow = xlsx::keyRow(kin) + (ds.recordCount() - 1) % perPage;
        const int lastSlot = first + (c.width - 1) * pitch;
        auto fill = [&s, totalPage, totalRow](int column) {
            const auto cell = s.report.page(totalPage).cellAt(totalRow, column);
            const xlsx::Fill f = cell ? s.report.style(cell->style).fill : xlsx::Fill{};
            return f.pattern + u' ' + QString::number(f.fg.argb, 16);
        };
        QVERIFY(fill(last).startsWith(u"solid"_s));
        QCOMPARE(fill(lastSlot), fill(last));
        keepPdf(s, u"%1-%2.pdf"_s.arg(c.group, kinds ? u"kinds"_s : u"total-only"_s));
        QVERIFY(!F_preview_vb);
    }

    // The man-day table of the sample project with the most daily-report lines: F9 prints its grid in
    // blocks of 10 (A4) or 13 (B4) value columns after the row names, 26 or 34 rows a page.
    void manDayTable_data()
    {
        QTest::addColumn<QString>("printSize");
        QTest::newRow("A4") << u"A4"_s;
        QTest::newRow("unset") << QString();
    }
    void manDayTable()
    {
        QFETCH(QString, printSize);
        QString code;
        {
            sql::Query q(dm->SQLC_DB,
                         u"SELECT FIRST 1 K.KOJI_CD FROM T_KOJI K JOIN T_DENPYO D ON D.KOJI_ID = K.KOJI_ID WHERE D.NIPPO_FLG = '1'"
                         " AND K.KOJI_ID > '0000000002' GROUP BY K.KOJI_CD ORDER BY COUNT(*) DESC"_s);
            q.open();
            QVERIFY(q.next());
            code = q.value(0).toString();
        }
        if (!printSize.isEmpty())
            Settings::open()->setValue(u"Fninku/PrintSize"_s, printSize);
        testutil::whenModal<TF_ninku_sql>([code](TF_ninku_sql* d) {
            d->E_KOJI_CD->setText(code);
            d->RB_RUIKEI->setChecked(true);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_ninku;
        window = w;
        w->resize(1100, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ClientDataSet& ds = w->list();
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 0, 10000);
        QTRY_VERIFY(w->A_PRINT->isEnabled());
        const int n = ds.recordCount();
        const QList<GridColumn> columns = w->RxDBGrid1->columns();

        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"人工表"_s);
        const bool a4 = printSize == u"A4";
        const int width = a4 ? 10 : 13;
        const int perPage = a4 ? 26 : 34;
        const int blocks = (int(columns.size()) - 1 + width - 1) / width;
        const int pagesPerBlock = std::max(1, (n + perPage - 1) / perPage);
        QVERIFY(blocks > 0);
        QCOMPARE(s.pages(), blocks * pagesPerBlock);
        for (int b = 0; b < blocks; ++b) {
            const int page = b * pagesPerBlock;
            QCOMPARE(s.report.page(page).sheet->name, a4 ? u"人工表"_s : u"人工表(B4)"_s);
            QString title = columns[1 + b * width].caption;
            QCOMPARE(s.text(page, u"**TITLE"_s), title.replace(u';', u'\n'));
            QCOMPARE(s.text(page, u"**HIN_TITLE"_s), columns[0].caption);
        }
        if (!a4)
            keepPdf(s, u"i71-ninku-sample.pdf"_s);
        QVERIFY(!F_preview_vb);
    }
};

VELNA_TEST_MAIN(tst_columnscreens)
#include "tst_columnscreens.moc"
