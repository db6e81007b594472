// The allocation screens on the sample company's January 2015, driven by keys: the month dialog and
// the screen's header, manual rows by F1 and the check box, typed amounts, F6, F11's check, the
// pickers of F5 and F2, the fiscal-start lock and the window size.
#include <FixtureRows.h>
#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <costing/CostingScreens.h>
#include <costing/Fhaifu_ritsu.h>
#include <costing/Fhaifu_sql.h>
#include <costing/Fhaifu_sub.h>
#include <costing/Fhaifu_sub_koji.h>
#include <data/DMdb_m.h>
#include <data/DMdb_syukei.h>
#include <data/HaifuGrid.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <TestMain.h>

namespace {
const QString P26001 = QStringLiteral("0000000003");
const QString P26003 = QStringLiteral("0000000005");
const QString P26004 = QStringLiteral("0000000006");
const QString P26008 = QStringLiteral("0000000010");
const QString Toilet = QStringLiteral("0000000025");  // 仮設トイレ: common only, automatic
const QString Zappi = QStringLiteral("0000000026");   // 雑費: common only, hand-set 40/30/30
const QString Mark = QStringLiteral("●");
}  // namespace

class tst_HaifuScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_syukei> syukei;
    std::unique_ptr<TF_haifu_sub> screen;

    std::unique_ptr<TF_haifu_sub> open(const QDate& month)
    {
        auto s = std::make_unique<TF_haifu_sub>();
        s->SYUKEI_DATE = month;
        s->L_NENGETSU->setText(QStringLiteral("【%1年%2月】").arg(month.year()).arg(month.month()));
        s->show();
        s->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(s.get())); }();
        return s;
    }
    ClientDataSet& ds() { return *screen->grid().CDS_HAIFU; }
    QString text(const QString& field) { return ds().fieldByName(field).asString(); }
    // The current cell: row of the line item, a column of one of the grids (which then has the focus).
    void go(TMultiTitleRxDBGrid* g, const QString& saimoku, const QString& field)
    {
        QVERIFY(ds().locate(QStringLiteral("SAIMOKU_ID"), {saimoku}));
        g->setFocus(Qt::OtherFocusReason);
        g->setCurrentIndex(g->model()->index(ds().currentRow(), g->logicalColumn(g->columnOfField(field))));
        screen->CHECK_BOX_CONTROL();
        screen->A_EDIT_VISIBLE_CONTROL();
    }
    void type(const QString& project, const QString& amount)
    {
        go(screen->DBGrid2, Zappi, QStringLiteral("KOJI") + project);
        QVERIFY(screen->P_RITSU->isVisible());
        screen->E_HAIFU->setFocus(Qt::OtherFocusReason);
        screen->E_HAIFU->selectAll();
        QTest::keyClick(screen->E_HAIFU, Qt::Key_Delete);
        QTest::keyClicks(screen->E_HAIFU, amount);
    }
    int rowOf(const QString& saimoku)
    {
        const int f = ds().fieldByName(QStringLiteral("SAIMOKU_ID")).index();
        for (int r = 0; r < ds().viewRowCount(); ++r)
            if (ds().cellValue(r, f).toString() == saimoku)
                return r;
        return -1;
    }
    // The month's stored hand-set ratios: project → ratio, every row of T_HAIFU for January 2015
    // (the sample has them on 雑費 only).
    QMap<QString, double> storedRatios()
    {
        sql::Query q(dm->SQLC_DB, QStringLiteral("SELECT SAIMOKU_ID, KOJI_ID, HAIFU_RITSU FROM T_HAIFU WHERE SYUKEI_DATE = '2015-01-31'"));
        q.open();
        QMap<QString, double> out;
        while (q.next()) {
            if (q.value(0).toString() != Zappi)
                out.insert(q.value(0).toString() + QLatin1Char('/') + q.value(1).toString(), -1);
            else
                out.insert(q.value(1).toString(), q.value(2).toString().toDouble());
        }
        q.close();
        return out;
    }
    // A function key as the user presses it in the active screen.
    void key(int k)
    {
        if (!screen->isActiveWindow()) {
            screen->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        }
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at && at->window() == screen.get() ? at : screen.get(), Qt::Key(k));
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
        settings.GRIDPass = dir.filePath(QStringLiteral("grids"));
        ScreenContext::setSettings(&settings);
        ScreenContext::setSampleData([] { return true; });
        ScreenContext::setFiscalStart([] { return QDate(2014, 4, 1); });
        db = std::make_unique<TestDb>(TestDb::Kind::Sample);
        if (!db->isValid())
            QSKIP("no test database");
        dm = std::make_unique<TDM_db_m>();
        DM_db_m = dm.get();
        dm->SQLC_DB.setParams(db->params());
        dm->SQLC_DB.connect();
        syukei = std::make_unique<TDM_db_syukei>(&dm->SQLC_DB);
        DM_db_syukei = syukei.get();
    }
    void cleanup()
    {
        if (screen) {
            screen->EDIT_FLG = false;
            screen->close();
        }
        screen.reset();
        DM_db_syukei = nullptr;
        syukei.reset();
        DM_db_m = nullptr;
        dm.reset();
        db.reset();
    }

    // The month dialog opens under its caption on the sample's allocation month (January 2015), on a
    // company's own data on this month.
    void monthDialogOpensOnTheWorkingMonth_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QDate>("month");
        QTest::newRow("sample company") << true << QDate(2015, 1, 1);
        QTest::newRow("own data") << false << QDate::currentDate();
    }
    void monthDialogOpensOnTheWorkingMonth()
    {
        QFETCH(bool, sample);
        QFETCH(QDate, month);
        ScreenContext::setSampleData([sample] { return sample; });
        TF_haifu_sql d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("設定年月の選択"));
        QCOMPARE(d.VNE_Y->value(), month.year());
        QCOMPARE(d.VNE_M->value(), month.month());
        QCOMPARE(d.monthLabel(), QStringLiteral("【%1年%2月】").arg(month.year()).arg(month.month()));
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty() && sample)
            d.grab().save(QDir(folder).filePath(QStringLiteral("allocation_month.png")));
    }

    // The command asks for the month (the sample's allocation is in January 2015, chosen by keys) and
    // shows the screen for it.
    void commandShowsTheMonth()
    {
        Msg::Recorder rec;
        // Without settings the window opens at 985 × 719 (an offscreen show would fit it to the screen).
        QCOMPARE(TF_haifu_sub().size(), QSize(985, 719));
        QString label, tax, firstTitle, secondTitle;
        QStringList accounts;
        testutil::whenModal<TF_haifu_sql>([](TF_haifu_sql* d) {
            QCOMPARE(d->VNE_Y->value(), 2015);
            QCOMPARE(d->VNE_M->value(), 1);
            QCOMPARE(QApplication::focusWidget(), d->Button1);
            // Shift+Tab from OK reaches the month (tab order OK, キャンセル, year, month).
            QTest::keyClick(d->Button1, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), d->VNE_M);
            QTest::keyClick(d->VNE_M, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->VNE_M, QStringLiteral("1"));
            // Enter in the month moves on to OK, the first in the tab order, as from any field; only
            // Enter there answers the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(d->isVisible());
            QCOMPARE(QApplication::focusWidget(), d->Button1);
            QVERIFY(!d->COMMIT_FLG);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        testutil::whenModal<TF_haifu_sub>([&](TF_haifu_sub* s) {
            label = s->L_NENGETSU->text();
            tax = s->L_TAX->text();
            firstTitle = s->DBGrid1->column(s->DBGrid1->columnCount() - 1).caption;
            secondTitle = s->DBGrid2->column(0).caption;
            for (QTreeWidgetItemIterator it(s->basisPicker()->VST); *it; ++it)
                if (!(*it)->parent())
                    accounts << (*it)->text(0);
            s->EDIT_FLG = false;
            s->close();
        });
        A_HAIFUExecute(nullptr);
        QCOMPARE(label, QStringLiteral("【2015年1月】"));
        QCOMPARE(tax, QStringLiteral("【税込み】"));
        QCOMPARE(firstTitle, QStringLiteral("-3;全工事共通"));
        QCOMPARE(secondTitle, QStringLiteral("26001;第二小学校 体育館改修工事"));
        QCOMPARE(accounts, (QStringList{"材料費", "外注費", "労務費", "経費"}));
    }

    void manualRowsAndTypedAmounts()
    {
        Msg::Recorder rec;
        screen = open(QDate(2015, 1, 31));
        // F1 makes the automatic row manual, keeping its ratios.
        go(screen->DBGrid1, Toilet, QStringLiteral("TYOSEI_FLG"));
        QVERIFY(screen->DBGrid1->checkBox()->isVisible());
        QVERIFY(!screen->DBGrid1->checkBox()->isChecked());
        const QString before = text(QStringLiteral("KOJI%1_HAIFU_RITSU").arg(P26001));
        key(Qt::Key_F1);
        QCOMPARE(text(QStringLiteral("TYOSEI_FLG")), Mark);
        QCOMPARE(text(QStringLiteral("KOJI%1_HAIFU_RITSU").arg(P26001)), before);
        QVERIFY(screen->DBGrid1->checkBox()->isChecked());
        // Unticking asks; Yes makes it automatic again.
        rec.answer(QMessageBox::Yes);
        QTest::keyClick(screen->DBGrid1, Qt::Key_Space);
        QCOMPARE(rec.last().text, QStringLiteral("配賦設定を初期化します。よろしいですか？"));
        QCOMPARE(text(QStringLiteral("TYOSEI_FLG")), QString());
        // Ticking makes it manual.
        QTest::keyClick(screen->DBGrid1, Qt::Key_Space);
        QCOMPARE(text(QStringLiteral("TYOSEI_FLG")), Mark);

        // The hand-set row: the whole common amount on one project gives 100 and nothing unallocated.
        type(P26003, QStringLiteral("0"));
        QCOMPARE(text(QStringLiteral("KOJI%1_HAIFU_RITSU").arg(P26003)), QStringLiteral("0"));
        type(P26008, QStringLiteral("0"));
        type(P26001, QStringLiteral("129600"));
        QCOMPARE(screen->DBE_RITSU->text(), QStringLiteral("100"));
        QCOMPARE(text(QStringLiteral("KOJI%1_HAIFU_RITSU").arg(P26001)), QStringLiteral("100"));
        QVERIFY(ds().fieldByName(QStringLiteral("MI_HAIFU")).isNull());

        // F11 with something unallocated stops on that row's 未配賦.
        type(P26001, QStringLiteral("1000"));
        rec.clear();
        screen->DBGrid2->setFocus();
        key(Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("未配賦金額があります。")});
        QVERIFY(screen->isVisible());
        QCOMPARE(text(QStringLiteral("SAIMOKU_ID")), Zappi);
        QCOMPARE(screen->DBGrid2->fieldNameOfLogical(screen->DBGrid2->currentIndex().column()), QStringLiteral("MI_HAIFU"));
    }

    // The amount editor edits the project of the cell the user is on, whether the cell was reached by
    // the mouse or by keys: on the hand-set row (雑費) the first click on a project cell opens it, a
    // click on another project moves it there, and F11 stores exactly the two projects typed.
    void amountEditorFollowsTheCell()
    {
        Msg::Recorder rec;
        screen = open(QDate(2015, 1, 31));
        QCOMPARE(storedRatios(), (QMap<QString, double>{{P26001, 40}, {P26003, 30}, {P26008, 30}}));
        const int row = rowOf(Zappi);
        QVERIFY(row >= 0);
        TMultiTitleRxDBGrid* g2 = screen->DBGrid2;
        auto cell = [&](const QString& project) { return g2->logicalColumn(g2->columnOfField(QStringLiteral("KOJI") + project)); };
        auto amount = [&](const QString& project) {
            return ds().cellValue(row, ds().fieldByName(QStringLiteral("KOJI%1_HAIFU").arg(project)).index()).toDouble();
        };
        // The editor stands under the cell of the project it shows.
        auto editsProject = [&](const QString& project) {
            QVERIFY2(screen->P_RITSU->isVisible(), qPrintable(project));
            const QRect r = g2->visualRect(g2->model()->index(row, cell(project)));
            const QPoint below = g2->viewport()->mapTo(screen.get(), QPoint(r.left(), r.bottom() + 1));
            QCOMPARE(screen->P_RITSU->y(), below.y());
            QVERIFY(screen->P_RITSU->x() == below.x() || screen->P_RITSU->x() == below.x() - 80);
            QCOMPARE(screen->E_HAIFU->text(), ds().fieldByName(QStringLiteral("KOJI%1_HAIFU").arg(project)).asString());
            QCOMPARE(screen->DBE_TYOKU->text(), ds().fieldByName(QStringLiteral("KOJI%1_TYOKU").arg(project)).displayText());
        };
        auto typeAmount = [&](const QString& text) {
            gesture::click(screen->E_HAIFU);
            QCOMPARE(QApplication::focusWidget(), screen->E_HAIFU);
            gesture::press(Qt::Key_A, Qt::ControlModifier);
            gesture::type(text);
        };

        // By the mouse: the line item's name, then its 26003 cell (the first click on a project cell).
        gesture::clickCell(screen->DBGrid1, row, screen->DBGrid1->logicalColumn(screen->DBGrid1->columnOfField(QStringLiteral("SAIMOKU_NAME"))));
        QVERIFY(!screen->P_RITSU->isVisible());
        gesture::clickCell(g2, row, cell(P26003));
        editsProject(P26003);
        // A key to 26004, then the mouse on 26001 in the same grid: the editor follows.
        gesture::press(Qt::Key_Right);
        QCOMPARE(g2->fieldNameOfLogical(g2->currentIndex().column()), QStringLiteral("KOJI") + P26004);
        editsProject(P26004);
        gesture::clickCell(g2, row, cell(P26001));
        editsProject(P26001);
        QCOMPARE(amount(P26001), 51840.0);
        typeAmount(QStringLiteral("50840"));
        QCOMPARE(amount(P26001), 50840.0);
        QCOMPARE(amount(P26004), 0.0);
        QCOMPARE(amount(P26003), 38880.0);

        // By keys: back to the grid on 26001, then right until 26003.
        gesture::clickCell(g2, row, cell(P26001));
        for (int i = 0; i < 5 && g2->currentIndex().column() != cell(P26003); ++i)
            gesture::press(Qt::Key_Right);
        QCOMPARE(g2->currentIndex().column(), cell(P26003));
        editsProject(P26003);
        typeAmount(QStringLiteral("39880"));
        QCOMPARE(amount(P26003), 39880.0);
        QCOMPARE(amount(P26001), 50840.0);

        // F11 registers; T_HAIFU holds the two changed projects and the third as it was.
        key(Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(!screen->isVisible());
        const QMap<QString, double> stored = storedRatios();
        QCOMPARE(stored.keys(), (QStringList{P26001, P26003, P26008}));
        QVERIFY(qFuzzyCompare(stored.value(P26001), 50840.0 / 129600 * 100));
        QVERIFY(qFuzzyCompare(stored.value(P26003), 39880.0 / 129600 * 100));
        QCOMPARE(stored.value(P26008), 30.0);
    }

    // Regression (issue 94): digits typed right after a click on a project cell of a hand-set row went
    // to the grid, which takes no typing, and were lost. They go into the amount editor shown under the
    // cell, replacing what it held, as typing into a cell does.
    void typingAfterAClickGoesToTheEditor()
    {
        Msg::Recorder rec;
        screen = open(QDate(2015, 1, 31));
        const int row = rowOf(Zappi);
        QVERIFY(row >= 0);
        TMultiTitleRxDBGrid* g2 = screen->DBGrid2;
        gesture::clickCell(g2, row, g2->logicalColumn(g2->columnOfField(QStringLiteral("KOJI") + P26001)));
        QVERIFY(screen->P_RITSU->isVisible());
        gesture::type(QStringLiteral("50840"));
        QCOMPARE(QApplication::focusWidget(), screen->E_HAIFU);
        QCOMPARE(screen->E_HAIFU->text(), QStringLiteral("50840"));
        QCOMPARE(ds().cellValue(row, ds().fieldByName(QStringLiteral("KOJI%1_HAIFU").arg(P26001)).index()).toDouble(), 50840.0);
        QVERIFY(rec.texts().isEmpty());
    }

    void filterKey()
    {
        Msg::Recorder rec;
        screen = open(QDate(2015, 1, 31));
        const int all = ds().viewRowCount();
        screen->DBGrid1->setFocus();
        key(Qt::Key_F6);
        const int shown = ds().viewRowCount();
        QVERIFY(shown < all);
        for (int r = 0; r < shown; ++r) {
            const int sort = ds().cellValue(r, ds().fieldByName(QStringLiteral("SORT_ID")).index()).toInt();
            const double a = ds().cellValue(r, ds().fieldByName(QStringLiteral("KOJI0000000000_TYOKU")).index()).toDouble();
            QVERIFY(sort >= 4 || a != 0);
        }
        key(Qt::Key_F6);
        QCOMPARE(ds().viewRowCount(), all);
    }

    void pickers()
    {
        Msg::Recorder rec;
        screen = open(QDate(2015, 1, 31));
        // F5 with every project off: the warning, and the picker stays open until cancelled.
        go(screen->DBGrid1, Toilet, QStringLiteral("SAIMOKU_NAME"));
        QStringList warned;
        bool stayed = false;
        testutil::whenModal<TF_haifu_sub_koji>([&](TF_haifu_sub_koji* d) {
            d->A_ALL_OFF->trigger();
            d->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
            warned = rec.texts();
            stayed = d->isVisible();
            d->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        key(Qt::Key_F5);
        QCOMPARE(warned, QStringList{QStringLiteral("配賦する工事を選択してください。")});
        QVERIFY(stayed);
        QCOMPARE(text(QStringLiteral("TYOSEI_FLG")), QString());  // nothing recomputed

        // F2 with a sub-account ticked counts its line items (鉄筋工事 and 型枠工事 under 躯体工事).
        testutil::whenModal<TF_haifu_ritsu>([](TF_haifu_ritsu* d) {
            const auto found = d->VST->findItems(QStringLiteral("躯体工事"), Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(found.size(), 1);
            found.first()->setCheckState(0, Qt::Checked);
            QCOMPARE(d->tickedItems().size(), 2);
            d->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        key(Qt::Key_F2);
        QCOMPARE(text(QStringLiteral("TYOSEI_FLG")), Mark);
        QCOMPARE(text(QStringLiteral("KOJI%1_HAIFU_RITSU").arg(P26001)), QStringLiteral("41.3793103448276"));
        QVERIFY(ds().fieldByName(QStringLiteral("MI_HAIFU")).isNull());

        // Only a line item without direct cost: every ratio "0", and F11 refuses.
        testutil::whenModal<TF_haifu_ritsu>([](TF_haifu_ritsu* d) {
            for (QTreeWidgetItemIterator it(d->VST); *it; ++it)
                (*it)->setCheckState(0, Qt::Unchecked);
            d->VST->findItems(QStringLiteral("仮設トイレ"), Qt::MatchExactly | Qt::MatchRecursive).first()->setCheckState(0, Qt::Checked);
            d->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        key(Qt::Key_F2);
        QCOMPARE(text(QStringLiteral("KOJI%1_HAIFU_RITSU").arg(P26001)), QStringLiteral("0"));
        rec.clear();
        key(Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("未配賦金額があります。")});
        QVERIFY(screen->isVisible());
    }

    // The target picker after すべて非選択: every row on the window colour but the current one while the
    // list has the focus; a project in progress shows 未成 in red.
    void targetPickerColours()
    {
        settings.GridColor = 0x00FF00;        // green ($BBGGRR)
        settings.SelectGridColor = 0xFF0000;  // blue
        screen = open(QDate(2015, 1, 31));
        go(screen->DBGrid1, Toilet, QStringLiteral("SAIMOKU_NAME"));
        QList<QColor> rows;
        QColor window;
        int reddish = 0, misei = -1;
        testutil::whenModal<TF_haifu_sub_koji>([&](TF_haifu_sub_koji* d) {
            gesture::click(d->findChild<QToolButton*>(QStringLiteral("TB_ALL_OFF")));
            TMultiTitleRxDBGrid* g = d->RxDBGrid1;
            QVERIFY(g->hasFocus());
            window = g->palette().color(QPalette::Base);
            ClientDataSet* ds = g->dataSet();
            const int kansei = ds->fieldByName(QStringLiteral("KANSEI")).index();
            for (int r = 0; r < ds->viewRowCount() && misei < 0; ++r)
                if (ds->cellValue(r, kansei).toString() == QStringLiteral("未成"))
                    misei = r;
            const QImage img = g->viewport()->grab().toImage();
            const int name = g->logicalColumn(g->columnOfField(QStringLiteral("KOJI_NAME_S")));
            for (int r = 0; r < ds->viewRowCount(); ++r) {
                const QRect cell = g->visualRect(g->model()->index(r, name));
                rows << QColor(img.pixel(cell.right() - 3, cell.top() + 2));
            }
            if (misei >= 0) {
                const QRect cell = g->visualRect(g->model()->index(misei, g->logicalColumn(g->columnOfField(QStringLiteral("KANSEI")))));
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x) {
                        const QColor c = img.pixelColor(x, y);
                        reddish += c.red() > 180 && c.green() < 100 && c.blue() < 100;
                    }
            }
            d->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        key(Qt::Key_F5);
        QVERIFY(rows.size() >= 3);
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(rows.at(r), r == 0 ? QColor(0, 0, 255) : window);
        QVERIFY(misei >= 0);
        QVERIFY(reddish > 0);
    }

    // Both grids as painted: the backgrounds by row kind, column and hand-set state, a project's own
    // colour on automatic rows, the 調整 mark of a hand-set row, 未配賦 in red, a total row's name
    // centred and the current cell framed.
    void paintedCells()
    {
        settings.GridColor = 0x00FF00;              // green ($BBGGRR)
        settings.ReadOnlyColor = 0x00FFFF;          // yellow
        settings.InsRecColor = 0xFF00FF;            // magenta
        settings.RecChkColor = 0xFFFF00;            // cyan
        settings.SelectGridColor = 0xFF0000;        // blue
        settings.SelectGridBorderColor = 0x0000FF;  // red
        const QColor green(0, 255, 0), yellow(255, 255, 0), magenta(255, 0, 255), cyan(0, 255, 255), blue(0, 0, 255),
            red(255, 0, 0);
        // 26001 in a colour of its own (the project dialog's 色), orange.
        fixture::rows::exec(dm->SQLC_DB, QStringLiteral("UPDATE T_KOJI SET KOJI_COLOR = 33023 WHERE KOJI_ID = :K"), {{QStringLiteral("K"), P26001}});
        const QColor orange(255, 128, 0);
        Msg::Recorder rec;
        screen = open(QDate(2015, 1, 31));
        TMultiTitleRxDBGrid* g1 = screen->DBGrid1;
        TMultiTitleRxDBGrid* g2 = screen->DBGrid2;
        const int toilet = rowOf(Toilet), zappi = rowOf(Zappi);
        int total = -1;
        for (int r = 0; r < ds().viewRowCount() && total < 0; ++r)
            if (ds().cellValue(r, ds().fieldByName(QStringLiteral("SORT_ID")).index()).toInt() == THaifuGrid::AccountTotalRow)
                total = r;
        QVERIFY(toilet >= 0 && zappi >= 0 && total >= 0);
        const QString p26001 = QStringLiteral("KOJI") + P26001, p26003 = QStringLiteral("KOJI") + P26003;
        const auto rect = [](TMultiTitleRxDBGrid* g, int row, const QString& field) {
            return g->visualRect(g->model()->index(row, g->logicalColumn(g->columnOfField(field))));
        };
        const auto shot = [](TMultiTitleRxDBGrid* g) { return g->viewport()->grab().toImage(); };
        // Inside the frame a current cell gets, above the text.
        const auto background = [](const QImage& img, const QRect& r) { return img.pixelColor(r.left() + 2, r.top() + 2); };
        const auto count = [](const QImage& img, const QRect& r, const std::function<bool(const QColor&)>& is) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += is(img.pixelColor(x, y));
            return n;
        };
        const auto navy = [](const QColor& c) { return c.blue() > 90 && c.red() < 80 && c.green() < 80; };
        const auto reddish = [](const QColor& c) { return c.red() > 180 && c.green() < 100 && c.blue() < 100; };
        const auto dark = [](const QColor& c) { return c.lightness() < 100; };

        // The hand-set row's 26001 by the mouse: the project grid has the keys and the editor shows.
        gesture::clickCell(g2, zappi, g2->logicalColumn(g2->columnOfField(p26001)));
        QVERIFY(screen->P_RITSU->isVisible());
        QImage left = shot(g1), right = shot(g2);
        QCOMPARE(background(left, rect(g1, toilet, QStringLiteral("SAIMOKU_NAME"))), green);
        QCOMPARE(background(left, rect(g1, toilet, QStringLiteral("KOJI0000000000"))), green);
        QCOMPARE(background(left, rect(g1, total, QStringLiteral("SAIMOKU_NAME"))), yellow);
        QCOMPARE(count(left, rect(g1, toilet, QStringLiteral("TYOSEI_FLG")), navy), 0);
        QVERIFY(count(left, rect(g1, zappi, QStringLiteral("TYOSEI_FLG")), navy) > 0);
        {
            // The account total's name stands in the middle of its cell.
            const QRect r = rect(g1, total, QStringLiteral("SAIMOKU_NAME"));
            int first = r.right(), last = r.left();
            for (int x = r.left(); x <= r.right(); ++x)
                if (count(left, QRect(x, r.top(), 1, r.height()), dark) > 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            QVERIFY(first < last);
            QVERIFY2(std::abs((first - r.left()) - (r.right() - last)) <= 4, qPrintable(QStringLiteral("%1..%2 in %3..%4").arg(first).arg(last).arg(r.left()).arg(r.right())));
        }
        const QRect current = rect(g2, zappi, p26001);
        QCOMPARE(background(right, current), blue);
        QCOMPARE(right.pixelColor(current.left(), current.center().y()), red);
        QCOMPARE(background(right, rect(g2, zappi, p26003)), cyan);
        // An automatic row's projects in their own colours, the window's for one without.
        QCOMPARE(background(right, rect(g2, toilet, p26001)), orange);
        QCOMPARE(background(right, rect(g2, toilet, p26003)), g2->palette().color(QPalette::Base));
        QCOMPARE(background(right, rect(g2, total, p26001)), yellow);
        // The last two columns, scrolled into view.
        const auto shownAt = [&](const QString& field) {
            g2->scrollTo(g2->model()->index(toilet, g2->logicalColumn(g2->columnOfField(field))));
            return shot(g2);
        };
        right = shownAt(QStringLiteral("KEI"));
        QCOMPARE(background(right, rect(g2, toilet, QStringLiteral("MI_HAIFU"))), yellow);
        QCOMPARE(background(right, rect(g2, toilet, QStringLiteral("KEI"))), yellow);

        // A typed share that leaves part of the row unallocated: the row's projects turn to the entry
        // colour of an unsettled row and 未配賦 shows its figure in red.
        type(P26001, QStringLiteral("1000"));
        QVERIFY(!ds().fieldByName(QStringLiteral("MI_HAIFU")).isNull());
        right = shownAt(p26001);
        QCOMPARE(background(right, rect(g2, zappi, p26003)), magenta);
        right = shownAt(QStringLiteral("KEI"));
        QVERIFY(count(right, rect(g2, zappi, QStringLiteral("MI_HAIFU")), reddish) > 0);
        QCOMPARE(count(right, rect(g2, zappi, QStringLiteral("KEI")), reddish), 0);
    }

    // A month before the fiscal start: F11 is off and closing asks nothing; the tree still shows the four accounts.
    void beforeFiscalStart()
    {
        Msg::Recorder rec;
        screen = open(QDate(2014, 3, 31));
        QVERIFY(!screen->A_COMMIT->isEnabled());
        QStringList accounts;
        for (QTreeWidgetItemIterator it(screen->basisPicker()->VST); *it; ++it)
            if (!(*it)->parent())
                accounts << (*it)->text(0);
        QCOMPARE(accounts, (QStringList{"材料費", "外注費", "労務費", "経費"}));
        screen->close();
        QVERIFY(!screen->isVisible());
        QCOMPARE(rec.texts(), QStringList());
    }

    // A picture for a look by eye, written only when VELNA_SCREENSHOT_DIR names a folder: the sample
    // month with the editor panel open on the hand-set row.
    void screenshot()
    {
        const QString dir = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("VELNA_SCREENSHOT_DIR not set");
        Msg::Recorder rec;
        screen = open(QDate(2015, 1, 31));
        screen->resize(985, 719);
        // As a user reaches it: the row by its name, 26003 by the mouse, a key right, 26001 by the mouse.
        const int row = rowOf(Zappi);
        TMultiTitleRxDBGrid* g2 = screen->DBGrid2;
        gesture::clickCell(screen->DBGrid1, row, screen->DBGrid1->logicalColumn(screen->DBGrid1->columnOfField(QStringLiteral("SAIMOKU_NAME"))));
        gesture::clickCell(g2, row, g2->logicalColumn(g2->columnOfField(QStringLiteral("KOJI") + P26003)));
        gesture::press(Qt::Key_Right);
        gesture::clickCell(g2, row, g2->logicalColumn(g2->columnOfField(QStringLiteral("KOJI") + P26001)));
        QVERIFY(screen->P_RITSU->isVisible());
        QTest::qWait(50);
        QVERIFY(screen->grab().save(QDir(dir).filePath(QStringLiteral("haifu_sub.png"))));
    }
};

VELNA_TEST_MAIN(tst_HaifuScreens)
#include "tst_haifu_screens.moc"
