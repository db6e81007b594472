// The main window: start-up over real databases (defaults, connection strings, failures and their
// boxes), the first activation with the data selection, the window placement and the shutdown.
#include "ShellTestUtil.h"

#include <app/Fdata_change.h>
#include <app/PendingScreen.h>
#include <controls/Fclose.h>
#include <controls/MdiPlacement.h>
#include <controls/MessageBox.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <masters/Fc_syozoku.h>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QToolTip>
#include <Gestures.h>
#include <TestMain.h>

using namespace shelltest;

namespace {

// Compared whole with a recorded box, so the CR LF pairs and the full-width indents count as much
// as the words.
const QString kChecklist = QStringLiteral(
    "サーバと接続できません。\r\n\r\n以下の点を確認してください。\r\n\r\n"
    "　①　サーバが起動しているか。\r\n"
    "　②　ネットワークが物理的に切断されていないか。\r\n"
    "　③　ファイアウォールでポートの3050番が塞がれていないか。\r\n"
    "　④　アプリケーションの環境設定に正しい接続情報が登録されているか。");
const QString kServiceQuestion = QStringLiteral("データベースと接続できません。\r\n\r\nサービス確認ツールを起動しますか?");

// Paths are built from the folder of the running test program, not from the working directory, and
// with native separators, because the tests compare them as plain text with what the start stores.
QString besideProgram(const QString& relative)
{
    return QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(relative));
}

// Reads the global F_main, so it needs a started main window. The names keep the order of
// governedActions(), and callers compare whole lists, so the order counts too.
QStringList enabledGoverned()
{
    QStringList names;
    for (QAction* a : F_main->governedActions())
        if (a->isEnabled())
            names << a->objectName();
    return names;
}

// Every governed command, backup and restore only outside the sample data.
QStringList fixedSet(bool sample)
{
    // Walks governedActions() in the same order as enabledGoverned(), so that the two lists can be
    // compared directly. With sample false the name test is skipped and each governed command is
    // taken.
    QStringList names;
    for (QAction* a : F_main->governedActions())
        if (!sample || (a->objectName() != QLatin1String("A_BACKUP") && a->objectName() != QLatin1String("A_RESTORE")))
            names << a->objectName();
    return names;
}

// Gives an empty string both for a closed dataset and for a table without a row, so a comparison
// with a real name fails in either case instead of reading a field that is not there.
QString companyName()
{
    ClientDataSet* ds = DM_db_lookup->CDS_T_KAISYA;
    return ds->isActive() && !ds->isEmpty() ? ds->fieldByName(QStringLiteral("KAISYA_NAME")).asString() : QString();
}

// The server settings of an address this PC answers on but where no database server listens: by the
// connection rule "this PC" (127.0.0.x) or another host (127.0.1.1, also this machine).
void storeServer(bool thisPc)
{
    store(QStringLiteral("Kankyo/Server"), QStringLiteral("False"));
    store(QStringLiteral("Path/SV_CONNECT"), QStringLiteral("IP"));
    store(QStringLiteral("Path/SV_IP1"), QStringLiteral("127"));
    store(QStringLiteral("Path/SV_IP2"), QStringLiteral("0"));
    store(QStringLiteral("Path/SV_IP3"), thisPc ? QStringLiteral("0") : QStringLiteral("1"));
    store(QStringLiteral("Path/SV_IP4"), QStringLiteral("1/%1").arg(closedPort()));
}

}  // namespace

// Each test, and each data row of a test, gets cleared settings and new databases from init(). A
// test first prepares the databases and settings, then calls start(), because the start acts on
// what it finds there. Handlers for modal dialogs are set before show(), since the first
// activation opens the dialog and the test code does not continue until it is answered. The
// appearance of menuWindow() is taken as the sign that the first activation is through.
class tst_Fmain : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Replaced by failedUpgradeIsTold() with a database of another kind, so tests pass *data to
    // useFiles() only after such a change.
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> zip;
    // Takes the message boxes while it exists and answers them from the queue filled by answer().
    // A test that wants real boxes on the screen has to reset it first.
    std::unique_ptr<Msg::Recorder> boxes;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartWithUnreachableServer();
    void localServerDownOpensFileWithEmbeddedEngine();
    // Qt Test pairs the slots by name: a slot ending in _data fills the rows for the slot of the
    // same name without that ending, and is not run as a test itself. Renaming one of the two
    // alone breaks the pair.
    void localConnectionFailureAsksForServiceCheck_data();
    void localConnectionFailureAsksForServiceCheck();
    void dataSelection_data();
    void dataSelection();
    void dataSelectionClosedWithoutChoice();
    void dataSelectionThatCannotConnect();
    void failedUpgradeIsTold();
    void windowStateRoundTrip();
    void maximisedWindowWritesOnlyState();
    void storedPositionBroughtOnScreen_data();
    void storedPositionBroughtOnScreen();
    void toolBarSetting_data();
    void toolBarSetting();
    void hintsFollowTheSetting_data();
    void hintsFollowTheSetting();
    void firstOpeningFixesTheFiscalYear();
    void fiscalStartCheck_data();
    void fiscalStartCheck();
    void memberRange_data();
    void memberRange();
    void secondCopyRestoresWindow();
    void shutdownBackupHook_data();
    void shutdownBackupHook();
    void closingClosesScreensAndDisconnects();
    void closedListWindowLeavesNoFrame();
    void pendingScreenClosesByKey_data();
    void pendingScreenClosesByKey();
    void failedScreenSaysSoInItsOwnWords_data();
    void failedScreenSaysSoInItsOwnWords();
};

