#include "BackupRestore.h"

#include "DMdb_lookup.h"
#include "IndexStatistics.h"
#include "UnfinishedRuns.h"

#include <sql/Cancellation.h>
#include <sql/Query.h>

#include <platform/Settings.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>

namespace {

const QString kBackupDone = QStringLiteral("データベースのバックアップが完了しました。");
const QString kBackupFailed = QStringLiteral("データベースのバックアップに失敗しました。");
const QString kBackupCancelled = QStringLiteral("データベースのバックアップを中止しました。");
const QString kNoBackupFolder = QStringLiteral(
    "バックアップに失敗しました。\r\n\r\n※バックアップファイルの保存先フォルダが存在しません。\r\n　環境設定を確認してください。");
const QString kOthersAttached = QStringLiteral("他にデータベース接続者がいるのでリストアできません。");
const QString kRestoreDone = QStringLiteral("データベースを復元しました。");
const QString kRestoreFailed = QStringLiteral("データベースの復元に失敗しました。\r\n\r\n※データベースは復元前の状態のままです。");
const QString kRestoreCancelled = QStringLiteral("データベースの復元を中止しました。\r\n\r\n※データベースは復元前の状態のままです。");
const QString kNotPutBack = QStringLiteral(
    "データベースの復元に失敗し、復元前のデータベースを元に戻せませんでした。\r\n\r\n※復元前のデータベースは次の場所にあります。\r\n　%1");
const QString kNotReconnected = QStringLiteral("データベースに接続できません。");

using Status = BackupRestore::Status;

BackupRestore::Result result(Status status, const QString& message, const QString& file = {})
{
    BackupRestore::Result r;
    r.status = status;
    r.message = message;
    r.file = file;
    return r;
}

// A name beside path that no earlier run left behind.
QString freeSibling(const QString& path, const QString& suffix)
{
    const QString stem = path + suffix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString candidate = stem;
    for (int i = 2; QFileInfo::exists(candidate); ++i)
        candidate = stem + QLatin1Char('-') + QString::number(i);
    return candidate;
}

// A restore runs into this sibling of the live file; a run that was killed leaves one behind.
const QString kStagingSuffix = QStringLiteral(".restoring-");

// Files a killed restore left beside path: only ever written by a restore, never the live file.
void removeStaleStaging(const QString& path)
{
    const QFileInfo live(path);
    const QDir folder = live.absoluteDir();
    for (const QString& name : folder.entryList({live.fileName() + kStagingSuffix + QLatin1Char('*')}, QDir::Files)) {
        if (!QFile::remove(folder.filePath(name)))
            qWarning().noquote() << "restore: a file of an earlier restore stays at" << folder.filePath(name);
    }
}

// Waits, up to ms, until the engine holds the database no longer; not at all once the program is
// stopping (it lets go as the program ends).
bool waitUntilFree(const sql::ServiceCredentials& account, const QString& database, int ms)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (sql::Cancellation::stopped())
            return false;
        try {
            if (!sql::databaseInUse(account, database))
                return true;
        } catch (const sql::DbError& e) {
            qWarning().noquote() << "restore: asking whether" << database << "is in use:" << e.message();
            return false;
        }
        if (waited.elapsed() >= ms)
            return false;
        QThread::msleep(100);
    }
}

constexpr int kReleaseWaitMs = 30000;

}  // namespace

QString BackupRestore::manualBackupFileName(const QString& productVersion, const QDate& day)
{
    return QStringLiteral("KOJI") + productVersion + QLatin1Char('_') + day.toString(QStringLiteral("yyyyMMdd"))
         + QStringLiteral(".GBK");
}

int BackupRestore::nextAutoBackupNumber(qint32 lastCount, qint32 countMax)
{
    return lastCount >= countMax ? 1 : lastCount + 1;
}

QString BackupRestore::autoBackupFilePath(const QString& folder, int number)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("auto%1.gbk").arg(number)));
}

BackupRestore::BackupRestore(sql::Connection& business, TDM_db_lookup* lookup) : conn_(business), lookup_(lookup) {}

sql::ServiceCredentials BackupRestore::account() const
{
    return {conn_.params().user, conn_.params().password};
}

