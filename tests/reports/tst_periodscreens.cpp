// The period-report windows and their condition dialogs offscreen on a real database, driven by keys
// and clicks: the first opening, the dialogs' presets, live look-ups, checks and tax mode, the columns
// by the Visible settings and the tax mode, the row count, the title sort, the work-type rows, the
// drill-downs into the ledger and from the customer totals into the completed-work report, the
// commands' places on the tool bar and in the menu, the dialog opening on 集計実行, and the refresh on
// activation.
#include "ReportGestures.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>
#include <TotalsModules.h>

#include <controls/Fprogress.h>
#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <costing/Fkoji_daityo.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_syukei.h>
#include <data/PeriodBreakdown.h>
#include <dataset/ClientDataSet.h>
#include <dataset/Field.h>
#include <platform/Settings.h>
#include <reports/Fperiod_report.h>
#include <reports/Fperiod_sql.h>
#include <reports/PeriodScreens.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace reportgesture;
using Kind = TF_period_report::Kind;
using DKind = TF_period_sql::Kind;

namespace {

const QString Z5 = TDM_db_syukei::LastCode;

// Empties the text with Ctrl+A and Backspace, as a user would. setValue() cannot do this, because
// it puts a number in the field, and checks() needs a year field with nothing in it.
void clearSpin(QSpinBox* s)
{
    s->setFocus();
    QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(s, Qt::Key_Backspace);
}

}  // namespace

// Each test runs between init() and cleanup(): init() starts the modules on a database, seeds it
// through start() and installs the message recorder and the command lookup; cleanup() takes all of
// that down again. The tests share the members below, so whatever a test changes in them must be
// put back by one of those two.
class tst_PeriodScreens : public QObject, private TotalsModules {
    Q_OBJECT

    QTemporaryDir dir;
    // ScreenContext gets a pointer to this object, so a test changes a program setting by writing
    // the member directly, as refreshOnActivation() does with AutoRefresh.
    ProgramSettings settings;
    // Records the message boxes of the running test. Tests read the last text or check that there
    // was none. It is made anew in init(), so messages of an earlier test never count.
    std::unique_ptr<Msg::Recorder> boxes;
    QMap<QString, QAction*> commands;
    // The ids the fixtures return, not the codes typed in the dialogs: cust belongs to code C01,
    // cust2 to C02, vendor to V1 and worker to S1.
    QString cust, cust2, vendor, worker;
    // One counter for project and contract codes, never reset between tests. With it at 0, a
    // project gets P001 and the contract after it K2, so no two rows made through the helpers
    // share a code.
    int codes = 0;

