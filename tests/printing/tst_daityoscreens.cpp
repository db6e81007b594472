// The construction ledger printed as a user prints it, offscreen on the sample company: the ledger
// run on a project, F9, a choice in its print dialog, and the one preview of the real totals host
// with the chosen sheets in the ledger's order.
#include "HostSamples.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>
#include <TestMain.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <costing/Fkoji_daityo.h>
#include <costing/Fkoji_daityo_pages.h>
#include <costing/Fkoji_daityo_print.h>
#include <costing/Fkoji_daityo_sql.h>
#include <data/DMdb_syukei.h>
#include <platform/Settings.h>
#include <printing/PrintHost.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace hostsample;

namespace {

// A radio button clicked on its mark, as a user does.
void choose(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(6, b->width() / 2), b->height() / 2));
}

void setText(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The template sheet of every page.
QStringList pageSheets(const Shot& s)
{
    QStringList out;
    for (int p = 0; p < s.pages(); ++p)
        out << s.report.page(p).sheet->name;
    return out;
}

QStringList sheetsOf(const Shot& s)
{
    QStringList out;
    for (int p = 0; p < s.pages(); ++p)
        if (const QString& n = s.report.page(p).sheet->name; out.isEmpty() || out.last() != n)
            out << n;
    return out;
}

}  // namespace

