// Backup and restore of the business database against real files: names, rotation, the restore's
// check of other users, and a restore that never leaves the company without a usable database.
#include "SchemaCompare.h"

#include <ScopedHome.h>
#include <DbBuilder.h>
#include <TestDb.h>
#include <data/BackupRestore.h>
#include <data/DMdb_lookup.h>
#include <data/UnfinishedRuns.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using Status = BackupRestore::Status;

namespace {

// The embedded engine on the file, or the test server when the run targets one.
sql::ConnectionParams paramsOf(const QString& path)
{
    return TestDb::paramsFor(path);
}

// Every user table as sorted row texts, so two databases compare table by table.
QMap<QString, QStringList> contents(sql::Connection& c)
{
    // The names are read to the end inside a scope of their own, so the query on the system tables
    // is finished before the tables themselves are read.
    QStringList tables;
    {
        // A missing system flag counts as 0, a user table. Views sit in the same system table but
        // carry RDB$VIEW_BLR, which leaves them out. TRIM takes off the padding of the fixed-width
        // name.
        sql::Query q(c, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"));
        q.open();
        while (q.next())
            tables << q.value(0).toString();
    }
    // QMap keeps its keys sorted, so keys() of two databases compare equal whatever order the
    // system tables gave the names in.
    QMap<QString, QStringList> all;
    for (const QString& t : std::as_const(tables)) {
        // The name goes into the statement unquoted, which works for plain upper-case names; a
        // table created with a quoted mixed-case name would not be found.
        sql::Query q(c, QStringLiteral("SELECT * FROM ") + t);
        q.open();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            // A value that comes back invalid is written as <null>, so that it stays different
            // from an empty text: the row 1, NULL, '' becomes "1|<null>|".
            for (const QVariant& v : q.row())
                cells << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
            rows << cells.join(QLatin1Char('|'));
        }
        // The SELECT has no ORDER BY, and a restored database may give its rows in another order.
        // Sorting takes the order out of the comparison; equal rows are all kept, so their number
        // still counts.
        rows.sort();
        all.insert(t, rows);
    }
    return all;
}

// First column of the first row as a whole number. The statement must give a row, as COUNT(*) and
// MON$DATABASE do, because the result of next() is not looked at.
qint64 scalar(sql::Connection& c, const QString& sqlText)
{
    sql::Query q(c, sqlText);
    q.open();
    q.next();
    return q.value(0).toLongLong();
}

}  // namespace