BackupRestore::Result BackupRestore::backup(const QString& file, const Progress& progress)
{
    const UnfinishedRuns::Backup running(file);
    try {
        const sql::ServiceOutcome o = sql::backupDatabase(account(), {conn_.params().database, file}, progress);
        if (o == sql::ServiceOutcome::Cancelled)
            return result(Status::Cancelled, kBackupCancelled);
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "backup to" << file << "failed:" << e.message();
        return result(Status::Failed, kBackupFailed);
    }
    return result(Status::Done, kBackupDone, file);
}

BackupRestore::Result BackupRestore::autoBackup(const QString& folder, qint32 countMax, const Progress& progress)
{
    if (!ProgramSettings::backupFolderReady(folder))
        return result(Status::Failed, kNoBackupFolder);
    const int n = nextAutoBackupNumber(ProgramSettings::readBackUpCount(), countMax);
    // The day's rows leave the indexes' selectivity behind; the optimizer plans with it tomorrow.
    IndexStatistics::recompute(conn_);
    Result r = backup(autoBackupFilePath(folder, n), progress);
    if (r.ok())
        ProgramSettings::writeBackUpCount(n);
    return r;
}

BackupRestore::Result BackupRestore::prepareRestore()
{
    restoreAllowed_ = false;
    try {
        conn_.disconnect();
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "disconnect before the restore:" << e.message();
    }
    // One attachment of our own to count the others; an attachment that fails counts nobody.
    int attached = 0;
    liveIdentity_.clear();
    try {
        sql::Connection check(conn_.params());
        check.connect();
        attached = check.databaseInfo().attachments;
        sql::Query q(check, QStringLiteral("SELECT MON$CREATION_DATE FROM MON$DATABASE"));
        q.open();
        if (q.next())
            liveIdentity_ = q.value(0).toDateTime().toString(Qt::ISODateWithMs);
        q.close();
        check.disconnect();
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "counting the attachments before the restore:" << e.message();
        attached = 0;
    }
    if (attached >= 2) {
        reconnect();
        return result(Status::Refused, kOthersAttached);
    }
    restoreAllowed_ = true;
    return result(Status::Done, QString());
}

void BackupRestore::abandonRestore()
{
    restoreAllowed_ = false;
    reconnect();
}

QString BackupRestore::identity(const QString& database) const
{
    sql::ConnectionParams p = conn_.params();
    p.database = database;
    try {
        sql::Connection c(p);
        c.connect();
        sql::Query q(c, QStringLiteral("SELECT MON$CREATION_DATE FROM MON$DATABASE"));
        q.open();
        const QString stamp = q.next() ? q.value(0).toDateTime().toString(Qt::ISODateWithMs) : QString();
        q.close();
        c.disconnect();
        return stamp;
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "restore: opening" << database << ":" << e.message();
        return {};
    }
}

bool BackupRestore::reconnect()
{
    // Only the database that should stand at the path counts: the one restored, or the live one
    // after a restore that did not stand. The engine is asked again while it still answers with
    // another (a file it has not let go of yet).
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            conn_.connect();
            if (expectedIdentity_.isEmpty())
                return true;
            sql::Query q(conn_, QStringLiteral("SELECT MON$CREATION_DATE FROM MON$DATABASE"));
            q.open();
            const QString found = q.next() ? q.value(0).toDateTime().toString(Qt::ISODateWithMs) : QString();
            q.close();
            if (found == expectedIdentity_)
                return true;
            qWarning().noquote() << "connecting after the restore: another database answered (" << found << ")";
            conn_.disconnect();
        } catch (const sql::DbError& e) {
            try {
                conn_.disconnect();
            } catch (const sql::DbError&) {
            }
            // The program is stopping: no statement is run any more, however often asked.
            if (e.kind() == sql::DbError::Kind::Cancelled)
                return false;
            if (waited.elapsed() >= 10000) {
                qWarning().noquote() << "connecting after the restore:" << e.message();
                return false;
            }
        }
        if (waited.elapsed() >= 10000)
            return false;
        QThread::msleep(200);
    }
}

