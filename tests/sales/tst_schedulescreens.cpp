// The receipt schedule, the uncollected list and the contract list offscreen on a real database, driven
// by keys and clicks: the schedule's period checks, its count, cancel in the progress dialog, the drill
// to the sales ledger; the uncollected list's order kind and project form; the contract list's swapped
// amounts, its total after each run and the project command's right.
#include "ScheduleModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/Fprogress.h>
#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>
#include <sales/Fmisyu.h>
#include <sales/Fmisyu_sql.h>
#include <sales/Fnyukin_yotei.h>
#include <sales/Fnyukin_yotei_sql.h>
#include <sales/Fukeoi.h>
#include <sales/Fukeoi_sql.h>
#include <sales/SalesScreens.h>

#include <QAction>
#include <QHeaderView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Presses the progress dialog's cancel button as soon as it is up.
class CancelProgress : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* p = qobject_cast<TF_progress*>(watched); p && event->type() == QEvent::Show)
            QTimer::singleShot(0, p, [p] { QTest::mouseClick(p->BB_CANCEL, Qt::LeftButton); });
        return false;
    }
};

}  // namespace

class tst_ScheduleScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    ScheduleModules m;
    std::unique_ptr<Msg::Recorder> boxes;
    QMap<QString, QAction*> commands;

    void grant(const QStringList& names)
    {
        for (const QString& n : names) {
            if (!commands.contains(n))
                commands.insert(n, new QAction(n, this));
            commands[n]->setEnabled(true);
        }
    }
    // F8 in the dialog with these dates.
    static void runDates(TF_nyukin_yotei_sql* d, const QString& s, const QString& e)
    {
        d->E_S_DATE->setFocus();
        d->E_S_DATE->selectAll();
        QTest::keyClicks(d->E_S_DATE, s);
        d->E_E_DATE->setFocus();
        d->E_E_DATE->selectAll();
        QTest::keyClicks(d->E_E_DATE, e);
        QTest::keyClick(d, Qt::Key_F8);
    }
    TF_nyukin_yotei* openSchedule(const QString& s, const QString& e)
    {
        testutil::whenModal<TF_nyukin_yotei_sql>([s, e](TF_nyukin_yotei_sql* d) { runDates(d, s, e); });
        auto* w = new TF_nyukin_yotei;
        w->showInMdi();
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        settings.AutoRefresh = false;
        ScreenContext::setSettings(&settings);
    }
    void init()
    {
        QVERIFY(m.setUp());
        boxes = std::make_unique<Msg::Recorder>();
        registerSalesScreens();
        Rights::setCommandLookup([this](const QString& name) { return commands.value(name); });
    }
    void cleanup()
    {
        delete F_nyukin_yotei;
        delete F_misyu;
        delete F_ukeoi;
        boxes.reset();
        Rights::setCommandLookup({});
        qDeleteAll(commands);
        commands.clear();
        SalesScreens::ledgerDrillIn.install({});
        ScreenContext::setProjectEdit({});
        m.tearDown();
    }

    // A month and a day is accepted; a day more, or an end before the start, keeps the dialog open.
    void schedulePeriodChecks()
    {
        QStringList seen;
        testutil::whenModal<TF_nyukin_yotei_sql>([this, &seen](TF_nyukin_yotei_sql* d) {
            runDates(d, u"2024/01/01"_s, u"2024/02/02"_s);
            seen << boxes->last().text;
            QVERIFY(d->isVisible());
            runDates(d, u"2024/02/01"_s, u"2024/01/31"_s);
            seen << boxes->last().text;
            QVERIFY(d->isVisible());
            runDates(d, u"2024/01/01"_s, u"2024/02/01"_s);
        });
        auto* w = new TF_nyukin_yotei;
        w->showInMdi();
        QTRY_VERIFY(m.uriage->CDS_NYUKIN_YOTEI->isActive());
        QCOMPARE(seen, (QStringList{u"1か月を超える期間の集計はできません。"_s, u"集計期間として正しくありません。"_s}));
        QCOMPARE(w->L_KIKAN->text(), u"【2024/01/01～2024/02/01】"_s);
    }

    // Three customers give four rows with the total; double click hands the ledger the customer and
    // the closing period's start of the billing month up to the period end; nothing on the total row.
    void scheduleCountAndDrill()
    {
        const QString a = m.customer(u"A"_s, u"20"_s, u"翌月"_s, u"末日"_s, 100);
        m.customer(u"B"_s, u"末日"_s, u"当月"_s, u"10"_s, 10);
        m.customer(u"C"_s, u"末日"_s, u"当月"_s, u"15"_s, 20);
        grant({u"A_URIKAKETYO"_s});
        QStringList drills;
        SalesScreens::ledgerDrillIn.install([&](QWidget*, const QString& cd, const QDate& from, const QDate& to) {
            drills << cd + u' ' + from.toString(u"yyyy/MM/dd"_s) + u' ' + to.toString(u"yyyy/MM/dd"_s);
        });
        TF_nyukin_yotei* w = openSchedule(u"2024/05/01"_s, u"2024/05/31"_s);
        ClientDataSet& ds = *m.uriage->CDS_NYUKIN_YOTEI;
        QTRY_VERIFY(ds.isActive());
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(w->SB_COUNT->text(), u"4 件"_s);
        QVERIFY(w->A_PRINT->isEnabled());
        // Rows by date: B (05/10), C (05/15), A (05/31), total.
        gesture::doubleClickCell(w->RxDBGrid1, 2, 1);
        QCOMPARE(ds.fieldByName(u"CUST_ID"_s).asString(), a);
        gesture::doubleClickCell(w->RxDBGrid1, 3, 1);
        QCOMPARE(drills, (QStringList{u"A 2024/03/21 2024/05/31"_s}));

        // Without the ledger's command: the rights message, no drill.
        commands[u"A_URIKAKETYO"_s]->setEnabled(false);
        gesture::doubleClickCell(w->RxDBGrid1, 0, 1);
        QCOMPARE(boxes->last().text, u"実行する権限がありません。"_s);
        QCOMPARE(drills.size(), 1);
    }

    // Cancel in the progress dialog: an empty grid, nothing to print, drill or export.
    void scheduleCancel()
    {
        m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s, 100);
        CancelProgress cancel;
        qApp->installEventFilter(&cancel);
        TF_nyukin_yotei* w = openSchedule(u"2024/05/01"_s, u"2024/05/31"_s);
        QTRY_VERIFY(!w->L_KIKAN->text().isEmpty());
        gesture::settle(50);
        qApp->removeEventFilter(&cancel);
        QVERIFY(!m.uriage->CDS_NYUKIN_YOTEI->isActive());
        QVERIFY(!w->A_PRINT->isEnabled());
        QVERIFY(!w->A_LOAD->isEnabled());
        QVERIFY(!w->A_CUST_LOAD->isEnabled());
        QVERIFY(!w->A_EXCEL->isEnabled());
    }

    // An order kind no kind has leaves the total row alone ("1 件"); 工事 opens the project form of the
    // row's project, only with the project command.
    void uncollected()
    {
        const QString cust = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        const QString koji = fixture::addProject(m.conn(), u"K1"_s, u"本社"_s, {}, {}, u"未成"_s);
        fixture::setProjectCustomer(m.conn(), koji, cust);
        fixture::addContract(m.conn(), {.kojiId = koji, .code = u"1"_s, .name = u"本体"_s, .date = QDate(2024, 4, 1),
                                        .money = 1000, .tax = 100, .komi = {}, .kubunId = {}});
        testutil::whenModal<TF_misyu_sql>([](TF_misyu_sql* d) {
            QCOMPARE(d->E_DATE->text(), u"2025/03/31"_s);
            d->E_JYUTYU_KUBUN_CD->setFocus();
            QTest::keyClicks(d->E_JYUTYU_KUBUN_CD, u"ZZ"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_misyu;
        w->showInMdi();
        ClientDataSet& ds = *m.uriage->CDS_MISYU;
        QTRY_VERIFY(ds.isActive());
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(w->SB_COUNT->text(), u"1 件"_s);
        QCOMPARE(w->L_KIKAN->text(), u"【2025/03/31】"_s);

        testutil::whenModal<TF_misyu_sql>([](TF_misyu_sql* d) {
            d->E_JYUTYU_KUBUN_CD->setFocus();
            d->E_JYUTYU_KUBUN_CD->clear();
            QTest::keyClick(d, Qt::Key_F8);
        });
        w->A_EXECSQL->trigger();
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.fieldByName(u"MISEIKYU"_s).asMoney().toDouble(), 1100.0);

        QList<ScreenContext::ProjectEditRequest> opened;
        ScreenContext::setProjectEdit([&](QWidget*, const ScreenContext::ProjectEditRequest& r) {
            opened << r;
            return false;
        });
        gesture::doubleClickCell(w->RxDBGrid1, 0, 1);
        QCOMPARE(boxes->last().text, u"工事を呼び出す権限がありません。"_s);
        QVERIFY(opened.isEmpty());
        grant({u"A_M_KOJI"_s});
        gesture::doubleClickCell(w->RxDBGrid1, 0, 1);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].kojiId, koji);
        QCOMPARE(ds.fieldByName(u"KOJI_ID"_s).asString(), koji);
        gesture::doubleClickCell(w->RxDBGrid1, 1, 1);  // the total row opens nothing
        QCOMPARE(opened.size(), 1);
        // 工事 has no key: F2 on a contract's row opens nothing, and its button names no key.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        gesture::clickCell(w->RxDBGrid1, 0, 1);
        gesture::press(Qt::Key_F2);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(w->findChild<QToolButton*>(u"TB_A_LOAD"_s)->text(), u"工事(&K)"_s);
    }

    // Each amount column is the 80 its list declares, and a figure below 100,000,000 is drawn whole in
    // it, the total row's too.
    void amountColumnsHoldTheirFigures_data()
    {
        QTest::addColumn<bool>("schedule");
        QTest::newRow("receipt schedule") << true;
        QTest::newRow("uncollected amounts") << false;
    }
    void amountColumnsHoldTheirFigures()
    {
        QFETCH(bool, schedule);
        const QString cust = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s, 99999999);
        ReportWindow* w = nullptr;
        QStringList fields;
        if (schedule) {
            w = openSchedule(u"2024/05/01"_s, u"2024/05/31"_s);
            fields = {u"SEIKYU"_s, u"KURIKOSHI"_s, u"NYUKIN"_s, u"SYOKEI"_s, u"TEGATA"_s, u"GOKEI"_s};
        } else {
            const QString koji = fixture::addProject(m.conn(), u"K1"_s, u"本社"_s, {}, {}, u"未成"_s);
            fixture::setProjectCustomer(m.conn(), koji, cust);
            fixture::addContract(m.conn(), {.kojiId = koji, .code = u"1"_s, .name = u"本体"_s, .date = QDate(2024, 4, 1),
                                            .money = 90909090, .tax = 9090909, .komi = {}, .kubunId = {}});
            testutil::whenModal<TF_misyu_sql>([](TF_misyu_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
            w = new TF_misyu;
            w->showInMdi();
            fields = {u"K_MONEY_KOMI"_s, u"S_GOKEI"_s, u"NYUKIN_KOMI"_s, u"MISEIKYU"_s, u"MINYU"_s};
        }
        ClientDataSet& ds = w->list();
        QTRY_VERIFY(ds.isActive() && ds.recordCount() == 2);
        TMultiTitleRxDBGrid* g = w->RxDBGrid1;
        const QFontMetrics fm(g->font());
        QStringList cut;
        QString widest;
        for (const QString& f : fields) {
            const int column = g->logicalColumn(g->columnOfField(f));
            QCOMPARE(g->horizontalHeader()->sectionSize(column), 80);
            for (int row = 0; row < ds.viewRowCount(); ++row) {
                const QString text = g->model()->index(row, column).data().toString();
                if (text.size() > widest.size())
                    widest = text;
                if (fm.elidedText(text, Qt::ElideRight, 80 - 4) != text)
                    cut << f + u' ' + text;
            }
        }
        QCOMPARE(widest, u"99,999,999"_s);
        QCOMPARE(cut, QStringList());
    }

    // The window's menu by its Alt letter lists 顧客 after 売上帳.
    void scheduleMenu()
    {
        TF_nyukin_yotei* w = openSchedule(u"2024/05/01"_s, u"2024/05/31"_s);
        QTRY_VERIFY(m.uriage->CDS_NYUKIN_YOTEI->isActive());
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->RxDBGrid1->setFocus();
        gesture::press(Qt::Key_A, Qt::AltModifier);
        QCOMPARE(gesture::menuItems(),
                 (QStringList{u"売上帳"_s, u"顧客(&C)"_s, u"-"_s, u"集計"_s, u"検索"_s, u"-"_s, u"テキストファイル出力"_s,
                              u"Excel出力"_s, u"印刷"_s, u"-"_s, u"閉じる"_s}));
        gesture::press(Qt::Key_Escape);
    }

    // The dialog opens on its run button, so Enter runs the preset conditions. Cancelled after the
    // date was changed it takes 印刷 away from the list shown; after the order kind alone, not.
    void uncollectedDialogKeys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("printable");
        QTest::newRow("order kind") << u"E_JYUTYU_KUBUN_CD"_s << u"ZZ"_s << true;
        QTest::newRow("date") << u"E_DATE"_s << u"2025/03/30"_s << false;
    }
    void uncollectedDialogKeys()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, printable);
        testutil::whenModal<TF_misyu_sql>([](TF_misyu_sql* d) {
            QCOMPARE(gesture::focused(), static_cast<QWidget*>(d->BB_EXEC));
            gesture::press(Qt::Key_Return);
        });
        auto* w = new TF_misyu;
        w->showInMdi();
        QTRY_VERIFY(m.uriage->CDS_MISYU->isActive());
        QVERIFY(w->A_PRINT->isEnabled());
        testutil::whenModal<TF_misyu_sql>([field, text](TF_misyu_sql* d) {
            gesture::retype(d->findChild<QLineEdit*>(field), text);
            gesture::press(Qt::Key_Escape);
        });
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->RxDBGrid1->setFocus();
        gesture::press(Qt::Key_F5);
        QVERIFY(!w->F_misyu_sql->isVisible());
        QCOMPARE(w->A_PRINT->isEnabled(), printable);
        QVERIFY(w->A_EXCEL->isEnabled());
    }

    // Amounts given the wrong way round are swapped; the total follows each run; 編集 asks for the
    // project command.
    void contractList()
    {
        const QString koji = fixture::addProject(m.conn(), u"K1"_s, u"本社"_s);
        for (const auto& [code, money] : {std::pair{u"1"_s, 50000.0}, std::pair{u"2"_s, 200000.0}, std::pair{u"3"_s, 400000.0}})
            fixture::addContract(m.conn(), {.kojiId = koji, .code = code, .name = code, .date = QDate(2024, 4, 1),
                                            .money = money, .tax = 0, .komi = {}, .kubunId = {}});
        testutil::whenModal<TF_ukeoi_sql>([](TF_ukeoi_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
        auto* w = new TF_ukeoi;
        w->showInMdi();
        ClientDataSet& ds = *m.dm->CDS_Q_UKEOI;
        QTRY_VERIFY(ds.isActive());
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(w->totalBox(u"SUM_K_MONEY"_s)->text(), u"650,000"_s);
        ds.first();
        QCOMPARE(ds.fieldByName(u"K_MONEY"_s).displayText(), u"50,000"_s);

        TF_ukeoi_sql* sql = w->F_ukeoi_sql;
        testutil::whenModal<TF_ukeoi_sql>([](TF_ukeoi_sql* d) {
            auto* on = d->findChild<QCheckBox*>(u"CheckBox6"_s);
            QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(4, on->height() / 2));
            for (const auto& [name, amount] : {std::pair{u"E_S_KIN"_s, u"500000"_s}, std::pair{u"E_E_KIN"_s, u"100000"_s}}) {
                d->findChild<QLineEdit*>(name)->setFocus();
                QTest::keyClicks(QApplication::focusWidget(), amount);
            }
            QTest::keyClick(d, Qt::Key_F8);
        });
        w->A_EXECSQL->trigger();
        QCOMPARE(sql->findChild<QLineEdit*>(u"E_S_KIN"_s)->text(), u"100,000"_s);
        QCOMPARE(sql->findChild<QLineEdit*>(u"E_E_KIN"_s)->text(), u"500,000"_s);
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(w->totalBox(u"SUM_K_MONEY"_s)->text(), u"600,000"_s);

        QList<ScreenContext::ProjectEditRequest> opened;
        ScreenContext::setProjectEdit([&](QWidget*, const ScreenContext::ProjectEditRequest& r) {
            opened << r;
            return false;
        });
        gesture::doubleClickCell(w->RxDBGrid1, 0, 1);
        QCOMPARE(boxes->last().text, u"工事を呼び出す権限がありません。"_s);
        QVERIFY(opened.isEmpty());
        grant({u"A_M_KOJI"_s});
        gesture::doubleClickCell(w->RxDBGrid1, 0, 1);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].kojiId, koji);
    }
};

VELNA_TEST_MAIN(tst_ScheduleScreens)
#include "tst_schedulescreens.moc"
