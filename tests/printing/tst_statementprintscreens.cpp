// The two monthly cost statements printed as a user prints them, offscreen on the sample company: the
// statement run through its conditions, F9, and the preview of the real totals host: its title, its
// paper by the screen's setting, one run of pages per block of project columns, and only the rows the
// screen shows (the monthly statement without its sub-account subtotals leaves them out of the print).
#include "HostSamples.h"
#include "SampleCompany.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestMain.h>

#include <controls/MessageBox.h>
#include <costing/Fgenka_haibun.h>
#include <costing/Fgenka_haibun_sql.h>
#include <costing/Ftsukibetsu_genka.h>
#include <costing/Ftsukibetsu_genka_sql.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace hostsample;

namespace {

// The labels the preview printed in the first block, row by row.
QStringList printedLabels(const Shot& s, int rows, int perPage)
{
    QStringList out;
    for (int r = 0; r < rows; ++r)
        out << s.text(r / perPage, u"**HIN_NAME"_s, r % perPage);
    return out;
}

QStringList shownLabels(ClientDataSet& ds, const QString& field)
{
    QStringList out;
    const int i = ds.fieldByName(field).index();
    for (int r = 0; r < ds.viewRowCount(); ++r)
        out << ds.cellValue(r, i).toString();
    return out;
}

}  // namespace

class tst_statementprintscreens : public QObject, private SampleCompany {
    Q_OBJECT

    bool offered_ = false;

    // The monthly statement of March 2015 with or without the sub-account subtotals.
    void monthlyConditions(bool subtotals)
    {
        offered_ = false;
        testutil::whenModal<TF_tsukibetsu_genka_sql>([this, subtotals](TF_tsukibetsu_genka_sql* d) {
            offered_ = true;
            d->VNE_Y->setValue(2015);
            d->VNE_M->setValue(3);
            if (d->CB_SYOKEI->isChecked() != subtotals) {
                d->CB_SYOKEI->setFocus();
                QTest::keyClick(d->CB_SYOKEI, Qt::Key_Space);
            }
            QCOMPARE(d->CB_SYOKEI->isChecked(), subtotals);
            QTest::keyClick(d, Qt::Key_F8);
        });
    }

