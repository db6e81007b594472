/*
 * Writes a group of datasets in one transaction and turns failures into an Outcome. The setup
 * calls come first; run() then queues the datasets, calls the before step, writes, calls the after
 * step and commits last, so a failure or throw on the way never reaches that commit. run() and
 * runSteps() both hand their work to guarded(), which opens the transaction and maps database
 * errors and conflicts to kinds.
 */
#include "SaveBatch.h"

#include "ApplyBatch.h"
#include "ClientDataSet.h"

#include <sql/Connection.h>
#include <sql/SqlError.h>

#include <QDebug>

SaveBatch::SaveBatch(sql::Connection& connection, int transactionId, QString what)
    : conn_(connection), transactionId_(transactionId), what_(std::move(what))
{
}

SaveBatch& SaveBatch::add(ClientDataSet& ds)
{
    if (ds.updateMode() != ClientDataSet::UpdateMode::WhereAll)
        throw DataSetLogicError(QStringLiteral("%1 saves %2 by key alone").arg(what_, ds.objectName()));
    // Only the address is kept, so the dataset must still exist when run() is called.
    sets_.append(&ds);
    return *this;
}

SaveBatch& SaveBatch::before(Step step)
{
    before_ = std::move(step);
    return *this;
}

SaveBatch& SaveBatch::after(Step step)
{
    after_ = std::move(step);
    return *this;
}

bool SaveBatch::Outcome::doneOrThrow() const
{
    if (kind == ApplyResult::Kind::Conflict)
        throw ApplyConflict(message);
    return done();
}

SaveBatch::Outcome SaveBatch::guarded(sql::Connection& connection, int transactionId, const QString& what,
                                     const std::function<Outcome(sql::Transaction&)>& work)
{
    using Kind = ApplyResult::Kind;
    const auto refused = [&what](Kind kind, const QString& message, const char* how) {
        qInfo().noquote() << what << how << message;
        return Outcome{kind, message};
    };
    if (connection.inTransaction())
        return Outcome{Kind::Other, QStringLiteral("a transaction is open")};
    try {
        // tx belongs to the try block, so it is gone before a handler below logs the failure.
        auto tx = connection.startTransaction(transactionId);
        const Outcome outcome = work(*tx);
        // A failure without a message, as runSteps() gives when body answers false, is returned
        // without a log line.
        if (outcome.kind != Kind::None && !outcome.message.isEmpty())
            return refused(outcome.kind, outcome.message, "refused:");
        return outcome;
    } catch (const sql::DbError& e) {
        const Kind kind = e.kind() == sql::DbError::Kind::LockConflict   ? Kind::Conflict
                          : e.kind() == sql::DbError::Kind::KeyViolation ? Kind::KeyViolation
                                                                         : Kind::Other;
        return refused(kind, e.message(), "failed:");
    } catch (const ApplyConflict& e) {
        return refused(Kind::Conflict, QString::fromUtf8(e.what()), "refused:");
    }
}

SaveBatch::Outcome SaveBatch::run()
{
    using Kind = ApplyResult::Kind;
    return guarded(conn_, transactionId_, what_, [this](sql::Transaction& tx) {
        ApplyBatch batch(tx);  // inside the transaction's scope: it rolls back before the transaction goes
        for (ClientDataSet* ds : std::as_const(sets_))
            batch.add(*ds, true);
        if (before_)
            before_(tx);
        const ApplyResult r = batch.write();
        // A failed write that names no kind becomes Other, because None would make done() true for
        // an uncommitted save.
        if (!r.ok())
            return Outcome{r.kind == Kind::None ? Kind::Other : r.kind, r.message};
        if (after_)
            after_(tx);
        batch.commit();
        return Outcome{Kind::None, {}};
    });
}

SaveBatch::Outcome SaveBatch::runSteps(sql::Connection& connection, int transactionId, const QString& what,
                                       const std::function<bool(sql::Transaction&)>& body)
{
    return guarded(connection, transactionId, what, [&body](sql::Transaction& tx) {
        if (!body(tx))
            return Outcome{ApplyResult::Kind::Other, {}};
        // body may have ended the transaction itself; the commit is then skipped and the outcome
        // is still None.
        if (tx.isActive())
            tx.commit();
        return Outcome{ApplyResult::Kind::None, {}};
    });
}
