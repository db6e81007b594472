#include "Connection.h"

#include "Cancellation.h"
#include "FbPrivate.h"
#include "Query.h"
#include "Sjis0208.h"
#include "SqlLog.h"

#include <platform/Cp932.h>
#include <platform/SystemInfo.h>

#include <QDebug>
#include <QLoggingCategory>

#include <ibase.h>
#include <atomic>
#include <mutex>
#include <utility>

using namespace Firebird;

Q_LOGGING_CATEGORY(lcSql, "velna.sql", QtWarningMsg)

namespace {

// Every timestamp read becomes a local QDateTime: the zone is read once, not per value. Done as the
// library loads, before main, so every program that reads the database (and its tests and benchmarks)
// converts alike.
const bool timeZoneHeld = (SystemInfo::holdLocalTimeZone(), true);

}  // namespace

namespace sql {

IMaster* fbMaster()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* fbUtil()
{
    static IUtil* u = fbMaster()->getUtilInterface();
    return u;
}

void throwDbError(const FbException& e, const QString& operation, const QString& sqlText)
{
    IStatus* st = e.getStatus();
    char buf[2048];
    fbUtil()->formatStatus(buf, sizeof buf, st);
    QList<long> codes;
    const intptr_t* v = st->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t tag = *v++;
        if (tag == isc_arg_gds)
            codes << long(*v);
        if (tag == isc_arg_cstring)
            ++v;  // length precedes the pointer
        ++v;
    }
    const int code = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(st->getErrors())));
    QString text = Cp932::decode(QByteArray(buf));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Callers decide whether an error matters (a schema probe expects some); details only on request.
    qCInfo(lcSql).noquote() << "database error in" << operation << ":" << text << (sqlText.isEmpty() ? QString() : " SQL: " + sqlText);
    throw DbError(text, operation, sqlText, code, codes);
}