    // Returns false when the modules cannot start, which init() turns into a skip. The master rows
    // are added for the Company kind only; with another kind the database is left as it comes and
    // the id members keep their old values.
    bool start(TestDb::Kind kind = TestDb::Kind::Company)
    {
        return startModules(kind, [&](sql::Connection&) {
            if (kind != TestDb::Kind::Company)
                return;
            // The fiscal year from April 2014 is what the expected presets rest on: 2014/4 to
            // 2015/3, and KISYU's year 2014.
            fixture::setFiscalYear(conn(), QDate(2014, 4, 1));
            cust = fixture::addCustomer(conn(), {u"C01"_s, u"顧客一"_s});
            cust2 = fixture::addCustomer(conn(), {u"C02"_s, u"顧客二"_s});
            vendor = fixture::addVendor(conn(), {u"V1"_s, u"仕入先一"_s});
            fixture::VendorRow w{u"S1"_s, u"社員一"_s};
            // The employee flag is the difference between S1 and V1 that liveLookup() tests: both
            // are added through addVendor(), but 営業担当 accepts S1 alone.
            w.employee = true;
            worker = fixture::addVendor(conn(), w);
        });
    }
    // Creates the action at its first mention and then only switches it. Calling with on = false
    // withdraws a right while the command stays known, which is how the drill-down tests get the
    // warning text.
    void grant(const QStringList& names, bool on = true)
    {
        for (const QString& n : names) {
            if (!commands.contains(n))
                commands.insert(n, new QAction(n, this));
            commands[n]->setEnabled(on);
        }
    }
    // Adds a project begun on 2014-05-01 and returns its id. By default it is 未成 without a
    // completion date; the completed-work tests pass 完成 and a date. The kana is the reading by
    // which the name column sorts.
    QString project(const QString& name, const QString& kana, const QString& custId, const QString& kansei = u"未成"_s,
                    const QDate& kokiE = {})
    {
        const QString id = fixture::addProject(conn(), u"P%1"_s.arg(++codes, 3, 10, QLatin1Char('0')), name,
                                               QDate(2014, 5, 1), kokiE, kansei);
        fixture::setProjectCustomer(conn(), id, custId);
        fixture::setProjectColumns(conn(), id, {{u"KOJI_NAME_KANA"_s, kana}});
        return id;
    }
    // Adds a contract with a tenth as tax: 1000 is stored as 1000, 100 and 1100. Further calls for
    // the same project add up in the report, as refreshOnActivation() shows with 1000 and 5000.
    void contract(const QString& koji, double money)
    {
        fixture::addContract(conn(), {koji, u"K%1"_s.arg(++codes), u"契約"_s, QDate(2014, 5, 1), money, money / 10,
                                      money * 1.1, {}});
    }
    // Stores the values as the text "True" or "False" under the group of one report. columns()
    // calls it before the window is opened, so that the window is built with these choices.
    static void setVisible(const QString& group, const QMap<QString, QString>& values)
    {
        auto s = Settings::open();
        s->beginGroup(group);
        for (auto it = values.begin(); it != values.end(); ++it)
            s->setValue(it.key(), it.value());
    }
    // The report opened from its command, its dialog run with F8 after prepare.
    TF_period_report* open(Kind kind, std::function<void(TF_period_sql*)> prepare = {})
    {
        // The handler must be waiting before the window is made: the dialog runs its own event
        // loop, and nothing after it in the test could press F8 while it is open.
        testutil::whenModal<TF_period_sql>([prepare](TF_period_sql* d) {
            if (prepare)
                prepare(d);
            QTest::keyClick(d, Qt::Key_F8);
        });
        const QString command = kind == Kind::Misei ? u"A_MISEI"_s : kind == Kind::Kansei ? u"A_KANSEI"_s : u"A_CUST_KOSEI"_s;
        auto* w = qobject_cast<TF_period_report*>(createPeriodWindow(command, nullptr));
        w->showInMdi();
        // QTRY_VERIFY ends in a plain return when it fails, which a function returning a pointer
        // does not allow, so it stands in a void lambda called on the spot. A timeout is still
        // recorded as a failure, and open() goes on to return the window.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive(), 10000); }();
        return w;
    }
    // Sets the month of the cumulative option, which is the one checked in a new dialog. The
    // single-month pair E_Y_T and E_M_T keeps its preset.
    static void monthEnd(TF_period_sql* d, int y, int m)
    {
        d->E_Y_R->setValue(y);
        d->E_M_R->setValue(m);
    }
    // Sets the completion period 2014/4 to 2015/3, the seeded fiscal year. The completed projects
    // of these tests end in January to March 2015 and so fall inside it.
    static void completion(TF_period_sql* d)
    {
        d->E_Y_R_S->setValue(2014);
        d->E_M_R_S->setValue(4);
        d->E_Y_R_E->setValue(2015);
        d->E_M_R_E->setValue(3);
    }
    // The rows in their present order as a list: a row with SORT_ID 0 gives its field, a summary
    // row gives "#" and its SORT_ID, such as "#2". An opened work-type row also has SORT_ID 0 and
    // carries its project's id, so a project with one open work type appears twice.
    static QStringList ids(ClientDataSet& ds, const QString& field = u"KOJI_ID"_s)
    {
        QStringList out;
        // The walk below moves the data set, and with it the grid's current row. The position is
        // saved here and put back at the end, so that a check between two gestures does not change
        // what the next key acts on.
        const int at = ds.recNo();
        for (ds.first(); !ds.eof(); ds.next())
            out << (ds.fieldByName(u"SORT_ID"_s).asInt() == 0 ? ds.fieldByName(field).asString()
                                                              : u"#%1"_s.arg(ds.fieldByName(u"SORT_ID"_s).asInt()));
        ds.setRecNo(at);
        return out;
    }
    // The grid's current row on the row whose field holds value (a click on its first cell).
    static void toRow(TF_period_report* w, const QString& field, const QVariant& value)
    {
        ClientDataSet& ds = w->list();
        // Callers press keys right after this, and those need the report to be the active window.
        // Another window may have taken that place, such as the ledger opened by a drill-down.
        if (!w->isActiveWindow()) {
            w->activateWindow();
            QTRY_VERIFY(w->isActiveWindow());
        }
        // locate() finds the first match. For a KOJI_ID that is the project row, since its
        // work-type rows stand below it. A failure here leaves only this helper, and the calling
        // test continues.
        QVERIFY2(ds.locate(field, {value}), qPrintable(value.toString()));
        gesture::clickCell(w->RxDBGrid1, ds.currentRow(), 0);
        // Confirms that the click landed on the located row, so that a wrong row shows up here and
        // not as a puzzling result later.
        QCOMPARE(ds.fieldByName(field).value(), value);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Sends the user-scope settings to the temporary directory before anything opens them. The
        // tests clear the settings each time, and without this they would clear those of the
        // person running them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
    }
    void init()
    {
        // Off by default, because many tests activate windows again and a re-run at that moment
        // would close opened rows or ask for a dialog's handler. refreshOnActivation() turns it on
        // for itself.
        settings.AutoRefresh = false;
        // The tax mode and the Visible choices outlive a window, so those of the previous test are
        // wiped before the next one starts.
        Settings::open()->clear();
        if (!start())
            QSKIP("no test database");
        boxes = std::make_unique<Msg::Recorder>();
        registerPeriodScreens();
        // The rights that the drill-downs and row commands start with. A name not granted here
        // makes the lookup return null.
        grant({u"A_DAITYO"_s, u"A_M_KOJI"_s, u"A_KANSEI"_s, u"A_M_CUSTMOR"_s});
        Rights::setCommandLookup([this](const QString& name) { return commands.value(name); });
    }
    // The windows go first, while the modules, the commands and the recorder they may still use
    // exist; the modules go last. Deleting a window that was never opened does nothing. The order
    // must also bear running twice in one test, because picture() calls this itself and the
    // framework calls it again afterwards.
    void cleanup()
    {
        delete F_misei;
        delete F_kansei;
        delete F_cust_kosei;
        delete F_koji_daityo;
        boxes.reset();
        // The lookup is removed before the actions are deleted, so that no one can be handed a
        // deleted action.
        Rights::setCommandLookup({});
        qDeleteAll(commands);
        commands.clear();
        // Undoes the flag that presets() and picture() set; left on, it would change the preset
        // months in later tests.
        ScreenContext::setSampleData({});
        stopModules();
    }

    // --- dialogs