void tst_Fmain::initTestCase()
{
    QVERIFY(settingsDir.isValid());
    // Must be done before the first init(), whose clearSettings() would otherwise work on the
    // settings that were in force until then.
    redirectSettings(settingsDir.path());
}

// Qt Test calls it before each data row as well, so no row sees settings, records or boxes of the
// row before.
void tst_Fmain::init()
{
    clearSettings();
    data = std::make_unique<TestDb>();
    zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
    QVERIFY(data->isValid());
    QVERIFY(zip->isValid());
    boxes = std::make_unique<Msg::Recorder>();
}

void tst_Fmain::cleanup()
{
    // The program goes first: it may still hold connections to the databases that are removed
    // below.
    stop();
    // Objects released with deleteLater() wait for an event loop, which need not come between two
    // tests. Delivering their deletions here destroys them while the recorder and the databases
    // still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    boxes.reset();
    data.reset();
    zip.reset();
}

// Leaves out useFiles(), so with the settings cleared by init() the paths must come from the
// program's own defaults.
void tst_Fmain::firstStartWithUnreachableServer()
{
    storeServer(false);
    TF_main* m = start();

    // The paths' defaults are written back; the folder defaults are not.
    QCOMPARE(stored(QStringLiteral("Path/DBPath")).toString(), besideProgram(QStringLiteral("data/DATA.FDB")));
    QCOMPARE(stored(QStringLiteral("Path/ZIPPath")).toString(), besideProgram(QStringLiteral("data/ZIP/ZIP.FDB")));
    QVERIFY(!stored(QStringLiteral("Path/BACKUPPath")).isValid());
    QCOMPARE(stored(QStringLiteral("Kankyo/FirstTime")).toString(), QStringLiteral("False"));
    // With no Kankyo/FirstTime stored, the window fills the available screen area instead of
    // taking a stored place. The start then writes "False", so this holds for one start only.
    QCOMPARE(m->geometry(), m->screen()->availableGeometry());
    QCOMPARE(m->DBConnectString,
             QStringLiteral("127.0.1.1/%1:").arg(stored(QStringLiteral("Path/SV_IP4")).toString().mid(2))
                 + besideProgram(QStringLiteral("data/DATA.FDB")));

    // The data selection is on at a first start: nothing is opened before it.
    QVERIFY(boxes->boxes().isEmpty());
    QVERIFY(!m->DbErrorFlg);
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
    QVERIFY(!DM_db_m->SQLC_ZIP.isConnected());

    // First activation: the company's own data is chosen and cannot be reached: the database's own
    // error text, then the checklist of a remote server; only the settings command, and still the
    // main menu.
    bool shown = false;
    // The flag is needed because checks inside the handler would simply not run if the dialog
    // never opened, and the test could pass without it.
    whenModal<TF_data_change>([&](TF_data_change* d) {
        shown = true;
        d->RB_DATA->setChecked(true);
        d->Button1->click();
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());
    QVERIFY(shown);
    QVERIFY(!m->FirstActivateFlg);
    // The order matters as well as the number: the database's own text comes first, without an
    // icon, then the checklist as a critical box.
    QCOMPARE(boxes->boxes().size(), 2);
    QCOMPARE(boxes->boxes().at(0).icon, Msg::Icon::None);
    QVERIFY(!boxes->boxes().at(0).text.isEmpty());
    QCOMPARE(boxes->boxes().at(1).icon, Msg::Icon::Critical);
    QCOMPARE(boxes->boxes().at(1).text, kChecklist);
    QVERIFY(m->DbErrorFlg);
    QVERIFY(m->ShowMainForm);
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
    QVERIFY(!DM_db_lookup->CDS_T_KAISYA->isActive());
    QCOMPARE(enabledGoverned(), QStringList{QStringLiteral("A_KANKYO")});
    QVERIFY(m->A_MENU->isEnabled());
    QVERIFY(m->A_CLOSE->isEnabled());
    QVERIFY(m->isVisible());
}

void tst_Fmain::localServerDownOpensFileWithEmbeddedEngine()
{
    useFiles(*data, *zip);
    storeServer(true);
    TF_main* m = start();

    // On failure the texts of the unexpected boxes are printed, since the count alone would not
    // tell what went wrong.
    QVERIFY2(boxes->boxes().isEmpty(), qPrintable(boxes->texts().join(QLatin1Char('\n'))));
    QVERIFY(m->DBConnectString.startsWith(QStringLiteral("127.0.0.1/")));
    // DBConnectString keeps the form with host and port, while the opened connection below has the
    // bare path. The difference between the two shows that the file was opened directly and not
    // through the server.
    QVERIFY(m->DBConnectString.endsWith(QLatin1Char(':') + data->path()));
    QVERIFY(!m->DbErrorFlg);
    QVERIFY(DM_db_m->SQLC_DB.isConnected());
    QCOMPARE(DM_db_m->SQLC_DB.params().database, data->path());
    QVERIFY(DM_db_lookup->CDS_T_KAISYA->isActive());
    // The postal-code database is attached at its first use, the same way.
    QVERIFY(!DM_db_m->SQLC_ZIP.isConnected());
    QVERIFY_DB(DM_db_m->zipConnection());
    QVERIFY(DM_db_m->SQLC_ZIP.isConnected());
    QCOMPARE(DM_db_m->SQLC_ZIP.params().database, zip->path());
    QVERIFY(boxes->boxes().isEmpty());
}

void tst_Fmain::localConnectionFailureAsksForServiceCheck_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("no: the program comes up") << QMessageBox::No;
    QTest::newRow("yes: the hint, then the program ends") << QMessageBox::Yes;
}

