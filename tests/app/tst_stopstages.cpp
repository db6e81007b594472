// A stop signal at any stage of the program's life ends it within moments with exit code 0, its
// database closed, and the next copy on this PC starts and reaches its data selection. Regression: a
// stop while the data selection showed left the engine's detach of the sample attached ahead spinning
// for ever (the EINTR of the interrupted event-loop poll read by the engine's shared-file open), with
// the engine's machine-wide lock held, so no other copy could open any database.
#include "ProgramProcess.h"
#include <TestDb.h>
#include <sql/Connection.h>
#include <sql/Query.h>
#include <sql/Services.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <utility>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

using programtest::Program;

// The stage's database: the sample company with its users (a log-on), the sample with a single user
// (the main menu at once, every command on), that with one project of some hundred thousand lines (also
// with a backup of itself made before a customer was added), or the empty company.
enum class Data { Sample, SampleOneUser, LargeProject, LargeBackedUp, Company };

// The large project's lines: its ledger reads for several seconds, longer than a stop may take.
constexpr int kLargeProjectLines = 300000;

// The large company of the long runs, made once for the sample template it grows from and kept beside
// it (the template folder goes with the sources and the code it was built by; the name holds the
// lines it grows to): the sample with its first user alone and its largest project grown, and a
// backup of it. Each run copies them, so a second run of the tests grows nothing.
struct LargeCompany {
    QString database;
    QString backup;
    QString projectCode;
};

void singleUser(sql::Connection& c)
{
    c.executeImmediate(u"DELETE FROM T_ACC_ACTION"_s);
    c.executeImmediate(u"DELETE FROM T_ACCOUNT WHERE ACCOUNT_CD <> '01'"_s);
}

// Empty when the company could not be made (the reason in a warning).
LargeCompany largeCompany()
{
    const QString base = QDir(QFileInfo(TestDb::templatePath(TestDb::Kind::Sample)).absolutePath())
                             .filePath(u"LARGE-%1"_s.arg(kLargeProjectLines));
    LargeCompany large{base + u".FDB"_s, base + u".GBK"_s, {}};
    const QString codeFile = base + u".code"_s;
    QLockFile lock(base + u".lock"_s);
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return {};
    // Written last: the company and its backup are whole once it is there.
    if (QFile code(codeFile); code.open(QIODevice::ReadOnly)) {
        large.projectCode = QString::fromUtf8(code.readAll()).trimmed();
        return large;
    }
    const QString part = base + u".part"_s;
    QFile::remove(part);
    QFile::remove(large.database);
    QFile::remove(large.backup);
    if (!QFile::copy(TestDb::templatePath(TestDb::Kind::Sample), part))
        return {};
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    try {
        {
            sql::Connection c(TestDb::paramsFor(part));
            c.connect();
            singleUser(c);
            large.projectCode = TestDb::growLargestProject(c, kLargeProjectLines);
        }
        const sql::ConnectionParams p = TestDb::paramsFor(part);
        if (large.projectCode.isEmpty()
            || sql::backupDatabase({p.user, p.password}, {p.database, large.backup}) != sql::ServiceOutcome::Completed)
            return {};
    } catch (const sql::DbError& e) {
        qWarning("the large company could not be made: %s", qPrintable(e.message()));
        return {};
    }
    if (!QFile::rename(part, large.database))
        return {};
    QFile code(codeFile);
    if (!code.open(QIODevice::WriteOnly) || code.write(large.projectCode.toUtf8()) < 0)
        return {};
    return large;
}

// The log's marks that show the stage was reached (in any order: the sample's attach runs beside the
// windows).
using Marks = QStringList;

// The customer added to the large company after its backup: there as long as the company is the one
// it was before a restore.
const QString kAfterBackup = u"0000099999"_s;

// The large company's lines and whether the customer added after its backup is there.
std::pair<qint64, bool> companyState(sql::Connection& c)
{
    sql::Query q(c, u"SELECT (SELECT COUNT(*) FROM T_DENPYO), (SELECT COUNT(*) FROM T_CUSTMOR WHERE CUST_ID = :ID)"
                    " FROM RDB$DATABASE"_s);
    q.setParam(u"ID"_s, kAfterBackup);
    q.open();
    q.next();
    return {q.value(0).toLongLong(), q.value(1).toInt() == 1};
}

