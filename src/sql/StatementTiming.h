#pragma once
// What the statements of a connection cost, for benchmarks: while timing is on, every query of the
// connection records, when its cursor closes, the time spent in the engine (the open and every fetch,
// the decoding of the rows included, not what the caller did between fetches), the rows fetched and
// the engine's plan.
#include <QString>

#include <vector>

namespace sql {

class Connection;

struct StatementTiming {
    QString sql;
    QString plan;
    qint64 nsecs = 0;
    int rows = 0;
};

void setStatementTiming(Connection& conn, bool on);
// The timings recorded since the last call, oldest first.
std::vector<StatementTiming> takeStatementTimings(Connection& conn);

}  // namespace sql
