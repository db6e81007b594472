// The construction track record over a real database: the grouped statement under hand-written
// project-list conditions (order by contract total, reserved projects never listed, values bound),
// the 一括 marks by keys and click, the hand-off to the print host and the print options dialog.
#include "ProjectTestUtil.h"

#include <controls/ListWindow.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <projects/Fkeirekisyo.h>
#include <projects/Fkeirekisyo_print.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace projecttest;

// Drives the construction track record screen end to end, from SQL text to grid, status line and
// print request. Before each run init() fills a fresh database with projects whose contract totals
// are chosen so that the expected order can be told in advance. The tests then call open(), which
// shows the screen under given conditions, and read the result through rows(), the data set the
// screen shares with the environment. Because the screen works on data sets owned by the
// environment, it has to be closed before the environment goes; cleanup() and screenshot() keep
// that order.
class TestKeirekisyo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listUnderConditions_data();
    void listUnderConditions();
    void rowValues();
    void placeholdersMustPairWithValues();
    void marksByKeysAndClick();
    void previewHandsTheRowsToThePrintHost();
    void previewWithoutPrintHost();
    void printOptions();
    void screenshot();

private:
    std::unique_ptr<ProjectEnv> env;
    // Declared after env, so that it is also destroyed before env if cleanup() has not already
    // done it.
    std::unique_ptr<TF_keirekisyo> screen;
    // The returned pointer is borrowed: it stays good until the next open() or cleanup(), since
    // screen keeps the ownership.
    TF_keirekisyo* open(const TF_keirekisyo::Conditions& conditions = {});
    void kinds(const QString& kojiId, const QString& kojiKubun, const QString& tyumonsya)
    {
        env->exec(u"UPDATE T_KOJI SET KOJI_KUBUN_ID = :K, TYUMONSYA_KUBUN_ID = :T WHERE KOJI_ID = :I"_s,
                  {{"K", kojiKubun}, {"T", tyumonsya}, {"I", kojiId}});
    }
    // Holds rows once a screen has been opened; the reference must not be kept beyond the life of
    // env.
    ClientDataSet& rows() const { return *env->dm->CDS_KEIREKISYO; }
};

// QtTest runs this before each test function and before each data row, so marks, amounts and
// conditions of one run cannot reach the next.
void TestKeirekisyo::init()
{
    env = std::make_unique<ProjectEnv>();
    QVERIFY(env->start());
    // The contracts below carry their tax as a separate amount, at this same 10 percent: 1 000 000
    // comes with 100 000. rowValues() relies on it for the total with tax.
    env->exec(u"UPDATE T_KAISYA SET TAX_RITSU = 10"_s);
    env->customer(id(501), u"C1"_s, u"東雲建設"_s);
    env->customer(id(502), u"C2"_s, u"港北工務店"_s);
    env->contractKind(id(91), u"91"_s, u"本体"_s);
    const QString shitauke = id(3), minkan = id(2);  // 下請, 元請（民間）
    // A1: two contracts, 3 000 000 together; A2: 5 000 000; A3: completed, no contract.
    env->project(id(10), u"A1"_s, u"市道改良工事"_s, id(501));
    env->contract(id(1), u"01"_s, id(10), id(91), QDate(2024, 6, 1), 1000000, 100000);
    env->contract(id(2), u"02"_s, id(10), id(91), QDate(2024, 7, 1), 2000000, 200000, u"追加工事"_s);
    kinds(id(10), u"010"_s, shitauke);
    env->project(id(11), u"A2"_s, u"倉庫新築工事"_s, id(502));
    env->contract(id(3), u"01"_s, id(11), id(91), QDate(2024, 6, 1), 5000000, 500000);
    kinds(id(11), u"020"_s, minkan);
    env->project(id(12), u"A3"_s, u"事務所改修工事"_s, id(501));
    // The end date is the upper bound used by the "dates" row of the condition table, so A3 also
    // proves that the bound itself is included.
    env->exec(u"UPDATE T_KOJI SET KANSEI = '完成', KOKI_E = '2024-09-30' WHERE KOJI_ID = :I"_s, {{"I", id(12)}});
    // Equal totals: kind-of-work name first (建築一式 before 土木一式), then the orderer-kind name
    // (下請 before 元請（民間）); their codes sort the other way.
    env->project(id(13), u"B4"_s, u"社屋新築工事"_s, id(501));
    env->project(id(14), u"B5"_s, u"護岸工事"_s, id(501));
    env->project(id(15), u"B6"_s, u"店舗内装工事"_s, id(501));
    // Worked through, the names give B6, B4, B5: the two projects of kind 020 precede the one of
    // 010, and between them 下請 puts B6 before B4. Sorting by the ids instead would give B5, B4,
    // B6, so a mix-up of the two shows at once.
    kinds(id(13), u"020"_s, minkan);
    kinds(id(14), u"010"_s, shitauke);
    kinds(id(15), u"020"_s, shitauke);
    env->contract(id(4), u"01"_s, id(13), id(91), QDate(2024, 6, 1), 1000000, 100000);
    env->contract(id(5), u"01"_s, id(14), id(91), QDate(2024, 6, 1), 1000000, 100000);
    env->contract(id(6), u"01"_s, id(15), id(91), QDate(2024, 6, 1), 1000000, 100000);
    // The reserved projects would lead the list with their amounts.
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID = '-000000001'"_s).toInt(), 1);
    // Contract ids 7 to 10 continue after the six above. At 9 000 000 a reserved project would
    // stand ahead of A2 with its 5 000 000.
    for (const auto& [k, reserved] : {std::pair{7, u"0000000000"_s}, std::pair{8, u"0000000001"_s},
                                      std::pair{9, u"0000000002"_s}, std::pair{10, u"-000000001"_s}})
        env->contract(id(k), u"99"_s, reserved, id(91), QDate(2024, 6, 1), 9000000, 900000);
    // Comes last because the rows above were written by SQL, past the lookup data sets, which have
    // to be read again to know them.
    env->refreshLookups();
}

