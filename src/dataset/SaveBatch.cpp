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
    if (state == State::Conflict)
        throw ApplyConflict(message);
    return done();
}

SaveBatch::Outcome SaveBatch::run()
{
    using State = Outcome::State;
    const auto refused = [this](State state, ApplyResult::Kind kind, const QString& message, const char* how) {
        qInfo().noquote() << what_ << how << message;
        return Outcome{state, kind, message};
    };
    if (conn_.inTransaction())
        return Outcome{State::Failed, ApplyResult::Kind::Other, QStringLiteral("a transaction is open")};
    try {
        auto tx = conn_.startTransaction(transactionId_);
        ApplyBatch batch(*tx);  // declared after tx: it rolls back before the transaction goes
        for (ClientDataSet* ds : std::as_const(sets_))
            batch.add(*ds, true);
        if (before_)
            before_(*tx);
        const ApplyResult r = batch.write();
        if (!r.ok())
            return refused(r.kind == ApplyResult::Kind::Conflict ? State::Conflict : State::Failed, r.kind, r.message,
                           "refused:");
        if (after_)
            after_(*tx);
        batch.commit();
    } catch (const sql::DbError& e) {
        if (e.kind() == sql::DbError::Kind::LockConflict)
            return refused(State::Conflict, ApplyResult::Kind::Conflict, e.message(), "failed:");
        return refused(State::Failed,
                       e.kind() == sql::DbError::Kind::KeyViolation ? ApplyResult::Kind::KeyViolation
                                                                     : ApplyResult::Kind::Other,
                       e.message(), "failed:");
    } catch (const ApplyConflict& e) {
        return Outcome{State::Conflict, ApplyResult::Kind::Conflict, QString::fromUtf8(e.what())};
    }
    return Outcome{State::Done, ApplyResult::Kind::None, {}};
}