// The server does not answer and the file does not exist either, so opening the file directly
// cannot help and the question about the service has to appear.
void tst_Fmain::localConnectionFailureAsksForServiceCheck()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QTemporaryDir empty;
    useFiles(*data, *zip);
    storeServer(true);
    // Comes after useFiles() so that it replaces the path of the good database. The folder is new
    // and empty, so the file is certain to be missing.
    store(QStringLiteral("Path/DBPath"), empty.filePath(QStringLiteral("MISSING.FDB")));
    // Answers are used in the order of the boxes: Ok for the error text, then the row's answer for
    // the question. The hint that follows a Yes has no answer queued.
    boxes->answer(QMessageBox::Ok);
    boxes->answer(answer);
    TF_main* m = start();

    const bool yes = answer == QMessageBox::Yes;
    QCOMPARE(boxes->boxes().size(), yes ? 3 : 2);
    QCOMPARE(boxes->boxes().at(0).icon, Msg::Icon::None);
    QVERIFY(boxes->boxes().at(0).text.contains(QStringLiteral("MISSING.FDB")));
    QCOMPARE(boxes->boxes().at(1).text, kServiceQuestion);
    QCOMPARE(boxes->boxes().at(1).buttons, QMessageBox::Yes | QMessageBox::No);
    if (yes)
        QVERIFY(boxes->boxes().at(2).text.contains(QStringLiteral("systemctl status firebird3.0")));
    // ShowMainForm is how the start reports its result: false after Yes, where the program is to
    // end, and true after No, where it comes up with the database error noted.
    QCOMPARE(m->ShowMainForm, !yes);
    QVERIFY(m->DbErrorFlg);
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
}

void tst_Fmain::dataSelection_data()
{
    QTest::addColumn<bool>("sample");
    QTest::addColumn<bool>("notAgain");
    QTest::newRow("sample") << true << false;
    QTest::newRow("own data") << false << false;
    QTest::newRow("own data, not shown again") << false << true;
}