BackupRestore::Result BackupRestore::restore(const QString& backupFile, const Progress& progress)
{
    if (!restoreAllowed_)
        return result(Status::Refused, kOthersAttached);
    restoreAllowed_ = false;
    expectedIdentity_.clear();
    const sql::DatabaseLocation where = sql::splitDatabaseString(conn_.params().database);
    // Until the database stands again, connected and brought up to date.
    UnfinishedRuns::Restore running(conn_.params().database);
    Result r = where.isRemote() ? restoreRemote(conn_.params().database, backupFile, progress, running)
                                : restoreLocal(where.path, backupFile, progress, running);
    if (!reconnect()) {
        if (r.ok()) {
            r = result(Status::Failed, kNotReconnected);
            r.replaced = true;
        }
        return r;
    }
    if (r.ok() && lookup_) {
        if (!lookup_->DB_UPDATE()) {
            r.upgradeFailed = true;
            r.upgradeError = lookup_->upgradeError();
        } else {
            IndexStatistics::recompute(conn_);
            lookup_->Master_Open();
        }
    }
    return r;
}

BackupRestore::Result BackupRestore::restoreLocal(const QString& path, const QString& backupFile,
                                                  const Progress& progress, UnfinishedRuns::Restore& running)
{
    // Whatever happens below, the live file (when there is one) is what must answer afterwards
    // unless the restored one has taken its place.
    expectedIdentity_ = liveIdentity_;
    if (!QFileInfo::exists(backupFile)) {
        qWarning().noquote() << "restore: no backup file" << backupFile;
        return result(Status::Failed, kRestoreFailed);
    }
    removeStaleStaging(path);
    const QString staging = freeSibling(path, kStagingSuffix);
    running.intoStaging(staging);
    Result r;
    try {
        const sql::ServiceOutcome o =
            sql::restoreDatabase(account(), {backupFile, staging, kRestorePageSize, false}, progress);
        r = o == sql::ServiceOutcome::Completed ? result(Status::Done, kRestoreDone)
                                                : result(Status::Cancelled, kRestoreCancelled);
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "restore from" << backupFile << "failed:" << e.message();
        r = result(Status::Failed, kRestoreFailed);
    }
    if (r.ok() && !checkRestored(staging))
        r = result(Status::Failed, kRestoreFailed);
    if (r.ok())
        running.swapping();
    if (r.ok() && !swapIn(staging, path))
        r = result(Status::Failed, kRestoreFailed);
    r.replaced = r.ok();
    if (!r.ok()) {
        // The engine has let go of a cancelled run's file (the service waits for it) unless the
        // program is stopping; a file it still holds goes from the folder at once here, and is
        // taken away by the next restore on systems that keep an open file.
        waitUntilFree(account(), staging, kReleaseWaitMs);
        if (QFileInfo::exists(staging) && !QFile::remove(staging))
            qWarning().noquote() << "restore: the unfinished database stays at" << staging;
    }
    return r;
}

// The restored file opens, is online, holds tables and is no longer held by the restore; its
// creation stamp is what the reconnect must find afterwards.
bool BackupRestore::checkRestored(const QString& staging)
{
    if (!waitUntilFree(account(), staging, kReleaseWaitMs)) {
        qWarning().noquote() << "restore: the engine still holds" << staging;
        return false;
    }
    sql::ConnectionParams p = conn_.params();
    p.database = staging;
    QString stamp;
    try {
        sql::Connection c(p);
        c.connect();
        sql::Query q(c, QStringLiteral("SELECT D.MON$CREATION_DATE, D.MON$SHUTDOWN_MODE, "
                                       "(SELECT COUNT(*) FROM RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0) "
                                       "FROM MON$DATABASE D"));
        q.open();
        if (!q.next()) {
            qWarning().noquote() << "restore: the restored database tells nothing of itself";
            return false;
        }
        stamp = q.value(0).toDateTime().toString(Qt::ISODateWithMs);
        const int shutdown = q.value(1).toInt();
        const qint64 tables = q.value(2).toLongLong();
        q.close();
        c.disconnect();
        if (shutdown != 0 || tables == 0 || stamp.isEmpty()) {
            qWarning().noquote() << "restore: the restored database is not usable (shutdown" << shutdown << ", tables"
                                 << tables << ")";
            return false;
        }
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "restore: the restored database cannot be opened:" << e.message();
        return false;
    }
    if (!waitUntilFree(account(), staging, kReleaseWaitMs))
        return false;
    expectedIdentity_ = stamp;
    return true;
}

