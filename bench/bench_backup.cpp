// Backup and restore of a database with 1 000 000 slip lines: the in-process Services API runs
// (with their progress lines, as the program uses them) printed next to gbak run on the same files.
// Run by hand: build/bin/bench_backup [lines]
#include <TestDb.h>
#include <sql/Query.h>
#include <sql/Services.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Shared by runGbak() and main(); Qt::endl flushes it, so each result shows while the long runs go
// on.
QTextStream out(stdout);

// gbak on the embedded engine: a plain path, the administrator's name and no password (the engine
// trusts the local user), started without a shell.
qint64 runGbak(const QString& gbak, const QStringList& args)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(gbak, QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + args);
    // Without the -1 the wait would end after Qt's default 30 seconds, which a large restore can
    // exceed.
    p.waitForFinished(-1);
    // Taken before the output is read; it includes starting the process, which the in-process runs
    // do not have.
    const qint64 ms = t.elapsed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out << "gbak failed: " << QString::fromLocal8Bit(p.readAllStandardError()) << Qt::endl;
        return -1;
    }
    return ms;
}

// Below 1 the services run was the quicker: 4200 ms against 5600 ms gives 0.75. A gbak time of
// zero or less gives a dash instead of a division.
QString ratio(qint64 ours, qint64 theirs)
{
    return theirs > 0 ? QString::number(double(ours) / double(theirs), 'f', 2) : QStringLiteral("-");
}

}  // namespace