class tst_daityoscreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    PrintHosts hosts;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<sql::Connection> conn;
    std::unique_ptr<TDM_db_syukei> syukei;
    QPointer<TF_koji_daityo> w;

    // The ledger of a sample project, totalled as its dialog offers it.
    void openLedger(const QString& code)
    {
        testutil::whenModal<TF_koji_daityo_sql>([code](TF_koji_daityo_sql* d) {
            setText(d->E_KOJI_CD, code);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w = new TF_koji_daityo(nullptr);
        w->resize(1200, 720);
        w->showInMdi();
        QTRY_VERIFY_WITH_TIMEOUT(w->COMMIT_FLG(), 20000);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    void init()
    {
        Settings::open()->clear();
        settings = ProgramSettings();
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.TyohyoTotalColor = 41;
        ScreenContext::setSettings(&settings);
        PrintHostOpener::install(&hosts);
        db = std::make_unique<TestDb>(TestDb::Kind::Sample);
        if (!db->isValid())
            QSKIP("no embedded Firebird engine");
        conn = db->connect();
        syukei = std::make_unique<TDM_db_syukei>(conn.get());
        DM_db_syukei = syukei.get();
    }
    void cleanup()
    {
        delete w;
        PrintHostOpener::install(nullptr);
        DM_db_syukei = nullptr;
        syukei.reset();
        conn.reset();
        db.reset();
        ScreenContext::reset();
    }

    // F9, すべて: the six sheets in one preview, in the order of the ledger's tabs.
    void printsAllSheets()
    {
        openLedger(u"26003"_s);
        testutil::whenModal<TF_koji_daityo_print>([](TF_koji_daityo_print* d) {
            choose(d->RB_ALL);
            QTest::keyClick(d->Button1, Qt::Key_Space);
        });
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->RxDBGrid_KEIYAKU->setFocus();
        gesture::press(Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"工事台帳"_s);
        // Its files are named by the project, the period and the tax mode, not by the report alone.
        QCOMPARE(s.fileName, u"工事台帳_26003 北川町 集会所新築工事_累計_税抜き.pdf"_s);
        // No paper stored: the sheets that offer B4 print on it.
        QCOMPARE(sheetsOf(s), (QStringList{u"基本情報"_s, u"科目別原価推移(B4)"_s, u"仕入先別原価推移(B4)"_s, u"材料集計(B4)"_s,
                                           u"原価明細"_s, u"請求・入金明細(B4)"_s}));
        QCOMPARE(s.paper, u"B4 257 x 364 mm"_s);
        QCOMPARE(s.pageCount, s.pages());
        // The header as the ledger shows it, the cost detail's total as its sums.
        ClientDataSet& h = *w->data().CDS_DAITYO;
        QCOMPARE(s.text(0, u"**KOJI_CD"_s), h.fieldByName(u"KOJI_CD"_s).asString());
        const int detail = int(pageSheets(s).indexOf(u"原価明細"_s));
        const int detailPages = int(pageSheets(s).count(u"原価明細"_s));
        const int lines = w->data().CDS_GENKA_MEISAI->viewRowCount();
        QCOMPARE(detailPages, (lines + 1 + 16) / 17);
        const int last = detail + detailPages - 1;
        const int y = 2 * (lines % 17);
        QCOMPARE(s.text(last, u"**SAIMOKU"_s, y), u"合　　　　計"_s);
        QCOMPARE(s.number(last, u"**KINGAKU"_s, y), h.fieldByName(u"MEISAI_KINGAKU"_s).asMoney().toDouble());
        keepPdf(s, u"i72-koji-daityo-all.pdf"_s);
        QVERIFY(!F_preview_vb);
        QVERIFY(w->isEnabled());
    }

    // The ledger run 税込み, then again 税抜き through its conditions (F5), each printed whole: two
    // prints of other figures, two names (the preview's PDF(&E) and its PDF printer propose them).
    void taxModesPrintUnderTheirNames()
    {
        testutil::whenModal<TF_koji_daityo_sql>([](TF_koji_daityo_sql* d) {
            setText(d->E_KOJI_CD, u"26003"_s);
            choose(d->RB_KOMI);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w = new TF_koji_daityo(nullptr);
        w->resize(1200, 720);
        w->showInMdi();
        QTRY_VERIFY_WITH_TIMEOUT(w->COMMIT_FLG(), 20000);
        QStringList names;
        for (const bool included : {true, false}) {
            if (!included) {
                testutil::whenModal<TF_koji_daityo_sql>([](TF_koji_daityo_sql* d) {
                    choose(d->RB_NUKI);
                    QTest::keyClick(d, Qt::Key_F8);
                });
                w->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(w->window()));
                gesture::press(Qt::Key_F5);
                QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && w->COMMIT_FLG(), 20000);
            }
            testutil::whenModal<TF_koji_daityo_print>([](TF_koji_daityo_print* d) {
                choose(d->RB_ALL);
                QTest::keyClick(d->Button1, Qt::Key_Space);
            });
            PreviewCatcher catcher;
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w->window()));
            w->RxDBGrid_KEIYAKU->setFocus();
            gesture::press(Qt::Key_F9);
            QCOMPARE(catcher.shots.size(), size_t(1));
            names << catcher.shots.front().fileName;
        }
        QCOMPARE(names, (QStringList{u"工事台帳_26003 北川町 集会所新築工事_累計_税込み.pdf"_s,
                                     u"工事台帳_26003 北川町 集会所新築工事_累計_税抜き.pdf"_s}));
    }

    // 選択 with 原価明細 and 科目別原価推移 on A4: those two; the detail under the drill-down filter,
    // the filter's caption ending its heading and the filtered lines' sum as its total.
    void printsChosenSheets()
    {
        openLedger(u"26003"_s);
        {
            auto s = Settings::open();
            s->beginGroup(u"Fkoji_daityo"_s);
            s->setValue(u"PrintSize_daityo_k"_s, u"A4"_s);
        }
        // Drill down from the first vendor's cost: the detail is filtered to its lines.
        ClientDataSet& detail = *w->data().CDS_GENKA_MEISAI;
        const int all = detail.viewRowCount();
        w->PageControl1->setCurrentWidget(w->TabSheet4);
        TMultiTitleRxDBGrid* vendors = w->pages()->RxDBGrid5;
        QTRY_VERIFY(vendors->dataSet() && vendors->dataSet()->isActive() && vendors->dataSet()->recordCount() > 1);
        gesture::clickCell(vendors, 0, vendors->logicalColumn(vendors->columnOfField(u"GENKA"_s)));
        QTest::keyClick(vendors, Qt::Key_Return);
        QVERIFY(!w->L_FILTER->text().isEmpty());
        const int inView = detail.viewRowCount();
        QVERIFY(inView > 0 && inView < all);
        const Money sum = w->data().CDS_DAITYO->fieldByName(u"MEISAI_KINGAKU"_s).asMoney();
        testutil::whenModal<TF_koji_daityo_print>([](TF_koji_daityo_print* d) {
            d->RB_SELECT->click();
            for (QCheckBox* b : {d->CheckBox1, d->CheckBox2, d->CheckBox3, d->CheckBox4, d->CheckBox5, d->CheckBox6})
                b->setChecked(false);
            d->CheckBox2->click();
            d->CheckBox6->click();
            QTest::keyClick(d->Button1, Qt::Key_Space);
        });
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->RxDBGrid_KEIYAKU->setFocus();
        gesture::press(Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(sheetsOf(s), (QStringList{u"科目別原価推移"_s, u"原価明細"_s}));
        // Two sheets of six: a print of its own, named by them.
        QCOMPARE(s.fileName, u"工事台帳_26003 北川町 集会所新築工事_累計_税抜き_科目別原価推移_原価明細.pdf"_s);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);
        const int first = int(pageSheets(s).indexOf(u"原価明細"_s));
        QVERIFY(s.text(first, u"**KOJI_NAME_STR"_s).endsWith(w->L_FILTER->text()));
        const int pages = int(pageSheets(s).count(u"原価明細"_s));
        QCOMPARE(pages, (inView + 1 + 16) / 17);
        QCOMPARE(s.number(first + pages - 1, u"**KINGAKU"_s, 2 * (inView % 17)), sum.toDouble());
        keepPdf(s, u"i72-koji-daityo-chosen.pdf"_s);
    }
};

VELNA_TEST_MAIN(tst_daityoscreens)
#include "tst_daityoscreens.moc"
