// Backup and restore through the Services API against real database files.
#include <TestDb.h>
#include <sql/Query.h>
#include <sql/Services.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace sql;

// Runs backupDatabase and restoreDatabase against real files and checks the result by connecting
// to the restored database. The usual path is fill(), which creates T_BULK, then a backup into the
// temporary folder, then a restore into a new database beside the test database. A progress
// callback steers a run by its return value: true goes on, false cancels. Cancelling is an
// ordinary ServiceOutcome, while failures arrive as DbError. The database is new for each test,
// but the temporary folder is shared by them all.
class tst_Services : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Lives as long as the test object, so backup files outlast a single test. In
    // failuresAreReported the truncated row, for example, backs up over the damaged bad.GBK left
    // by the row before it.
    QTemporaryDir work;

    ServiceCredentials account() const
    {
        const ConnectionParams p = db->params();
        return {p.user, p.password};
    }

    // The database string for a file beside the test database (so a server can reach it too).
    QString siblingDatabase(const QString& name) const
    {
        const QString path = QFileInfo(db->path()).dir().filePath(name);
        const DatabaseLocation where = sql::splitDatabaseString(db->params().database);
        // Splitting drops the colon between host and path, so it is put back: host localhost/3051
        // and path /srv/OTHER.FDB give localhost/3051:/srv/OTHER.FDB.
        return where.isRemote() ? where.host + QLatin1Char(':') + path : path;
    }

    ConnectionParams paramsFor(const QString& database) const
    {
        ConnectionParams p = db->params();
        p.database = database;
        return p;
    }

    // Gives the first column of the first row. A DbError, such as for a table that does not exist,
    // passes to the caller, and the replace test relies on that.
    static qint64 scalar(Connection& c, const QString& sqlText)
    {
        Query q(c, sqlText);
        q.open();
        q.next();
        return q.value(0).toLongLong();
    }

    // Enough rows that a run lasts past its first report.
    void fill(int rows)
    {
        // A connection of its own, closed when fill() returns and so before any backup starts.
        auto c = db->connect();
        // Created in a statement of its own, because the block below can only be compiled once the
        // table exists.
        c->executeImmediate(QStringLiteral("CREATE TABLE T_BULK (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
        c->executeImmediate(QStringLiteral(
                                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                "INSERT INTO T_BULK (ID, NAME) VALUES (:I, '工事名称' || :I); I = I + 1; END END")
                                .arg(rows));
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
    }
    void cleanup() { db.reset(); }

    void databaseStringSplits_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain path") << "/var/data/DATA.FDB" << "" << "/var/data/DATA.FDB";
        // A single letter before the colon is a drive, not a host. In the next row the first colon
        // ends the host and the second belongs to the drive.
        QTest::newRow("windows drive") << "C:\\VELNA\\data\\DATA.FDB" << "" << "C:\\VELNA\\data\\DATA.FDB";
        QTest::newRow("server and path") << "192.168.0.5:C:\\data\\DATA.FDB" << "192.168.0.5" << "C:\\data\\DATA.FDB";
        // The port stays part of the host, so the host can be put in front of another path
        // unchanged.
        QTest::newRow("server with port") << "localhost/3051:/srv/DATA.FDB" << "localhost/3051" << "/srv/DATA.FDB";
    }
    void databaseStringSplits()
    {
        QFETCH(QString, database);
        QFETCH(QString, host);
        QFETCH(QString, path);
        const DatabaseLocation where = sql::splitDatabaseString(database);
        QCOMPARE(where.host, host);
        QCOMPARE(where.path, path);
    }

    void backupAndRestoreKeepRowsAndPageSize_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QString>("folder");
        QTest::newRow("8192, plain folder") << 8192 << "plain";
        QTest::newRow("16384, Japanese folder") << 16384 << "バックアップ 先";
    }
    void backupAndRestoreKeepRowsAndPageSize()
    {
        QFETCH(int, pageSize);
        QFETCH(QString, folder);
        fill(2000);
        // The folder has to exist before the backup can write its file there.
        QVERIFY(QDir(work.path()).mkpath(folder));
        const QString file = QDir(work.path()).filePath(folder + QStringLiteral("/KOJI_test.GBK"));

        QStringList lines;
        // Collects the reported lines, skipping reports without one, and returns true so that the
        // run is not cancelled.
        const auto keep = [&](const ServiceProgress& p) {
            if (!p.line.isEmpty())
                lines << p.line;
            return true;
        };
        ServiceOutcome r{};
        QVERIFY_DB(r = backupDatabase(account(), {db->params().database, file}, keep));
        QCOMPARE(r, ServiceOutcome::Completed);
        QVERIFY(QFileInfo(file).size() > 0);
        // Nothing may be left under the .part name once the backup is complete.
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
        if (!TestDb::usesServer())
            QVERIFY2(!lines.isEmpty(), "a local backup reports the tool's lines");

        const QString target = siblingDatabase(QStringLiteral("RESTORED.FDB"));
        // Emptied so that the check after the restore counts only the restore's own lines.
        lines.clear();
        // In order: backup file, target database, page size, and whether an existing target may be
        // replaced.
        RestoreRequest rq{file, target, pageSize, false};
        QVERIFY_DB(r = restoreDatabase(account(), rq, keep));
        QCOMPARE(r, ServiceOutcome::Completed);
        QVERIFY(!lines.isEmpty());

        Connection restored(paramsFor(target));
        QVERIFY_DB(restored.connect());
        QCOMPARE(scalar(restored, QStringLiteral("SELECT COUNT(*) FROM T_BULK")), 2000);
        // The page size must come from the request: both rows start from the same kind of test
        // database, so they could not both pass if the restore merely kept the original size.
        QCOMPARE(scalar(restored, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")), pageSize);
        Query q(restored, QStringLiteral("SELECT NAME FROM T_BULK WHERE ID = 1999"));
        QVERIFY_DB(q.open());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("工事名称1999"));
    }

    void replaceSwitchDecidesOverAnExistingDatabase()
    {
        fill(10);
        const QString file = QDir(work.path()).filePath(QStringLiteral("r.GBK"));
        QVERIFY_DB(backupDatabase(account(), {db->params().database, file}));
        const QString target = siblingDatabase(QStringLiteral("OTHER.FDB"));
        // The existing target is an empty database, so the absence of T_BULK shows below that it
        // was left alone.
        QVERIFY_DB(Connection::createDatabase(paramsFor(target)));

        // Without replace the existing file is refused and stays as it was.
        QVERIFY_EXCEPTION_THROWN(restoreDatabase(account(), {file, target, 8192, false}), DbError);
        {
            // The block closes this connection before the replacing restore, which needs the
            // target free of attachments.
            Connection other(paramsFor(target));
            QVERIFY_DB(other.connect());
            QVERIFY_EXCEPTION_THROWN(scalar(other, QStringLiteral("SELECT COUNT(*) FROM T_BULK")), DbError);
        }
        QVERIFY_DB(restoreDatabase(account(), {file, target, 8192, true}));
        Connection other(paramsFor(target));
        QVERIFY_DB(other.connect());
        QCOMPARE(scalar(other, QStringLiteral("SELECT COUNT(*) FROM T_BULK")), 10);
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("damaged backup file") << "damaged";
        QTest::newRow("truncated backup file") << "truncated";
        QTest::newRow("missing backup file") << "missing";
    }
    void failuresAreReported()
    {
        QFETCH(QString, kind);
        fill(500);
        const QString file = QDir(work.path()).filePath(QStringLiteral("bad.GBK"));
        QVERIFY_DB(backupDatabase(account(), {db->params().database, file}));
        if (kind == QLatin1String("missing")) {
            QFile::remove(file);
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            if (kind == QLatin1String("damaged")) {
                // The first third stays intact and every seventh byte after it is overwritten: in
                // a file of 3000 bytes, those at 1000, 1007, 1014 and so on.
                for (qsizetype i = bytes.size() / 3; i < bytes.size(); i += 7)
                    bytes[i] = char(0xA5);
            } else {
                bytes.truncate(bytes.size() / 2);
            }
            // Emptied before writing, since the truncated copy is shorter and the old tail would
            // otherwise remain. The file is closed at the end of the block, before the restore
            // reads it.
            f.resize(0);
            f.write(bytes);
        }
        const QString target = siblingDatabase(QStringLiteral("DAMAGED.FDB"));
        QVERIFY_EXCEPTION_THROWN(restoreDatabase(account(), {file, target, 8192, false}), DbError);
    }

    void backupOfAMissingDatabaseFailsAndLeavesNoFile()
    {
        const QString file = QDir(work.path()).filePath(QStringLiteral("none.GBK"));
        QVERIFY_EXCEPTION_THROWN(backupDatabase(account(), {siblingDatabase(QStringLiteral("NOPE.FDB")), file}), DbError);
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
    }

    void cancelStopsTheRun()
    {
        // Many more rows than elsewhere, so that the run is still going at its third report.
        fill(200000);
        const QString file = QDir(work.path()).filePath(QStringLiteral("cancel.GBK"));
        // An earlier complete backup under the same name stays untouched by a cancelled one.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier backup");
        old.close();

        int reports = 0;
        ServiceOutcome r{};
        QVERIFY_DB(r = backupDatabase(account(), {db->params().database, file}, [&](const ServiceProgress&) {
                       // Reports 1 and 2 return true and the third returns false, which cancels.
                       // The count of exactly 3 below shows that no report follows the refusal.
                       return ++reports < 3;
                   }));
        QCOMPARE(r, ServiceOutcome::Cancelled);
        QCOMPARE(reports, 3);
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
        QFile again(file);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("earlier backup"));

        // A full backup now replaces the placeholder text, as the restore needs a real backup to
        // read.
        QVERIFY_DB(backupDatabase(account(), {db->params().database, file}));
        const QString target = siblingDatabase(QStringLiteral("CANCELLED.FDB"));
        // Without the reset the count would go on from 3, and the restore would be cancelled at
        // its first report.
        reports = 0;
        QVERIFY_DB(r = restoreDatabase(account(), {file, target, 8192, false}, [&](const ServiceProgress&) {
                       return ++reports < 3;
                   }));
        QCOMPARE(r, ServiceOutcome::Cancelled);

        // The engine is free again: the same database backs up at once.
        QVERIFY_DB(backupDatabase(account(), {db->params().database, file}));
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Services)
#include "tst_services.moc"
