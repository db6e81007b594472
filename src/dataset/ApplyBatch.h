#pragma once
// Writes the change logs of several datasets in one transaction, in the order they were added, and
// stops at the first failed row. The routine runs its follow-up SQL in the same transaction, then calls
// commit(), which commits and lets every log merge. Destroyed without commit() it rolls back, and every
// dataset keeps its log as it was, also those already written, so the user can correct and save again.
#include "ApplyResult.h"

#include <QList>
#include <QPointer>

#include <utility>

namespace sql {
class Transaction;
}
class ClientDataSet;

class ApplyBatch {
public:
    explicit ApplyBatch(sql::Transaction& tx);
    ~ApplyBatch();
    ApplyBatch(const ApplyBatch&) = delete;
    ApplyBatch& operator=(const ApplyBatch&) = delete;

    // With verifyUnchanged the rows of ds that hold no change are checked and held as read too (the
    // header of a slip whose lines alone were edited): one changed or deleted meanwhile fails the batch.
    void add(ClientDataSet& ds, bool verifyUnchanged = false);
    ApplyResult write();
    void commit();
    sql::Transaction& transaction() const { return tx_; }

private:
    sql::Transaction& tx_;
    QList<std::pair<QPointer<ClientDataSet>, bool>> sets_;
    bool committed_ = false;
};
