#pragma once
// Firebird API details shared by the sql layer's own sources; never included outside src/sql.
#include "Connection.h"
#include "StatementTiming.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QSet>

#include <atomic>
#include <cerrno>

namespace sql {

Firebird::IMaster* fbMaster();
Firebird::IUtil* fbUtil();

// Status wrapper that throws FbException; converted to DbError at the layer's boundary. Made right
// before each call into the client library, so it also clears errno: a signal that interrupted a wait
// of this thread (a stop signal during the event loop's poll) leaves EINTR there, and the engine's
// opening of its shared files (lock table, monitoring; Firebird 3's openCreateSharedFile) retries
// fstat for as long as errno says EINTR, whatever fstat answered: it would spin for ever inside an
// attach or detach, holding the engine's machine-wide init lock.
struct FbStatus {
    FbStatus() : raw(fbMaster()->getStatus()), wrap(raw) { errno = 0; }
    ~FbStatus() { wrap.dispose(); }
    Firebird::ThrowStatusWrapper* operator&() { return &wrap; }
    Firebird::IStatus* raw;
    Firebird::ThrowStatusWrapper wrap;
};

// A parameter block (attachment, transaction, service) given back however its scope is left, also
// when the library throws while it is built or used.
class ParamBlock {
public:
    ParamBlock(FbStatus& st, unsigned kind) : block_(fbUtil()->getXpbBuilder(&st, kind, nullptr, 0)) {}
    ~ParamBlock()
    {
        if (block_)
            block_->dispose();
    }
    ParamBlock(const ParamBlock&) = delete;
    ParamBlock& operator=(const ParamBlock&) = delete;
    Firebird::IXpbBuilder* operator->() const { return block_; }
    unsigned length(FbStatus& st) const { return block_->getBufferLength(&st); }
    const unsigned char* buffer(FbStatus& st) const { return block_->getBuffer(&st); }

private:
    Firebird::IXpbBuilder* block_;
};

[[noreturn]] void throwDbError(const Firebird::FbException& e, const QString& operation, const QString& sqlText = {});

// Converts text for the wire; throws DbError(Kind::Encoding) for characters CP932 cannot hold.
QByteArray encodeForDb(const QString& text, const QString& operation, const QString& sqlText = {});

struct TxHandle {
    Firebird::ITransaction* tra = nullptr;
    ~TxHandle();
    void commit();
    void rollback();
};

class Query;

struct ConnectionPrivate {
    ConnectionParams params;
    Firebird::IAttachment* att = nullptr;
    Transaction* explicitTx = nullptr;
    QSet<Query*> queries;   // live queries, so a disconnect can release their handles first
    bool timing = false;                    // setStatementTiming
    std::vector<StatementTiming> timings;

    // For the stop (Cancellation): calls of the engine under way for this connection (any thread);
    // whether an explicit transaction is open; whether one open as the stop came may still finish
    // (a save under way); whether the stop has cancelled a call of it.
    std::atomic<int> inEngine{0};
    std::atomic<bool> writing{false};
    std::atomic<bool> mayFinish{false};
    bool cancelRaised = false;

    std::unique_ptr<TxHandle> startTx(const TransactionOptions& o);
    Firebird::IAttachment* attachment(const QString& operation) const;
    // Enters the connection in the list the stop cancels, or takes it out (before its detach).
    void track(bool attached);
};

// Around each call that may keep the engine busy for long (open, fetch, execute): refused once the
// program is stopping, and cancelled by the stop while under way.
struct EngineCall {
    EngineCall(ConnectionPrivate& c, const QString& operation, const QString& sqlText = {});
    ~EngineCall();
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;
    ConnectionPrivate& conn;
};

}  // namespace sql
