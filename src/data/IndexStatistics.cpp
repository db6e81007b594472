/*
 * Reads the names of the active user-table indexes from Firebird's system tables, then sends one
 * SET STATISTICS INDEX statement per name. The name list is complete and its query closed before
 * the first statement runs. A failed listing ends the run with 0, while a failed index costs only
 * itself.
 */
#include "IndexStatistics.h"

#include <sql/Query.h>
#include <sql/SqlError.h>

#include <QDebug>

namespace IndexStatistics {

QStringList userIndexes(sql::Connection& conn, const QStringList& tables)
{
    QStringList names;
    // TRIM drops the blank padding of catalogue names; with it, neither the comparison with tables
    // nor the quoted identifier would match.
    sql::Query q(conn, QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME) FROM RDB$INDICES I "
                                      "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
                                      "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
                                      "AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    q.setReadOnly(true);
    q.open();
    while (q.next())
        if (tables.isEmpty() || tables.contains(q.value(1).toString()))
            names << q.value(0).toString();
    q.close();
    return names;
}

int recompute(sql::Connection& conn, const QStringList& tables)
{
    if (!conn.isConnected())
        return 0;
    QStringList names;
    try {
        names = userIndexes(conn, tables);
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "index statistics: the indexes could not be listed:" << e.message();
        return 0;
    }
    int done = 0;
    for (const QString& name : std::as_const(names)) {
        // The name comes from the database's own catalogue; quoted as an identifier all the same.
        QString quoted = name;
        // A quote inside a name is doubled, so A"B is sent as "A""B" and stays one identifier.
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        try {
            conn.executeImmediate(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(quoted));
            ++done;
        } catch (const sql::DbError& e) {
            qWarning().noquote() << "index statistics:" << name << e.message();
        }
    }
    return done;
}

}  // namespace IndexStatistics