// The restored file takes the live file's name in one rename in the same folder: at every moment
// the path holds one whole database. Never while the engine holds either file.
bool BackupRestore::swapIn(const QString& staging, const QString& path)
{
    if (!waitUntilFree(account(), path, kReleaseWaitMs)) {
        qWarning().noquote() << "restore: the live database is still open:" << path;
        expectedIdentity_ = liveIdentity_;
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(staging.toStdU16String()), std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        qWarning().noquote() << "restore: the restored database could not take the live one's place:"
                             << QString::fromStdString(ec.message());
        expectedIdentity_ = liveIdentity_;
        return false;
    }
    return true;
}

BackupRestore::Result BackupRestore::restoreRemote(const QString& database, const QString& backupFile,
                                                   const Progress& progress, UnfinishedRuns::Restore& running)
{
    if (!QFileInfo::exists(backupFile)) {
        qWarning().noquote() << "restore: no backup file" << backupFile;
        return result(Status::Failed, kRestoreFailed);
    }
    // The server's file cannot be set aside from here, so the live database is first backed up to
    // this computer and restored from there when the restore does not stand.
    QTemporaryDir keepDir;
    keepDir.setAutoRemove(false);
    const QString kept = QDir(keepDir.path()).filePath(QStringLiteral("before-restore.gbk"));
    try {
        sql::backupDatabase(account(), {database, kept});
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "restore: the live database could not be kept:" << e.message();
        keepDir.remove();
        return result(Status::Failed, kRestoreFailed);
    }
    running.keptAt(kept);
    Result r;
    try {
        const sql::ServiceOutcome o =
            sql::restoreDatabase(account(), {backupFile, database, kRestorePageSize, true}, progress);
        r = o == sql::ServiceOutcome::Completed ? result(Status::Done, kRestoreDone)
                                                : result(Status::Cancelled, kRestoreCancelled);
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "restore from" << backupFile << "failed:" << e.message();
        r = result(Status::Failed, kRestoreFailed);
    }
    if (!r.ok()) {
        // A server may still hold the database for a moment after a cancelled restore ("object
        // DATABASE is in use"): try again for a few seconds before giving the user the kept file.
        for (int attempt = 1;; ++attempt) {
            try {
                sql::restoreDatabase(account(), {kept, database, kRestorePageSize, true});
                break;
            } catch (const sql::DbError& e) {
                if (attempt < 10) {
                    QThread::msleep(500);
                    continue;
                }
                qWarning().noquote() << "restore: the earlier database could not be put back:" << e.message();
                return result(Status::Failed, kNotPutBack.arg(QDir::toNativeSeparators(kept)));
            }
        }
    }
    keepDir.remove();
    r.replaced = r.ok();
    return r;
}

Q_LOGGING_CATEGORY(lcRestore, "velna.restore", QtInfoMsg)

QString RestoreProgressText::next(const QString& engineLine)
{
    QString line = engineLine.trimmed();
    if (line.isEmpty())
        return {};
    qCInfo(lcRestore).noquote() << line;
    if (line.startsWith(QLatin1String("gbak:"), Qt::CaseInsensitive))
        line = line.mid(5).trimmed();
    auto starts = [&line](const char* text) { return line.startsWith(QLatin1String(text), Qt::CaseInsensitive); };
    QString text;
    if (starts("restoring data for table")) {
        ++tables_;
        text = QStringLiteral("データを復元しています．．．（表 %1）").arg(tables_);
    } else if (starts("restoring index") || starts("activating and creating deferred index") || starts("creating indexes")) {
        text = QStringLiteral("索引を作成しています．．．");
    } else if (starts("restoring") || starts("committing metadata")) {
        // Domains, tables, columns, generators, procedures, triggers, privileges … before and between the data.
        text = tables_ == 0 ? QStringLiteral("データベースの構造を復元しています．．．") : shown_;
    } else if (starts("opened file") || starts("transportable backup") || starts("backup file is") ||
               starts("backup version") || starts("created database") || starts("started transaction")) {
        text = QStringLiteral("バックアップファイルを読み込んでいます．．．");
    } else if (starts("finishing") || starts("adjusting") || starts("fixing") || starts("updating ownership") ||
               starts("setting")) {
        text = QStringLiteral("復元の仕上げをしています．．．");
    }
    if (text.isEmpty() || text == shown_)
        return {};
    shown_ = text;
    return text;
}