    // First opening: the empty grid under 【税抜き】, the dialog a moment after the window appears; Esc
    // leaves the row commands off.
    void firstOpening()
    {
        QElapsedTimer shown;
        qint64 after = -1;
        bool emptyBefore = false;
        QString tax;
        // Runs inside the dialog's event loop and therefore notes what the window looks like at
        // that moment: the list not yet active and the tax label already filled. The values are
        // compared once the dialog is closed.
        testutil::whenModal<TF_period_sql>([&](TF_period_sql* d) {
            after = shown.elapsed();
            emptyBefore = !F_misei->list().isActive();
            tax = F_misei->L_TAX->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        auto* w = qobject_cast<TF_period_report*>(createPeriodWindow(u"A_MISEI"_s, nullptr));
        QVERIFY(w);
        w->showInMdi();
        // The clock starts when showInMdi() has returned; the handler above reads it when the
        // dialog appears.
        shown.start();
        QCOMPARE(w->L_TAX->text(), u"【税抜き】"_s);
        QVERIFY(!w->list().isActive());
        // Keeps the event loop turning until the handler has run. The initial -1 marks that no
        // dialog has come yet.
        QTRY_VERIFY(after >= 0);
        // The dialog must not come up together with the window: at least 200 ms have to pass, so
        // that the empty grid is seen first.
        QVERIFY2(after >= 200, qPrintable(QString::number(after)));
        QVERIFY(emptyBefore);
        QCOMPARE(tax, u"【税抜き】"_s);
        gesture::settle(50);
        // With no result there is no row to act on, so the row commands have to be off after Esc.
        for (QAction* a : {w->A_KOSYU_GENKA, w->A_LOAD, w->A_KOJI_LOAD, w->A_SERCH})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!w->list().isActive());
        // A second use of the command brings the same window.
        QCOMPARE(createPeriodWindow(u"A_MISEI"_s, nullptr), w);
    }

    // The presets of new dialogs: the sample company's month in the four fields of the WIP dialog, the
    // fiscal-year dialog from KISYU less four years to KISYU's year.
    void presets()
    {
        // Only this flag says sample company; the database is still the seeded Company one, with
        // its fiscal year from April 2014.
        ScreenContext::setSampleData([] { return true; });
        TF_period_sql misei(DKind::Misei);
        QCOMPARE((QList<int>{misei.E_Y_R->value(), misei.E_M_R->value(), misei.E_Y_T->value(), misei.E_M_T->value()}),
                 (QList<int>{2015, 3, 2015, 3}));
        // The cumulative option is the preset, so the month pair ending in R is open for input and
        // the pair ending in T is off.
        QVERIFY(misei.RB_RUIKEI->isChecked() && !misei.E_Y_T->isEnabled() && misei.E_Y_R->isEnabled());
        TF_period_sql nendo(DKind::Nendo);
        // KISYU's year 2014 less four gives 2010, so the dialog spans five fiscal years, 2010 to
        // 2014.
        QCOMPARE(nendo.E_S_Y->value(), 2010);
        QCOMPARE(nendo.E_E_Y->value(), 2014);
        // The dialog class serves several reports and creates only the controls a kind needs. The
        // members of the others are null, here RB_HAIFU for Nendo and E_CUST_CD for CustKosei
        // below, so code shared between kinds must test them before use.
        QVERIFY(!nendo.RB_HAIFU);
        TF_period_sql kansei(DKind::Kansei);
        QCOMPARE((QList<int>{kansei.E_Y_R_S->value(), kansei.E_M_R_S->value(), kansei.E_Y_R_E->value(),
                             kansei.E_M_R_E->value(), kansei.E_Y_E->value(), kansei.E_M_E->value()}),
                 (QList<int>{2014, 4, 2015, 3, 2015, 3}));
        TF_period_sql custKosei(DKind::CustKosei);
        QVERIFY(!custKosei.E_CUST_CD);
        QVERIFY(custKosei.E_EIGYO_CD);
    }

    // A customer code typed key by key fills the name and the id once it matches and empties both when
    // it no longer does; a vendor's code in 営業担当 gives no id, an employee's does.
    void liveLookup()
    {
        QStringList names, custIds;
        // Starts as "?" because the expected result is an empty text: if the handler did not run,
        // the comparison fails instead of passing by chance.
        QString vendorId = u"?"_s, vendorName = u"?"_s, workerId, workerName;
        testutil::whenModal<TF_period_sql>([&](TF_period_sql* d) {
            auto* box = d->findChild<QCheckBox*>(u"CheckBox1"_s);
            box->setFocus();
            // Space ticks the condition, and the focus moves on to its code field by itself. The
            // keys typed next rely on that.
            QTest::keyClick(box, Qt::Key_Space);
            QCOMPARE(QApplication::focusWidget(), d->E_CUST_CD);
            auto* name = d->findChild<QLabel*>(u"E_CUST_NAME"_s);
            // The field holds c, c0, c01 and c011 in turn. Only the third is a customer's code,
            // and it is found although typed in lower case; the fourth has to empty the name and
            // the id again.
            for (const QChar c : u"c011"_s) {
                gesture::type(QString(c));
                names << name->text();
                custIds << d->CUST_ID();
            }
            auto* sales = d->findChild<QCheckBox*>(u"CheckBox2"_s);
            sales->setFocus();
            QTest::keyClick(sales, Qt::Key_Space);
            gesture::type(u"V1"_s);
            vendorId = d->EIGYO_ID();
            vendorName = d->findChild<QLabel*>(u"E_EIGYO_NAME"_s)->text();
            // Selects V1 so that typing replaces it; otherwise the field would hold V1S1.
            d->E_EIGYO_CD->selectAll();
            gesture::type(u"S1"_s);
            workerId = d->EIGYO_ID();
            workerName = d->findChild<QLabel*>(u"E_EIGYO_NAME"_s)->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TF_period_sql d(DKind::Misei);
        // exec() returns only after the handler has closed the dialog with Esc, so the collected
        // values are complete below.
        d.exec();
        QCOMPARE(names, (QStringList{QString(), QString(), u"顧客一"_s, QString()}));
        QCOMPARE(custIds, (QStringList{QString(), QString(), cust, QString()}));
        QCOMPARE(vendorId, QString());
        QCOMPARE(vendorName, QString());
        QCOMPARE(workerId, worker);
        QCOMPARE(workerName, u"社員一"_s);
    }

    // The checks of 集計実行: the pair of the chosen option only, the message and the focus on its year.
    void checks_data()
    {
        // The kind travels as an int, which the test framework can store without registering the
        // enum as a type; the test converts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("option");  // a radio button clicked first, or empty
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");  // empty: the run goes on
        QTest::newRow("WIP cumulative, E_Y_R") << int(DKind::Misei) << QString() << u"E_Y_R"_s << u"集計年月が不正です。"_s;
        // E_Y_T belongs to the single-month option, which is not chosen here, so no message is
        // expected. The next row chooses that option, and the same field then stops the run.
        QTest::newRow("WIP cumulative, E_Y_T") << int(DKind::Misei) << QString() << u"E_Y_T"_s << QString();
        QTest::newRow("WIP single, E_Y_T") << int(DKind::Misei) << u"RB_TANGETSU"_s << u"E_Y_T"_s << u"集計年月が不正です。"_s;
        QTest::newRow("completed, end year") << int(DKind::Kansei) << QString() << u"E_Y_R_E"_s << u"完成時期が不正です。"_s;
        // RB_S_MADE brings the end of the totalling period into the checks. Without it, as in the
        // row after, E_Y_E is left out of them.
        QTest::newRow("completed, totalling end") << int(DKind::Kansei) << u"RB_S_MADE"_s << u"E_Y_E"_s
                                                  << u"集計期間が不正です。"_s;
        QTest::newRow("completed, totalling cumulative") << int(DKind::Kansei) << QString() << u"E_Y_E"_s << QString();
        QTest::newRow("customers, start year") << int(DKind::CustKosei) << QString() << u"E_Y_R_S"_s
                                               << u"完成時期が不正です。"_s;
    }
    void checks()
    {
        QFETCH(int, kind);
        QFETCH(QString, option);
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        QString said = u"-"_s;
        QWidget* focus = nullptr;
        QSpinBox* field = nullptr;
        bool open = false;
        testutil::whenModal<TF_period_sql>([&](TF_period_sql* d) {
            if (!option.isEmpty()) {
                // The click goes near the left edge, on the button's mark. The middle of a radio
                // button wider than its text does not react.
                QTest::mouseClick(d->findChild<QRadioButton*>(option), Qt::LeftButton, {}, QPoint(5, 5));
                gesture::settle();
            }
            field = d->findChild<QSpinBox*>(emptied);
            // A field that should stop the run has to be open for input, or the user could not
            // correct it. Only a row without a message may name a field that is off.
            QVERIFY(field->isEnabled() || message.isEmpty());
            clearSpin(field);
            QTest::keyClick(d, Qt::Key_F8);
            said = boxes->last().text;
            // Focus and visibility are read right after F8, while the dialog still stands; closing
            // it would move the focus away.
            focus = QApplication::focusWidget();
            open = d->isVisible();
            // A refused run leaves the dialog open, and exec() would then never return; an
            // accepted one has closed it already.
            if (open)
                QTest::keyClick(d, Qt::Key_Escape);
        });
        // The braces matter: with round brackets this line would declare a function named d with a
        // parameter named kind, not a dialog.
        TF_period_sql d{DKind(kind)};
        d.exec();
        // An accepted run shows in two ways: COMMIT_FLG is set, and the dialog was gone right
        // after F8.
        if (message.isEmpty()) {
            QVERIFY(d.COMMIT_FLG);
            QVERIFY(!open);
            return;
        }
        QCOMPARE(said, message);
        QVERIFY(open);
        QCOMPARE(focus, field);
        QVERIFY(!d.COMMIT_FLG);
    }

    // TaxKubun is written only by 集計実行: a cancelled change leaves the next dialog on 税抜き, a run
    // on 税込み opens the next one there.
    void taxModeWrittenOnRun()
    {
        // Picks 税込み in a fresh WIP dialog, then runs or cancels it. The returned state is that of
        // this same dialog, true in both cases; it proves that the click took effect, so that what
        // the next dialog shows depends on the run alone.
        auto choose = [](bool run) {
            testutil::whenModal<TF_period_sql>([run](TF_period_sql* d) {
                QTest::mouseClick(d->RB_KOMI, Qt::LeftButton, {}, QPoint(5, 5));
                QTest::keyClick(d, run ? Qt::Key_F8 : Qt::Key_Escape);
            });
            TF_period_sql d(DKind::Misei);
            d.exec();
            return d.RB_KOMI->isChecked();
        };
        QVERIFY(choose(false));
        QVERIFY(TF_period_sql(DKind::Misei).RB_NUKI->isChecked());
        QVERIFY(choose(true));
        QVERIFY(TF_period_sql(DKind::Misei).RB_KOMI->isChecked());
        // The mode is kept per report: the WIP run on 税込み leaves the completed-work dialog on 税抜き.
        QVERIFY(TF_period_sql(DKind::Kansei).RB_NUKI->isChecked());
    }

    // --- the grids

    // All optional columns hidden: the identity columns of each report; the right grid starts with the
    // amounts; 税込み binds every amount to its _KOMI twin; a discount receipt kind gets no column;
    // the count leaves out the summary rows.
    void columns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("komi");
        QTest::addColumn<QStringList>("left");
        // Gives six rows, each of the three reports once without and once with tax. The left
        // columns are the same in both modes.
        for (const bool komi : {false, true}) {
            const char* tax = komi ? " 税込み" : " 税抜き";
            QTest::addRow("WIP%s", tax) << int(Kind::Misei) << komi
                                        << QStringList{u"KOJI_CD"_s, u"KOJI_NAME_S"_s, u"KOKI_S"_s};
            QTest::addRow("completed%s", tax) << int(Kind::Kansei) << komi
                                              << QStringList{u"KOJI_CD"_s, u"KOJI_NAME_S"_s, u"KOKI_E"_s};
            QTest::addRow("customers%s", tax) << int(Kind::CustKosei) << komi
                                              << QStringList{u"CUST_CD"_s, u"CUST_NAME_S"_s};
        }
    }
    void columns()
    {
        QFETCH(int, kind);
        QFETCH(bool, komi);
        QFETCH(QStringList, left);
        // Two completed projects of different customers and one unfinished project of C01. The
        // three reports therefore show different counts from the same data.
        QVERIFY_DB({
            const QString a = project(u"工事一"_s, u"こうじいち"_s, cust, u"完成"_s, QDate(2015, 1, 20));
            const QString b = project(u"工事二"_s, u"こうじに"_s, cust2, u"完成"_s, QDate(2015, 2, 20));
            project(u"工事三"_s, u"こうじさん"_s, cust);
            contract(a, 1000);
            contract(b, 2000);
        });
        // The receipt details alone stay on: the check for the missing discount column means
        // something only if the other receipt columns are there.
        const QMap<QString, QString> hidden{
            {u"CustVisible"_s, u"False"_s},         {u"EigyoVisible"_s, u"False"_s}, {u"TantoVisible"_s, u"False"_s},
            {u"GijyutsusyaVisible"_s, u"False"_s},  {u"KanseibiVisible"_s, u"False"_s},
            {u"TyakkobiVisible"_s, u"False"_s},     {u"KeiyakuMeisaiVisible"_s, u"False"_s},
            {u"NyukinMeisaiVisible"_s, u"True"_s},  {u"GenkaMeisaiVisible"_s, u"False"_s},
            {u"SashihikiVisible"_s, u"False"_s},    {u"RiekiVisible"_s, u"False"_s}};
        for (const QString& g : {u"Fmisei"_s, u"Fkansei"_s, u"Fcust_kosei"_s})
            setVisible(g, hidden);
        TF_period_report* w = open(Kind(kind), [komi, kind](TF_period_sql* d) {
            if (komi)
                QTest::mouseClick(d->RB_KOMI, Qt::LeftButton, {}, QPoint(5, 5));
            if (Kind(kind) == Kind::Misei)
                monthEnd(d, 2015, 3);
            else
                completion(d);
        });
        QCOMPARE(fieldsOf(w->RxDBGrid1), left);
        // The fixed-column count has to agree with the left grid: three columns for the project
        // reports, two for the customers.
        QCOMPARE(w->FIX_COL_COUNT, int(left.size()));
        QCOMPARE(w->L_TAX->text(), komi ? u"【税込み】"_s : u"【税抜き】"_s);
        const QStringList right = fieldsOf(w->RxDBGrid2);
        QVERIFY(!right.contains(u"NYUKIN0000000007"_s) && !right.contains(u"NYUKIN0000000007_KOMI"_s));
        QVERIFY(right.contains(komi ? u"NYUKIN0000000001_KOMI"_s : u"NYUKIN0000000001"_s));
        for (const QString& f : right) {
            // SU is the one column in the right grid that is no amount, so it has no _KOMI twin in
            // either mode.
            if (f == u"SU")
                continue;
            QVERIFY2(f.endsWith(u"_KOMI"_s) == komi, qPrintable(f));
        }
        // Without tax the list ends with three summary rows, with tax with one. A WIP list of one
        // project thus holds 4 or 2 records, and the label says 1 件 both times.
        const int expected = w->list().recordCount() - (komi ? 1 : 3);
        QCOMPARE(w->SB_COUNT->text(), u"%1 件"_s.arg(expected));
        // The customer report and the completed-work report find the two completed projects, one
        // per customer; the WIP report finds only 工事三.
        QCOMPARE(expected, Kind(kind) == Kind::CustKosei ? 2 : Kind(kind) == Kind::Kansei ? 2 : 1);
    }

    // The condition dialog opens on 集計実行, so Enter runs the report at once; opened again by F5 it
    // stands where the user left it (on 集計実行 after Enter).
    void dialogOpensOnItsRunButton_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("未成工事集計表") << u"A_MISEI"_s;
        QTest::newRow("完成工事集計表") << u"A_KANSEI"_s;
        QTest::newRow("顧客別集計表") << u"A_CUST_KOSEI"_s;
    }
    void dialogOpensOnItsRunButton()
    {
        QFETCH(QString, command);
        QStringList focused;
        // Used for both dialogs of this test. It notes which control has the focus on opening and
        // presses Enter only if that is the run button.
        auto enter = [&focused](TF_period_sql* d) {
            QWidget* f = QApplication::focusWidget();
            focused << (f ? f->objectName() : QString());
            if (f != d->BB_EXEC) {
                QTest::keyClick(d, Qt::Key_Escape);  // Enter would only move on: nothing runs
                return;
            }
            gesture::press(Qt::Key_Return);
        };
        testutil::whenModal<TF_period_sql>(enter);
        auto* w = qobject_cast<TF_period_report*>(createPeriodWindow(command, nullptr));
        QVERIFY(w);
        w->showInMdi();
        QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive(), 10000);
        // Closes the result so that the wait after F5 can succeed only through a new run, not
        // through the list still open from the first.
        w->list().close();
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        // A handler serves one dialog, so it is set again for the dialog that F5 brings.
        testutil::whenModal<TF_period_sql>(enter);
        gesture::press(Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive(), 10000);
        // Two entries also prove that both dialogs really appeared.
        QCOMPARE(focused, (QStringList{u"BB_EXEC"_s, u"BB_EXEC"_s}));
    }

