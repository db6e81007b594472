/*
 * Switches timing in the connection's private data and moves the recorded list out, leaving it
 * empty.
 */
#include "StatementTiming.h"

#include "FbPrivate.h"

#include <utility>

namespace sql {

void setStatementTiming(Connection& conn, bool on)
{
    conn.d()->timing = on;
}

std::vector<StatementTiming> takeStatementTimings(Connection& conn)
{
    return std::exchange(conn.d()->timings, {});
}

}  // namespace sql