bool waitForMarks(Program& p, const Marks& marks, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    const auto reached = [&] {
        return std::all_of(marks.begin(), marks.end(), [&](const QString& m) { return p.log.contains(m); });
    };
    while (!reached()) {
        if (deadline.hasExpired() || p.process.state() == QProcess::NotRunning)
            return false;
        p.process.waitForReadyRead(20);
        QCoreApplication::processEvents();
    }
    return true;
}

}  // namespace

class tst_StopStages : public QObject {
    Q_OBJECT

private slots:
    void stopEndsEveryStage_data();
    void stopEndsEveryStage();
    void stopWhileStarting_data();
    void stopWhileStarting();
};

void tst_StopStages::stopEndsEveryStage_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<int>("data");
    QTest::addColumn<bool>("dataSelection");
    QTest::addColumn<QString>("commands");
    QTest::addColumn<Marks>("marks");

    const auto sample = int(Data::Sample), oneUser = int(Data::SampleOneUser), company = int(Data::Company);
    // Before the data selection: modules and the main window being made, the sample attaching.
    QTest::newRow("splash, SIGTERM") << int(SIGTERM) << sample << true << QString() << Marks{u"splash shown"_s};
    QTest::newRow("main window before the data selection, SIGINT")
        << int(SIGINT) << sample << true << QString() << Marks{u"main window shown"_s};
    // The data selection: the sample still attaching, or attached, on its worker thread.
    QTest::newRow("data selection, attaching, SIGTERM")
        << int(SIGTERM) << sample << true << QString() << Marks{u"data selection shown"_s};
    const std::pair<const char*, int> all[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto& [name, sig] : all)
        QTest::addRow("data selection, attached, %s", name)
            << int(sig) << sample << true << QString() << Marks{u"attached ahead"_s, u"data selection shown"_s};
    QTest::newRow("log-on, SIGHUP") << int(SIGHUP) << sample << false << QString() << Marks{u"log-on shown"_s};
    QTest::newRow("main window, SIGTERM") << int(SIGTERM) << company << false << QString() << Marks{u"main menu shown"_s};
    for (const auto& [name, sig] : {all[0], all[1]})
        QTest::addRow("slip open, %s", name) << int(sig) << oneUser << false << u"A_DENPYO_ICHIRAN1,A_EXECSQL,A_INSERT"_s
                                             << Marks{u"main menu shown"_s, u"test commands done"_s};
    QTest::newRow("report run, SIGTERM") << int(SIGTERM) << oneUser << false << u"A_NYUKIN_YOTEI,A_EXECSQL"_s
                                         << Marks{u"main menu shown"_s, u"progress shown"_s};
    QTest::newRow("backup, SIGHUP") << int(SIGHUP) << oneUser << false << u"A_AUTO_BACKUP"_s
                                    << Marks{u"main menu shown"_s, u"progress running"_s};
    // A run that reads on the GUI thread with nothing to cancel it by hand: the construction ledger of
    // a large project, stopped while it reads.
    QTest::newRow("large ledger run, SIGTERM")
        << int(SIGTERM) << int(Data::LargeProject) << false << u"A_DAITYO,E_KOJI_CD=%PROJECT%,A_EXECSQL"_s
        << Marks{u"main menu shown"_s, u"test command \"A_EXECSQL\""_s};
    // A restore of the large company's backup, chosen in the file dialog and confirmed: while the
    // engine reads the lines, and while it builds their indexes (when it asks its client for nothing).
    const QString restore = u"A_RESTORE,A_RESTORE,fileNameEdit=%BACKUP%,KEY=Return,BOX=Yes"_s;
    QTest::newRow("restore reading the data, SIGTERM")
        << int(SIGTERM) << int(Data::LargeBackedUp) << false << restore
        << Marks{u"main menu shown"_s, u"restoring data for table T_DENPYO"_s};
    QTest::newRow("restore building the indexes, SIGHUP")
        << int(SIGHUP) << int(Data::LargeBackedUp) << false << restore
        << Marks{u"main menu shown"_s, u"activating and creating deferred index"_s};
    // The deletion of old data up to the large project's last month, stopped while it deletes its lines.
    QTest::newRow("deletion of old data, SIGTERM")
        << int(SIGTERM) << int(Data::LargeProject) << false << u"A_DELETE,E_E_DATE=2015/03/31,CB_GENKA=1,A_COMMIT,BOX=Yes"_s
        << Marks{u"main menu shown"_s, u"progress running: データ削除中"_s};
}

