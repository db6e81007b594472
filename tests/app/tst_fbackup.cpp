// The backup and restore dialogs opened from the main window over real databases, driven by
// keyboard, and the rotating backup when the program closes.
#include "ShellTestUtil.h"

#include <Gestures.h>

#include <app/Fbackup.h>
#include <app/Frestore.h>
#include <controls/Fprogress.h>
#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/SharedDialogs.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/SystemInfo.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <TestMain.h>

using namespace shelltest;

namespace {

// Focuses the button and sends Space, so the click passes through key handling instead of a direct
// click(). A modal dialog that the click opens runs inside this call, so code after press() sees
// the state once that dialog has closed.
void press(QPushButton* button)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

// The recorder's texts are compared exactly, so this must match the dialog's wording to the
// character. In the expected lists it stands first, since the question comes before the message on
// how the restore went.
const QString kReplaceQuestion = QStringLiteral("現在のデータは消去されます。よろしいですか？");

// Takes the connection as an argument so that tests can count over the program's own
// DM_db_m->SQLC_DB: a good count then also shows that this connection still answers. COUNT(*)
// without GROUP BY gives one row even for an empty table, so next() has a row to stand on and an
// empty table gives 0.
int customers(sql::Connection& c)
{
    sql::Query q(c, QStringLiteral("SELECT COUNT(*) FROM T_CUSTMOR"));
    q.open();
    q.next();
    return q.value(0).toInt();
}

}  // namespace

