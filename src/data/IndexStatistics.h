#pragma once
// The selectivity Firebird keeps per index is computed only when an index is created or the database
// restored: a database that grew from empty keeps the figures of its empty tables, and the optimizer
// then reads a year's receipts through the index of their kind. Recomputing them (SET STATISTICS
// INDEX) costs one read of each index; the program does it after an import, after a restore and
// before the automatic backup at exit.
#include <sql/Connection.h>

#include <QStringList>

namespace IndexStatistics {

// The active indexes of the user tables (keys included), by name; of the tables named, when any are.
QStringList userIndexes(sql::Connection& conn, const QStringList& tables = {});

// Recomputes the selectivity of every active index of the user tables (of the tables named, when any
// are), each committed on its own when no transaction is open on conn; an index that fails (another
// attachment holds it, an account without the right) is logged and skipped, and without a connection
// nothing is done. Returns how many were recomputed. Throws nothing.
int recompute(sql::Connection& conn, const QStringList& tables = {});

}  // namespace IndexStatistics