void tst_StopStages::stopEndsEveryStage()
{
    QFETCH(int, sig);
    QFETCH(int, data);
    QFETCH(bool, dataSelection);
    QFETCH(QString, commands);
    QFETCH(Marks, marks);
    if (TestDb::usesServer())
        QSKIP("the embedded engine's lock is what this test is about");

    TestDb db(Data(data) == Data::Company ? TestDb::Kind::Company : TestDb::Kind::Sample);
    TestDb zip(TestDb::Kind::Zip);
    QTemporaryDir runtime, config, backups;
    QVERIFY(db.isValid() && zip.isValid() && runtime.isValid() && config.isValid() && backups.isValid());
    const bool large = Data(data) == Data::LargeProject || Data(data) == Data::LargeBackedUp;
    if (large) {
        // The large company in place of the sample, and its backup among the company's.
        const LargeCompany made = largeCompany();
        QVERIFY2(!made.projectCode.isEmpty(), "the large company could not be made");
        QVERIFY(QFile::remove(db.path()) && QFile::copy(made.database, db.path()));
        QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                             | QFile::ReadOther | QFile::WriteOther);
        commands.replace(u"%PROJECT%"_s, made.projectCode);
        if (Data(data) == Data::LargeBackedUp) {
            const QString file = QDir(backups.path()).filePath(u"LARGE.GBK"_s);
            QVERIFY(QFile::copy(made.backup, file));
            commands.replace(u"%BACKUP%"_s, file);
        }
    }
    // What the company must still hold after the stop: its lines, and the customer added after the backup.
    std::pair<qint64, bool> before;
    if (Data(data) == Data::SampleOneUser || large) {
        std::unique_ptr<sql::Connection> conn;
        QVERIFY_DB(conn = db.connect());
        if (!large)
            QVERIFY_DB(singleUser(*conn));
        if (Data(data) == Data::LargeBackedUp) {
            QVERIFY_DB(conn->executeImmediate(
                u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME) VALUES ('%1', '99999', '顧客')"_s.arg(kAfterBackup)));
        }
        if (large)
            QVERIFY_DB(before = companyState(*conn));
    }
    programtest::writeSettings(config.path(), db, zip);
    {
        QSettings s(config.path() + u"/HOLVEX/VELNA.conf"_s, QSettings::IniFormat);
        s.setValue(u"Kankyo/DataSelectFlg"_s, dataSelection ? u"True"_s : u"False"_s);
        s.setValue(u"Path/BACKUPPath"_s, backups.path());
        s.setValue(u"Kankyo/AutoBackUpDisplay"_s, u"表示"_s);
    }

    Program velna(config.path(), runtime.path());
    if (!commands.isEmpty()) {
        QProcessEnvironment env = velna.process.processEnvironment();
        env.insert(u"VELNA_TEST_COMMANDS"_s, commands);
        velna.process.setProcessEnvironment(env);
    }
    velna.start();
    QVERIFY(velna.process.waitForStarted());
    QVERIFY2(waitForMarks(velna, marks, 120000), qPrintable(velna.log));
    // Into the run: it reads (or deletes) for seconds from here.
    if (Data(data) == Data::LargeProject)
        QTest::qWait(commands.startsWith(u"A_DELETE"_s) ? 1000 : 700);

    QElapsedTimer clock;
    clock.start();
    velna.signal(sig);
    const bool ended = velna.process.waitForFinished(30000);
    const qint64 ms = clock.elapsed();
    qInfo("ended %lld ms after the signal%s", ms,
          velna.log.contains(u"the run in progress is cancelled"_s) ? " (the run was cancelled)" : "");
    QVERIFY2(ended, qPrintable(velna.log.right(3000)));
    QCOMPARE(velna.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velna.process.exitCode(), 0);
    QVERIFY2(ms <= 3000, qPrintable(u"%1 ms; the log:\n"_s.arg(ms) + velna.log.right(3000)));
    QVERIFY2(velna.log.contains(u"stopping on signal"_s), qPrintable(velna.log));
    QVERIFY2(!velna.log.contains(u"closing:"_s), qPrintable(velna.log));
    // The stop shows nothing: a run it cut short gives up without a word.
    QVERIFY2(!velna.log.contains(u"a box not shown"_s), qPrintable(velna.log.right(3000)));
    if (Data(data) == Data::LargeProject && !commands.startsWith(u"A_DELETE"_s))
        QVERIFY2(velna.log.contains(u"stopping: a run gave up"_s), qPrintable(velna.log.right(3000)));
    // A run with a progress dialog stops as its 中止 does; the company is as it was, whole, and the
    // restore's unfinished file is gone.
    if (Data(data) == Data::LargeBackedUp || commands.startsWith(u"A_DELETE"_s)) {
        QVERIFY2(velna.log.contains(u"the run in progress is cancelled"_s), qPrintable(velna.log.right(3000)));
        const QFileInfo live(db.path());
        QCOMPARE(live.absoluteDir().entryList({live.fileName() + u".restoring-*"_s}), QStringList());
        QCOMPARE(TestDb::validationReport(db.path()), QString());
        std::unique_ptr<sql::Connection> conn;
        QVERIFY_DB(conn = db.connect());
        std::pair<qint64, bool> after;
        QVERIFY_DB(after = companyState(*conn));
        QCOMPARE(after, before);
    }
    // The main window's state is written as 終了 writes it, once the window was there.
    if (velna.log.contains(u"main window shown"_s)) {
        QSettings written(config.path() + u"/HOLVEX/VELNA.conf"_s, QSettings::IniFormat);
        QVERIFY(written.contains(u"Fmain/State"_s));
    }

    // The next copy on this PC: the engine is free, so it opens its data selection (with the sample
    // attached behind it) and ends on a stop in turn.
    QTemporaryDir runtime2;
    QVERIFY(runtime2.isValid());
    {
        QSettings s(config.path() + u"/HOLVEX/VELNA.conf"_s, QSettings::IniFormat);
        s.setValue(u"Kankyo/DataSelectFlg"_s, u"True"_s);
    }
    Program next(config.path(), runtime2.path());
    next.start();
    QVERIFY(next.process.waitForStarted());
    QVERIFY2(waitForMarks(next, {u"attached ahead"_s, u"data selection shown"_s}, 60000), qPrintable(next.log));
    next.signal(SIGTERM);
    QVERIFY2(next.process.waitForFinished(30000), qPrintable(next.log.right(3000)));
    QCOMPARE(next.process.exitCode(), 0);
}