// The print host installed by a test may be a local of that test, so the opener must let go of it
// here, even when the test stopped at a failed check.
void TestKeirekisyo::cleanup()
{
    screen.reset();
    PrintHostOpener::install(nullptr);
    env.reset();
}

// Shows a new screen under the conditions and insists that opening it raised no message box. The
// new screen is built before the assignment destroys the previous one, so a second call has both
// alive for a moment.
TF_keirekisyo* TestKeirekisyo::open(const TF_keirekisyo::Conditions& conditions)
{
    screen = std::make_unique<TF_keirekisyo>(nullptr, conditions);
    Msg::Recorder boxes;
    // QVERIFY leaves its function with a plain return, which does not compile in a function that
    // returns a value; hence the lambdas. A failure is recorded, yet open() goes on and still
    // returns the screen.
    [&] { QVERIFY(showActive(screen.get())); }();
    [&] { QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s))); }();
    return screen.get();
}

void TestKeirekisyo::listUnderConditions_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QStringList>("codes");
    // Firebird puts the empty total of a project without contracts first.
    QTest::newRow("no conditions") << QString() << QVariantList{} << QStringList{"A3", "A2", "A1", "B6", "B4", "B5"};
    // C2 has a single project, so a wrong or ignored binding would show at once as extra rows.
    QTest::newRow("one customer") << u"AND T_KOJI.CUST_ID = ? "_s << QVariantList{id(502)} << QStringList{"A2"};
    // Values are paired by position, so a named placeholder takes the first value just as a
    // question mark does. A1 must appear once although two contracts are joined to it.
    QTest::newRow("named placeholder, two contracts") << u"AND T_KOJI.KOJI_CD = :KOJI_CD "_s << QVariantList{u"A1"_s}
                                                      << QStringList{"A1"};
    QTest::newRow("equal totals") << u"AND T_KOJI.KOJI_CD STARTING WITH ? "_s << QVariantList{u"B"_s}
                                  << QStringList{"B6", "B4", "B5"};
    // The question mark inside the quotes is text and must not use up a value: two values remain
    // for two placeholders. Of the projects of customer 501, A3 drops out because it is 完成.
    QTest::newRow("quoted question mark") << u"AND T_KOJI.KOJI_NAME_S <> '?' AND T_KOJI.CUST_ID = ? AND T_KOJI.KANSEI = ? "_s
                                          << QVariantList{id(501), u"未成"_s} << QStringList{"A1", "B6", "B4", "B5"};
    QTest::newRow("dates") << u"AND T_KOJI.KOKI_E >= ? AND T_KOJI.KOKI_E <= ? "_s
                           << QVariantList{QDate(2024, 9, 1), QDate(2024, 9, 30)} << QStringList{"A3"};
    // Pasted between quotes, this value would turn the condition into '' OR ''='' and list every
    // project. Bound, it is a plain string that equals no customer id.
    QTest::newRow("a value is never SQL") << u"AND T_KOJI.CUST_ID = ? "_s << QVariantList{u"' OR ''='"_s} << QStringList{};
    // The conditions are added to the screen's own exclusion of these four ids and cannot lift it,
    // so naming them finds nothing.
    QTest::newRow("reserved asked for") << u"AND T_KOJI.KOJI_ID IN (?, ?, ?, ?) "_s
                                        << QVariantList{u"0000000000"_s, u"0000000001"_s, u"0000000002"_s, u"-000000001"_s}
                                        << QStringList{};
}