// The two databases carry different company names, so companyName() shows which one was really
// read, in addition to the path the connection reports.
void tst_Fmain::dataSelection()
{
    QFETCH(bool, sample);
    QFETCH(bool, notAgain);
    TestDb sampleDb;
    QVERIFY(sampleDb.isValid());
    QVERIFY_DB(execSql(sampleDb, QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = 'サンプル建設'")));
    // The third argument switches the data selection on. The start then leaves the databases
    // closed until the dialog has been answered.
    useFiles(*data, *zip, true);
    store(QStringLiteral("Path/SAMPLEPath"), sampleDb.path());
    QVERIFY_DB(execSql(*data, QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = '自社建設'")));
    const QString ownName = QStringLiteral("自社建設");
    TF_main* m = start();
    // No database is opened before the data selection: the start attaches once, to the choice.
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
    QVERIFY(!DM_db_lookup->CDS_T_KAISYA->isActive());

    bool shown = false;
    // Set before show(), and it must press Button1 itself: the dialog is modal and the wait for
    // the menu window ends only after it has closed.
    whenModal<TF_data_change>([&](TF_data_change* d) {
        shown = true;
        // The dialog starts with the connection closed.
        QVERIFY(!DM_db_m->SQLC_DB.isConnected());
        QVERIFY(d->RB_SAMPLE->isChecked());
        (sample ? d->RB_SAMPLE : d->RB_DATA)->setChecked(true);
        d->CB_NOT->setChecked(notAgain);
        d->Button1->click();
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());
    QVERIFY(shown);

    QVERIFY2(boxes->boxes().isEmpty(), qPrintable(boxes->texts().join(QLatin1Char('\n'))));
    QCOMPARE(m->SampleFlg, sample);
    QVERIFY(!m->DbErrorFlg);
    QVERIFY(DM_db_m->SQLC_DB.isConnected());
    QCOMPARE(DM_db_m->SQLC_DB.params().database, sample ? sampleDb.path() : data->path());
    QCOMPARE(companyName(), sample ? QStringLiteral("サンプル建設") : ownName);
    // The tick is checked in two places, the stored setting that the next start reads and the flag
    // of the running window. Both are the opposite of "not again".
    QCOMPARE(stored(QStringLiteral("Kankyo/DataSelectFlg")).toString(),
             notAgain ? QStringLiteral("False") : QStringLiteral("True"));
    QCOMPARE(m->DataSelectFlg, !notAgain);
    // One account without a start-up password: the fixed set.
    QCOMPARE(enabledGoverned(), fixedSet(sample));
    QTRY_COMPARE(m->menuWindow()->findChild<QLabel*>(QStringLiteral("L_SAMPLE"))->isVisible(), sample);
}

void tst_Fmain::dataSelectionClosedWithoutChoice()
{
    // Regression (issue 7): closing the data selection with its close box left the connection
    // closed behind a program that enabled its commands as if connected.
    useFiles(*data, *zip, true);
    TF_main* m = start();
    whenModal<TF_data_change>([](TF_data_change* d) {
        // The tick is set before closing on purpose: DataSelectFlg must still be "True"
        // afterwards, which shows that closing throws the tick away instead of saving it.
        d->CB_NOT->setChecked(true);
        d->close();
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());

    QVERIFY(m->DbErrorFlg);
    QVERIFY(!m->SampleFlg);
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
    QVERIFY(!DM_db_lookup->CDS_T_KAISYA->isActive());
    QCOMPARE(enabledGoverned(), QStringList{QStringLiteral("A_KANKYO")});
    // Nothing of the dialog's steps ran.
    QCOMPARE(stored(QStringLiteral("Kankyo/DataSelectFlg")).toString(), QStringLiteral("True"));
    QVERIFY(boxes->boxes().isEmpty());
}

void tst_Fmain::dataSelectionThatCannotConnect()
{
    // Regression (issue 7): a failed connection in the data selection went unreported and left the
    // program looking ready over a closed connection.
    QTemporaryDir empty;
    useFiles(*data, *zip, true);
    store(QStringLiteral("Path/SAMPLEPath"), empty.filePath(QStringLiteral("NOSAMPLE.FDB")));
    TF_main* m = start();
    // The sample data is the dialog's initial choice, so pressing the button without touching the
    // radio buttons leads to the missing sample file.
    whenModal<TF_data_change>([](TF_data_change* d) { d->Button1->click(); });
    m->show();
    QTRY_VERIFY(m->menuWindow());

    // One box only: unlike a failure at the start, neither the checklist nor the question about
    // the service follows here.
    QCOMPARE(boxes->boxes().size(), 1);
    QVERIFY(boxes->last().text.contains(QStringLiteral("NOSAMPLE.FDB")));
    // The choice stands although the connection failed, so SampleFlg and DbErrorFlg are both set.
    QVERIFY(m->SampleFlg);
    QVERIFY(m->DbErrorFlg);
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
    QCOMPARE(enabledGoverned(), QStringList{QStringLiteral("A_KANKYO")});
}

// A database the schema upgrade cannot bring up to date (a view holds a column an upgrade step
// drops): the step's own sentence, then the failure, each in a box answered by Enter; only the
// settings command stays.
void tst_Fmain::failedUpgradeIsTold()
{
    data = std::make_unique<TestDb>(TestDb::Kind::Base);
    QVERIFY(data->isValid());
    {
        // The inner block ends this connection before the program starts, so the upgrade does not
        // meet a second user of the table.
        auto c = data->connect();
        // Firebird refuses to drop a column that a view depends on, so the upgrade step that drops
        // KOJI_FLG from T_KOJI must fail.
        QVERIFY_DB(c->executeImmediate(QStringLiteral("CREATE VIEW V_KOJI_FLG AS SELECT KOJI_FLG FROM T_KOJI")));
    }
    useFiles(*data, *zip);
    // Without the recorder real boxes open, which lets the test check that the Enter key answers
    // them. The helper is set before start(), because the boxes can appear while the start is
    // still running.
    boxes.reset();
    QStringList told;
    testutil::answerBoxesByKey(told, 2);
    TF_main* m = start();
    m->show();
    QTRY_VERIFY(m->menuWindow());
    QCOMPARE(told, (QStringList{QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (5)"),
                                QStringLiteral("データベースのアップデートに失敗しました。")}));
    QVERIFY(m->DbErrorFlg);
    QVERIFY(!DM_db_lookup->CDS_T_KAISYA->isActive());
    QCOMPARE(enabledGoverned(), QStringList{QStringLiteral("A_KANKYO")});
}

// The window's own area is stored and put back exactly, start after start (stored as the frame's
// corner and put back as the window's, the window moved by the frame at every start).
void tst_Fmain::windowStateRoundTrip()
{
    useFiles(*data, *zip);
    const QRect place(120, 80, 640, 480);
    TF_main* m = start();
    m->show();
    m->setGeometry(place);
    // A window manager may apply the new geometry later. Closing before it has arrived would store
    // another place than the one expected below.
    QTRY_COMPARE(m->geometry(), place);
    m->close();

    QCOMPARE(stored(QStringLiteral("Fmain/State")).toString(), QStringLiteral("wsNormal"));
    QCOMPARE(stored(QStringLiteral("Fmain/Left")).toInt(), 120);
    QCOMPARE(stored(QStringLiteral("Fmain/Top")).toInt(), 80);
    QCOMPARE(stored(QStringLiteral("Fmain/Width")).toInt(), 640);
    QCOMPARE(stored(QStringLiteral("Fmain/Height")).toInt(), 480);
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
    stop();

    // Each round starts from what the round before stored, so a small shift would add up: 4 pixels
    // a start would turn 120 into 124, 128 and 132.
    for (int run = 1; run <= 3; ++run) {
        TF_main* next = start();
        next->show();
        QCOMPARE(next->geometry(), place);
        next->close();
        stop();
        const QRect again(stored(QStringLiteral("Fmain/Left")).toInt(), stored(QStringLiteral("Fmain/Top")).toInt(),
                          stored(QStringLiteral("Fmain/Width")).toInt(), stored(QStringLiteral("Fmain/Height")).toInt());
        QCOMPARE(again, place);
    }
}

void tst_Fmain::maximisedWindowWritesOnlyState()
{
    useFiles(*data, *zip);
    // Marks the first start as done, so that the stored place is used and not the whole available
    // screen.
    store(QStringLiteral("Kankyo/FirstTime"), QStringLiteral("False"));
    store(QStringLiteral("Fmain/Left"), 30);
    store(QStringLiteral("Fmain/Top"), 40);
    store(QStringLiteral("Fmain/Width"), 500);
    store(QStringLiteral("Fmain/Height"), 350);
    TF_main* m = start();
    m->showMaximized();
    QTRY_VERIFY(m->isMaximized());
    m->close();

    QCOMPARE(stored(QStringLiteral("Fmain/State")).toString(), QStringLiteral("wsMaximized"));
    // The numbers written before the start must come through unchanged. Storing the maximised size
    // here would lose the normal place the window has to return to.
    QCOMPARE(stored(QStringLiteral("Fmain/Left")).toInt(), 30);
    QCOMPARE(stored(QStringLiteral("Fmain/Top")).toInt(), 40);
    QCOMPARE(stored(QStringLiteral("Fmain/Width")).toInt(), 500);
    QCOMPARE(stored(QStringLiteral("Fmain/Height")).toInt(), 350);
}

void tst_Fmain::storedPositionBroughtOnScreen_data()
{
    // Each row spoils one side at most, so the other coordinate also shows that a good value is
    // left alone.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // Where the window's own area is shown; -1: its frame brought to 0 on that side.
    QTest::addColumn<QPoint>("shown");
    QTest::newRow("far left") << -5000 << 50 << QPoint(-1, 50);
    QTest::newRow("right of the desktop") << 20000 << 50 << QPoint(-1, 50);
    QTest::newRow("above") << 100 << -300 << QPoint(100, -1);
    QTest::newRow("on screen") << 100 << 50 << QPoint(100, 50);
}

void tst_Fmain::storedPositionBroughtOnScreen()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QPoint, shown);
    useFiles(*data, *zip);
    store(QStringLiteral("Kankyo/FirstTime"), QStringLiteral("False"));
    store(QStringLiteral("Fmain/Left"), left);
    store(QStringLiteral("Fmain/Top"), top);
    store(QStringLiteral("Fmain/Width"), 400);
    store(QStringLiteral("Fmain/Height"), 300);
    TF_main* m = start();
    m->show();
    // A negative expected value selects the frame instead of the window's own area, and std::max
    // turns it into 0. For the row "above", (100, -1), the left side compares geometry() with 100
    // and the top compares frameGeometry() with 0.
    QCOMPARE(shown.x() < 0 ? m->frameGeometry().left() : m->geometry().left(), std::max(shown.x(), 0));
    QCOMPARE(shown.y() < 0 ? m->frameGeometry().top() : m->geometry().top(), std::max(shown.y(), 0));
    QCOMPARE(m->size(), QSize(400, 300));
}

void tst_Fmain::toolBarSetting_data()
{
    QTest::addColumn<QString>("menuTab");
    QTest::addColumn<bool>("tabs");
    QTest::newRow("tool bars") << QStringLiteral("True") << true;
    QTest::newRow("line only") << QStringLiteral("False") << false;
}

void tst_Fmain::toolBarSetting()
{
    QFETCH(QString, menuTab);
    QFETCH(bool, tabs);
    useFiles(*data, *zip);
    store(QStringLiteral("Kankyo/MenuTab"), menuTab);
    TF_main* m = start();
    m->show();
    // The two menu forms exclude each other, so both are checked: the setting must show one and
    // also hide the other.
    QCOMPARE(m->P_MENU->isVisible(), tabs);
    QCOMPARE(m->B_MENU->isVisible(), !tabs);
}

void tst_Fmain::hintsFollowTheSetting_data()
{
    QTest::addColumn<QString>("showHint");
    QTest::addColumn<bool>("shown");
    QTest::newRow("on") << QStringLiteral("True") << true;
    QTest::newRow("off") << QStringLiteral("False") << false;
}

void tst_Fmain::hintsFollowTheSetting()
{
    QFETCH(QString, showHint);
    QFETCH(bool, shown);
    useFiles(*data, *zip);
    store(QStringLiteral("Kankyo/ShowHint"), showHint);
    TF_main* m = start();
    m->show();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    QWidget* button = m->toolBarTab(QStringLiteral("保守・環境"))->widgetForAction(m->A_KANKYO);
    QVERIFY(button);
    // A tool tip belongs to the whole application, so one left over from earlier would make the
    // check below succeed by itself. The call at the end does the same for the next row.
    QToolTip::hideText();
    // The event is sent straight to the button, which spares the test the mouse movement and the
    // delay before a hint appears.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    QCOMPARE(QToolTip::isVisible(), shown);
    QToolTip::hideText();
}

// An empty company opened for the first time takes the fiscal year from April that contains today.
void tst_Fmain::firstOpeningFixesTheFiscalYear()
{
    useFiles(*data, *zip);
    TF_main* m = start();
    const QDate today = QDate::currentDate();
    // Months before April belong to the year that began in the previous calendar year: 2024-03-31
    // gives 2023-04-01, while 2024-04-01 gives 2024-04-01 itself.
    QCOMPARE(m->KISYU(), QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1));
}

void tst_Fmain::fiscalStartCheck_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("on the fiscal start") << QDate(2015, 4, 1) << true;
    QTest::newRow("after it") << QDate(2016, 1, 1) << true;
    // Together with the first row it fixes the limit to the day: 2015-04-01 itself is allowed and
    // 2015-03-31 is refused.
    QTest::newRow("one day before") << QDate(2015, 3, 31) << false;
}

void tst_Fmain::fiscalStartCheck()
{
    QFETCH(QDate, date);
    QFETCH(bool, allowed);
    useFiles(*data, *zip);
    QVERIFY_DB(execSql(*data, QStringLiteral("UPDATE T_KAISYA SET KISYU = '2015-04-01'")));
    TF_main* m = start();

    QCOMPARE(m->KISYU(), QDate(2015, 4, 1));
    QCOMPARE(m->KISYU_CHECK(date), allowed);
    if (allowed) {
        QVERIFY(boxes->boxes().isEmpty());
    } else {
        QCOMPARE(boxes->last().icon, Msg::Icon::Warning);
        QCOMPARE(boxes->last().text, QStringLiteral("期首より前のデータは登録・変更・削除できません。\r\n\r\n期首：　2015/04/01"));
    }
    // Empties the record of the first call, so that the check below speaks only of the second one.
    // With false as second argument the result is the same but no box appears.
    boxes->clear();
    QCOMPARE(m->KISYU_CHECK(date, false), allowed);
    QVERIFY(boxes->boxes().isEmpty());
}

void tst_Fmain::memberRange_data()
{
    QTest::addColumn<QString>("memberId");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("editable");
    // Member 3 has the ids from 3 * 100000 + 1 = 300001 up to 4 * 100000 = 400000, both included.
    // The round number 300000 is therefore the last id of member 2, and 400001 is the first of
    // member 4.
    QTest::newRow("block start is another's") << QStringLiteral("3") << QStringLiteral("0000300000") << false;
    QTest::newRow("first of the block") << QStringLiteral("3") << QStringLiteral("0000300001") << true;
    QTest::newRow("last of the block") << QStringLiteral("3") << QStringLiteral("0000400000") << true;
    QTest::newRow("after the block") << QStringLiteral("3") << QStringLiteral("0000400001") << false;
    QTest::newRow("no member number") << QStringLiteral("NULL") << QStringLiteral("0000400001") << true;
}

void tst_Fmain::memberRange()
{
    QFETCH(QString, memberId);
    QFETCH(QString, id);
    QFETCH(bool, editable);
    useFiles(*data, *zip);
    // The value goes into the statement without quotes, so the text NULL becomes the SQL null.
    // Without a member number there is no block, and the id refused to member 3 above can be
    // edited.
    QVERIFY_DB(execSql(*data, QStringLiteral("UPDATE T_KAISYA SET MEMBER_ID = %1").arg(memberId)));
    TF_main* m = start();
    QCOMPARE(m->CAN_EDIT(id), editable);
}

void tst_Fmain::secondCopyRestoresWindow()
{
    useFiles(*data, *zip);
    TF_main* m = start();
    m->show();
    QTRY_VERIFY(m->menuWindow());

    m->showMinimized();
    QTRY_VERIFY(m->isMinimized());
    m->restoreApplication();
    QTRY_VERIFY(!m->isMinimized());
    QVERIFY(m->isVisible());

    // A hidden window is a different state from a minimised one, so restoreApplication() has to
    // bring it back as well.
    m->hide();
    m->restoreApplication();
    QVERIFY(m->isVisible());
}

void tst_Fmain::shutdownBackupHook_data()
{
    QTest::addColumn<QString>("autoBackUp");
    QTest::addColumn<bool>("sample");
    QTest::addColumn<bool>("runs");
    QTest::newRow("own data") << QStringLiteral("True") << false << true;
    QTest::newRow("switched off") << QStringLiteral("False") << false << false;
    QTest::newRow("sample data") << QStringLiteral("True") << true << false;
}

void tst_Fmain::shutdownBackupHook()
{
    QFETCH(QString, autoBackUp);
    QFETCH(bool, sample);
    QFETCH(bool, runs);
    useFiles(*data, *zip);
    store(QStringLiteral("Kankyo/AutoBackUp"), autoBackUp);
    TF_main* m = start();
    bool ran = false;
    bool connectedThen = false;
    QString noticeThen;
    // The hook notes the state at the moment it runs, since both are gone once close() returns:
    // the connection must still be open and the notice already on the screen.
    m->autoBackup = [&] {
        ran = true;
        connectedThen = DM_db_m->SQLC_DB.isConnected();
        noticeThen = F_close ? F_close->text() : QString();
    };
    m->show();
    QTRY_VERIFY(m->menuWindow());
    // Set directly on the running window, which makes the shutdown treat the data as sample data
    // without going through the selection dialog.
    m->SampleFlg = sample;
    m->close();

    QCOMPARE(ran, runs);
    if (runs) {
        QVERIFY(connectedThen);
        QCOMPARE(noticeThen, QStringLiteral("データベースバックアップ中．．．"));
    }
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
}

void tst_Fmain::closingClosesScreensAndDisconnects()
{
    useFiles(*data, *zip);
    TF_main* m = start();
    m->show();
    QTRY_VERIFY(m->menuWindow());
    // The window may be destroyed or only hidden by the shutdown. QPointer turns null in the first
    // case, so the check below can accept either without touching a deleted object.
    QPointer<QWidget> other = m->MdiArea->addSubWindow(new QLabel(QStringLiteral("工事")));
    other->show();
    QCOMPARE(m->MdiArea->subWindowList().size(), 2);

    m->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m->menuWindow());
    QVERIFY(!other || !other->isVisible());
    QVERIFY(!F_close);
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
    QVERIFY(!DM_db_m->SQLC_ZIP.isConnected());
}

void tst_Fmain::closedListWindowLeavesNoFrame()
{
    // F12 closed only the window inside its frame: an empty frame stayed, and a maximised one greyed the
    // whole area and hid the launcher. Reopened windows came up small in a corner.
    MdiPlacement::forget();
    useFiles(*data, *zip);
    TF_main* m = start();
    m->show();
    QTRY_VERIFY(m->menuWindow());
    QAction* open = m->action(QStringLiteral("A_M_C_SYOZOKU"));
    QVERIFY(open && open->isEnabled());
    open->trigger();
    QTRY_VERIFY(F_c_syozoku && F_c_syozoku->list().isActive());
    // A widget added to the area is a child of its QMdiSubWindow, so the parent is the frame. It
    // has to be fetched again after each reopening, because the old frame was deleted with its
    // window.
    auto* sub = qobject_cast<QMdiSubWindow*>(F_c_syozoku->parentWidget());
    QVERIFY(sub);
    sub->showMaximized();
    QCOMPARE(m->MdiArea->subWindowList().size(), 2);

    m->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m));
    QTest::keyClick(F_c_syozoku->RxDBGrid1, Qt::Key_F12);
    // Deletion is deferred, so without this call the list window and its frame could still exist
    // when they are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!F_c_syozoku);
    QCOMPARE(m->MdiArea->subWindowList(), QList<QMdiSubWindow*>{m->menuWindow()});
    QCOMPARE(m->MdiArea->activeSubWindow(), m->menuWindow());
    QVERIFY(m->menuWindow()->isVisible());

    // Reopened it is maximised again; closed at a place of its own, it comes back there.
    open->trigger();
    QTRY_VERIFY(F_c_syozoku);
    sub = qobject_cast<QMdiSubWindow*>(F_c_syozoku->parentWidget());
    QVERIFY(sub && sub->isMaximized());
    sub->showNormal();
    const QRect place(30, 40, 520, 330);
    // Chosen unlike a maximised or default place, so that finding it again after the reopening can
    // only come from the remembered placement.
    sub->setGeometry(place);
    QTest::keyClick(F_c_syozoku->RxDBGrid1, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!F_c_syozoku);
    QCOMPARE(m->MdiArea->subWindowList().size(), 1);
    open->trigger();
    QTRY_VERIFY(F_c_syozoku);
    sub = qobject_cast<QMdiSubWindow*>(F_c_syozoku->parentWidget());
    QVERIFY(sub && !sub->isMaximized());
    QCOMPARE(sub->geometry(), place);
}

