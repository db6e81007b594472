#pragma once
// One save of a record: its datasets written in one read-committed transaction of their own, with
// the routine's statements before and after them, all or nothing.
//
// The record is held as it was read: a row written is found by every value it was read with (the
// datasets update WhereAll), and a row left as read is checked as read. So a save never overwrites
// what another user saved or deleted since the record was opened: such a save rolls back, every
// dataset keeps its log as cached (what the user typed stays, to be registered again once reopened),
// and the outcome is a conflict, which every screen says with the one conflict sentence. Rows another
// user holds count as changed. Any other database failure rolls back too and fails, with its kind.
// Anything else a step throws passes on after the rollback.
#include "ApplyResult.h"

#include <QList>
#include <QString>
#include <functional>

namespace sql {
class Connection;
class Transaction;
}  // namespace sql
class ClientDataSet;

class SaveBatch {
public:
    using Step = std::function<void(sql::Transaction&)>;

    SaveBatch(sql::Connection& connection, int transactionId, QString what);

    // The record's datasets, in the order they are written. A dataset that updates by key alone
    // could overwrite another user's save: refused (DataSetLogicError).
    SaveBatch& add(ClientDataSet& ds);
    // Statements of the routine in the same transaction: before the datasets are written (marks on
    // other tables, say), after them (columns the record keeps on other rows). A step may throw
    // ApplyConflict for a row of its own it finds changed.
    SaveBatch& before(Step step);
    SaveBatch& after(Step step);

    // What one run came to, all a caller needs: None when done, Conflict when a row changed elsewhere
    // (ApplyConflict from a step too), else the failure's kind (a transaction already open on the
    // connection: Other, nothing done).
    struct Outcome {
        ApplyResult::Kind kind = ApplyResult::Kind::Other;
        QString message;  // the server's or the step's detail

        bool done() const { return kind == ApplyResult::Kind::None; }
        // The answer of a routine whose screens catch a conflict: true when done, false when failed,
        // ApplyConflict thrown on a conflict.
        bool doneOrThrow() const;
    };

    Outcome run();

    // A routine's own statements (body) in a read-committed transaction of its own, committed when
    // body answers true and the transaction is still open, its outcome read as run() reads a save's:
    // body answering false rolls back and comes to Other without a message; anything else body
    // throws passes on after the rollback.
    static Outcome runSteps(sql::Connection& connection, int transactionId, const QString& what,
                            const std::function<bool(sql::Transaction&)>& body);

private:
    // work in a transaction of its own, failures read as one outcome: the one reading of run() and
    // runSteps().
    static Outcome guarded(sql::Connection& connection, int transactionId, const QString& what,
                           const std::function<Outcome(sql::Transaction&)>& work);

    sql::Connection& conn_;
    int transactionId_;
    QString what_;
    QList<ClientDataSet*> sets_;
    Step before_, after_;
};
