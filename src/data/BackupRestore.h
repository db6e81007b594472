#pragma once
// Backup and restore of the business database for the maintenance dialogs and the backup at exit:
// the file names, the rotation of the automatic backups, the check of attached users, and a restore
// that keeps the live database until the restored one stands. It opens no window: each run answers
// with its status and the sentence to show, and reports progress (and takes a cancel) through a
// callback. Engine errors end up in the debug output and as a failed status, never thrown.
#include "UnfinishedRuns.h"

#include <sql/Connection.h>
#include <sql/Services.h>

#include <QDate>
#include <QString>

class TDM_db_lookup;

class BackupRestore {
public:
    enum class Status { Done, Cancelled, Failed, Refused };

    struct Result {
        Status status = Status::Failed;
        QString message;            // the sentence for the user
        QString file;               // the backup file a backup wrote
        bool replaced = false;      // the restored database took the live one's place
        bool upgradeFailed = false; // a restore stood, but its schema upgrade did not
        QString upgradeError;       // then the sentence of the step that stopped it
        bool ok() const { return status == Status::Done; }
    };

    using Progress = sql::ServiceProgressFn;

    // "KOJI" + version + "_" + yyyymmdd + ".GBK".
    static QString manualBackupFileName(const QString& productVersion, const QDate& day);
    // The number of the next automatic backup: 1 after the last of the rotation, else one more.
    static int nextAutoBackupNumber(qint32 lastCount, qint32 countMax);
    static QString autoBackupFilePath(const QString& folder, int number);

    // business: the connection whose database is backed up and restored (SQLC_DB), with the
    // administrator's account; lookup: the lookups reopened after a restore (may be null).
    BackupRestore(sql::Connection& business, TDM_db_lookup* lookup);

    // The database of the business connection into file, which is replaced only by a complete backup.
    Result backup(const QString& file, const Progress& progress = {});

    // The rotating backup at exit: auto<N>.gbk in folder, N after the stored counter, which is
    // written only once the file is complete.
    Result autoBackup(const QString& folder, qint32 countMax, const Progress& progress = {});

    // Restore, in the dialog's two steps. prepareRestore disconnects the business connection and
    // counts the attachments through one of its own; with another one present it connects again and
    // answers Refused. abandonRestore connects again when the user leaves without restoring.
    Result prepareRestore();
    void abandonRestore();
    // Replaces the database with the backup file (page size 8192). A local database is restored into
    // a new file beside it, which is checked and then renamed over the live one in one step; until
    // then the live file is not touched, so a failed, cancelled or killed restore leaves it as it was
    // (a killed one is told of, and its file removed, at the next start: UnfinishedRuns).
    // A server's database is first backed up here and put back when the restore does not stand.
    // Afterwards the business connection is connected again, only to the file that should stand
    // there; after a restore that stood the schema upgrade runs and the lookups reopen.
    Result restore(const QString& backupFile, const Progress& progress = {});

    static constexpr int kRestorePageSize = 8192;

private:
    sql::ServiceCredentials account() const;
    Result restoreLocal(const QString& path, const QString& backupFile, const Progress& progress,
                        UnfinishedRuns::Restore& running);
    Result restoreRemote(const QString& database, const QString& backupFile, const Progress& progress,
                         UnfinishedRuns::Restore& running);
    bool reconnect();
    // The creation stamp of the database at database, which tells two files of one path apart; empty
    // when it cannot be opened.
    QString identity(const QString& database) const;
    bool checkRestored(const QString& staging);
    bool swapIn(const QString& staging, const QString& path);

    sql::Connection& conn_;
    TDM_db_lookup* lookup_;
    bool restoreAllowed_ = false;
    QString liveIdentity_;      // the live database's, read before the restore
    QString expectedIdentity_;  // what reconnect() must find; empty: any
};

// What the restore's progress says to the user: a Japanese sentence for the stage the engine's verbose
// lines ("gbak:restoring data for table …") have reached. Each engine line goes to the log.
class RestoreProgressText {
public:
    // The sentence to show after line; empty while the stage stays the same.
    QString next(const QString& engineLine);

private:
    QString shown_;
    int tables_ = 0;
};