void tst_Fmain::pendingScreenClosesByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F12") << int(Qt::Key_F12) << int(Qt::NoModifier);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << int(Qt::ControlModifier);
}

// The window of a screen not built yet (sales, payments, period reports) stayed open on every key.
void tst_Fmain::pendingScreenClosesByKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    useFiles(*data, *zip);
    TF_main* m = start();
    m->show();
    QTRY_VERIFY(m->menuWindow());
    m->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m));
    // The first of these commands whose screen is still a placeholder.
    QPointer<PendingScreen> pending;
    // Opens the commands one after another until the active window holds a PendingScreen. Commands
    // that are missing or disabled are passed over.
    for (const char* name : {"A_SEIKYU", "A_NYUKIN", "A_NYUKIN_SYU", "A_UKETE", "A_NYUKIN_YOTEI", "A_SHIHARAI_SYU",
                             "A_NENDO_SYUKEI", "A_KANSEI", "A_MISEI"}) {
        QAction* open = m->action(QString::fromLatin1(name));
        if (!open || !open->isEnabled())
            continue;
        open->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* active = m->MdiArea->activeSubWindow();
        pending = active ? qobject_cast<PendingScreen*>(active->widget()) : nullptr;
        if (pending)
            break;
        // A finished screen is closed again before the next try, since the test later expects
        // exactly two windows. The menu window is spared: it is active when the command opened no
        // window in the area.
        if (active && active != m->menuWindow())
            active->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // With no placeholder left there is nothing to press keys on, so the row is reported as
    // skipped instead of failed.
    if (!pending)
        QSKIP("every listed screen is built");
    QCOMPARE(m->MdiArea->subWindowList().size(), 2);
    // The key is pressed without naming a widget, so the focus must have reached the placeholder
    // first. Otherwise the key could go to the menu window.
    QTRY_VERIFY(gesture::hasFocusWithin(pending));

    gesture::press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pending);
    QCOMPARE(m->MdiArea->subWindowList(), QList<QMdiSubWindow*>{m->menuWindow()});
}