// Compares three views of one result: the rows and their order in the data set, the count in the
// status line and the row count of the grid's model.
void TestKeirekisyo::listUnderConditions()
{
    QFETCH(QString, where);
    QFETCH(QVariantList, params);
    QFETCH(QStringList, codes);
    TF_keirekisyo* s = open({where, params});
    QCOMPARE(columnOf(rows(), u"KOJI_CD"_s), codes);
    QCOMPARE(s->SB_COUNT->text(), ListWindow::countText(int(codes.size())));
    QCOMPARE(s->RxDBGrid1->model()->rowCount(), int(codes.size()));
}

void TestKeirekisyo::rowValues()
{
    open({u"AND T_KOJI.KOJI_CD = ? "_s, {u"A1"_s}});
    ClientDataSet& ds = rows();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(u"UKEOI_TOTAL"_s).asDouble(), 3000000.0);
    // 3 000 000 plus the taxes of both contracts, 100 000 and 200 000.
    QCOMPARE(ds.fieldByName(u"UKEOI_TOTAL_KOMI"_s).asDouble(), 3300000.0);
    // Holds the total negated, so that an ascending sort on it puts the largest contract total
    // first.
    QCOMPARE(ds.fieldByName(u"KIN_ORDER"_s).asDouble(), -3000000.0);
    QCOMPARE(ds.fieldByName(u"UKEOI_TOTAL"_s).displayText(), u"3,000,000"_s);
    QCOMPARE(ds.fieldByName(u"KOJI_KUBUN_NAME2"_s).asString(), u"土"_s);
    QCOMPARE(ds.fieldByName(u"TYUMONSYA_KUBUN_NAME"_s).asString(), u"下請"_s);
    QCOMPARE(ds.fieldByName(u"MOTOUKE"_s).asString(), u"下請"_s);
    QCOMPARE(ds.fieldByName(u"CUST_NAME_S"_s).asString(), u"東雲建設"_s);
    QCOMPARE(ds.fieldByName(u"JYUTYU_KUBUN"_s).asString(), u"工事"_s);
    QCOMPARE(ds.fieldByName(u"KOKI_S"_s).displayText(), u"2024/05/01"_s);
    // An unmarked row holds null here, not an empty text; marksByKeysAndClick() expects the same
    // null after a mark is taken away.
    QVERIFY(ds.fieldByName(u"IKKATSU"_s).isNull());
}

// Both mismatches throw before any database is asked: a placeholder without a value, and a value
// without a placeholder.
void TestKeirekisyo::placeholdersMustPairWithValues()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TF_keirekisyo::statement({u"AND T_KOJI.CUST_ID = ? "_s, {}}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TF_keirekisyo::statement({QString(), {1}}));
    // Where the numbers agree, the question marks are replaced in the text and each value gets a
    // parameter entry of its own, so two values give two entries.
    const ListStatement st = TF_keirekisyo::statement({u"AND T_KOJI.CUST_ID = ? AND T_KOJI.KOJI_CD = ? "_s, {u"x"_s, u"y"_s}});
    QVERIFY(!st.text.contains(u'?'));
    QCOMPARE(st.params.size(), 2);
}