// Qt Test runs initTestCase once, then init before each test function and each of its data rows.
// dir_ therefore holds what is shared (sample, its backup, settings), while work_ is new for each
// row and holds the files a test may change or break.
class tst_BackupRestore : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString samplePath_;  // the sample company, built once
    std::unique_ptr<QTemporaryDir> work_;

    // A private copy of the sample company (a server running under its own account can reach it).
    QString sampleCopy(const QString& name)
    {
        // QFile::copy does not overwrite, so a name gives a fresh copy once per test row; a second
        // call with the same name would hand back the first copy with its changes.
        const QString path = QDir(work_->path()).filePath(name);
        QFile::copy(samplePath_, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                        | QFile::ReadOther | QFile::WriteOther);
        return path;
    }

    // Work files still lying in the test's folder, by the three name patterns looked for. An empty
    // list after a backup or restore means it cleaned up; only the folder itself is searched, not
    // its subfolders.
    QStringList leftovers() const
    {
        return QDir(work_->path()).entryList(
            {QStringLiteral("*.before-restore*"), QStringLiteral("*.restoring-*"), QStringLiteral("*.part")}, QDir::Files);
    }

    // Written once in initTestCase and only read afterwards. The interruption tests restore from
    // it, so the rows they expect at the end are those of samplePath_.
    QString sampleBackup_;  // a backup of the sample company
    // Both counts are taken once in initTestCase. The interruption tests turn a share of them into
    // the line at which to stop, so they must count lines by the same rule as the child does.
    int restoreLines_ = 0;  // the progress lines of its full restore
    int backupLines_ = 0;   // and of its backup

    // The restore child (a restore, or with "--backup" a backup) killed once it has reported stopAt
    // progress lines; false with the reason when it ended by itself. It shares the test's settings.
    bool killChildAt(const QStringList& args, int stopAt, QString& why)
    {
        // The child prints a running number for each progress line. The loop follows these numbers
        // and kills the child at the first one that reaches stopAt, which has to be 1 or more.
        QProcess child;
        // QSettings::setPath acts only within this process, so the child gets the same settings
        // folder through its environment.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
        child.setProcessEnvironment(env);
        // Error output stays apart from the numbers, so it cannot be taken for a progress line and
        // is still there to be quoted in why.
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QStringLiteral(VELNA_RESTORE_CHILD), args);
        if (!child.waitForStarted()) {
            why = child.errorString();
            return false;
        }
        bool killed = false;
        QString last;
        while (!killed && child.state() != QProcess::NotRunning) {
            // Lines already buffered are looked for first: waitForReadyRead waits for new data and
            // could sit out its time although a line is there. After 30 seconds of silence the
            // loop ends with killed still false.
            if (!child.canReadLine() && !child.waitForReadyRead(30000))
                break;
            while (child.canReadLine()) {
                last = QString::fromUtf8(child.readLine()).trimmed();
                // Lines that are not numbers, such as "started" or "end 0", convert to 0 and never
                // reach a stopAt of 1 or more. With stopAt 0 the child would be killed at
                // "started", before its first progress line.
                if (last.toInt() >= stopAt) {
                    // A hard kill: no destructor or cleanup code of the child runs, so its work
                    // files stay as they were at that moment.
                    child.kill();
                    killed = true;
                    break;
                }
            }
        }
        // The process has to be gone before the caller looks at the files; until then it could
        // still hold the database open.
        child.waitForFinished(30000);
        // Filled in on success too, so callers read it only when the result is false.
        why = QStringLiteral("the run ended by itself (%1): %2").arg(last, QString::fromUtf8(child.readAllStandardError()));
        // Both parts are needed. The child may reach its normal end between printing the line and
        // the kill taking effect, and such a run was not interrupted.
        return killed && child.exitStatus() == QProcess::CrashExit;
    }

    // The live company for the interruption tests: the sample with a changed name and a customer of
    // its own, so that its rows differ from the backup's in every way a restore could leave them.
    QString changedLiveCompany(QMap<QString, QStringList>& rows)
    {
        const QString livePath = sampleCopy(QStringLiteral("DATA.FDB"));
        sql::Connection live(paramsOf(livePath));
        live.connect();
        live.executeImmediate(QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = '復元前の会社'"));
        live.executeImmediate(QStringLiteral("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME) "
                                             "VALUES ('0000099999', 'KEEP', '残るはずの顧客')"));
        // Read after both changes, so the map is the state that an interrupted restore has to
        // leave behind.
        rows = contents(live);
        // Closed before the path is handed out, because prepareRestore refuses while another
        // connection is attached to the database.
        live.disconnect();
        return livePath;
    }

private slots:
    void initTestCase()
    {
        // Set for both formats before any settings are opened, so the tests read and write below
        // dir_ and leave the user's own settings alone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        samplePath_ = QDir(dir_.path()).filePath(QStringLiteral("SAMPLE.FDB"));
        QVERIFY_DB(dbbuild::createDatabase(dbbuild::Kind::Sample, TestDb::sourceDir(), samplePath_));

        // How many progress lines a whole restore of the sample gives: the points to stop at.
        sampleBackup_ = QDir(dir_.path()).filePath(QStringLiteral("SAMPLE.GBK"));
        // Not connected first: a backup can be made from the connection's parameters alone, and
        // the child does the same.
        sql::Connection sample(paramsOf(samplePath_));
        QCOMPARE(BackupRestore(sample, nullptr)
                     .backup(sampleBackup_,
                             [this](const sql::ServiceProgress& p) {
                                 if (!p.line.isEmpty())
                                     ++backupLines_;
                                 return true;
                             })
                     .status,
                 Status::Done);
        // This restore goes straight to sql::restoreDatabase, into a file of its own, since only
        // its line count is wanted. It uses the page size of the real restore to keep the two runs
        // alike.
        const QString counted = QDir(dir_.path()).filePath(QStringLiteral("COUNTED.FDB"));
        QVERIFY_DB(sql::restoreDatabase({sample.params().user, sample.params().password},
                                        {sampleBackup_, paramsOf(counted).database, BackupRestore::kRestorePageSize, true},
                                        [this](const sql::ServiceProgress& p) {
                                            if (!p.line.isEmpty())
                                                ++restoreLines_;
                                            return true;
                                        }));
        QVERIFY2(restoreLines_ > 40, "a restore reports its steps line by line");
    }

    // Runs before each data row as well, so no row sees the files or settings of the one before
    // it.
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder and
        // everything left in it.
        work_ = std::make_unique<QTemporaryDir>();
        // A temporary folder is created for its owner alone. Opening it to everybody lets a
        // database server under another account read and create files in it.
        QFile::setPermissions(work_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                 | QFile::WriteOther | QFile::ExeOther);
        // Without this, a backup counter stored by one row would decide the file number in the
        // next.
        Settings::open()->clear();
    }

    // Only the date is padded to fixed width; the version goes in as given, so 2.3.15 keeps its
    // own length.
    void manualBackupFileName_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        QTest::newRow("end of January") << "1.0.0" << QDate(2024, 1, 31) << "KOJI1.0.0_20240131.GBK";
        QTest::newRow("single digits padded") << "2.3.15" << QDate(2025, 3, 4) << "KOJI2.3.15_20250304.GBK";
    }
    void manualBackupFileName()
    {
        QFETCH(QString, version);
        QFETCH(QDate, day);
        QFETCH(QString, name);
        QCOMPARE(BackupRestore::manualBackupFileName(version, day), name);
    }

    // Rotation: the stored counter (nothing stored: 1) against the number kept.
    void autoBackupRotates_data()
    {
        // A QVariant column lets one table hold a number, a text and an invalid value that stands
        // for nothing stored.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("countMax");
        QTest::addColumn<QString>("file");
        // The expected number is the stored one plus 1, or 1 once that passes the maximum: 49
        // gives 50, 50 gives 1, and 30 with a maximum of 10 gives 1. Nothing stored, or a text
        // that is no number, counts as 1 and gives 2.
        QTest::newRow("49 of 50") << QVariant(49) << 50 << "auto50.gbk";
        QTest::newRow("50 of 50") << QVariant(50) << 50 << "auto1.gbk";
        QTest::newRow("nothing stored") << QVariant() << 50 << "auto2.gbk";
        QTest::newRow("above a lowered maximum") << QVariant(30) << 10 << "auto1.gbk";
        QTest::newRow("counter stored as text") << QVariant(QStringLiteral("abc")) << 50 << "auto2.gbk";
    }
    void autoBackupRotates()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, countMax);
        QFETCH(QString, file);
        // For the row with nothing stored the key must be absent, not present with an empty value,
        // so it is not written at all.
        if (stored.isValid())
            Settings::open()->setValue(QStringLiteral("Kankyo/BackUpCount"), stored);
        sql::Connection db(paramsOf(sampleCopy(QStringLiteral("DATA.FDB"))));
        QVERIFY_DB(db.connect());
        const QString folder = QDir(work_->path()).filePath(QStringLiteral("backup"));
        QVERIFY(QDir().mkpath(folder));

        BackupRestore br(db, nullptr);
        const BackupRestore::Result r = br.autoBackup(folder, countMax);
        QCOMPARE(r.status, Status::Done);
        // Comparing the whole listing also shows that no part file stays beside the finished
        // backup.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{file});
        // The number is cut out of the expected name: "auto50.gbk" without its first 4 characters
        // is "50.gbk", and without the last 4 of those "50".
        QCOMPARE(r.file, BackupRestore::autoBackupFilePath(folder, file.mid(4).chopped(4).toInt()));
        // After a backup that is done, the counter holds the number of the file just written,
        // which is what the next rotation starts from.
        QCOMPARE(ProgramSettings::readBackUpCount(), file.mid(4).chopped(4).toInt());
    }

    // The counter may move on only with a file behind it. Here it has to stay at 7, so that the
    // next backup still goes to number 8.
    void autoBackupWithoutItsFolderWritesNoCounter()
    {
        Settings::open()->setValue(QStringLiteral("Kankyo/BackUpCount"), 7);
        sql::Connection db(paramsOf(sampleCopy(QStringLiteral("DATA.FDB"))));
        QVERIFY_DB(db.connect());
        BackupRestore br(db, nullptr);
        // The folder was never created. A folder other than the default one is not made by
        // autoBackup; the run ends with the message that sends the user to the settings.
        const BackupRestore::Result r = br.autoBackup(QDir(work_->path()).filePath(QStringLiteral("gone")), 50);
        QCOMPARE(r.status, Status::Failed);
        QCOMPARE(r.message, QStringLiteral("バックアップに失敗しました。\r\n\r\n※バックアップファイルの保存先フォルダが存在しません。\r\n"
                                           "　環境設定を確認してください。"));
        QCOMPARE(ProgramSettings::readBackUpCount(), 7);
    }

    void failedAutoBackupKeepsTheOldFileAndCounter()
    {
        Settings::open()->setValue(QStringLiteral("Kankyo/BackUpCount"), 3);
        const QString folder = work_->path();
        // With the counter at 3 the next backup goes to number 4, so this is the very file that a
        // careless failed run would overwrite.
        QFile old(BackupRestore::autoBackupFilePath(folder, 4));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the backup of an earlier rotation");
        old.close();
        // The database file is gone, so the backup cannot be made.
        sql::Connection db(paramsOf(QDir(folder).filePath(QStringLiteral("MISSING.FDB"))));
        BackupRestore br(db, nullptr);
        const BackupRestore::Result r = br.autoBackup(folder, 50);
        QCOMPARE(r.status, Status::Failed);
        QCOMPARE(r.message, QStringLiteral("データベースのバックアップに失敗しました。"));
        QCOMPARE(ProgramSettings::readBackUpCount(), 3);
        // The old content has to be intact byte for byte: a failed run must neither truncate nor
        // remove the earlier file.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the backup of an earlier rotation"));
    }

    // A manual backup restored into a fresh file gives the same rows in every table and the
    // current schema level.
    void manualBackupRestoresIntoAFreshFile()
    {
        sql::Connection source(paramsOf(sampleCopy(QStringLiteral("DATA.FDB"))));
        QVERIFY_DB(source.connect());
        // The name carries today's date, so the check further down looks only at its fixed start
        // and does not depend on the day.
        const QString file = QDir(work_->path()).filePath(
            BackupRestore::manualBackupFileName(QStringLiteral("1.0.0"), QDate::currentDate()));
        QStringList lines;
        BackupRestore br(source, nullptr);
        const BackupRestore::Result b = br.backup(file, [&](const sql::ServiceProgress& p) {
            lines << p.line;
            return true;
        });
        QCOMPARE(b.status, Status::Done);
        QCOMPARE(b.message, QStringLiteral("データベースのバックアップが完了しました。"));
        QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("KOJI1.0.0_")));
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(!lines.isEmpty());
        // The backup runs beside the open connection and leaves it connected, so the program can
        // go on working with it.
        QVERIFY(source.isConnected());

        // A new company's database, empty, at the base level of the schema.
        const QString freshPath = QDir(work_->path()).filePath(QStringLiteral("FRESH.FDB"));
        // The target starts with an older schema and no company rows, so what is found after the
        // restore can only come from the backup.
        QVERIFY(QFile::copy(TestDb::templatePath(TestDb::Kind::Base), freshPath));
        QFile::setPermissions(freshPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        // Never connected before the restore: prepareRestore accepts such a connection, and
        // restore is what opens it.
        sql::Connection fresh(paramsOf(freshPath));
        TDM_db_lookup lookup;
        // The lookup gets its connection before the restore. That CDS_T_KAISYA is active
        // afterwards shows that the restore opened the lookup data again.
        lookup.setConnection(&fresh);
        BackupRestore target(fresh, &lookup);
        QCOMPARE(target.prepareRestore().status, Status::Done);
        const BackupRestore::Result r = target.restore(file);
        QCOMPARE(r.status, Status::Done);
        QCOMPARE(r.message, QStringLiteral("データベースを復元しました。"));
        QVERIFY(!r.upgradeFailed);
        QVERIFY(fresh.isConnected());
        QVERIFY(lookup.CDS_T_KAISYA->isActive());
        // The page size comes from the restore's own constant, not from the file that was
        // replaced.
        QCOMPARE(scalar(fresh, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")), BackupRestore::kRestorePageSize);

        const QStringList diff = schemacheck::compareSchema(fresh, QStringLiteral(VELNA_TEST_SOURCE_DIR "/data/current_schema.txt"));
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join(QLatin1Char('\n'))));
        const QMap<QString, QStringList> before = contents(source);
        const QMap<QString, QStringList> after = contents(fresh);
        // The table names are compared first, because value() gives an empty list for an unknown
        // key: a table lost in the restore would otherwise pass as equal to an empty one.
        QCOMPARE(after.keys(), before.keys());
        int rows = 0;
        for (auto it = before.begin(); it != before.end(); ++it) {
            QCOMPARE(after.value(it.key()), it.value());
            rows += int(it.value().size());
        }
        // Guards against a comparison that passes because both sides are empty.
        QVERIFY2(rows > 100, "the sample company has rows to compare");
        QVERIFY(leftovers().isEmpty());
    }

    void restoreReplacesTheLiveDatabase()
    {
        const QString livePath = sampleCopy(QStringLiteral("DATA.FDB"));
        sql::Connection live(paramsOf(livePath));
        QVERIFY_DB(live.connect());
        const QString file = QDir(work_->path()).filePath(QStringLiteral("before.GBK"));
        BackupRestore br(live, nullptr);
        QCOMPARE(br.backup(file).status, Status::Done);
        // Counted after the backup and before the delete, so the number can only come back if the
        // restore really replaced the live data.
        const qint64 customers = scalar(live, QStringLiteral("SELECT COUNT(*) FROM T_CUSTMOR"));
        QVERIFY_DB(live.executeImmediate(QStringLiteral("DELETE FROM T_CUSTMOR")));

        // The order a restore needs: prepareRestore checks for other users and disconnects, then
        // restore replaces the database and connects again.
        QCOMPARE(br.prepareRestore().status, Status::Done);
        QVERIFY(!live.isConnected());
        QCOMPARE(br.restore(file).status, Status::Done);
        QVERIFY(live.isConnected());
        QCOMPARE(scalar(live, QStringLiteral("SELECT COUNT(*) FROM T_CUSTMOR")), customers);
        QVERIFY(leftovers().isEmpty());
    }

    void restoreIsRefusedWhileAnotherAttachmentExists()
    {
        const QString livePath = sampleCopy(QStringLiteral("DATA.FDB"));
        sql::Connection live(paramsOf(livePath));
        QVERIFY_DB(live.connect());
        // A second connection to the same file stands in for another PC that has the company open.
        sql::Connection otherPc(paramsOf(livePath));
        QVERIFY_DB(otherPc.connect());

        BackupRestore br(live, nullptr);
        const BackupRestore::Result r = br.prepareRestore();
        QCOMPARE(r.status, Status::Refused);
        QCOMPARE(r.message, QStringLiteral("他にデータベース接続者がいるのでリストアできません。"));
        // Refused before any file is chosen, and connected as before.
        QVERIFY(live.isConnected());
        // After a refusal, restore refuses as well. The named file does not exist, which alone
        // would give Failed, so Refused shows that the state is checked before the file.
        QCOMPARE(br.restore(QDir(work_->path()).filePath(QStringLiteral("any.GBK"))).status, Status::Refused);
        QVERIFY(QFileInfo::exists(livePath));
    }

    void leavingTheRestoreReconnects()
    {
        sql::Connection live(paramsOf(sampleCopy(QStringLiteral("DATA.FDB"))));
        QVERIFY_DB(live.connect());
        BackupRestore br(live, nullptr);
        QCOMPARE(br.prepareRestore().status, Status::Done);
        QVERIFY(!live.isConnected());
        // The way out when no file is restored after prepareRestore; without it the connection
        // would stay closed.
        br.abandonRestore();
        QVERIFY(live.isConnected());
        QVERIFY(scalar(live, QStringLiteral("SELECT COUNT(*) FROM T_KAISYA")) > 0);
    }

    // A restore that does not stand (damaged file, a cancel) puts the live database back, usable,
    // and says so.
    void failedRestoreKeepsTheOldDatabase_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged backup file") << "damaged" << int(Status::Failed)
                                             << "データベースの復元に失敗しました。\r\n\r\n※データベースは復元前の状態のままです。";
        QTest::newRow("not a backup file") << "garbage" << int(Status::Failed)
                                           << "データベースの復元に失敗しました。\r\n\r\n※データベースは復元前の状態のままです。";
        QTest::newRow("cancelled") << "cancel" << int(Status::Cancelled)
                                   << "データベースの復元を中止しました。\r\n\r\n※データベースは復元前の状態のままです。";
    }
    void failedRestoreKeepsTheOldDatabase()
    {
        QFETCH(QString, how);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString livePath = sampleCopy(QStringLiteral("DATA.FDB"));
        sql::Connection live(paramsOf(livePath));
        QVERIFY_DB(live.connect());
        const QString file = QDir(work_->path()).filePath(QStringLiteral("x.GBK"));
        BackupRestore br(live, nullptr);
        QCOMPARE(br.backup(file).status, Status::Done);
        // Changed after the backup, so the live rows differ from those in the file. Were they
        // equal, a restore that went through by mistake would look like a kept database.
        QVERIFY_DB(live.executeImmediate(QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = '復元前の会社'")));
        const QMap<QString, QStringList> before = contents(live);

        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (how == QLatin1String("damaged")) {
            // The first quarter stays as it was, so the file still begins like a backup; from
            // there every fifth byte is overwritten. In a file of 4000 bytes these are bytes 1000,
            // 1005 and so on up to 3995.
            for (qsizetype i = bytes.size() / 4; i < bytes.size(); i += 5)
                bytes[i] = char(0x5A);
        } else if (how == QLatin1String("garbage")) {
            bytes = QByteArray(4096, 'x');
        }
        // Emptying the file drops the old tail, which matters when the new content is shorter, and
        // brings the position back from the end, where readAll left it, to 0. The "cancel" row
        // writes its bytes back unchanged.
        f.resize(0);
        f.write(bytes);
        f.close();

        QCOMPARE(br.prepareRestore().status, Status::Done);
        int reports = 0;
        const BackupRestore::Result r = br.restore(file, [&](const sql::ServiceProgress&) {
            // Returning false asks for the cancel. The "cancel" row lets four reports pass and
            // stops at the fifth; in the other rows the first condition is already true and
            // nothing is counted.
            return how != QLatin1String("cancel") || ++reports < 5;
        });
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.message, message);
        QVERIFY(live.isConnected());
        QCOMPARE(contents(live), before);
        // Equal rows could also be read from a database that no longer takes changes, so a write
        // is tried too. It comes after the comparison because it alters a row.
        QVERIFY_DB(live.executeImmediate(QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = '書ける'")));
        QVERIFY(leftovers().isEmpty());
        QVERIFY(!r.upgradeFailed);
    }

    // A restore stopped part-way, by the user's cancel or by the end of its process, leaves the live
    // company's rows as they were, usable; the next restore stands and leaves nothing behind.
    void interruptedRestoreKeepsTheOldRows_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<double>("at");  // share of the progress lines after which it stops
        for (const double at : {0.0, 0.25, 0.5, 0.75, 0.95})
            QTest::addRow("cancelled at %d%%", int(at * 100)) << "cancel" << at;
        for (const double at : {0.0, 0.25, 0.5, 0.75})
            QTest::addRow("killed at %d%%", int(at * 100)) << "kill" << at;
    }
    void interruptedRestoreKeepsTheOldRows()
    {
        QFETCH(QString, how);
        QFETCH(double, at);
        if (how == QLatin1String("kill") && TestDb::usesServer())
            QSKIP("a server's restore runs on in the server");
        const int stopAt = qMax(1, int(restoreLines_ * at));
        QMap<QString, QStringList> before;
        const QString livePath = changedLiveCompany(before);
        QVERIFY(!before.value(QStringLiteral("T_CUSTMOR")).isEmpty());

        if (how == QLatin1String("cancel")) {
            sql::Connection live(paramsOf(livePath));
            QVERIFY_DB(live.connect());
            BackupRestore br(live, nullptr);
            QCOMPARE(br.prepareRestore().status, Status::Done);
            int lines = 0;
            const BackupRestore::Result r = br.restore(sampleBackup_, [&](const sql::ServiceProgress& p) {
                // Stops on the stopAt-th line with text. Reports without text repeat the current
                // count, so they cannot bring the cancel forward.
                if (!p.line.isEmpty())
                    ++lines;
                return lines < stopAt;
            });
            QCOMPARE(r.status, Status::Cancelled);
            QCOMPARE(r.message, QStringLiteral("データベースの復元を中止しました。\r\n\r\n※データベースは復元前の状態のままです。"));
            QVERIFY(live.isConnected());
            QCOMPARE(contents(live), before);
            QVERIFY(leftovers().isEmpty());
        } else {
            QString why;
            // Database first, then backup file, as the child expects them. The child makes its own
            // prepareRestore, so no connection of this test may be open on the file here.
            QVERIFY2(killChildAt({livePath, sampleBackup_}, stopAt, why), qPrintable(why));
            // The next start removes what the killed run left and says once that the company is as
            // it was before the restore.
            const QStringList said = UnfinishedRuns::tidyUp();
            QCOMPARE(said.size(), 1);
            // The text between the two checked parts is left open, so the test holds the outcome
            // and the closing assurance without fixing the whole message.
            QVERIFY2(said.first().contains(QStringLiteral("復元は、途中で終了したため完了していません"))
                         && said.first().endsWith(QStringLiteral("※データベースは復元前の状態のままです。")),
                     qPrintable(said.first()));
            QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
            QVERIFY(UnfinishedRuns::tidyUp().isEmpty());
            // Opened only after the tidying, so that tidyUp works on the file with nobody
            // attached, as at a program start.
            sql::Connection live(paramsOf(livePath));
            QVERIFY_DB(live.connect());
            QCOMPARE(contents(live), before);
            QVERIFY_DB(live.executeImmediate(QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = '書ける'")));
            QVERIFY_DB(live.executeImmediate(QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = '復元前の会社'")));
            // Closed again, because the restore below is refused while another connection is
            // attached.
            live.disconnect();
        }

        // Restoring again now stands, and clears what a killed run left beside the file.
        sql::Connection live(paramsOf(livePath));
        QVERIFY_DB(live.connect());
        BackupRestore br(live, nullptr);
        QCOMPARE(br.prepareRestore().status, Status::Done);
        QCOMPARE(br.restore(sampleBackup_).status, Status::Done);
        QVERIFY(live.isConnected());
        // The rows must now be those of the untouched sample: the changed company name and the
        // customer KEEP are gone, so this restore really went through after the interrupted one.
        sql::Connection sample(paramsOf(samplePath_));
        QVERIFY_DB(sample.connect());
        QCOMPARE(contents(live), contents(sample));
        QVERIFY(leftovers().isEmpty());
    }

    // A backup killed part-way leaves its part file; the next start removes it and says once that the
    // backup did not finish, and whether the earlier backup file under the name stands.
    void killedBackupIsToldAtTheNextStart_data()
    {
        QTest::addColumn<double>("at");  // share of the progress lines after which it is killed
        QTest::addColumn<bool>("earlier");  // a backup file of the name is there before
        // Each share runs with and without an earlier file, six rows in all, because the message
        // and the expected file differ between the two.
        for (const double at : {0.0, 0.3, 0.6})
            for (const bool earlier : {false, true})
                QTest::addRow("killed at %d%%, %s", int(at * 100), earlier ? "an earlier file" : "no earlier file")
                    << at << earlier;
    }
    void killedBackupIsToldAtTheNextStart()
    {
        QFETCH(double, at);
        QFETCH(bool, earlier);
        if (TestDb::usesServer())
            QSKIP("a server's backup is written here only as it arrives");
        const QString db = sampleCopy(QStringLiteral("DATA.FDB"));
        const QString file = QDir(work_->path()).filePath(QStringLiteral("KOJI_TEST.GBK"));
        QByteArray before;
        if (earlier) {
            // The earlier file is a real backup, and its bytes are kept so that any write under
            // the final name would show.
            QVERIFY(QFile::copy(sampleBackup_, file));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        QString why;
        // The child takes "--backup" out of its arguments and reads the rest in the usual order,
        // database and then file.
        QVERIFY2(killChildAt({QStringLiteral("--backup"), db, file}, qMax(1, int(backupLines_ * at)), why), qPrintable(why));

        const QStringList said = UnfinishedRuns::tidyUp();
        QCOMPARE(said.size(), 1);
        // The message shows the path with the separators of the platform, so the expected name has
        // to be converted in the same way.
        const QString name = QDir::toNativeSeparators(file);
        QVERIFY2(said.first().startsWith(QStringLiteral("前回のデータベースのバックアップは、途中で終了したため完了していません。")),
                 qPrintable(said.first()));
        QVERIFY2(said.first().contains(earlier ? QStringLiteral("※バックアップファイル「%1」は置き換えられていません").arg(name)
                                               : QStringLiteral("※バックアップファイル「%1」は作られていません。").arg(name)),
                 qPrintable(said.first()));
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
        // The name exists only if it did before: an unfinished backup must never appear under the
        // final name, where it could be taken for a usable one.
        QCOMPARE(QFileInfo::exists(file), earlier);
        if (earlier) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == before);
        }
        // Said once.
        QVERIFY(UnfinishedRuns::tidyUp().isEmpty());
        // A backup that ends leaves nothing to say.
        sql::Connection live(paramsOf(db));
        // The same name is written once more, now to the end, to show that a finished run leaves
        // no note for the next start.
        QCOMPARE(BackupRestore(live, nullptr).backup(file).status, Status::Done);
        QVERIFY(UnfinishedRuns::tidyUp().isEmpty());
    }

    // The automatic backup at exit: the default folder is made on a fresh install; a folder the
    // user chose is used only when it exists.
    void autoBackupFolder_data()
    {
        // Whether the backup is expected to succeed. The rows turn on two questions: is the folder
        // the default one, and can it be made.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("done");
        QTest::newRow("default folder missing") << "default" << true;
        QTest::newRow("default folder there") << "default exists" << true;
        QTest::newRow("chosen folder missing") << "chosen" << false;
        QTest::newRow("default folder cannot be made") << "default blocked" << false;
    }
    void autoBackupFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, done);
        if (TestDb::usesServer())
            QSKIP("the backup of a server's database is written by the server");
        // A home of the test's own: the documents folder is HOME/Documents.
        const testutil::ScopedHome ownHome(work_->path());
        // Asked only after the home has been changed, because the default folder is derived from
        // it.
        const QString defaultFolder = ProgramSettings::defaultBACKUPPath();
        // Stops the test before it could write into the real documents folder, should the changed
        // home not take effect.
        QVERIFY2(QDir::cleanPath(defaultFolder).startsWith(QDir::cleanPath(work_->path())), qPrintable(defaultFolder));
        QString target = defaultFolder;
        if (folder == QLatin1String("default exists")) {
            QVERIFY(QDir().mkpath(defaultFolder));
        } else if (folder == QLatin1String("chosen")) {
            // Neither "chosen" nor the folder in it exists, so a backup that made folders here
            // would be noticed at the end.
            target = QDir(work_->path()).filePath(QStringLiteral("chosen/backup"));
        } else if (folder == QLatin1String("default blocked")) {
            // A file named VELNA where the folder should be made.
            const QString velna = QFileInfo(defaultFolder).absolutePath();
            // Only the folders above are made, which leaves the name itself free for the file that
            // blocks it.
            QVERIFY(QDir().mkpath(QFileInfo(velna).absolutePath()));
            QFile blocker(velna);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
        }
        sql::Connection db(paramsOf(sampleCopy(QStringLiteral("DATA.FDB"))));
        QVERIFY_DB(db.connect());
        // init has cleared the settings, so the counter counts as 1 and the first backup gets
        // number 2, the file looked for below.
        const BackupRestore::Result r = BackupRestore(db, nullptr).autoBackup(target, 50);
        QCOMPARE(r.ok(), done);
        if (done) {
            QVERIFY(QFileInfo(BackupRestore::autoBackupFilePath(target, 2)).size() > 0);
        } else {
            QCOMPARE(r.message, QStringLiteral("バックアップに失敗しました。\r\n\r\n※バックアップファイルの保存先フォルダが存在しません。\r\n"
                                               "　環境設定を確認してください。"));
            // A refused backup must not leave a folder made on the way.
            QVERIFY(!QFileInfo(target).exists());
        }
    }

    // A company whose database file is gone can still be restored on this PC.
    void restoreIntoAMissingLocalFile()
    {
        if (TestDb::usesServer())
            QSKIP("a server's files are not reachable from here");
        sql::Connection source(paramsOf(sampleCopy(QStringLiteral("DATA.FDB"))));
        QVERIFY_DB(source.connect());
        const QString file = QDir(work_->path()).filePath(QStringLiteral("s.GBK"));
        QCOMPARE(BackupRestore(source, nullptr).backup(file).status, Status::Done);
        // No file of this name was ever made. prepareRestore still has to give Done, since there
        // is no database that others could be using.
        sql::Connection lost(paramsOf(QDir(work_->path()).filePath(QStringLiteral("LOST.FDB"))));
        BackupRestore br(lost, nullptr);
        QCOMPARE(br.prepareRestore().status, Status::Done);
        QCOMPARE(br.restore(file).status, Status::Done);
        QVERIFY(lost.isConnected());
        // With nothing there before, each row found must come from the backup; both connections
        // are open and read in full.
        QCOMPARE(contents(lost), contents(source));
    }

    // The user follows a restore in Japanese: every engine line turns into one of the stages, in their
    // order, the data stage counting its tables; no English line of the engine reaches the screen.
    void restoreProgressInWords()
    {
        const QString livePath = sampleCopy(QStringLiteral("DATA.FDB"));
        sql::Connection live(paramsOf(livePath));
        QVERIFY_DB(live.connect());
        const QString file = QDir(work_->path()).filePath(QStringLiteral("words.GBK"));
        BackupRestore br(live, nullptr);
        QCOMPARE(br.backup(file).status, Status::Done);
        QCOMPARE(br.prepareRestore().status, Status::Done);
        // Keeps the current stage and table number between calls, so one object serves one restore
        // and has to be given the lines in order.
        RestoreProgressText words;
        QStringList shown;
        int engineLines = 0;
        QCOMPARE(br.restore(file, [&](const sql::ServiceProgress& p) {
                     // The comparison gives 0 or 1, so this counts the lines that hold more than
                     // spaces.
                     engineLines += !p.line.trimmed().isEmpty();
                     // An empty answer means nothing new to show, which keeps the many engine
                     // lines of one stage from repeating its text.
                     if (const QString t = words.next(p.line); !t.isEmpty())
                         shown << t;
                     return true;
                 }).status,
                 Status::Done);
        QVERIFY(engineLines > 20);
        QVERIFY(!shown.isEmpty());
        // Digits are allowed, because the data stage shows the number of the table.
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (const QString& t : std::as_const(shown))
            QVERIFY2(!t.contains(latin), qPrintable(t));
        // Position of the first shown text with this start, or -1 if the stage never came up.
        const auto firstIndex = [&](const QString& start) {
            for (int i = 0; i < shown.size(); ++i)
                if (shown.at(i).startsWith(start))
                    return i;
            return -1;
        };
        const int structure = firstIndex(QStringLiteral("データベースの構造を復元しています"));
        const int data = firstIndex(QStringLiteral("データを復元しています"));
        const int last = firstIndex(QStringLiteral("復元の仕上げをしています"));
        // Only the first index needs the test against -1: the other two have to be greater than
        // their predecessor, which a missing stage cannot be.
        QVERIFY(structure >= 0 && data > structure && last > data);
        // The very first text of the data stage already names a table, and the counting starts at
        // 1.
        QCOMPARE(shown.at(data), QStringLiteral("データを復元しています．．．（表 1）"));
        QVERIFY(shown.contains(QStringLiteral("データを復元しています．．．（表 2）")));
        // A stage is said once until the next one: no two equal lines in a row.
        for (int i = 1; i < shown.size(); ++i)
            QVERIFY(shown.at(i) != shown.at(i - 1));
    }

    void missingBackupFileChangesNothing()
    {
        const QString livePath = sampleCopy(QStringLiteral("DATA.FDB"));
        sql::Connection live(paramsOf(livePath));
        QVERIFY_DB(live.connect());
        BackupRestore br(live, nullptr);
        QCOMPARE(br.prepareRestore().status, Status::Done);
        // prepareRestore has already closed the connection here, so restore must open it again
        // even though it finds no file to work with.
        const BackupRestore::Result r = br.restore(QDir(work_->path()).filePath(QStringLiteral("none.GBK")));
        QCOMPARE(r.status, Status::Failed);
        QVERIFY(live.isConnected());
        QVERIFY(scalar(live, QStringLiteral("SELECT COUNT(*) FROM T_KAISYA")) > 0);
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output is included after it;
// without that the meta-object code would be missing at link time.
VELNA_TEST_GUILESS_MAIN(tst_BackupRestore)
#include "tst_backuprestore.moc"