// Writes the lines over one connection, closes it, then times backup and restore in both tools and
// prints the better times with their ratios. A missing gbak ends the run before a database is
// created.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty()) {
        out << "gbak not found (package firebird3.0-utils)" << Qt::endl;
        return 1;
    }
    TestDb db;
    // gbak and the file sizes need the database as a file on this machine, so one on a server does
    // not serve here.
    if (!db.isValid() || TestDb::usesServer()) {
        out << "no local test database" << Qt::endl;
        return 1;
    }
    QTemporaryDir work;
    const sql::ConnectionParams params = db.params();
    const sql::ServiceCredentials account{params.user, params.password};

    // Writing the lines with every page forced to disk would take longer than the runs measured.
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    // gfix is optional and its result is not checked: without it the lines are only written more
    // slowly, outside the measured runs.
    if (!gfix.isEmpty())
        QProcess::execute(gfix, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"),
                                 QStringLiteral("async"), db.path()});

    QElapsedTimer t;
    t.start();
    {
        // The scope ends this connection before the file's size is read and the first backup
        // starts.
        sql::Connection conn(params);
        conn.connect();
        // Slips of 10 lines over 200 projects, 500 vendors and two years, with remarks in Japanese;
        // 100 000 lines per transaction.
        for (int from = 1; from <= lines; from += 100000) {
            conn.executeImmediate(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = %2; DECLARE D TIMESTAMP; BEGIN "
                "WHILE (I <= %1) DO BEGIN "
                "D = DATEADD(MOD(I, 730) DAY TO CAST('2023-01-01' AS TIMESTAMP)); "
                "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, DENPYO_DATE, DENPYO_Y, DENPYO_M, DENPYO_D, "
                "NOHIN_DATE, KOJI_ID, KOSYU_ID, KAMOKU_ID, SAIMOKU_ID, SU, TANI, TANKA, KINGAKU, TAX, KINGAKU_KOMI, "
                "TAX_RITSU, DENPYO_BIKOU, SYUKEI_DATE, NIPPO_FLG) VALUES (LPAD(:I, 10, '0'), LPAD(:I / 10, 10, '0'), "
                "LPAD(MOD(:I, 500), 10, '0'), :D, EXTRACT(YEAR FROM :D), EXTRACT(MONTH FROM :D), EXTRACT(DAY FROM :D), "
                ":D, LPAD(MOD(:I, 200) + 3, 10, '0'), LPAD(MOD(:I, 1000), 10, '0'), '420', LPAD(MOD(:I, 300), 10, '0'), "
                "MOD(:I, 17) + 1, '本', 1500, (MOD(:I, 17) + 1) * 1500, (MOD(:I, 17) + 1) * 150, (MOD(:I, 17) + 1) * 1650, "
                "10, '鉄筋工事　第' || :I || '工区', :D, '0'); "
                "I = I + 1; END END").arg(std::min(lines, from + 99999)).arg(from));
        }
        conn.disconnect();
    }
    const QString dbPath = db.path();
    out << lines << " lines written in " << t.elapsed() << " ms; database " << QFileInfo(dbPath).size() / (1024 * 1024)
        << " MB" << Qt::endl;

    const QString oursFile = QDir(work.path()).filePath(QStringLiteral("ours.gbk"));
    const QString gbakFile = QDir(work.path()).filePath(QStringLiteral("gbak.gbk"));
    // -1 stands for not yet measured, which best() relies on to take the first time as it is.
    qint64 oursBackup = -1, gbakBackup = -1, oursRestore = -1, gbakRestore = -1;
    int progressLines = 0;
    // Runs inside the timed calls, so its cost counts towards the services' times; gbak is started
    // without -v and reports no progress.
    const auto countLines = [&](const sql::ServiceProgress& p) {
        if (!p.line.isEmpty())
            ++progressLines;
        return true;
    };
    const auto best = [](qint64 a, qint64 b) { return a < 0 ? b : std::min(a, b); };

    // Two rounds, each tool in turn, so the file cache favours neither; the better round counts.
    for (int round = 1; round <= 2; ++round) {
        // Both backups start without an existing file in every round; the last round's files stay
        // for the size comparison at the end.
        QFile::remove(oursFile);
        QFile::remove(gbakFile);
        progressLines = 0;
        t.restart();
        sql::backupDatabase(account, {dbPath, oursFile}, countLines);
        oursBackup = best(oursBackup, t.elapsed());
        // Kept here because the restore below resets the counter.
        const int backupLines = progressLines;
        gbakBackup = best(gbakBackup, runGbak(gbak, {QStringLiteral("-b"), dbPath, gbakFile}));

        const QString oursTarget = QDir(work.path()).filePath(QStringLiteral("ours%1.fdb").arg(round));
        const QString gbakTarget = QDir(work.path()).filePath(QStringLiteral("gbak%1.fdb").arg(round));
        progressLines = 0;
        t.restart();
        // The page size of 8192 must equal the one gbak gets with -p, or the two restores would
        // build different databases.
        sql::restoreDatabase(account, {oursFile, oursTarget, 8192, true}, countLines);
        oursRestore = best(oursRestore, t.elapsed());
        // gbak restores the services' backup file, not its own, so both restores read the same
        // input and only the tools differ.
        gbakRestore = best(gbakRestore, runGbak(gbak, {QStringLiteral("-rep"), QStringLiteral("-p"), QStringLiteral("8192"),
                                                       oursFile, gbakTarget}));
        out << "round " << round << ": " << backupLines << " backup and " << progressLines << " restore progress lines"
            << Qt::endl;
        // Each restored database is a full copy of the data; removing both keeps only one round's
        // copies on disk.
        QFile::remove(oursTarget);
        QFile::remove(gbakTarget);
    }
    out << "backup file: services " << QFileInfo(oursFile).size() / (1024 * 1024) << " MB, gbak "
        << QFileInfo(gbakFile).size() / (1024 * 1024) << " MB" << Qt::endl;
    out << "backup:  services " << oursBackup << " ms, gbak " << gbakBackup << " ms, ratio " << ratio(oursBackup, gbakBackup)
        << Qt::endl;
    out << "restore: services " << oursRestore << " ms, gbak " << gbakRestore << " ms, ratio "
        << ratio(oursRestore, gbakRestore) << Qt::endl;
    return 0;
}
