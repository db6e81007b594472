#pragma once
// Backup and restore through the Firebird Services API, run inside this process: a plain database
// path goes to the embedded engine's service manager, "host:path" to that server's. The backup file
// is always a file of this computer; with a server it travels over the service connection (the
// engine's stdout and stdin), so it lands where the command-line tool run here would put it.
// Failures throw DbError with the engine's message; a cancel through the progress callback ends the
// run early and is reported as Cancelled, never as success.
#include "SqlError.h"

#include <QString>
#include <functional>

namespace sql {

// "host:path" (host may carry "/port") or a plain path; a single letter before the colon is a
// Windows drive, not a host.
struct DatabaseLocation {
    QString host;  // empty: the embedded engine
    QString path;
    bool isRemote() const { return !host.isEmpty(); }
};
DatabaseLocation splitDatabaseString(const QString& database);

struct ServiceCredentials {
    QString user;
    QString password;
};

// One report while a service runs: a line of the tool's verbose output, and the bytes of the backup
// file written or read so far.
struct ServiceProgress {
    QString line;
    qint64 bytes = 0;
};
// Returns false to cancel the run.
using ServiceProgressFn = std::function<bool(const ServiceProgress&)>;

enum class ServiceOutcome { Completed, Cancelled };

struct BackupRequest {
    QString database;    // plain path or "host:path"
    QString backupFile;  // a file of this computer; overwritten when it exists
    bool verbose = true; // lines for the progress callback (a local database only: a server's
                         // output channel carries the file itself)
};

struct RestoreRequest {
    QString backupFile;  // a file of this computer
    QString database;    // plain path or "host:path"
    int pageSize = 8192;
    bool replace = true;  // false: refused when the database exists
    bool verbose = true;
};

// Both need the administrator's account. A cancelled backup leaves no file at backupFile; a
// cancelled or failed restore leaves whatever the engine had written at the target, which the caller
// must treat as unusable.
ServiceOutcome backupDatabase(const ServiceCredentials& account, const BackupRequest& request,
                              const ServiceProgressFn& progress = {});
ServiceOutcome restoreDatabase(const ServiceCredentials& account, const RestoreRequest& request,
                               const ServiceProgressFn& progress = {});

// The engine's full validation of a database, mending what it finds: the pointer-page bits and
// orphan pages a writer killed with its embedded engine leaves behind are put right. The database
// must be open nowhere else. Returns once the engine is done; throws DbError when it cannot run.
void repairDatabase(const ServiceCredentials& account, const QString& database);

// Whether the engine (this process's embedded one, or the server) has the database open now, with
// or without an attachment: a file it holds must be neither renamed nor replaced. Throws DbError when
// the service manager cannot be asked.
bool databaseInUse(const ServiceCredentials& account, const QString& database);

}  // namespace sql