    void vendorConditions()
    {
        testutil::whenModal<TF_genka_haibun_sql>([](TF_genka_haibun_sql* d) {
            d->periodFrom()->setText(u"2015/01/01"_s);
            d->periodTo()->setText(u"2015/12/31"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
    }

    StatementWindow* showStatement(StatementWindow* w)
    {
        window = w;
        w->resize(1100, 600);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        ClientDataSet& ds = w->list();
        if (!QTest::qWaitFor([&] { return ds.isActive() && ds.viewRowCount() > 0 && w->A_PRINT->isEnabled(); }, 10000))
            return nullptr;
        return w;
    }

    // F9 on the grid: the one preview the host showed, no message.
    Shot printWithF9(StatementWindow* w)
    {
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qFatal("statement not active");
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F9);
        if (!boxes.texts().isEmpty())
            qWarning() << "message:" << boxes.texts();
        if (catcher.shots.size() != 1)
            qFatal("no preview");
        return std::move(catcher.shots.front());
    }

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void init() { QVERIFY(open()); }
    // The statement first (it holds its kept dialog), then the dialogs, then the company.
    void cleanup()
    {
        if (window) {
            window->close();
            delete window;
        }
        delete F_tsukibetsu_genka_sql;
        delete F_genka_haibun_sql;
        close();
    }

    // F9 in each statement: its title, the paper of its settings group, blocks of 10 (A4) or 13 (B4)
    // project columns after the label column, each block over all rows shown, 26 or 34 rows a page.
    void printsThePreview_data()
    {
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<QString>("printSize");
        QTest::newRow("月別工事原価内訳書 A4") << true << u"A4"_s;
        QTest::newRow("月別工事原価内訳書 unset") << true << QString();
        QTest::newRow("原価配分内訳書 A4") << false << u"A4"_s;
        QTest::newRow("原価配分内訳書 B4") << false << u"B4"_s;
    }
    void printsThePreview()
    {
        QFETCH(bool, monthly);
        QFETCH(QString, printSize);
        const QString report = monthly ? u"月別工事原価内訳書"_s : u"原価配分内訳書"_s;
        const QString group = monthly ? u"Ftsukibetsu_genka"_s : u"Fgenka_haibun"_s;
        if (!printSize.isEmpty())
            Settings::open()->setValue(group + u"/PrintSize"_s, printSize);
        StatementWindow* w = nullptr;
        if (monthly) {
            monthlyConditions(true);
            w = showStatement(new TF_tsukibetsu_genka);
        } else {
            vendorConditions();
            w = showStatement(new TF_genka_haibun);
        }
        QVERIFY(w);
        ClientDataSet& ds = w->list();
        const QString labelField = monthly ? u"SAIMOKU_NAME"_s : u"GYOSYA_NAME_S"_s;
        // Not on the first row, so that finding it again is seen.
        ds.setRecNo(2);
        const QString current = ds.fieldByName(labelField).asString();
        const QStringList labels = shownLabels(ds, labelField);
        const QList<GridColumn> columns = w->RxDBGrid1->columns();

        const Shot s = printWithF9(w);
        QCOMPARE(s.title, report);
        const bool a4 = printSize == u"A4";
        QCOMPARE(s.paper, a4 ? u"A4 210 x 297 mm"_s : u"B4 257 x 364 mm"_s);
        const int width = a4 ? 10 : 13;
        const int perPage = a4 ? 26 : 34;
        const int n = int(labels.size());
        const int blocks = (int(columns.size()) - 1 + width - 1) / width;
        const int pagesPerBlock = (n + perPage - 1) / perPage;
        QCOMPARE(s.pages(), blocks * pagesPerBlock);
        for (int b = 0; b < blocks; ++b) {
            const int page = b * pagesPerBlock;
            QCOMPARE(s.report.page(page).sheet->name, a4 ? report : report + u"(B4)"_s);
            QCOMPARE(s.text(page, u"**KIKAN"_s), w->L_KIKAN->text());
            QCOMPARE(s.text(page, u"**TAX"_s), w->L_TAX->text());
            QString title = columns[1 + b * width].caption;
            QCOMPARE(s.text(page, u"**TITLE"_s), title.replace(u';', u'\n'));
        }
        QCOMPARE(printedLabels(s, n, perPage), labels);
        keepPdf(s, (monthly ? u"tsuki-genka-sample-"_s : u"genka-haibun-sample-"_s) + (a4 ? u"a4.pdf"_s : u"b4.pdf"_s));
        // The user's row again, the window usable.
        QCOMPARE(ds.fieldByName(labelField).asString(), current);
        QVERIFY(w->isEnabled());
        QVERIFY(!F_preview_vb);
    }

    // Sub-account subtotals switched off in the conditions: the screen filters them out, and the
    // print leaves them out too.
    void filteredRowsStayOut()
    {
        Settings::open()->setValue(u"Ftsukibetsu_genka/PrintSize"_s, u"A4"_s);
        monthlyConditions(true);
        StatementWindow* w = showStatement(new TF_tsukibetsu_genka);
        QVERIFY(w);
        ClientDataSet& ds = w->list();
        const QStringList all = shownLabels(ds, u"SAIMOKU_NAME"_s);
        QCOMPARE(printedLabels(printWithF9(w), int(all.size()), 26), all);
        QStringList withoutSubtotals;
        for (const QString& l : all)
            if (!(l.startsWith(u'【') && l.endsWith(u"計】"_s)))
                withoutSubtotals << l;
        QVERIFY(withoutSubtotals.size() < all.size());

        monthlyConditions(false);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The grid has the focus back after the preview: F5 works without a click.
        QVERIFY(w->RxDBGrid1->hasFocus());
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F5);
        QTRY_VERIFY(offered_);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(!F_tsukibetsu_genka_sql->CB_SYOKEI->isChecked());
        QTRY_COMPARE(ds.viewRowCount(), int(withoutSubtotals.size()));
        const Shot s = printWithF9(w);
        const int n = int(withoutSubtotals.size());
        QCOMPARE(printedLabels(s, n, 26), withoutSubtotals);
        // Nothing after the last row shown.
        if (n % 26 != 0)
            QVERIFY(s.empty(n / 26, u"**HIN_NAME"_s, n % 26));
    }
};

VELNA_TEST_MAIN(tst_statementprintscreens)
#include "tst_statementprintscreens.moc"
