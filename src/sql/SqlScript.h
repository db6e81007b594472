#pragma once
// Runs isql-style scripts in process: ";" ends a statement, SET TERM changes the terminator,
// COMMIT [WORK] commits where it stands, SET AUTODDL ON commits each DDL statement at once.
// CONNECT, SET NAMES, CREATE DATABASE and the display settings of the command-line tool mean
// nothing here: the connection is already open with its character set.
#include "Connection.h"

#include <QList>
#include <QString>

namespace sql {

struct ScriptStatement {
    QString text;  // without the terminator, trimmed
    int line = 0;  // 1-based line where it starts
};

QList<ScriptStatement> splitScript(const QString& script);

class ScriptRunner {
public:
    explicit ScriptRunner(Connection& conn, int transactionId = 4) : conn_(conn), txId_(transactionId) {}

    // Stops at the first statement the database rejects: that transaction is rolled back (what an
    // earlier COMMIT or DDL commit wrote stays) and the error is rethrown with the line in its operation.
    void run(const QString& script);
    int executedCount() const { return executed_; }

private:
    Connection& conn_;
    int txId_;
    int executed_ = 0;
};

}  // namespace sql
