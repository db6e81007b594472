// The report window base through probe reports over the cost accounts: the condition protocol after
// the show, print greyed after a changed and cancelled dialog, the print request, the drill-down
// handshake with its silent summary rows, run-time columns and the frozen grid pair.
#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>
#include <controls/ConditionDialog.h>
#include <controls/FrozenGridPair.h>
#include <controls/MessageBox.h>
#include <controls/ReportWindow.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_m.h>
#include <platform/Settings.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

class ProbeConditions : public ConditionDialog {
    Q_OBJECT
public:
    explicit ProbeConditions(QWidget* parent) : ConditionDialog(parent, {.form = u"F_probe_sql"_s, .caption = u"集計条件"_s})
    {
        field(u"KINGAKU"_s, u"金額"_s, FieldKind::Amount);
    }
};

// Accounts with a total row; the total row carries SORT_ID 1.
const QString kAccounts = u"SELECT KAMOKU_ID, KAMOKU_NAME, CAST(0 AS INTEGER) AS SORT_ID FROM T_KAMOKU "
                          "UNION ALL SELECT '9999999999', '合計', 1 FROM RDB$DATABASE ORDER BY 3, 1"_s;

class ProbeReport : public ReportWindow {
    Q_OBJECT
public:
    int runs = 0;
    bool busyDuringRun = false;
    QString takenAccount;
    ProbeReport* target = nullptr;

    ProbeReport(ClientDataSet* ds, const QString& form)
        : ReportWindow(nullptr, {.form = form, .caption = u"科目集計"_s, .dataset = ds, .keyField = u"KAMOKU_ID"_s,
                                 .columns = {{u"KAMOKU_ID"_s, u"科目"_s}, {u"KAMOKU_NAME"_s, u"科目名"_s, Qt::AlignLeft, 160}},
                                 .actions = Conditions | Print | Excel,
                                 .conditions = [this] { return new ProbeConditions(this); },
                                 .refresh = {.loadOnce = false}, .commands = {.conditionsCaption = u"集計"_s}})
    {
        drill(u"A_LOAD"_s, u"明細"_s, Qt::Key_F2, QString(), Rights::kDaityo, [this] {
            target->showInMdi();
            return target;
        }, [](const ClientDataSet& r) { return r.fieldByName(u"KAMOKU_ID"_s).asString() != u"450"; });
    }

protected:
    void runConditions() override
    {
        ++runs;
        busyDuringRun = isBusy();
        FormActivate();  // an activation while the query runs starts nothing
        load(kAccounts);
    }
    void takeDrill(ReportWindow& source) override { takenAccount = source.list().fieldByName(u"KAMOKU_ID"_s).asString(); }
};

// A frozen report whose row gesture opens something of its own (as the ledger opens a slip); its
// A_LOAD stays what it was.
class GestureReport : public ReportWindow {
    Q_OBJECT
public:
    QStringList openedOn;

    explicit GestureReport(ClientDataSet* ds)
        : ReportWindow(nullptr, {.form = u"F_probe_g"_s, .caption = u"科目一覧"_s, .dataset = ds, .statement = kAccounts,
                                 .keyField = u"KAMOKU_ID"_s, .columns = {{u"KAMOKU_ID"_s, u"科目"_s}}, .actions = Excel,
                                 .refresh = {.loadOnce = true}})
    {
        QAction* open = addAction(u"A_OPEN"_s, u"開く"_s, QKeySequence(),
                                  [this] { openedOn << list().fieldByName(u"KAMOKU_ID"_s).asString(); });
        setRowCommand(open);
        setFrozenColumns({{u"KAMOKU_ID"_s, u"科目"_s}}, {{u"KAMOKU_NAME"_s, u"科目名"_s, Qt::AlignLeft, 300}});
    }
};

// The accounts with their total row, painted as a report with totals declares it.
class TotalsReport : public ReportWindow {
    Q_OBJECT
public:
    TotalsReport(ClientDataSet* ds, TotalRows rows)
        : ReportWindow(nullptr, {.form = u"F_probe_t"_s, .caption = u"科目合計"_s, .dataset = ds, .statement = kAccounts,
                                 .keyField = u"KAMOKU_ID"_s,
                                 .columns = {{u"KAMOKU_ID"_s, u"科目"_s}, {u"KAMOKU_NAME"_s, u"科目名"_s, Qt::AlignLeft, 160}},
                                 .actions = Excel, .refresh = {.loadOnce = true}})
    {
        paintTotals(std::move(rows));
    }
};

}  // namespace

