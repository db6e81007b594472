#pragma once
// Firebird API details shared by the sql layer's own sources; never included outside src/sql.
#include "Connection.h"
#include "StatementTiming.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QSet>

namespace sql {

Firebird::IMaster* fbMaster();
Firebird::IUtil* fbUtil();

// Status wrapper that throws FbException; converted to DbError at the layer's boundary.
struct FbStatus {
    FbStatus() : raw(fbMaster()->getStatus()), wrap(raw) {}
    ~FbStatus() { wrap.dispose(); }
    Firebird::ThrowStatusWrapper* operator&() { return &wrap; }
    Firebird::IStatus* raw;
    Firebird::ThrowStatusWrapper wrap;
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

    std::unique_ptr<TxHandle> startTx(const TransactionOptions& o);
    Firebird::IAttachment* attachment(const QString& operation) const;
};

}  // namespace sql
