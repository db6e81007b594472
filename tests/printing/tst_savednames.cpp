// The names a saved report is proposed under, as a user makes them offscreen on the sample company:
// each screen run through its conditions, then F8 (the workbook's save dialog) and F9 (the preview,
// whose PDF(&E), PDF printer and Excel保存 share its name). A name holds the report and the values its
// conditions hold, a choice that changes what is printed in a short word of its own, never a caption,
// a check box's sentence, である/でない or a note beside the list; two runs under other conditions, two
// prints of other pages, and two invoices, never share a name.
#include "HostSamples.h"
#include "PrintGestures.h"
#include "SampleCompany.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestMain.h>

#include <controls/GridExport.h>
#include <controls/MessageBox.h>
#include <daily/Fnippo.h>
#include <daily/Fnippo_sql.h>
#include <daily/Fninku.h>
#include <payments/Fkessai_yotei.h>
#include <payments/Fkessai_yotei_sql.h>
#include <payments/Fmiharai_ichiran.h>
#include <payments/Fmiharai_ichiran_sql.h>
#include <purchases/Fdenpyo.h>
#include <purchases/Fdenpyo_serch.h>
#include <purchases/Fdenpyo_serch_sql.h>
#include <purchases/Fdenpyo_sql.h>
#include <reports/Fnendo_syukei.h>
#include <reports/Fperiod_print.h>
#include <reports/Fperiod_report.h>
#include <reports/Fperiod_sql.h>
#include <sales/Fnyukin_yotei.h>
#include <sales/Fnyukin_yotei_sql.h>
#include <sales/Furiagetyo_sql.h>
#include <sales/Furikake_ichiran.h>
#include <sales/Fseikyu_sub1.h>
#include <sales/Fseikyu_sub2.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace hostsample;

namespace {

// The names one run is proposed under: its workbook's and its preview's, without their suffixes.
struct Names {
    QString workbook;
    QString print;
};

}  // namespace

class tst_savednames : public QObject, private SampleCompany {
    Q_OBJECT

    std::unique_ptr<GridExport> exporter;
    QList<GridExport::SaveRequest> asked;