void tst_Fmain::failedScreenSaysSoInItsOwnWords_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("list window") << QStringLiteral("A_M_C_SYOZOKU");
    QTest::newRow("dialog") << QStringLiteral("A_KANKYO");
}

// A screen that fails to build showed the library's English text; the user reads the program's sentence,
// and the command can be chosen again.
void tst_Fmain::failedScreenSaysSoInItsOwnWords()
{
    QFETCH(QString, command);
    useFiles(*data, *zip);
    TF_main* m = start();
    m->show();
    QTRY_VERIFY(m->menuWindow());
    // The factory throws in place of building the screen. Its English text must not reach the
    // user, so the check below expects the program's sentence as the only box.
    m->setScreenFactory(command, [](TF_main*) -> QWidget* { throw std::runtime_error("vector::_M_range_check"); });
    QAction* open = m->action(command);
    QVERIFY(open && open->isEnabled());
    boxes->clear();
    open->trigger();
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("処理中にエラーが発生しました。")});
    QVERIFY(open->isEnabled());
    // No empty frame may stay behind from the failed screen: the menu window is the only one left
    // in the area.
    QCOMPARE(m->MdiArea->subWindowList(), QList<QMdiSubWindow*>{m->menuWindow()});
}

VELNA_TEST_MAIN(tst_Fmain)
#include "tst_fmain.moc"
