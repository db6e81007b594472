/*
 * Saves several datasets as one unit: add() queues them, write() sends their changes, commit()
 * makes them last, and the destructor rolls back otherwise.
 */
#include "ApplyBatch.h"

#include "ClientDataSet.h"

#include <sql/Connection.h>
#include <sql/SqlError.h>

#include <QDebug>

ApplyBatch::ApplyBatch(sql::Transaction& tx) : tx_(tx) {}

ApplyBatch::~ApplyBatch()
{
    if (committed_ || !tx_.isActive())
        return;
    // An exception leaving a destructor would end the program.
    try {
        tx_.rollback();
    } catch (const sql::DbError& e) {
        // the transaction is gone either way; the logs stay as they were
        qWarning() << "rollback of transaction" << tx_.id() << "failed:" << e.message();
    }
}

void ApplyBatch::add(ClientDataSet& ds, bool verifyUnchanged)
{
    sets_.append({&ds, verifyUnchanged});
}

ApplyResult ApplyBatch::write()
{
    for (const auto& [ds, verify] : std::as_const(sets_)) {
        // The QPointer turns null when its dataset is destroyed after add().
        if (!ds)
            continue;
        ApplyResult r = ds->applyUpdates(&tx_);
        if (r.ok() && verify)
            r = ds->verifyUnchanged(tx_);
        if (!r.ok())
            return r;
    }
    return {};
}

void ApplyBatch::commit()
{
    tx_.commit();
    // Not reached when the commit throws, so the destructor still rolls back.
    committed_ = true;
}