    template <class W>
    W* shown(W* w)
    {
        window = w;
        w->resize(1200, 640);
        w->showInMdi();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        return w;
    }
    // F8 and F9 where the keys are, in the window in front: the names proposed.
    void namesOf(ListWindow* w, Names& n)
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_VERIFY_WITH_TIMEOUT(w->A_EXCEL->isEnabled() && w->A_PRINT->isEnabled(), 20000);
        w->RxDBGrid1->setFocus();
        asked.clear();
        {
            Msg::Recorder boxes;
            gesture::press(Qt::Key_F8);
            if (!boxes.texts().isEmpty())
                qWarning() << boxes.texts();
        }
        if (!asked.isEmpty())
            n.workbook = QFileInfo(asked.first().fileName).completeBaseName();
        // A period report asks what to print first: all of it, the table and its charts.
        n.print = printName(w, [](TF_period_print* d) { printgesture::click(d->RB_ALL); });
    }
    // F9 in the window in front, a period report's pages chosen by choose: the name its preview proposes.
    QString printName(ListWindow* w, const std::function<void(TF_period_print*)>& choose)
    {
        testutil::whenModal<TF_period_print>([choose](TF_period_print* d) {
            choose(d);
            QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
        });
        PreviewCatcher catcher;
        w->activateWindow();
        if (QTest::qWaitForWindowActive(w)) {
            w->RxDBGrid1->setFocus();
            gesture::press(Qt::Key_F9);
            // The print's own preview, which may come after the key's return: caught here, not by the
            // next print's catcher.
            if (!QTest::qWaitFor([&catcher] { return !catcher.shots.empty(); }, 20000))
                qWarning("no preview came of the print");
        }
        return catcher.shots.empty() ? QString() : QFileInfo(catcher.shots.front().fileName).completeBaseName();
    }
    static void noCaptionOrNote(const QString& name)
    {
        for (const QString& mark : {u"："_s, u"※"_s, u"【"_s, u"集計期間"_s, u"表示レベル"_s, u"工種"_s, u"である"_s, u"でない"_s,
                                    u"表示しない"_s, u"表示"_s, u"する"_s})
            QVERIFY2(!name.contains(mark), qPrintable(name));
    }

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void init()
    {
        QVERIFY(open());
        exporter = std::make_unique<GridExport>(settings);
        exporter->workbookFolder = dir.filePath(u"books"_s);
        exporter->chooseFile = [this](const GridExport::SaveRequest& r) {
            asked << r;
            return QString();  // the name is what is looked at: nothing is written
        };
        ScreenContext::setExporter(exporter.get());
    }
    void cleanup()
    {
        close();
        ScreenContext::setExporter(nullptr);
        exporter.reset();
    }

    // The schedules name their period, not the note beside their list; the period reports the values
    // of their heading without its captions; the man-day table its project, period and page choices.
    void namesHoldValuesOnly_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("name");
        // 掛け区分 "管理しない" でない: the value and 以外, neither the relation's caption nor the option's
        // sentence (ticked as offered: it adds nothing).
        QTest::newRow("支払予定表") << 0 << u"支払予定表_20150401～20150430_管理しない以外"_s;
        QTest::newRow("入金予定表") << 1 << u"入金予定表_20150401～20150430"_s;
        QTest::newRow("未成工事集計表") << 2 << u"未成工事集計表_～201503_税抜き_累計"_s;
        QTest::newRow("完成工事集計表") << 3 << u"完成工事集計表_201404～201503 累計_税抜き"_s;
        QTest::newRow("顧客別集計表") << 4 << u"顧客別集計表_201404～201503 累計_税抜き"_s;
        QTest::newRow("人工表") << 5 << u"人工表_26003 北川町 集会所新築工事_人工 累計_すべて_摘要"_s;
        QTest::newRow("売掛金一覧表") << 6 << u"売掛金一覧表_20150301～20150331"_s;
        QTest::newRow("未払金一覧表") << 7 << u"未払金一覧表_20150301～20150331_買掛金"_s;
    }
    void namesHoldValuesOnly()
    {
        QFETCH(int, screen);
        QFETCH(QString, name);
        ListWindow* w = nullptr;
        const auto offered = [](auto* d) { QTest::keyClick(d, Qt::Key_F8); };
        switch (screen) {
        case 0:
            testutil::whenModal<TF_kessai_yotei_sql>(offered);
            w = shown(new TF_kessai_yotei);
            break;
        case 1:
            testutil::whenModal<TF_nyukin_yotei_sql>(offered);
            w = shown(new TF_nyukin_yotei);
            break;
        case 2:
        case 3:
        case 4: {
            testutil::whenModal<TF_period_sql>(offered);
            const TF_period_report::Kind kinds[] = {TF_period_report::Kind::Misei, TF_period_report::Kind::Kansei,
                                                    TF_period_report::Kind::CustKosei};
            w = shown(new TF_period_report(kinds[screen - 2]));
            break;
        }
        case 5:
            testutil::whenModal<TF_ninku_sql>([](TF_ninku_sql* d) {
                d->E_KOJI_CD->setFocus();
                QTest::keyClicks(d->E_KOJI_CD, u"26003"_s);
                QTest::keyClick(d->E_KOJI_CD, Qt::Key_F8);
            });
            w = shown(new TF_ninku);
            break;
        case 6:
            testutil::whenModal<TF_urikake_ichiran_sql>(offered);
            w = shown(new TF_urikake_ichiran);
            break;
        case 7:
            testutil::whenModal<TF_miharai_ichiran_sql>(offered);
            w = shown(new TF_miharai_ichiran);
            break;
        }
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive() && w->list().recordCount() > 0, 20000);
        Names n;
        namesOf(w, n);
        QCOMPARE(n.workbook, name);
        QCOMPARE(n.print, name);
        noCaptionOrNote(n.print);
    }

    // Two runs of one list under other conditions are two names, each holding its own conditions:
    // the month of the slip list, of the daily reports and of the purchase search, the years of the
    // fiscal-year report.
    void otherConditionsOtherNames_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("仕入伝票一覧表") << 0 << u"仕入伝票一覧表_201502"_s << u"仕入伝票一覧表_201503"_s;
        QTest::newRow("日報一覧表") << 1 << u"日報一覧表_201502"_s << u"日報一覧表_201503"_s;
        QTest::newRow("仕入検索") << 2 << u"仕入検索_201502"_s << u"仕入検索_201503"_s;
        QTest::newRow("年度別集計表") << 3 << u"年度別集計表_2012年度～2016年度_税抜き"_s << u"年度別集計表_2013年度～2016年度_税抜き"_s;
    }
    void otherConditionsOtherNames()
    {
        QFETCH(int, screen);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QStringList names;
        ListWindow* w = nullptr;
        for (const int month : {2, 3}) {
            const auto runMonth = [month](ConditionDialog* d, int row) {
                d->rowCheck(row)->setChecked(true);
                d->rowYear(row)->setValue(2015);
                d->rowMonth(row)->setValue(month);
                QTest::keyClick(d, Qt::Key_F8);
            };
            switch (screen) {
            case 0:
                testutil::whenModal<TF_denpyo_sql>([&](TF_denpyo_sql* d) { runMonth(d, SlipSearch::ListMonth); });
                break;
            case 1:
                testutil::whenModal<TF_nippo_sql>([month](TF_nippo_sql* d) {
                    d->findChild<QSpinBox*>(u"VNE_Y"_s)->setValue(2015);
                    d->findChild<QSpinBox*>(u"VNE_M"_s)->setValue(month);
                    QTest::keyClick(d, Qt::Key_F8);
                });
                break;
            case 2:
                testutil::whenModal<TF_denpyo_serch_sql>([&](TF_denpyo_serch_sql* d) { runMonth(d, SlipSearch::Month); });
                break;
            case 3:
                testutil::whenModal<TF_period_sql>([month](TF_period_sql* d) {
                    d->E_S_Y->setValue(2010 + month);
                    d->E_E_Y->setValue(2016);
                    QTest::keyClick(d, Qt::Key_F8);
                });
                break;
            }
            if (!w) {
                switch (screen) {
                case 0:
                    w = shown(new TF_denpyo);
                    break;
                case 1:
                    w = shown(new TF_nippo);
                    break;
                case 2:
                    w = shown(new TF_denpyo_serch);
                    break;
                case 3:
                    w = shown(new TF_nendo_syukei);
                    break;
                }
                QVERIFY(w);
            } else {
                w->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(w));
                w->RxDBGrid1->setFocus();
                gesture::press(Qt::Key_F5);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && w->list().isActive() && w->list().recordCount() > 0, 20000);
            Names n;
            namesOf(w, n);
            QCOMPARE(n.print, n.workbook);
            noCaptionOrNote(n.print);
            names << n.print;
        }
        QCOMPARE(names, (QStringList{first, second}));
    }

    // What a user changes that changes what is printed names the print apart, in a word of its own:
    // an option switched off (売掛金一覧表 of every customer, 日報一覧表 without the workers who wrote
    // none), and the pages of a period report (all, the table alone, the charts alone).
    void otherPrintsOtherNames_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("売掛金一覧表") << 0 << QStringList{u"売掛金一覧表_20150301～20150331"_s, u"売掛金一覧表_20150301～20150331_全顧客"_s};
        QTest::newRow("日報一覧表") << 1 << QStringList{u"日報一覧表_201503"_s, u"日報一覧表_201503_日報未作成者除く"_s};
        QTest::newRow("完成工事集計表")
            << 2 << QStringList{u"完成工事集計表_201404～201503 累計_税抜き"_s, u"完成工事集計表_201404～201503 累計_税抜き_集計表"_s,
                                u"完成工事集計表_201404～201503 累計_税抜き_グラフ"_s};
    }
    void otherPrintsOtherNames()
    {
        QFETCH(int, screen);
        QFETCH(QStringList, names);
        QStringList made;
        ListWindow* w = nullptr;
        // The option as offered, then switched by a click and run again.
        const auto run = [](ConditionDialog* d, bool switchOption) {
            if (switchOption)
                printgesture::click(d->findChild<QCheckBox*>(d->findChild<QCheckBox*>(u"CB_ZAN"_s) ? u"CB_ZAN"_s : u"CB_ALL"_s));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        };
        for (int round = 0; round < 2; ++round) {
            if (screen == 0)
                testutil::whenModal<TF_urikake_ichiran_sql>([&](TF_urikake_ichiran_sql* d) { run(d, round == 1); });
            else if (screen == 1)
                testutil::whenModal<TF_nippo_sql>([&](TF_nippo_sql* d) {
                    // The month typed into its two boxes, as a user types it.
                    for (const auto& [box, value] : {std::pair{u"VNE_Y"_s, u"2015"_s}, std::pair{u"VNE_M"_s, u"3"_s}}) {
                        auto* spin = d->findChild<QSpinBox*>(box);
                        spin->setFocus();
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                        QTest::keyClicks(QApplication::focusWidget(), value);
                    }
                    run(d, round == 1);
                });
            else if (round == 0)
                testutil::whenModal<TF_period_sql>([&](TF_period_sql* d) { run(d, false); });
            else
                break;
            if (!w) {
                w = screen == 0 ? static_cast<ListWindow*>(shown(new TF_urikake_ichiran))
                    : screen == 1 ? static_cast<ListWindow*>(shown(new TF_nippo))
                                  : static_cast<ListWindow*>(shown(new TF_period_report(TF_period_report::Kind::Kansei)));
                QVERIFY(w);
            } else {
                w->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(w));
                w->RxDBGrid1->setFocus();
                gesture::press(Qt::Key_F5);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && w->list().isActive() && w->list().recordCount() > 0, 20000);
            if (screen == 2) {
                for (const auto choose : {&TF_period_print::RB_ALL, &TF_period_print::RB_SHEET, &TF_period_print::RB_GRAPH}) {
                    QTRY_VERIFY_WITH_TIMEOUT(w->A_PRINT->isEnabled(), 20000);
                    w->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(w));
                    w->RxDBGrid1->setFocus();
                    made << printName(w, [choose](TF_period_print* d) { printgesture::click(d->*choose); });
                }
            } else {
                Names n;
                namesOf(w, n);
                QCOMPARE(n.print, n.workbook);
                made << n.print;
            }
        }
        for (const QString& name : std::as_const(made))
            noCaptionOrNote(name);
        QCOMPARE(made, names);
    }

    // An invoice prints under its number and customer: two invoices printed the same day never share
    // a name.
    void invoicesByNumberAndCustomer()
    {
        QStringList names;
        for (const QString& id : {u"0000000200"_s, u"0000000300"_s}) {
            EditDialog* f = id.endsWith(u"200") ? static_cast<EditDialog*>(new TF_seikyu_sub2)
                                                : static_cast<EditDialog*>(new TF_seikyu_sub1);
            window = f;
            f->KEY_ID = id;
            f->P_KUBUN->setChange();
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f));
            QTRY_VERIFY(f->dataSet().isActive() && !f->dataSet().isEmpty());
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
            PreviewCatcher catcher;
            Msg::Recorder boxes;
            gesture::press(Qt::Key_F9);
            QCOMPARE(boxes.texts(), QStringList());
            QCOMPARE(catcher.shots.size(), size_t(1));
            names << catcher.shots.front().fileName;
            // The dialog keeps what printing posted; nothing is asked or kept.
            f->setAttribute(Qt::WA_DeleteOnClose, false);
            delete f;
        }
        QCOMPARE(names, (QStringList{u"請求書_200_東雲ヶ丘市教委.pdf"_s, u"請求書_300_天城総合建設.pdf"_s}));
    }
};

VELNA_TEST_MAIN(tst_savednames)
#include "tst_savednames.moc"