QByteArray encodeForDb(const QString& text, const QString& operation, const QString& sqlText)
{
    const Cp932::EncodeResult r = sjis0208::encode(text);
    if (!r.ok) {
        // A character nobody can see (user-defined area, control) is named by its code point.
        const char32_t cp = r.badChar.toUcs4().value(0);
        const QChar::Category cat = QChar::category(cp);
        const bool invisible = cat == QChar::Other_PrivateUse || cat == QChar::Other_Control || cat == QChar::Other_NotAssigned;
        const QString name = invisible ? QStringLiteral("U+") + QString::number(uint(cp), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                                       : r.badChar;
        throw DbError(QStringLiteral("「%1」はデータベースに保存できない文字です。").arg(name), operation, sqlText, 0, {isc_transliteration_failed});
    }
    return r.bytes;
}

TxHandle::~TxHandle()
{
    if (tra) {
        try {
            rollback();
        } catch (const DbError& e) {
            // Nothing more can be done for a handle being dropped; the server ends it with the attachment.
            qWarning() << "rollback on release failed:" << e.message();
        }
    }
}

void TxHandle::commit()
{
    if (!tra)
        throw SqlLogicError(QStringLiteral("commit without an active transaction"));
    FbStatus st;
    try {
        tra->commit(&st);
        tra = nullptr;
    } catch (const FbException& e) {
        throwDbError(e, QStringLiteral("commit"));
    }
}

void TxHandle::rollback()
{
    if (!tra)
        return;
    FbStatus st;
    try {
        tra->rollback(&st);
        tra = nullptr;
    } catch (const FbException& e) {
        // A failed rollback leaves the handle unusable; release it so the connection is not stuck.
        tra->release();
        tra = nullptr;
        throwDbError(e, QStringLiteral("rollback"));
    }
}

IAttachment* ConnectionPrivate::attachment(const QString& operation) const
{
    if (!att)
        throw SqlLogicError(QStringLiteral("%1: not connected").arg(operation));
    return att;
}

std::unique_ptr<TxHandle> ConnectionPrivate::startTx(const TransactionOptions& o)
{
    IAttachment* a = attachment(QStringLiteral("start transaction"));
    FbStatus st;
    try {
        ParamBlock tpb(st, IXpbBuilder::TPB);
        switch (o.isolation) {
        case Isolation::ReadCommitted:
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, o.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
            break;
        case Isolation::Snapshot:
            tpb->insertTag(&st, isc_tpb_concurrency);
            break;
        case Isolation::SnapshotTableStability:
            tpb->insertTag(&st, isc_tpb_consistency);
            break;
        }
        tpb->insertTag(&st, o.wait ? isc_tpb_wait : isc_tpb_nowait);
        if (o.wait && o.lockTimeoutSeconds > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, o.lockTimeoutSeconds);
        tpb->insertTag(&st, o.readOnly ? isc_tpb_read : isc_tpb_write);
        if (!o.undoLog)
            tpb->insertTag(&st, isc_tpb_no_auto_undo);
        auto h = std::make_unique<TxHandle>();
        h->tra = a->startTransaction(&st, tpb.length(st), tpb.buffer(st));
        return h;
    } catch (const FbException& e) {
        throwDbError(e, QStringLiteral("start transaction"));
    }
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Connection& c, int id, std::unique_ptr<TxHandle> h) : conn_(c), id_(id), handle_(std::move(h)) {}

Transaction::~Transaction()
{
    if (isActive()) {
        try {
            rollback();
        } catch (const DbError&) {
            // already reported by throwDbError; a destructor must not throw
        }
    }
    finish();
}

bool Transaction::isActive() const
{
    return handle_ && handle_->tra;
}

void Transaction::finish()
{
    if (conn_.d_->explicitTx == this) {
        conn_.d_->explicitTx = nullptr;
        conn_.d_->writing.store(false);
        conn_.d_->mayFinish.store(false);
    }
}

void Transaction::addEndHook(std::function<void(bool)> hook)
{
    if (!isActive())
        throw SqlLogicError(QStringLiteral("transaction %1 is not active").arg(id_));
    endHooks_.push_back(std::move(hook));
}

void Transaction::runEndHooks(bool committed)
{
    std::vector<std::function<void(bool)>> hooks;
    hooks.swap(endHooks_);
    for (const auto& h : hooks)
        h(committed);
}

void Transaction::commit()
{
    if (!isActive())
        throw SqlLogicError(QStringLiteral("transaction %1 is not active").arg(id_));
    // Cursors opened inside the transaction die with it.
    for (Query* q : std::as_const(conn_.d_->queries))
        q->releaseIfUsing(handle_.get());
    handle_->commit();
    finish();
    runEndHooks(true);
}

void Transaction::rollback()
{
    for (Query* q : std::as_const(conn_.d_->queries))
        q->releaseIfUsing(handle_.get());
    if (isActive()) {
        struct Finisher {
            Transaction* t;
            ~Finisher()
            {
                t->finish();
                t->runEndHooks(false);
            }
        } f{this};
        handle_->rollback();
    } else {
        finish();
        runEndHooks(false);
    }
}

// ---------------------------------------------------------------------------------------------

Connection::Connection() : d_(std::make_unique<ConnectionPrivate>()) {}

Connection::Connection(const ConnectionParams& params) : Connection()
{
    d_->params = params;
}

Connection::~Connection()
{
    try {
        disconnect();
    } catch (const DbError&) {
        // reported already; the attachment is gone with the process
    }
}

void Connection::setParams(const ConnectionParams& params)
{
    d_->params = params;
}

const ConnectionParams& Connection::params() const
{
    return d_->params;
}

namespace {

void fillDpb(FbStatus& st, ParamBlock& dpb, const ConnectionParams& p)
{
    if (!p.user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toUtf8().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
}

}  // namespace

namespace {

// Attachments of this process that are open now.
std::atomic<int> g_attached{0};

// The client library ends every attachment when the process gets SIGINT or SIGTERM; the program
// handles those signals itself and closes its connections in order, so that shutdown is refused.
// So is the shutdown the library's exit handlers start while an attachment is still open (a process
// ended by exit() from a library, e.g. on a lost display): run there, the embedded engine spins for
// ever while holding its machine-wide lock, and every other program on the PC that uses the engine
// hangs. The process then ends without it; the engine's lock table drops a dead process's locks.
int refuseSignalShutdown(const int reason, const int /*mask*/, void* /*arg*/)
{
    if (reason == fb_shutrsn_signal)
        return 1;
    if (reason == fb_shutrsn_exit_called && g_attached.load() > 0)
        return 1;
    return 0;
}

void keepConnectionsOnSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status = {};
        if (fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr))
            qCWarning(lcSql) << "the client library may close the connections on a stop signal";
    });
}

}  // namespace

void shutdownEngine()
{
    if (g_attached.load() > 0)
        return;
    if (fb_shutdown(5000, fb_shutrsn_app_stopped) != 0)
        qCWarning(lcSql) << "the database engine did not shut down in time";
}

void Connection::connect()
{
    if (d_->att)
        return;
    keepConnectionsOnSignals();
    if (d_->params.database.isEmpty())
        throw SqlLogicError(QStringLiteral("connect: no database given"));
    FbStatus st;
    try {
        ParamBlock dpb(st, IXpbBuilder::DPB);
        fillDpb(st, dpb, d_->params);
        IProvider* prov = fbMaster()->getDispatcher();
        // The path is passed as the file system expects it; Japanese folder names are UTF-8 on Linux.
        const QByteArray path = d_->params.database.toUtf8();
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        d_->att = prov->attachDatabase(&st, path.constData(), dpb.length(st), dpb.buffer(st));
        ++g_attached;
        d_->track(true);
        prov->release();
    } catch (const FbException& e) {
        throwDbError(e, QStringLiteral("connect"));
    }
}

