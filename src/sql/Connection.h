#pragma once
// A connection to one Firebird database: a plain path opens the file with the embedded engine,
// "server:path" goes to a server over TCP. At most one explicit transaction is open at a time;
// save and delete routines rely on being able to ask whether one is.
#include "SqlError.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace sql {

struct ConnectionParams {
    QString database;             // plain path, or "server:path"
    QString user;
    QString password;
    QString role;
    QString charset = QStringLiteral("SJIS_0208");
    bool waitOnLocks = true;
    int lockTimeoutSeconds = 0;   // with waitOnLocks: 0 waits until the lock is released
};

enum class Isolation { ReadCommitted, Snapshot, SnapshotTableStability };

struct TransactionOptions {
    Isolation isolation = Isolation::ReadCommitted;
    bool recordVersion = true;
    bool wait = true;
    int lockTimeoutSeconds = 0;
    bool readOnly = false;
    // Off for a bulk run (a deletion, an import): its rollback then only marks it dead, in a moment
    // whatever it wrote, instead of undoing row by row; each statement stays all or nothing.
    bool undoLog = true;
};

struct DatabaseInfo {
    QString serverVersion;   // implementation and version text of the server
    int odsMajor = 0;
    int odsMinor = 0;
    int attachments = 0;     // attachments to this database, ours included
    QString odsVersion() const { return QString::number(odsMajor) + QLatin1Char('.') + QString::number(odsMinor); }
};

class Connection;
struct TxHandle;

// An explicit transaction. Rolls back on destruction unless committed; never commits by itself.
class Transaction {
public:
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    int id() const { return id_; }
    bool isActive() const;
    void commit();
    void rollback();
    Connection& connection() const { return conn_; }
    TxHandle* handle() const { return handle_.get(); }

    // Runs once when the transaction ends: with true after its commit succeeded, with false after a
    // rollback (also the one on destruction or disconnect). Caches that wrote through the transaction
    // settle here, so a rollback leaves them as they were. A hook must not throw.
    void addEndHook(std::function<void(bool committed)> hook);

private:
    friend class Connection;
    Transaction(Connection& c, int id, std::unique_ptr<TxHandle> h);
    void finish();
    void runEndHooks(bool committed);

    Connection& conn_;
    int id_;
    std::unique_ptr<TxHandle> handle_;
    std::vector<std::function<void(bool)>> endHooks_;
};

class Query;
struct ConnectionPrivate;

class Connection {
public:
    Connection();
    explicit Connection(const ConnectionParams& params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setParams(const ConnectionParams& params);
    const ConnectionParams& params() const;

    void connect();
    void disconnect();
    bool isConnected() const;
    // Takes over the attachment `from` made (on another thread, say) with its parameters: this
    // connection must be closed, `from` without a transaction or open queries; `from` is closed after.
    void takeAttachment(Connection& from);

    // Refused (SqlLogicError) while another explicit transaction is open.
    std::unique_ptr<Transaction> startTransaction(int id, const TransactionOptions& options = {});
    bool inTransaction() const;
    Transaction* transaction() const;

    // DDL and other statements without parameters; runs in tx, the open explicit transaction,
    // or its own committed one.
    void executeImmediate(const QString& sqlText, Transaction* tx = nullptr);

    DatabaseInfo databaseInfo();

    // Creates a new database file (dialect 3, default character set SJIS_0208). Build tools and tests only.
    static void createDatabase(const ConnectionParams& params, int pageSize = 8192,
                               const QString& defaultCharset = QStringLiteral("SJIS_0208"));

    ConnectionPrivate* d() const { return d_.get(); }

private:
    friend class Transaction;
    friend class Query;
    std::unique_ptr<ConnectionPrivate> d_;
};

// Ends the client library and the embedded engine before the process ends, once every connection is
// closed: a service still running in it (a restore left by a stop while the engine builds its
// indexes, which looks for its client only between tables) ends with it, rather than in the
// library's exit handlers, which crash on it. Does nothing while a connection is open.
void shutdownEngine();

}  // namespace sql