void TestKeirekisyo::marksByKeysAndClick()
{
    TF_keirekisyo* s = open();
    TMultiTitleRxDBGrid* grid = s->RxDBGrid1;
    grid->setFocus();
    QApplication::processEvents();
    QVERIFY(s->CB_BOOL->isVisible());
    QVERIFY(!s->CB_BOOL->isChecked());
    // Enter marks the first row (A3), Down and Enter the third (A1).
    press(grid, Qt::Key_Return);
    // Enter has marked the row without moving on, so it takes two steps down to get from A3 past
    // A2 to A1.
    press(grid, Qt::Key_Down);
    press(grid, Qt::Key_Down);
    press(grid, Qt::Key_Return);
    QCOMPARE(columnOf(rows(), u"IKKATSU"_s), (QStringList{"○", "", "○", "", "", ""}));
    // The box follows the current row: it was clear on the unmarked A3 before and is ticked now on
    // A1.
    QVERIFY(s->CB_BOOL->isChecked());
    QCOMPARE(rows().fieldByName(u"KOJI_CD"_s).asString(), u"A1"_s);
    // A marked row is written in blue and shows a check mark in 一括; an unmarked 未成 in red.
    GridCellStyle marked, mark, plain;
    const GridColumn ikkatsu = grid->column(grid->columnOfField(u"IKKATSU"_s));
    const GridColumn kansei = grid->column(grid->columnOfField(u"KANSEI"_s));
    // Rows count from 0 here: 2 is the marked A1 and 1 is the unmarked A2.
    grid->styleCell(2, kansei, marked);
    grid->styleCell(2, ikkatsu, mark);
    grid->styleCell(1, kansei, plain);
    QCOMPARE(marked.text, QColor(Qt::blue));
    // The cell brings its own content for the mark instead of the stored ○.
    QVERIFY(mark.content.has_value() && !mark.content->isEmpty());
    QCOMPARE(plain.text, QColor(Qt::red));
    // Clicking the box unmarks and gives the focus back to the grid.
    QTest::mouseClick(s->CB_BOOL, Qt::LeftButton);
    QVERIFY(rows().fieldByName(u"IKKATSU"_s).isNull());
    QCOMPARE(QApplication::focusWidget(), grid);
    // The buttons hide the box; Enter there does not mark.
    s->BB_OPTION->setFocus();
    QApplication::processEvents();
    QVERIFY(!s->CB_BOOL->isVisible());
    // The click took the mark from the current row alone; A3 keeps the one set first.
    QCOMPARE(columnOf(rows(), u"IKKATSU"_s), (QStringList{"○", "", "", "", "", ""}));
    // Reopening the screen starts without marks.
    open();
    QCOMPARE(columnOf(rows(), u"IKKATSU"_s), (QStringList{"", "", "", "", "", ""}));
}

void TestKeirekisyo::previewHandsTheRowsToThePrintHost()
{
    // The technician flag and the tax choice differ from the defaults, so the request can only
    // show them if the saved options were read.
    TF_keirekisyo_print::save({.GIJYUTSUSYA_FLG = false, .ACCOUNT_FLG = true, .JISSEKI_FLG = true, .TAX_FLG = 1});
    // The host gets the rows as they stand, the options and the lookups; the screen's row comes back.
    struct Host : RecordingPrintHost {
        // Moves the screen's data set to its last row in the middle of printing, as a host reading
        // through the rows would. The final check on A2 then proves that the screen restores its
        // row.
        bool print(QWidget* w, const PrintRequest& r) override
        {
            if (F_keirekisyo)
                F_keirekisyo->RxDBGrid1->dataSet()->last();
            return RecordingPrintHost::print(w, r);
        }
    } host;
    PrintHostOpener::install(&host);
    TF_keirekisyo* s = open();
    s->RxDBGrid1->setFocus();
    press(s->RxDBGrid1, Qt::Key_Down);
    press(s->RxDBGrid1, Qt::Key_Return);
    Msg::Recorder boxes;
    s->BB_PRINT->setFocus();
    press(s->BB_PRINT, Qt::Key_Return);
    QVERIFY(boxes.boxes().isEmpty());
    QCOMPARE(host.requests.size(), 1);
    const PrintRequest& got = host.requests.front();
    QCOMPARE(got.REPORT_NAME, u"工事経歴書・2008"_s);
    // Options travel as the texts True and False, while the tax choice travels as a number in text
    // form.
    QCOMPARE(got.flags.value(u"GIJYUTSUSYA_FLG"_s), u"False"_s);
    QCOMPARE(got.flags.value(u"ACCOUNT_FLG"_s), u"True"_s);
    QCOMPARE(got.flags.value(u"JISSEKI_FLG"_s), u"True"_s);
    QCOMPARE(got.flags.value(u"TAX_FLG"_s), u"1"_s);
    QStringList codes, marks;
    for (int i = 0; i < got.values.size(); ++i) {
        codes << got.value(i, u"KOJI_CD"_s).toString();
        marks << got.value(i, u"IKKATSU"_s).toString();
    }
    QCOMPARE(codes, (QStringList{"A3", "A2", "A1", "B6", "B4", "B5"}));
    QCOMPARE(marks, (QStringList{"", "○", "", "", "", ""}));
    QVERIFY(!got.record.value(u"KOJI_KUBUN"_s).toList().isEmpty());
    QVERIFY(!got.record.value(u"TYUMONSYA_KUBUN"_s).toList().isEmpty());
    QCOMPARE(rows().fieldByName(u"KOJI_CD"_s).asString(), u"A2"_s);
}