void Connection::takeAttachment(Connection& from)
{
    if (d_->att)
        throw SqlLogicError(QStringLiteral("takeAttachment: this connection is open"));
    if (from.d_->explicitTx || !from.d_->queries.isEmpty())
        throw SqlLogicError(QStringLiteral("takeAttachment: the other connection is in use"));
    from.d_->track(false);
    d_->params = from.d_->params;
    d_->att = std::exchange(from.d_->att, nullptr);
    d_->track(true);
}

void Connection::disconnect()
{
    if (!d_->att)
        return;
    for (Query* q : std::as_const(d_->queries))
        q->releaseHandles();
    if (d_->explicitTx) {
        Transaction* t = d_->explicitTx;
        try {
            t->rollback();
        } catch (const DbError&) {
            // the attachment goes away below
        }
    }
    d_->track(false);
    FbStatus st;
    IAttachment* a = d_->att;
    d_->att = nullptr;
    try {
        a->detach(&st);
        --g_attached;
        qCInfo(lcSql).noquote() << "database closed:" << d_->params.database;
    } catch (const FbException& e) {
        a->release();
        --g_attached;
        throwDbError(e, QStringLiteral("disconnect"));
    }
}

bool Connection::isConnected() const
{
    return d_->att != nullptr;
}

std::unique_ptr<Transaction> Connection::startTransaction(int id, const TransactionOptions& options)
{
    if (d_->explicitTx)
        throw SqlLogicError(QStringLiteral("transaction %1 refused: transaction %2 is still open")
                                .arg(id).arg(d_->explicitTx->id()));
    // No new work once the program is stopping.
    Cancellation::check(QStringLiteral("start transaction"));
    std::unique_ptr<Transaction> t(new Transaction(*this, id, d_->startTx(options)));
    d_->explicitTx = t.get();
    d_->writing.store(true);
    return t;
}

bool Connection::inTransaction() const
{
    return d_->explicitTx != nullptr;
}

Transaction* Connection::transaction() const
{
    return d_->explicitTx;
}

void Connection::executeImmediate(const QString& sqlText, Transaction* tx)
{
    const QString op = QStringLiteral("execute");
    IAttachment* a = d_->attachment(op);
    if (!tx)
        tx = d_->explicitTx;
    std::unique_ptr<TxHandle> own;
    TxHandle* h = tx ? tx->handle() : nullptr;
    if (!h) {
        own = d_->startTx({});
        h = own.get();
    }
    const QByteArray text = encodeForDb(sqlText, op, sqlText);
    EngineCall call(*d_, op, sqlText);
    FbStatus st;
    try {
        a->execute(&st, h->tra, text.size(), text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException& e) {
        throwDbError(e, op, sqlText);
    }
    if (own)
        own->commit();
}

DatabaseInfo Connection::databaseInfo()
{
    IAttachment* a = d_->attachment(QStringLiteral("database info"));
    const unsigned char items[] = {isc_info_firebird_version, isc_info_ods_version, isc_info_ods_minor_version,
                                   isc_info_user_names, isc_info_end};
    std::vector<unsigned char> buf(16384);
    FbStatus st;
    try {
        a->getInfo(&st, sizeof items, items, unsigned(buf.size()), buf.data());
    } catch (const FbException& e) {
        throwDbError(e, QStringLiteral("database info"));
    }
    DatabaseInfo info;
    const unsigned char* p = buf.data();
    const unsigned char* end = buf.data() + buf.size();
    while (p < end && *p != isc_info_end) {
        const unsigned char item = *p++;
        if (item == isc_info_truncated)
            break;
        const int len = int(isc_portable_integer(p, 2));
        p += 2;
        switch (item) {
        case isc_info_firebird_version: {
            // count, then (length, text) pairs; the first names the server
            if (len > 2) {
                const int l = p[1];
                info.serverVersion = QString::fromLatin1(reinterpret_cast<const char*>(p + 2), l);
            }
            break;
        }
        case isc_info_ods_version:
            info.odsMajor = int(isc_portable_integer(p, short(len)));
            break;
        case isc_info_ods_minor_version:
            info.odsMinor = int(isc_portable_integer(p, short(len)));
            break;
        case isc_info_user_names:
            ++info.attachments;
            break;
        default:
            break;
        }
        p += len;
    }
    return info;
}

void Connection::createDatabase(const ConnectionParams& params, int pageSize, const QString& defaultCharset)
{
    FbStatus st;
    try {
        ParamBlock dpb(st, IXpbBuilder::DPB);
        fillDpb(st, dpb, params);
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, defaultCharset.toUtf8().constData());
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        IProvider* prov = fbMaster()->getDispatcher();
        const QByteArray path = params.database.toUtf8();
        IAttachment* a = prov->createDatabase(&st, path.constData(), dpb.length(st), dpb.buffer(st));
        a->detach(&st);
        prov->release();
    } catch (const FbException& e) {
        throwDbError(e, QStringLiteral("create database"));
    }
}

}  // namespace sql
