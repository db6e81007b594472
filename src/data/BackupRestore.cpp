#include "BackupRestore.h"

#include "DMdb_lookup.h"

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
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return result(Status::Failed, kNoBackupFolder);
    const int n = nextAutoBackupNumber(ProgramSettings::readBackUpCount(), countMax);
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
    try {
        sql::Connection check(conn_.params());
        check.connect();
        attached = check.databaseInfo().attachments;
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

bool BackupRestore::reconnect()
{
    // A cancelled restore lets go of its file a moment after the service returns; until then the
    // engine answers for that path with the half-restored database, shut down. It is asked again.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            conn_.connect();
            return true;
        } catch (const sql::DbError& e) {
            if (waited.elapsed() >= 10000) {
                qWarning().noquote() << "connecting after the restore:" << e.message();
                return false;
            }
        }
        QThread::msleep(200);
    }
}

BackupRestore::Result BackupRestore::restore(const QString& backupFile, const Progress& progress)
{
    if (!restoreAllowed_)
        return result(Status::Refused, kOthersAttached);
    restoreAllowed_ = false;
    const sql::DatabaseLocation where = sql::splitDatabaseString(conn_.params().database);
    Result r = where.isRemote() ? restoreRemote(conn_.params().database, backupFile, progress)
                                : restoreLocal(where.path, backupFile, progress);
    if (!reconnect()) {
        if (r.ok())
            r = result(Status::Failed, kNotReconnected);
        return r;
    }
    if (r.ok() && lookup_) {
        if (!lookup_->DB_UPDATE()) {
            r.upgradeFailed = true;
            r.upgradeError = lookup_->upgradeError();
        } else {
            lookup_->Master_Open();
        }
    }
    return r;
}

BackupRestore::Result BackupRestore::restoreLocal(const QString& path, const QString& backupFile,
                                                  const Progress& progress)
{
    if (!QFileInfo::exists(backupFile)) {
        qWarning().noquote() << "restore: no backup file" << backupFile;
        return result(Status::Failed, kRestoreFailed);
    }
    // The live file steps aside by a rename, which cannot half-happen; it comes back unless the
    // restored database stands complete.
    // A database file that is missing altogether has nothing to keep.
    const QString kept = QFileInfo::exists(path) ? freeSibling(path, QStringLiteral(".before-restore-")) : QString();
    if (!kept.isEmpty() && !QFile::rename(path, kept)) {
        qWarning().noquote() << "restore: the live database could not be set aside:" << path;
        return result(Status::Failed, kRestoreFailed);
    }
    Result r;
    try {
        const sql::ServiceOutcome o =
            sql::restoreDatabase(account(), {backupFile, path, kRestorePageSize, true}, progress);
        r = o == sql::ServiceOutcome::Completed ? result(Status::Done, kRestoreDone)
                                                : result(Status::Cancelled, kRestoreCancelled);
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "restore from" << backupFile << "failed:" << e.message();
        r = result(Status::Failed, kRestoreFailed);
    }
    if (r.ok()) {
        if (!kept.isEmpty() && !QFile::remove(kept))
            qWarning().noquote() << "restore: the earlier database stays at" << kept;
        return r;
    }
    QFile::remove(path);
    if (!kept.isEmpty() && !QFile::rename(kept, path)) {
        qWarning().noquote() << "restore: the earlier database could not be put back from" << kept;
        return result(Status::Failed, kNotPutBack.arg(QDir::toNativeSeparators(kept)));
    }
    return r;
}

BackupRestore::Result BackupRestore::restoreRemote(const QString& database, const QString& backupFile,
                                                   const Progress& progress)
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
        try {
            sql::restoreDatabase(account(), {kept, database, kRestorePageSize, true});
        } catch (const sql::DbError& e) {
            qWarning().noquote() << "restore: the earlier database could not be put back:" << e.message();
            return result(Status::Failed, kNotPutBack.arg(QDir::toNativeSeparators(kept)));
        }
    }
    keepDir.remove();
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