// Fixture for the backup and restore tests. Each test gets new databases, a new folder and cleared
// settings from init(). A test first sets up what will be asked during the dialog (file answers,
// message box answers, the whenModal callback) and then triggers the action, because trigger()
// returns only after the modal dialog has closed. Results seen inside a callback are carried out
// in local flags and checked afterwards, since a failed QVERIFY in a lambda leaves just the
// lambda.
class tst_Fbackup : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Held by pointer so that init() can build a new one for each test and cleanup() can choose
    // the order of destruction.
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> zip;
    // Collects the message boxes raised and hands out the answers queued with answer(). It lives
    // from init() to cleanup(), so boxes shown while the program stops land in it too.
    std::unique_ptr<Msg::Recorder> boxes;
    // startMain() writes this to the settings, so a test that wants another folder must change it
    // before calling startMain().
    QString backupFolder;

    // Brings the main window up and waits for its menu. Returns null when the menu does not appear
    // within the wait, so callers check the pointer before using it.
    TF_main* startMain(bool autoBackup = false)
    {
        // The files and settings have to be in place before start(), so that the program comes up
        // with them.
        useFiles(*data, *zip);
        // Stored as the text True or False, not as a bool. It is off by default; the tests of the
        // backup at exit turn it on.
        store(QStringLiteral("Kankyo/AutoBackUp"), autoBackup ? QStringLiteral("True") : QStringLiteral("False"));
        store(QStringLiteral("Path/BACKUPPath"), backupFolder);
        TF_main* m = start();
        m->show();
        if (!QTest::qWaitFor([m] { return m->menuWindow() != nullptr; }))
            return nullptr;
        // Drops whatever start-up had to say, so that the exact comparisons of texts() later count
        // just the boxes of the step under test.
        boxes->clear();
        return m;
    }

    // Adds a row through the test database and not through the main window, so it also works
    // before startMain(). Calls made before and after backupNow() give the backup and the database
    // different counts, which is how the tests tell them apart.
    void addCustomer(const QString& id)
    {
        // One arg() call fills both places marked %1, so the id and the code are the same. The
        // text goes into the statement as it is; pass plain digits.
        execSql(*data, QStringLiteral("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME) VALUES ('%1', '%1', '顧客')").arg(id));
    }

    // A backup of the database as it is now, made through the backup dialog.
    QString backupNow(TF_main* m)
    {
        const QString file = QDir(backupFolder).filePath(QStringLiteral("now.GBK"));
        // The answer and the callback must both be set before trigger(), which does not come back
        // until the dialog is done. The path is captured by value because the answer is kept
        // outside this function.
        SharedDialogs::answers().saveFile = [file](const SharedDialogs::FileRequest&) { return file; };
        whenModal<TF_backup>([](TF_backup* d) { press(d->BT_BACKUP); });
        m->A_BACKUP->trigger();
        // Taken back so that a later file dialog in the same test is not answered with this file.
        // Clearing the boxes removes the backup's own message, so callers compare what follows
        // from an empty list.
        SharedDialogs::answers().saveFile = {};
        boxes->clear();
        return file;
    }

    // Overwrites every fifth byte of the file's last two thirds, as a broken copy would.
    static bool damage(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadWrite))
            return false;
        QByteArray bytes = f.readAll();
        // The first third stays as written and the length does not change. A file of 3000 bytes is
        // altered at 1000, 1005 and so on up to 2995, 400 bytes in all.
        for (qsizetype i = bytes.size() / 3; i < bytes.size(); i += 5)
            bytes[i] = char(0x33);
        // After readAll() the position is at the end of the file. Cutting it to zero brings the
        // position back to the start, so the write replaces the old content instead of landing
        // behind it. A short write counts as failure.
        return f.resize(0) && f.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        // Done once, before the first test, so that the program reads and writes its settings in a
        // temporary folder and not in those of the person running the tests.
        redirectSettings(settingsDir.path());
    }
    void init()
    {
        // The redirected settings outlive a single test. Without this a backup count or a path
        // stored by one test would reach the next.
        clearSettings();
        work = std::make_unique<QTemporaryDir>();
        backupFolder = QDir(work->path()).filePath(QStringLiteral("backup"));
        QVERIFY(QDir().mkpath(backupFolder));
        data = std::make_unique<TestDb>();
        // The second database that useFiles() takes along with the main one.
        zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(data->isValid());
        boxes = std::make_unique<Msg::Recorder>();
    }
    void cleanup()
    {
        // The program goes first, while its databases still exist, so that no open connection
        // holds a file that is about to be deleted.
        stop();
        // Objects released with deleteLater() wait for an event loop, and none is running here.
        // Sending the events by hand destroys them before the databases go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The answers are shared by the whole process; one left over would answer a file dialog of
        // the next test.
        SharedDialogs::answers() = {};
        boxes.reset();
        data.reset();
        zip.reset();
        work.reset();
    }

    // The file dialog's answer does two jobs: it keeps the request, so that the proposed title,
    // folder, suffix and name can be checked, and it returns a different name, so that the file
    // found afterwards proves the user's choice was followed and not the proposal.
    void manualBackupProposesItsNameAndWritesTheFile()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        SharedDialogs::FileRequest asked;
        const QString file = QDir(backupFolder).filePath(QStringLiteral("chosen.GBK"));
        SharedDialogs::answers().saveFile = [&](const SharedDialogs::FileRequest& r) {
            asked = r;
            return file;
        };
        bool closed = false;
        whenModal<TF_backup>([&](TF_backup* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("データのバックアップ"));
            press(d->BT_BACKUP);
            // The backup runs inside press(), so a dialog that closes itself on success is already
            // hidden here. If the title check above fails, this line is not reached and closed
            // stays false.
            closed = !d->isVisible();
        });
        m->A_BACKUP->trigger();
        QVERIFY(closed);
        QCOMPARE(asked.title, QStringLiteral("バックアップ"));
        QCOMPARE(asked.folder, backupFolder);
        QCOMPARE(asked.defaultSuffix, QStringLiteral("GBK"));
        // Product version, underscore and today's date without separators: version 1.2 on 5 March
        // 2024 would give KOJI1.2_20240305.GBK.
        QCOMPARE(asked.fileName, QStringLiteral("KOJI") + SystemInfo::productVersion() + QLatin1Char('_')
                                     + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".GBK"));
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("データベースのバックアップが完了しました。")});
        QVERIFY(QFileInfo(file).size() > 0);
        // The program must still hold its connection after the backup, ready for the next screen.
        QVERIFY(DM_db_m->SQLC_DB.isConnected());
    }

    void cancelledFileDialogRunsNothing()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        // An empty name is how a cancelled file dialog is answered.
        SharedDialogs::answers().saveFile = [](const SharedDialogs::FileRequest&) { return QString(); };
        bool stillOpen = false;
        whenModal<TF_backup>([&](TF_backup* d) {
            press(d->BT_BACKUP);
            stillOpen = d->isVisible();
            // The dialog is still open after the cancelled file dialog and has to be left by hand,
            // or trigger() would not return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        m->A_BACKUP->trigger();
        QVERIFY(stillOpen);
        QVERIFY(boxes->texts().isEmpty());
        // Not even an empty or partly written file may remain.
        QVERIFY(QDir(backupFolder).entryList(QDir::Files).isEmpty());
    }

    void restoreBringsTheBackupBack()
    {
        addCustomer(QStringLiteral("0000000101"));
        TF_main* m = startMain();
        QVERIFY(m);
        const QString file = backupNow(m);
        QVERIFY(QFile::exists(file));
        // The row is deleted after the backup was made, so the one customer counted at the end can
        // only have come from the backup file.
        QVERIFY_DB(DM_db_m->SQLC_DB.executeImmediate(QStringLiteral("DELETE FROM T_CUSTMOR")));
        QCOMPARE(customers(DM_db_m->SQLC_DB), 0);

        SharedDialogs::FileRequest asked;
        SharedDialogs::answers().openFile = [&](const SharedDialogs::FileRequest& r) {
            asked = r;
            return file;
        };
        whenModal<TF_restore>([&](TF_restore* d) {
            QVERIFY(d->BT_RESTORE->isEnabled());
            // The open dialog has already let go of the program's own connection, before the user
            // presses anything. It must be back once the action has returned, as checked below.
            QVERIFY(!DM_db_m->SQLC_DB.isConnected());
            press(d->BT_RESTORE);
        });
        // Queued before trigger(), because the question comes up while trigger() is still running.
        boxes->answer(QMessageBox::Yes);  // 現在のデータは消去されます。よろしいですか？
        m->A_RESTORE->trigger();
        QCOMPARE(asked.title, QStringLiteral("データベースの復元"));
        QCOMPARE(asked.folder, backupFolder);
        QCOMPARE(boxes->texts(), (QStringList{kReplaceQuestion, QStringLiteral("データベースを復元しました。")}));
        QVERIFY(DM_db_m->SQLC_DB.isConnected());
        QVERIFY(!m->DbErrorFlg);
        QCOMPARE(customers(DM_db_m->SQLC_DB), 1);
        // A restored connection is not enough: the lookup data has to be open again and hold the
        // restored row, otherwise the screens that read from it would have nothing to show.
        QVERIFY(DM_db_lookup->CDS_T_CUSTMOR->isActive());
        QCOMPARE(DM_db_lookup->CDS_T_CUSTMOR->recordCount(), 1);
    }

    // The real file dialog opens in the configured 保存先, also when that folder is not there yet (the
    // default one under the documents before the first backup).
    void backupDialogStartsInTheConfiguredFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("existing folder") << QStringLiteral("backup");
        // Several levels are missing here, since init() made just the folder named backup.
        QTest::newRow("folder not made yet") << QStringLiteral("documents/VELNA/backup");
    }
    void backupDialogStartsInTheConfiguredFolder()
    {
        QFETCH(QString, folder);
        // Must come before startMain(), which stores the folder in the settings.
        backupFolder = QDir(work->path()).filePath(folder);
        TF_main* m = startMain();
        QVERIFY(m);
        QString shown;
        whenModal<TF_backup>([&](TF_backup* d) {
            // No saveFile answer is set in this test, so the real file dialog opens. It comes up
            // inside the press() below, so its callback has to be registered first, from within
            // the callback of the outer dialog.
            whenModal<QFileDialog>([&](QFileDialog* files) {
                shown = files->directory().absolutePath();
                QTest::keyClick(files, Qt::Key_Escape);
            });
            press(d->BT_BACKUP);
            // The first Escape closed the file dialog; this one closes the backup dialog, so that
            // trigger() can return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        m->A_BACKUP->trigger();
        QCOMPARE(shown, backupFolder);
        // A folder the dialog can show: given a missing one it falls back to the working folder.
        QVERIFY(QFileInfo(shown).isDir());
        QVERIFY(boxes->texts().isEmpty());
        // Making the folder is allowed, but a cancelled choice leaves no file in it.
        QVERIFY(QDir(backupFolder).entryList(QDir::Files).isEmpty());
    }

    // Restore asks once more, No by default; No leaves the data and the dialog as they were.
    void restoreAsksBeforeReplacingTheData()
    {
        addCustomer(QStringLiteral("0000000104"));
        TF_main* m = startMain();
        QVERIFY(m);
        const QString file = backupNow(m);
        QVERIFY_DB(DM_db_m->SQLC_DB.executeImmediate(QStringLiteral("DELETE FROM T_CUSTMOR")));
        // No message box answer is queued here, and the checks below expect the outcome of No.
        SharedDialogs::answers().openFile = [file](const SharedDialogs::FileRequest&) { return file; };
        bool stillOpen = false;
        whenModal<TF_restore>([&](TF_restore* d) {
            press(d->BT_RESTORE);
            // After No the user can try again at once: the dialog is still up and its button
            // enabled.
            stillOpen = d->isVisible() && d->BT_RESTORE->isEnabled();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        m->A_RESTORE->trigger();
        QVERIFY(stillOpen);
        QCOMPARE(boxes->texts(), QStringList{kReplaceQuestion});
        QCOMPARE(boxes->last().icon, Msg::Icon::Warning);
        QCOMPARE(boxes->last().buttons, QMessageBox::Yes | QMessageBox::No);
        // Enter pressed without reading must not wipe the data, so No is the default.
        QCOMPARE(boxes->last().defaultButton, QMessageBox::No);
        QVERIFY(DM_db_m->SQLC_DB.isConnected());
        // The table was emptied after the backup. A count of 0 shows that nothing was brought
        // back, while 1 would mean the restore had run in spite of No.
        QCOMPARE(customers(DM_db_m->SQLC_DB), 0);
    }

    void restoreIsRefusedWhileAnotherUserIsAttached()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        // A second connection to the same database, playing another PC. It has to stay in a
        // variable for the whole test, since being attached while the dialog opens is what makes
        // the restore refused.
        auto otherPc = data->connect();
        bool disabled = false;
        whenModal<TF_restore>([&](TF_restore* d) {
            // The button and the action are both checked, so that neither way of starting the
            // restore stays open. The refusal comes when the dialog opens, without any press.
            disabled = !d->BT_RESTORE->isEnabled() && !d->A_RESTORE->isEnabled();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        m->A_RESTORE->trigger();
        QVERIFY(disabled);
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("他にデータベース接続者がいるのでリストアできません。")});
        QCOMPARE(boxes->last().icon, Msg::Icon::Warning);
        QVERIFY(DM_db_m->SQLC_DB.isConnected());
    }

    void leavingTheRestoreDialogStaysConnected()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        SharedDialogs::answers().openFile = [](const SharedDialogs::FileRequest&) { return QString(); };
        whenModal<TF_restore>([&](TF_restore* d) {
            press(d->BT_RESTORE);  // the file dialog is cancelled
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        m->A_RESTORE->trigger();
        QVERIFY(boxes->texts().isEmpty());
        QVERIFY(DM_db_m->SQLC_DB.isConnected());
        // The number does not matter. Running a query shows that the connection answers, which
        // goes further than isConnected().
        QVERIFY(customers(DM_db_m->SQLC_DB) >= 0);
    }

    // A damaged backup: the database stays as it was, usable, and the user is told.
    void damagedBackupLeavesTheDatabase()
    {
        addCustomer(QStringLiteral("0000000102"));
        TF_main* m = startMain();
        QVERIFY(m);
        const QString file = backupNow(m);
        QVERIFY(damage(file));
        // One customer is in the backup and a second is added after it. At the end 2 means the
        // database was left alone, 1 would mean the backup had replaced it, and 0 that it had been
        // emptied.
        addCustomer(QStringLiteral("0000000103"));

        SharedDialogs::answers().openFile = [file](const SharedDialogs::FileRequest&) { return file; };
        whenModal<TF_restore>([](TF_restore* d) { press(d->BT_RESTORE); });
        boxes->answer(QMessageBox::Yes);
        m->A_RESTORE->trigger();
        QCOMPARE(boxes->texts(),
                 (QStringList{kReplaceQuestion,
                              QStringLiteral("データベースの復元に失敗しました。\r\n\r\n※データベースは復元前の状態のままです。")}));
        QCOMPARE(boxes->last().icon, Msg::Icon::Critical);
        QVERIFY(DM_db_m->SQLC_DB.isConnected());
        QVERIFY(!m->DbErrorFlg);
        QCOMPARE(customers(DM_db_m->SQLC_DB), 2);
        // Reading alone would not show a database left read-only by the failed restore, so a write
        // is tried as well.
        QVERIFY_DB(DM_db_m->SQLC_DB.executeImmediate(QStringLiteral("DELETE FROM T_CUSTMOR WHERE CUST_ID = '0000000103'")));
    }

    // The screens open over the data a restore replaced close with it; the main menu stays and shows
    // the company anew. A restore that did not stand leaves them open. Regression: every open window
    // went on showing the figures of the data from before the restore, with nothing to tell.
    void restoreClosesTheScreensOverTheData_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("restored") << false;
        QTest::newRow("damaged backup, nothing restored") << true;
    }
    void restoreClosesTheScreensOverTheData()
    {
        QFETCH(bool, damaged);
        addCustomer(QStringLiteral("0000000105"));
        TF_main* m = startMain();
        QVERIFY(m);
        const QString file = backupNow(m);
        if (damaged)
            QVERIFY(damage(file));
        // In the database but not in the backup: the count below is 1 after a good restore and 2
        // when the damaged file was turned down.
        addCustomer(QStringLiteral("0000000106"));
        // The customers' and the projects' lists, opened by their buttons on the main window.
        const QStringList screens{QStringLiteral("A_M_CUSTMOR"), QStringLiteral("A_M_KOJI")};
        for (const QString& name : screens) {
            // The action may sit on any of the window's tool bars. widgetForAction() gives null
            // for a bar without it, so going through all of them finds its button.
            QToolButton* b = nullptr;
            for (QToolBar* bar : m->findChildren<QToolBar*>())
                if (auto* t = qobject_cast<QToolButton*>(bar->widgetForAction(m->action(name))))
                    b = t;
            QVERIFY2(b, qPrintable(name));
            // A button on a tab that is not in front is not visible and could not be clicked. The
            // tab page is the button's grandparent, and above it come the tab widget's inner stack
            // and the tab widget itself. A button placed elsewhere makes the cast null and needs
            // no switch.
            if (auto* tabs = qobject_cast<QTabWidget*>(b->parentWidget()->parentWidget()->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(b->parentWidget()->parentWidget());
            QTRY_VERIFY(b->isVisible());
            gesture::click(b);
            // Loaded, as a user sees the list before going on.
            QTRY_VERIFY2(qobject_cast<ListWindow*>(m->screenOf(name)) &&
                             qobject_cast<ListWindow*>(m->screenOf(name))->list().isActive(),
                         qPrintable(name));
        }
        // Opening the lists may have raised boxes of its own; the comparison below is about the
        // restore alone.
        boxes->clear();
        SharedDialogs::answers().openFile = [file](const SharedDialogs::FileRequest&) { return file; };
        whenModal<TF_restore>([](TF_restore* d) { press(d->BT_RESTORE); });
        boxes->answer(QMessageBox::Yes);
        m->A_RESTORE->trigger();
        QCOMPARE(boxes->texts(),
                 (QStringList{kReplaceQuestion, damaged ? QStringLiteral("データベースの復元に失敗しました。\r\n\r\n※データベースは復元前の状態のままです。")
                                                        : QStringLiteral("データベースを復元しました。")}));
        QCOMPARE(customers(DM_db_m->SQLC_DB), damaged ? 2 : 1);
        // Windows that closed with deleteLater() are still there until these events are sent, and
        // screenOf() is asked about them next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& name : screens)
            QCOMPARE(m->screenOf(name) != nullptr, damaged);
        QVERIFY(m->menuWindow());
        // Three windows are the menu and the two lists; one is the menu alone.
        QCOMPARE(m->MdiArea->subWindowList().size(), damaged ? 3 : 1);
    }

    // The backup at exit, counted as the rotation says; finished before the program has closed.
    void backupAtExitRotates_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("file");
        // 49 plus 1 is 50, still within the maximum of 50, so the file is number 50. In the next
        // row 50 plus 1 goes past it and the numbering starts again at 1.
        QTest::newRow("after 49 of 50") << 49 << "auto50.gbk";
        QTest::newRow("after 50 of 50") << 50 << "auto1.gbk";
    }
    void backupAtExitRotates()
    {
        QFETCH(int, count);
        QFETCH(QString, file);
        store(QStringLiteral("Kankyo/BackUpCount"), count);
        store(QStringLiteral("Kankyo/BackUpCountMax"), 50);
        TF_main* m = startMain(true);
        QVERIFY(m);
        // The backup runs inside close(). The file is looked for straight afterwards with no
        // waiting, so a backup still running in the background would fail the test.
        m->close();
        QCOMPARE(QDir(backupFolder).entryList(QDir::Files), QStringList{file});
        // The stored count has to be the number just used. From auto50.gbk, mid(4) leaves 50.gbk
        // and chopped(4) leaves 50.
        QCOMPARE(stored(QStringLiteral("Kankyo/BackUpCount")).toInt(), file.mid(4).chopped(4).toInt());
        QVERIFY(boxes->texts().isEmpty());
    }

    void backupAtExitWithoutItsFolderSaysSo()
    {
        store(QStringLiteral("Kankyo/BackUpCount"), 3);
        TF_main* m = startMain(true);
        QVERIFY(m);
        // Removed after the start, so that the folder is missing just when the backup at closing
        // needs it.
        QVERIFY(QDir(backupFolder).removeRecursively());
        m->close();
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("バックアップに失敗しました。\r\n\r\n※バックアップファイルの保存先フォルダが存在しません。\r\n"
                                                           "　環境設定を確認してください。")});
        // A failed backup uses up no number: the count stays at 3.
        QCOMPARE(stored(QStringLiteral("Kankyo/BackUpCount")).toInt(), 3);
    }

    // A picture of the backup dialog and of its progress, written only when VELNA_SCREENSHOT_DIR names a folder.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("VELNA_SCREENSHOT_DIR not set");
        // Lines enough that the run lasts a while.
        QVERIFY_DB(data->connect()->executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 200000) DO BEGIN "
            "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, DENPYO_BIKOU) "
            "VALUES (LPAD(:I, 10, '0'), LPAD(:I, 10, '0'), '鉄筋工事'); I = I + 1; END END")));
        TF_main* m = startMain();
        QVERIFY(m);
        const QString file = QDir(backupFolder).filePath(QStringLiteral("shot.GBK"));
        SharedDialogs::answers().saveFile = [file](const SharedDialogs::FileRequest&) { return file; };
        bool shot = false;
        QTimer watch;
        // trigger() blocks until the backup is over, so the progress window can be caught only
        // from a timer that fires while the events are processed in between.
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&] {
            // The progress window may not exist yet or may be hidden. Waiting until it is past 20
            // gives a picture with the bar visibly on its way, and shot keeps later ticks from
            // taking another.
            if (!shot && F_progress && F_progress->isVisible() && F_progress->Position > 20) {
                QWidget* dialog = F_progress->parentWidget()->findChild<TF_backup*>();
                if (dialog)
                    dialog->grab().save(QDir(folder).filePath(QStringLiteral("backup_dialog.png")));
                // True only when the picture was saved; after a failed save the next tick tries
                // again.
                shot = F_progress->grab().save(QDir(folder).filePath(QStringLiteral("backup_progress.png")));
            }
        });
        watch.start();
        whenModal<TF_backup>([](TF_backup* d) { press(d->BT_BACKUP); });
        m->A_BACKUP->trigger();
        QVERIFY(shot);
    }

    // A picture of the restore's progress while it restores the data, written only when
    // VELNA_SCREENSHOT_DIR names a folder; the text it shows is Japanese, never the engine's line.
    void restoreProgressScreenshot()
    {
        const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("VELNA_SCREENSHOT_DIR not set");
        // The connection is not kept in a variable: one still attached when the restore dialog
        // opens would make it refuse. The many rows make the restore last long enough for the
        // timer to see its stages.
        QVERIFY_DB(data->connect()->executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 200000) DO BEGIN "
            "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, DENPYO_BIKOU) "
            "VALUES (LPAD(:I, 10, '0'), LPAD(:I, 10, '0'), '鉄筋工事'); I = I + 1; END END")));
        TF_main* m = startMain();
        QVERIFY(m);
        const QString file = backupNow(m);
        SharedDialogs::answers().openFile = [file](const SharedDialogs::FileRequest&) { return file; };
        boxes->answer(QMessageBox::Yes);  // 現在のデータは消去されます。よろしいですか？
        QStringList seen;
        bool shot = false;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!F_progress || !F_progress->isVisible())
                return;
            const QString t = F_progress->L_TEXT->text();
            // Notes a text only when it differs from the one before, so A, A, B, A is kept as A,
            // B, A and the stages stay in order.
            if (seen.isEmpty() || seen.last() != t)
                seen << t;
            if (!shot && t.startsWith(QStringLiteral("データを復元しています")))
                shot = F_progress->grab().save(QDir(folder).filePath(QStringLiteral("restore_progress.png")));
        });
        watch.start();
        whenModal<TF_restore>([](TF_restore* d) { press(d->BT_RESTORE); });
        m->A_RESTORE->trigger();
        watch.stop();
        // On failure the message lists the texts that did appear, which tells a changed wording
        // from a restore too quick to be seen.
        QVERIFY2(shot, qPrintable(seen.join(QLatin1Char('|'))));
        // Goes through the texts of the whole run, not just the one in the picture, as a line from
        // the engine could show up at any stage.
        for (const QString& t : std::as_const(seen))
            QVERIFY2(!t.contains(QStringLiteral("gbak")), qPrintable(t));
    }
};

VELNA_TEST_MAIN(tst_Fbackup)
#include "tst_fbackup.moc"
