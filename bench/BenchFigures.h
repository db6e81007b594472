#pragma once
// What the benchmarks measure against: the bare read of a statement's rows (every value touched, as a
// grid would) and the ratio of two timings as printed.
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>

namespace bench {

// Milliseconds to open the statement and read every value of every row; count gets the rows.
inline qint64 bare(sql::Connection& conn, const QString& text, const QVariantMap& params, int* count = nullptr)
{
    QElapsedTimer t;
    t.start();
    sql::Query q(conn, text);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    int n = 0;
    qint64 chars = 0;
    while (q.next()) {
        ++n;
        for (int c = 0; c < q.columnCount(); ++c)
            chars += q.value(c).toString().size();
    }
    q.close();
    if (count)
        *count = n;
    return t.elapsed();
}

// "1.23x", or "-" when the base took no time.
inline QString ratio(qint64 a, qint64 b)
{
    return b > 0 ? QString::number(double(a) / double(b), 'f', 2) + QStringLiteral("x") : QStringLiteral("-");
}

}  // namespace bench
