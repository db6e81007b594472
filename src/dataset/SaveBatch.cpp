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

bool SaveBatch::run()
{
    failure_ = ApplyResult::Kind::Other;
    message_.clear();
    if (conn_.inTransaction()) {
        message_ = QStringLiteral("a transaction is open");
        return false;
    }
    try {
        auto tx = conn_.startTransaction(transactionId_);
        ApplyBatch batch(*tx);  // declared after tx: it rolls back before the transaction goes
        for (ClientDataSet* ds : std::as_const(sets_))
            batch.add(*ds, true);
        if (before_)
            before_(*tx);
        const ApplyResult r = batch.write();
        if (!r.ok()) {
            failure_ = r.kind;
            message_ = r.message;
            qInfo().noquote() << what_ << "refused:" << r.message;
            if (r.kind == ApplyResult::Kind::Conflict)
                throw ApplyConflict(r.message);
            return false;
        }
        if (after_)
            after_(*tx);
        batch.commit();
    } catch (const sql::DbError& e) {
        message_ = e.message();
        qInfo().noquote() << what_ << "failed:" << e.message();
        if (e.kind() == sql::DbError::Kind::LockConflict) {
            failure_ = ApplyResult::Kind::Conflict;
            throw ApplyConflict(e.message());
        }
        failure_ = e.kind() == sql::DbError::Kind::KeyViolation ? ApplyResult::Kind::KeyViolation : ApplyResult::Kind::Other;
        return false;
    } catch (const ApplyConflict& e) {
        failure_ = ApplyResult::Kind::Conflict;
        message_ = QString::fromUtf8(e.what());
        throw;
    }
    failure_ = ApplyResult::Kind::None;
    return true;
}