// Relies on no host being installed, which cleanup() sees to after each run.
void TestKeirekisyo::previewWithoutPrintHost()
{
    TF_keirekisyo* s = open();
    Msg::Recorder boxes;
    s->BB_PRINT->setFocus();
    press(s->BB_PRINT, Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList{ListWindow::printUnavailable()});
    // F12 closes.
    press(s->RxDBGrid1, Qt::Key_F12);
    QVERIFY(!s->isVisible());
}

void TestKeirekisyo::printOptions()
{
    // No stored values: all three ticked and 税抜; a value that cannot be read counts as 0.
    QCOMPARE(TF_keirekisyo_print::load(), TF_keirekisyo_print::Options{});
    {
        // The block ends the life of the settings object, so its value is written out before
        // load() reads it back.
        auto st = Settings::open();
        st->setValue(u"Fkoji/TAX_FLG"_s, u"x"_s);
    }
    QCOMPARE(TF_keirekisyo_print::load().TAX_FLG, 0);
    TF_keirekisyo* s = open();
    // The handler is set up before the key press that opens the dialog, because that press returns
    // only after the dialog has closed.
    whenModal<TF_keirekisyo_print>([&](TF_keirekisyo_print* d) {
        QVERIFY(d->CB_GIJYUTSUSYA->isChecked() && d->CB_ACCOUNT->isChecked() && d->CB_JISSEKI->isChecked());
        QCOMPARE(d->CB_TAX->currentText(), u"税抜"_s);
        d->CB_ACCOUNT->setFocus();
        QTest::keyClick(d->CB_ACCOUNT, Qt::Key_Space);
        d->CB_TAX->setFocus();
        QTest::keyClick(d->CB_TAX, Qt::Key_Down);
        QCOMPARE(d->CB_TAX->currentText(), u"税込"_s);
        d->BB_COMMIT->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    s->BB_OPTION->setFocus();
    press(s->BB_OPTION, Qt::Key_Return);
    {
        auto st = Settings::open();
        QCOMPARE(st->value(u"Fkoji/ACCOUNT_FLG"_s).toString(), u"False"_s);
        QCOMPARE(st->value(u"Fkoji/GIJYUTSUSYA_FLG"_s).toString(), u"True"_s);
        QCOMPARE(st->value(u"Fkoji/TAX_FLG"_s).toInt(), 1);
    }
    // Saved with 税込, it opens with 税込; キャンセル writes nothing.
    whenModal<TF_keirekisyo_print>([&](TF_keirekisyo_print* d) {
        QCOMPARE(d->CB_TAX->currentIndex(), 1);
        QVERIFY(!d->CB_ACCOUNT->isChecked());
        // Changed and then cancelled: the stored value must still be True in the last comparison.
        d->CB_JISSEKI->setChecked(false);
        d->BB_CANCEL->click();
    });
    s->A_OPTION->trigger();
    // In order: technician kept, account switched off by the first dialog, results untouched by
    // the cancelled change, tax choice 1 for 税込.
    QCOMPARE(TF_keirekisyo_print::load(), (TF_keirekisyo_print::Options{true, false, true, 1}));
}

void TestKeirekisyo::screenshot()
{
    // Pictures of the track record of the sample company, two rows marked, and of its options,
    // written only when VELNA_SCREENSHOT_DIR names a folder.
    const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("VELNA_SCREENSHOT_DIR not set");
    // The screen still uses data sets of the old environment, so it has to go before that
    // environment is replaced.
    screen.reset();
    env = std::make_unique<ProjectEnv>();
    QVERIFY(env->start(TestDb::Kind::Sample));
    TF_keirekisyo* s = open();
    QVERIFY(rows().recordCount() > 5);
    s->resize(1100, 560);
    s->RxDBGrid1->setFocus();
    press(s->RxDBGrid1, Qt::Key_Return);
    press(s->RxDBGrid1, Qt::Key_Down);
    press(s->RxDBGrid1, Qt::Key_Return);
    press(s->RxDBGrid1, Qt::Key_Down);
    QApplication::processEvents();
    QVERIFY(s->grab().save(QDir(folder).filePath(u"keirekisyo.png"_s)));
    // Shown without a modal loop, so the picture can be taken directly and no handler is needed.
    TF_keirekisyo_print d(s);
    QVERIFY(showActive(&d));
    QVERIFY(d.grab().save(QDir(folder).filePath(u"keirekisyo_print.png"_s)));
}

VELNA_TEST_MAIN(TestKeirekisyo)
#include "tst_keirekisyo.moc"