    // The commands where a user finds them: the tool bar from 工種原価 F1 (or 工事内訳 F2) to 閉じる, the
    // menu with 設定 before 検索, and 印刷's hint.
    void commandPlaces_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("tools");
        QTest::addColumn<QStringList>("menu");
        // The work-in-progress and completed-work reports share these lists. The texts are
        // compared literally, including the wide brackets around most keys and the narrow ones
        // around F8 and F9.
        const QStringList projectTools{u"工種原価 ［F1］"_s, u"工事台帳 ［F2］"_s, u"工事"_s, u"集計 ［F5］"_s,
                                       u"設定 ［F6］"_s, u"Excel [F8]"_s, u"印刷 [F9]"_s, u"閉じる ［F12］"_s};
        const QStringList projectMenu{u"工種別原価内訳"_s, u"工事台帳"_s, u"工事(&K)"_s, u"集計"_s, u"設定"_s, u"検索"_s,
                                      u"テキストファイル出力"_s, u"Excel出力"_s, u"印刷"_s, u"閉じる"_s};
        QTest::newRow("未成工事集計表") << int(Kind::Misei) << projectTools << projectMenu;
        QTest::newRow("完成工事集計表") << int(Kind::Kansei) << projectTools << projectMenu;
        QTest::newRow("顧客別集計表") << int(Kind::CustKosei)
                                << QStringList{u"工事内訳 ［F2］"_s, u"顧客"_s, u"集計 ［F5］"_s, u"設定 ［F6］"_s,
                                               u"Excel [F8]"_s, u"印刷 [F9]"_s, u"閉じる ［F12］"_s}
                                << QStringList{u"工事内訳"_s, u"顧客(&K)"_s, u"集計"_s, u"設定"_s, u"検索"_s,
                                               u"テキストファイル出力"_s, u"Excel出力"_s, u"印刷"_s, u"閉じる"_s};
    }
    void commandPlaces()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, tools);
        QFETCH(QStringList, menu);
        TF_period_report* w = open(Kind(kind));
        QStringList shown;
        // The tool bar is read in its order on screen. Separators have no tool button and drop out
        // in the cast; hidden buttons drop out through isVisibleTo(), so only what a user can
        // click is compared.
        for (QAction* placed : w->ToolBar1->actions())
            if (auto* b = qobject_cast<QToolButton*>(w->ToolBar1->widgetForAction(placed)); b && b->isVisibleTo(w))
                shown << b->text();
        QCOMPARE(shown, tools);
        QMenu* m = w->MainMenu1->actions().value(0)->menu();
        QVERIFY(m);
        QStringList items;
        for (QAction* item : m->actions())
            if (!item->isSeparator() && item->isVisible())
                items << item->text();
        QCOMPARE(items, menu);
        QCOMPARE(w->A_PRINT->toolTip(), u"印刷します。"_s);
    }

    // Two clicks on one title: ascending, then descending, summary rows last; the name sorts by its
    // reading; a project's work-type rows stay under it.
    void titleSort()
    {
        QString a, b, c;
        // Names, readings and amounts are chosen to disagree: by name the order would be a, b, c,
        // but the readings さ, あ, か give b, c, a. Sorting by the written name would therefore be
        // noticed.
        QVERIFY_DB({
            a = project(u"あ工事"_s, u"さ"_s, cust);
            b = project(u"い工事"_s, u"あ"_s, cust);
            c = project(u"う工事"_s, u"か"_s, cust);
            contract(a, 3000);
            contract(b, 1000);
            contract(c, 2000);
            const QString k = fixture::addContract(conn(), {b, u"KB"_s, u"契約"_s, QDate(2014, 5, 1), 1, 0, 1, {}});
            fixture::addContractWorkType(conn(), b, k, u"01"_s, u"工種甲"_s);
        });
        TF_period_report* w = open(Kind::Misei, [](TF_period_sql* d) { monthEnd(d, 2015, 3); });
        ClientDataSet& ds = w->list();
        const QStringList summary{u"#2"_s, u"#3"_s, u"#4"_s};
        // Before any title is clicked the rows stand with the largest contract first: 3000 for a,
        // 2000 for c and 1001 for b.
        QCOMPARE(ids(ds), QStringList({a, c, b}) + summary);

        toRow(w, u"KOJI_ID"_s, b);
        gesture::press(Qt::Key_Return);  // b opens its one work type
        QCOMPARE(ids(ds), QStringList({a, c, b, b}) + summary);

        clickTitle(w->RxDBGrid1, u"KOJI_NAME_S"_s);
        QCOMPARE(ids(ds), QStringList({b, b, c, a}) + summary);
        clickTitle(w->RxDBGrid1, u"KOJI_NAME_S"_s);
        QCOMPARE(ids(ds), QStringList({a, c, b, b}) + summary);
        // Two equal ids in a row do not tell which is the project. From the work-type row, the row
        // above must be b itself, also in descending order, where a plain reversal would put the
        // work type on top.
        ds.locate(u"KOJI_ID;KOJI_KOSYU_ID"_s, {b, 1});
        ds.prior();
        QCOMPARE(ds.fieldByName(u"KOJI_ID"_s).asString(), b);

        // The direction alternates whatever title is clicked; amounts sort on the right grid, whose
        // title takes the arrow.
        clickTitle(w->RxDBGrid2, u"KEIYAKU"_s);
        QCOMPARE(ids(ds), QStringList({b, b, c, a}) + summary);
        QCOMPARE(w->RxDBGrid2->sortMarkField(), u"KEIYAKU"_s);
        QCOMPARE(w->RxDBGrid2->sortMarkOrder(), Qt::AscendingOrder);
        clickTitle(w->RxDBGrid2, u"KEIYAKU"_s);
        QCOMPARE(ids(ds), QStringList({a, c, b, b}) + summary);

        // A run starts ascending again.
        testutil::whenModal<TF_period_sql>([](TF_period_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
        toRow(w, u"KOJI_ID"_s, a);
        gesture::press(Qt::Key_F5);
        // The new run also closes the opened work type, so b appears once.
        QTRY_COMPARE(ids(ds), QStringList({a, c, b}) + summary);
        clickTitle(w->RxDBGrid1, u"KOJI_NAME_S"_s);
        QCOMPARE(ids(ds), QStringList({b, c, a}) + summary);
    }

    // --- drill-downs

    // The work-type rows by double click and Enter; F2 on the summary and common-cost rows does
    // nothing, on a work-type row opens its project's ledger with the result's allocation choice;
    // without the ledger's right only the warning.
    void ledgerDrill()
    {
        QString a, b;
        // Project b gets one work type with a cost of its own, and one cost line is booked on
        // project 0000000000, so that the common-cost row has something to show.
        QVERIFY_DB({
            a = project(u"工事一"_s, u"いち"_s, cust);
            b = project(u"工事二"_s, u"に"_s, cust);
            contract(a, 2000);
            contract(b, 1000);
            const QString k = fixture::addContract(conn(), {b, u"KB"_s, u"契約"_s, QDate(2014, 5, 1), 1, 0, 1, {}});
            const QString t = fixture::addContractWorkType(conn(), b, k, u"01"_s, u"工種甲"_s);
            fixture::addWorkTypeCost(conn(), b, t, u"410"_s, 2015, 3, 100, 110);
            fixture::addCostLine(conn(), u"0000000000"_s, u"450"_s, 2015, 3, 50, 55);
        });
        TF_period_report* w = open(Kind::Misei, [](TF_period_sql* d) {
            monthEnd(d, 2015, 3);
            // Chooses the run without allocation. The ledger opened at the end of the test has to
            // follow this choice, not its own preset.
            QTest::mouseClick(d->RB_NOT_HAIFU, Qt::LeftButton, {}, QPoint(5, 5));
        });
        ClientDataSet& ds = w->list();
        // The count with everything closed; the steps below compare against it to see whether a
        // work-type row is open.
        const int rows = ds.recordCount();
        toRow(w, u"KOJI_ID"_s, b);
        gesture::doubleClickCell(w->RxDBGrid2, ds.currentRow(), 0);
        QCOMPARE(ds.recordCount(), rows + 1);
        gesture::press(Qt::Key_Down);
        QCOMPARE(ds.fieldByName(u"KOJI_KOSYU_ID"_s).asInt(), 1);
        // The opened work-type row counts in the label, the three summary rows do not.
        QCOMPARE(w->SB_COUNT->text(), u"%1 件"_s.arg(rows + 1 - 3));

        // F1 is tried along with F2. The unchanged record count shows that it opened nothing, and
        // the check after the loop that neither key raised a message.
        for (const QString& name : {u"税　込　合　計"_s, u"（未成工事共通原価）"_s}) {
            toRow(w, u"KOJI_NAME_S"_s, name);
            gesture::press(Qt::Key_F2);
            gesture::press(Qt::Key_F1);
            QVERIFY(!F_koji_daityo);
            QCOMPARE(ds.recordCount(), rows + 1);
        }
        QVERIFY(boxes->boxes().isEmpty());

        // Withdrawing the right and pressing F2 on a row that does lead somewhere separates the
        // warning from the silent rows above.
        grant({u"A_DAITYO"_s}, false);
        toRow(w, u"KOJI_KOSYU_ID"_s, 1);
        gesture::press(Qt::Key_F2);
        QCOMPARE(boxes->last().text, u"工事台帳を呼び出す権限がありません。"_s);
        QVERIFY(!F_koji_daityo);

        grant({u"A_DAITYO"_s});
        w->RxDBGrid1->setFocus();
        gesture::press(Qt::Key_F2);
        QTRY_VERIFY(F_koji_daityo && F_koji_daityo->data().CDS_DAITYO->isActive());
        QCOMPARE(F_koji_daityo->data().CDS_DAITYO->fieldByName(u"KOJI_ID"_s).asString(), b);
        // The unticked box is the result's choice carried over from RB_NOT_HAIFU.
        QVERIFY(!F_koji_daityo->sql()->CB_HAIFU->isChecked());

        // Enter on the project closes its rows again.
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        toRow(w, u"KOJI_ID"_s, b);
        F_misei->RxDBGrid1->setFocus();
        gesture::press(Qt::Key_Return);
        QCOMPARE(ds.recordCount(), rows);
        // Closing removes the rows below the project, and the current row has to remain on the
        // project.
        QCOMPARE(ds.fieldByName(u"KOJI_ID"_s).asString(), b);
    }

    // F2 on a customer row opens the completed-work report of that customer without its dialog, also
    // when that dialog last held でない for another customer; the common-cost and summary rows lead
    // nowhere; without the right only the warning.
    void customerDrill()
    {
        QString a, b, c;
        QVERIFY_DB({
            a = project(u"工事一"_s, u"いち"_s, cust, u"完成"_s, QDate(2015, 1, 20));
            b = project(u"工事二"_s, u"に"_s, cust2, u"完成"_s, QDate(2015, 2, 20));
            c = project(u"工事三"_s, u"さん"_s, cust, u"完成"_s, QDate(2015, 3, 20));
            contract(a, 1000);
            contract(b, 2000);
        });
        // The completed-work report as the user left it: customer C01 excluded.
        TF_period_report* kansei = open(Kind::Kansei, [](TF_period_sql* d) {
            completion(d);
            auto* box = d->findChild<QCheckBox*>(u"CheckBox1"_s);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
            gesture::type(u"C01"_s);
            d->findChild<QComboBox*>(u"CB1"_s)->setCurrentIndex(1);
        });
        QCOMPARE(ids(kansei->list()).first(), b);

        TF_period_report* w = open(Kind::CustKosei, [](TF_period_sql* d) {
            completion(d);
            QTest::mouseClick(d->RB_NOT_HAIFU, Qt::LeftButton, {}, QPoint(5, 5));
        });
        // From here on no condition dialog may appear. The handler records one if it does, and
        // closes it so that the test cannot hang.
        bool asked = false;
        testutil::whenModal<TF_period_sql>([&asked](TF_period_sql* d) {
            asked = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        for (const QString& name : {u"（完成工事共通原価）"_s, u"税　込　合　計"_s}) {
            toRow(w, u"CUST_NAME_S"_s, name);
            gesture::press(Qt::Key_F2);
            // Still one project and three summary rows: the open completed-work report was not run
            // again from these rows.
            QCOMPARE(kansei->list().recordCount(), 1 + 3);
        }
        grant({u"A_KANSEI"_s}, false);
        toRow(w, u"CUST_ID"_s, cust);
        gesture::press(Qt::Key_F2);
        QCOMPARE(boxes->last().text, u"実行する権限がありません。"_s);
        grant({u"A_KANSEI"_s});
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        w->RxDBGrid1->setFocus();
        gesture::press(Qt::Key_F2);
        // The drill-down writes its customer into the dialog object that the open window keeps, so
        // the fields can be read though the dialog is never shown.
        QTRY_COMPARE(F_kansei->sql()->E_CUST_CD->text(), u"C01"_s);
        QCOMPARE(F_kansei, kansei);
        // The first two rows are C01's completed projects. c is listed without having a contract.
        QTRY_COMPARE(QStringList(ids(kansei->list()).mid(0, 2)), (QStringList{a, c}));
        QCOMPARE(F_kansei->sql()->findChild<QComboBox*>(u"CB1"_s)->currentText(), u"である"_s);
        QCOMPARE(F_kansei->sql()->CUST_ID(), cust);
        // Waits longer than the 200 ms after which a first dialog may appear, so that a late one
        // would still be caught.
        gesture::settle(300);
        QVERIFY(!asked);
    }

    // A completed-work report first opened by the drill-down shows no dialog of its own.
    void customerDrillOpensTheReport()
    {
        QString a;
        QVERIFY_DB({
            a = project(u"工事一"_s, u"いち"_s, cust, u"完成"_s, QDate(2015, 1, 20));
            project(u"工事二"_s, u"に"_s, cust2, u"完成"_s, QDate(2015, 2, 20));
        });
        TF_period_report* w = open(Kind::CustKosei, [](TF_period_sql* d) { completion(d); });
        bool asked = false;
        testutil::whenModal<TF_period_sql>([&asked](TF_period_sql* d) {
            asked = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        toRow(w, u"CUST_ID"_s, cust);
        // A double click on the left grid takes the same way as F2. No completed-work window
        // exists yet, so the drill-down has to create it.
        gesture::doubleClickCell(w->RxDBGrid1, w->list().currentRow(), 1);
        QTRY_VERIFY(F_kansei && F_kansei->list().isActive());
        QCOMPARE(ids(F_kansei->list()).first(), a);
        QCOMPARE(F_kansei->list().recordCount(), 1 + 3);
        // A new window normally asks for its conditions a moment after showing; the pause gives
        // that dialog time to appear if it was not suppressed.
        gesture::settle(400);
        QVERIFY(!asked);
    }

    // AutoRefresh "True": an activation re-runs once and stays on the row; "False": nothing.
    void refreshOnActivation_data()
    {
        QTest::addColumn<bool>("autoRefresh");
        QTest::newRow("True") << true;
        QTest::newRow("False") << false;
    }
    void refreshOnActivation()
    {
        QFETCH(bool, autoRefresh);
        QString a, b;
        QVERIFY_DB({
            a = project(u"工事一"_s, u"いち"_s, cust);
            b = project(u"工事二"_s, u"に"_s, cust);
            contract(a, 2000);
            contract(b, 1000);
        });
        settings.AutoRefresh = autoRefresh;
        TF_period_report* w = open(Kind::Misei, [](TF_period_sql* d) { monthEnd(d, 2015, 3); });
        ClientDataSet& ds = w->list();
        toRow(w, u"KOJI_ID"_s, b);
        // A change the user made elsewhere: shown after the refresh only.
        QVERIFY_DB(contract(b, 5000));
        // Installed on the application once everything is set up, so that the first run and the
        // gestures before it are not counted.
        RunCounter counter;
        qApp->installEventFilter(&counter);
        // Called directly because the window is already the active one, and no activation event
        // would come.
        w->FormActivate();
        gesture::settle(300);
        qApp->removeEventFilter(&counter);
        QCOMPARE(counter.runs, autoRefresh ? 1 : 0);
        QCOMPARE(ds.fieldByName(u"KOJI_ID"_s).asString(), b);
        // After the refresh b has 1000 + 5000 = 6000; without it the old 1000 stays. With 6000, b
        // is also larger than a's 2000, so the current row has to be kept by project and not by
        // position.
        QCOMPARE(ds.fieldByName(u"KEIYAKU"_s).asMoney(), Money(autoRefresh ? 6000 : 1000));
    }

    // A picture of a WIP result of the sample company with a project opened into its work types.
    void picture()
    {
        // The variable names the directory the pictures go to. Without it the test is skipped, so
        // an ordinary run writes no files.
        const QString out = qEnvironmentVariable("VELNA_SCREENSHOTS");
        if (out.isEmpty())
            QSKIP("VELNA_SCREENSHOTS not set");
        // init() has already started the Company database, so it is taken down before the Sample
        // one starts. This also clears the commands, the lookup and the recorder; the recorder and
        // the sample flag are set again below.
        cleanup();
        QVERIFY(start(TestDb::Kind::Sample));
        boxes = std::make_unique<Msg::Recorder>();
        ScreenContext::setSampleData([] { return true; });
        testutil::whenModal<TF_period_sql>([&out](TF_period_sql* d) {
            QVERIFY(d->grab().save(QDir(out).filePath(u"i65-misei-sql.png"_s)));
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_period_report(Kind::Misei);
        w->resize(1400, 700);
        w->showInMdi();
        QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive(), 20000);
        ClientDataSet& ds = w->list();
        // The project with the most work types.
        QString best;
        int most = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            // Summary rows and others that are no project have no work types to count.
            if (!periodrun::isProjectRow(ds))
                continue;
            sql::Query q(conn(), u"SELECT COUNT(*) FROM T_KOSYU WHERE KOJI_ID = :K"_s);
            q.setParam(u"K"_s, ds.fieldByName(u"KOJI_ID"_s).asString());
            q.open();
            const int n = q.next() ? q.value(0).toInt() : 0;
            // The strict comparison keeps the first project among equals and never picks one
            // without work types, so best stays empty if there are none, and the test fails below.
            if (n > most) {
                most = n;
                best = ds.fieldByName(u"KOJI_ID"_s).asString();
            }
        }
        QVERIFY(!best.isEmpty());
        toRow(w, u"KOJI_ID"_s, best);
        gesture::press(Qt::Key_F1);
        // Gives the grids time to paint the opened rows before the picture is taken.
        gesture::settle(100);
        QVERIFY(w->grab().save(QDir(out).filePath(u"i65-misei.png"_s)));
    }
};

VELNA_TEST_MAIN(tst_PeriodScreens)
#include "tst_periodscreens.moc"