class tst_ReportWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<Msg::Recorder> boxes;
    RecordingPrintHost printer;

    std::unique_ptr<ClientDataSet> dataSet() { return std::make_unique<ClientDataSet>(&dm->SQLC_DB); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
        PrintHostOpener::install(&printer);
    }
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        dm = std::make_unique<TDM_db_m>();
        dm->SQLC_DB.setParams(db->params());
        QVERIFY_DB(dm->SQLC_DB.connect());
        boxes = std::make_unique<Msg::Recorder>();
        printer.requests.clear();
    }
    void cleanup()
    {
        boxes.reset();
        dm.reset();
        db.reset();
    }

    // The report offers its dialog once it is shown; a changed and cancelled dialog greys 印刷 until
    // the next run, and the run prints the rows as shown.
    void conditionsAfterShowThenPrint()
    {
        auto ds = dataSet();
        ProbeReport report(ds.get(), u"F_probe"_s);
        bool offered = false;
        testutil::whenModal<ProbeConditions>([&](ProbeConditions* c) {
            offered = true;
            QTest::keyClicks(c->fieldEdit(u"KINGAKU"_s), u"100"_s);
            QTest::keyClick(c, Qt::Key_Escape);
        });
        report.showInMdi();
        QTRY_VERIFY(offered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(report.runs, 0);
        QVERIFY(!report.A_PRINT->isEnabled());

        testutil::whenModal<ProbeConditions>([&](ProbeConditions* c) { QTest::keyClick(c, Qt::Key_F8); });
        report.A_EXECSQL->trigger();
        QCOMPARE(report.runs, 1);
        QVERIFY(report.busyDuringRun);
        QVERIFY(!report.isBusy());
        QCOMPARE(ds->recordCount(), 5);
        QVERIFY(report.A_PRINT->isEnabled());
        ds->setRecNo(2);
        report.A_PRINT->trigger();
        QCOMPARE(printer.requests.size(), 1);
        const PrintRequest& r = printer.requests.first();
        QCOMPARE(r.REPORT_NAME, u"科目集計"_s);
        QCOMPARE(r.PRINT_GRID.size(), 2);
        QCOMPARE(r.rows.size(), 5);
        QCOMPARE(r.rows.at(0), (QStringList{u"410"_s, u"材料費"_s}));
        QCOMPARE(ds->recNo(), 2);  // the row comes back after the host walked the rows
    }

    // A drill hands the source's row to the target, which runs at once without its dialog; summary
    // rows and refused rows lead nowhere and say nothing.
    void drillDown()
    {
        auto sourceRows = dataSet();
        auto targetRows = dataSet();
        ProbeReport source(sourceRows.get(), u"F_probe_a"_s);
        ProbeReport target(targetRows.get(), u"F_probe_b"_s);
        source.target = &target;
        testutil::whenModal<ProbeConditions>([&](ProbeConditions* c) { QTest::keyClick(c, Qt::Key_F8); });
        source.showInMdi();
        QTRY_COMPARE(source.runs, 1);
        sourceRows->locate(u"KAMOKU_ID"_s, {u"420"_s});
        source.command(u"A_LOAD"_s)->trigger();
        QCOMPARE(target.takenAccount, u"420"_s);
        QCOMPARE(target.runs, 1);
        QVERIFY(!source.LOAD_FLG);
        for (const QString& id : {u"9999999999"_s, u"450"_s}) {
            sourceRows->locate(u"KAMOKU_ID"_s, {id});
            source.command(u"A_LOAD"_s)->trigger();
        }
        QCOMPARE(target.runs, 1);
        QVERIFY(boxes->boxes().isEmpty());
        target.close();
        source.close();
    }

    // Double click and Enter on a row, in either grid of the pair, run the command the window
    // declared for rows, not A_LOAD.
    void rowGestureRunsTheDeclaredCommand_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("scrolling");
        QTest::newRow("double click, fixed grid") << true << false;
        QTest::newRow("double click, scrolling grid") << true << true;
        QTest::newRow("Enter, fixed grid") << false << false;
        QTest::newRow("Enter, scrolling grid") << false << true;
    }
    void rowGestureRunsTheDeclaredCommand()
    {
        QFETCH(bool, doubleClick);
        QFETCH(bool, scrolling);
        auto rows = dataSet();
        GestureReport w(rows.get());
        w.resize(600, 400);
        w.showInMdi();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(rows->isActive() && rows->recordCount() == 5);
        int loads = 0;
        connect(w.A_LOAD, &QAction::triggered, this, [&loads] { ++loads; });
        int row = -1;
        for (int r = 0; r < rows->viewRowCount() && row < 0; ++r)
            if (rows->cellValue(r, rows->fieldByName(u"KAMOKU_ID"_s).index()).toString() == u"420"_s)
                row = r;
        QVERIFY(row >= 0);
        TMultiTitleRxDBGrid* g = scrolling ? w.RxDBGrid2 : w.RxDBGrid1;
        if (doubleClick) {
            gesture::doubleClickCell(g, row, 0);
        } else {
            gesture::clickCell(g, row, 0);
            QVERIFY(gesture::hasFocusWithin(g));
            gesture::press(Qt::Key_Return);
        }
        QCOMPARE(w.openedOn, QStringList{u"420"_s});
        QCOMPARE(loads, 0);
        w.close();
    }

    void runTimeColumns()
    {
        const QList<ReportWindow::ReportColumn> declared{
            {u"KOJI_CD"_s, u"工事"_s, 60},
            {u"KINGAKU"_s, u"金額"_s, 90, Qt::AlignRight, {}, true},
            {u"ARARI"_s, u"粗利"_s, 90, Qt::AlignRight, u"ArariVisible"_s, true},
        };
        auto fields = [](const QList<GridColumn>& cols) {
            QStringList out;
            for (const GridColumn& c : cols)
                out << c.fieldName;
            return out;
        };
        QCOMPARE(fields(ReportWindow::A_GRID_INI(declared, false, [](const QString&) { return true; })),
                 (QStringList{u"KOJI_CD"_s, u"KINGAKU"_s, u"ARARI"_s}));
        QCOMPARE(fields(ReportWindow::A_GRID_INI(declared, true, [](const QString&) { return false; })),
                 (QStringList{u"KOJI_CD"_s, u"KINGAKU_KOMI"_s}));
        auto kinds = dataSet();
        kinds->setCommandText(u"SELECT KAMOKU_ID, KAMOKU_NAME FROM T_KAMOKU ORDER BY KAMOKU_ID"_s);
        kinds->open();
        const auto columns = ReportWindow::kindColumns(*kinds, u"KAMOKU_ID"_s, u"KAMOKU_NAME"_s, u"G"_s);
        QCOMPARE(columns.size(), 4);
        QCOMPARE(columns.first().field, u"G410"_s);
        QCOMPARE(columns.first().caption, u"材料費"_s);
    }

    // The two grids show one dataset with their rows level.
    // The current row of a report with totals, clicked and then moved to the total row by keys:
    // framed as the report declares (the total row not unless it says so, or never), on the selection
    // colour always or only while the grid has the focus; tinted columns beside window ones, else
    // alternating rows.
    void currentAndTotalRows_data()
    {
        QTest::addColumn<int>("current");  // ReportWindow::CurrentRow
        QTest::addColumn<bool>("whileFocused");
        QTest::addColumn<bool>("tinted");
        QTest::addColumn<bool>("dataFramed");
        QTest::addColumn<bool>("totalFramed");
        using C = ReportWindow::CurrentRow;
        QTest::newRow("framed but the total") << int(C::FramedButTotal) << false << false << true << false;
        QTest::newRow("framed but the total, tinted, while focused") << int(C::FramedButTotal) << true << true << true << false;
        QTest::newRow("framed, the total too") << int(C::Framed) << false << true << true << true;
        QTest::newRow("unmarked") << int(C::Unmarked) << false << true << false << false;
    }
    void currentAndTotalRows()
    {
        QFETCH(int, current);
        QFETCH(bool, whileFocused);
        QFETCH(bool, tinted);
        QFETCH(bool, dataFramed);
        QFETCH(bool, totalFramed);
        const ProgramSettings kept = settings;
        settings.SelectGridBorderColor = 0x0000FF;  // red ($BBGGRR)
        settings.SelectGridColor = 0xFF0000;        // blue
        settings.GridColor = 0x00FF00;              // green
        settings.ReadOnlyColor = 0x00FFFF;          // yellow
        const QColor frame(255, 0, 0), select(0, 0, 255), grid(0, 255, 0), readOnly(255, 255, 0);
        auto rows = dataSet();
        TotalsReport w(rows.get(), {.tinted = tinted ? QStringList{u"KAMOKU_NAME"_s} : QStringList{},
                                    .current = ReportWindow::CurrentRow(current), .markedWhileFocused = whileFocused});
        auto* other = new QLineEdit(&w);
        other->move(400, 300);
        w.resize(600, 400);
        w.showInMdi();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(rows->isActive() && rows->recordCount() == 5);
        TMultiTitleRxDBGrid* g = w.RxDBGrid1;
        const QColor window = g->palette().color(QPalette::Base);
        auto at = [g](int row, int column, bool top) {
            const QImage img = g->viewport()->grab().toImage();
            const QRect r = g->visualRect(g->model()->index(row, g->logicalColumn(column)));
            return QColor(top ? img.pixel(r.center().x(), r.top()) : img.pixel(r.right() - 4, r.top() + 3));
        };
        // The second account by a click: its frame, its colour; the first (not current) plain.
        gesture::clickCell(g, 1, 0);
        QCOMPARE(at(1, 0, true) == frame, dataFramed);
        const bool marked = current != int(ReportWindow::CurrentRow::Unmarked);
        QCOMPARE(at(1, 0, false), marked ? select : window);
        QCOMPARE(at(0, 1, false), tinted ? grid : window);
        QCOMPARE(at(3, 0, false), tinted ? window : grid);
        // The total row by keys: the read-only colour, framed or not.
        gesture::press(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(gesture::currentCell(g).first, 4);
        QCOMPARE(at(4, 0, false), readOnly);
        QCOMPARE(at(4, 0, true) == frame, totalFramed);
        // Back on an account, the focus elsewhere: no frame, the mark as declared.
        gesture::press(Qt::Key_Up);
        gesture::click(other);
        QVERIFY(other->hasFocus());
        QVERIFY(at(3, 0, true) != frame);
        QCOMPARE(at(3, 0, false), marked && !whileFocused ? select : tinted ? window : grid);
        w.close();
        settings = kept;
    }

    void frozenGridPair()
    {
        auto ds = dataSet();
        ds->setCommandText(u"SELECT KAMOKU_ID, KAMOKU_NAME FROM T_KAMOKU ORDER BY KAMOKU_ID"_s);
        ds->open();
        FrozenGridPair pair;
        pair.resize(300, 80);
        pair.setDataSet(ds.get());
        pair.setColumns({{u"KAMOKU_ID"_s, u"科目"_s}}, {{u"KAMOKU_NAME"_s, u"科目名"_s, Qt::AlignLeft, 400}});
        pair.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair));
        ds->last();
        QCOMPARE(pair.fixedGrid()->currentIndex().row(), 3);
        QCOMPARE(pair.scrollGrid()->currentIndex().row(), 3);
        pair.scrollGrid()->verticalScrollBar()->setValue(pair.scrollGrid()->verticalScrollBar()->maximum());
        QCOMPARE(pair.fixedGrid()->verticalScrollBar()->value(), pair.scrollGrid()->verticalScrollBar()->value());
    }

    // Whatever follows the user's cell hears of every move, by mouse or keys, in either grid, and
    // the dataset's cursor already stands on the cell's row when it does.
    void frozenGridPairReportsTheCurrentCell()
    {
        auto ds = dataSet();
        ds->setCommandText(u"SELECT KAMOKU_ID, KAMOKU_NAME, KAMOKU_ID AS CODE2 FROM T_KAMOKU ORDER BY KAMOKU_ID"_s);
        ds->open();
        FrozenGridPair pair;
        pair.resize(500, 200);
        pair.setDataSet(ds.get());
        pair.setColumns({{u"KAMOKU_ID"_s, u"科目"_s}},
                        {{u"KAMOKU_NAME"_s, u"科目名"_s, Qt::AlignLeft, 150}, {u"CODE2"_s, u"コード"_s, Qt::AlignLeft, 80}});
        for (TMultiTitleRxDBGrid* g : {pair.fixedGrid(), pair.scrollGrid()})
            g->setRowSelect(false);
        pair.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair));
        ds->first();
        struct Heard {
            TMultiTitleRxDBGrid* grid;
            int row, column, cursor;
        };
        QList<Heard> heard;
        connect(&pair, &FrozenGridPair::currentCellChanged, this, [&](TMultiTitleRxDBGrid* g, const QModelIndex& at) {
            heard << Heard{g, at.row(), at.column(), ds->currentRow()};
        });
        auto last = [&](TMultiTitleRxDBGrid* g) {
            for (qsizetype i = heard.size() - 1; i >= 0; --i)
                if (heard.at(i).grid == g)
                    return heard.at(i);
            return Heard{nullptr, -1, -1, -1};
        };
        TMultiTitleRxDBGrid* right = pair.scrollGrid();
        // A click on another row: the cursor has moved by the time the cell is reported.
        gesture::clickCell(right, 2, 0);
        QCOMPARE(last(right).row, 2);
        QCOMPARE(last(right).cursor, 2);
        // A click on another column of the same row, in the grid that has the focus already.
        heard.clear();
        gesture::clickCell(right, 2, 1);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(last(right).column, 1);
        // Keys.
        gesture::press(Qt::Key_Down);
        QCOMPARE(last(right).row, 3);
        QCOMPARE(last(right).cursor, 3);
        gesture::press(Qt::Key_Left);
        QCOMPARE(last(right).column, 0);
        // The fixed grid's own cell.
        gesture::clickCell(pair.fixedGrid(), 0, 0);
        QCOMPARE(last(pair.fixedGrid()).row, 0);
        QCOMPARE(last(pair.fixedGrid()).cursor, 0);
    }
};

VELNA_TEST_MAIN(tst_ReportWindow)
#include "tst_reportwindow.moc"