// The stop handling is in place before anything else runs: a stop in the first moments, while the
// program's libraries are still being loaded, ends it as a stop (exit code 0), not killed by the signal.
void tst_StopStages::stopWhileStarting_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<int>("afterMs");  // -1: as soon as the program proper is being loaded
    QTest::newRow("while the libraries load, SIGTERM") << int(SIGTERM) << -1;
    QTest::newRow("while the libraries load, SIGHUP") << int(SIGHUP) << -1;
    QTest::newRow("15 ms after the start, SIGTERM") << int(SIGTERM) << 15;
    QTest::newRow("15 ms after the start, SIGINT") << int(SIGINT) << 15;
}

void tst_StopStages::stopWhileStarting()
{
    QFETCH(int, sig);
    QFETCH(int, afterMs);
    if (TestDb::usesServer())
        QSKIP("the embedded engine's lock is what this test is about");
    TestDb db(TestDb::Kind::Sample);
    TestDb zip(TestDb::Kind::Zip);
    QTemporaryDir runtime, config;
    QVERIFY(db.isValid() && zip.isValid() && runtime.isValid() && config.isValid());
    programtest::writeSettings(config.path(), db, zip);

    Program velna(config.path(), runtime.path());
    velna.start();
    QVERIFY(velna.process.waitForStarted());
    const QString exe = u"/proc/%1/exe"_s.arg(velna.process.processId());
    if (afterMs < 0) {
        // The program it was started as has handed over to the program proper, which is loading.
        const QFileInfo started(QStringLiteral(VELNA_EXECUTABLE));
        const bool handsOver = QFileInfo::exists(started.absoluteDir().filePath(u"VELNA-main"_s));
        QDeadlineTimer deadline(10000);
        while (handsOver && QFileInfo(exe).symLinkTarget() == started.canonicalFilePath() && !deadline.hasExpired())
            QThread::usleep(100);
    } else {
        QThread::msleep(ulong(afterMs));
    }
    QElapsedTimer clock;
    clock.start();
    velna.signal(sig);
    QVERIFY2(velna.process.waitForFinished(30000), qPrintable(velna.log.right(3000)));
    const qint64 ms = clock.elapsed();
    QCOMPARE(velna.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velna.process.exitCode(), 0);
    QVERIFY2(ms <= 3000, qPrintable(u"%1 ms; the log:\n"_s.arg(ms) + velna.log.right(3000)));

    // The engine is free: the next copy opens the same data.
    std::unique_ptr<sql::Connection> conn;
    QVERIFY_DB(conn = db.connect());
}

VELNA_TEST_MAIN(tst_StopStages)
#include "tst_stopstages.moc"
