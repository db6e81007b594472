#pragma once
// What the benchmarks measure against: the bare read of a statement's rows (every value touched, as a
// grid would) and the ratio of two timings as printed.
#include <sql/Connection.h>
#include <sql/Query.h>
#include <sql/StatementTiming.h>

#include <data/IndexStatistics.h>

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTextStream>
#include <QVariantMap>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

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

// The engine's plan of a statement: its cursor opened once, no row read.
inline QString plan(sql::Connection& conn, const QString& text, const QVariantMap& params = {})
{
    sql::takeStatementTimings(conn);
    sql::setStatementTiming(conn, true);
    {
        sql::Query q(conn, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        q.close();
    }
    sql::setStatementTiming(conn, false);
    const std::vector<sql::StatementTiming> t = sql::takeStatementTimings(conn);
    return t.empty() ? QString() : t.back().plan;
}

// A statement read bare, best of rounds, with its plan: wall and cpu milliseconds and rows.
struct Bare {
    qint64 ms = 0, cpuMs = 0;
    int rows = 0;
    QString plan;
};
inline Bare bestBare(sql::Connection& conn, const QString& text, const QVariantMap& params, int rounds = 3)
{
    Bare b;
    b.ms = -1;
    for (int i = 0; i < rounds; ++i) {
        const std::clock_t c0 = std::clock();
        int n = 0;
        const qint64 ms = bare(conn, text, params, &n);
        const qint64 cpu = qint64(std::clock() - c0) * 1000 / CLOCKS_PER_SEC;
        if (b.ms < 0 || ms < b.ms) {
            b.ms = ms;
            b.cpuMs = cpu;
            b.rows = n;
        }
    }
    b.plan = plan(conn, text, params);
    return b;
}

inline void printBare(QTextStream& out, const QString& label, const Bare& b, const QString& indent = QStringLiteral("  "))
{
    out << indent << label << ": " << b.ms << " ms (cpu " << b.cpuMs << " ms), " << b.rows << " rows\n"
        << indent << "  " << b.plan << "\n";
}

// "1.23x", or "-" when the base took no time.
inline QString ratio(qint64 a, qint64 b)
{
    return b > 0 ? QString::number(double(a) / double(b), 'f', 2) + QStringLiteral("x") : QStringLiteral("-");
}

// With VELNA_BENCH_KEEP set to a path, a copy of the filled database goes there (no attachment may be
// open), to try statements on by hand with isql-fb.
inline void keepCopy(const QString& path, QTextStream& out)
{
    const QString to = qEnvironmentVariable("VELNA_BENCH_KEEP");
    if (to.isEmpty())
        return;
    QFile::remove(to);
    out << (QFile::copy(path, to) ? "database kept in " : "database NOT kept in ") << to << "\n";
}

// With VELNA_BENCH_REUSE set to a database a run kept, that database stands in for the empty one at
// path and the benchmark skips writing its rows; true when it did.
inline bool reuseCopy(const QString& path, QTextStream& out)
{
    const QString from = qEnvironmentVariable("VELNA_BENCH_REUSE");
    if (from.isEmpty())
        return false;
    QFile::remove(path);
    if (!QFile::copy(from, path)) {
        out << "could not reuse " << from << "\n";
        return false;
    }
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out << "reusing the rows of " << from << "\n";
    return true;
}

// A routine run with the connection's statement timings on: its time in all, and per statement the
// engine's time, rows and plan; the rest is the work in memory.
struct Profile {
    qint64 totalMs = 0;
    qint64 cpuMs = 0;  // the process's, the engine's threads included: a loaded machine inflates only the total
    std::vector<sql::StatementTiming> statements;
    qint64 engineMs() const
    {
        qint64 ns = 0;
        for (const auto& s : statements)
            ns += s.nsecs;
        return ns / 1000000;
    }
    qint64 memoryMs() const { return std::max<qint64>(0, totalMs - engineMs()); }
};

inline Profile profile(sql::Connection& conn, const std::function<void()>& run)
{
    sql::takeStatementTimings(conn);
    sql::setStatementTiming(conn, true);
    QElapsedTimer t;
    t.start();
    const std::clock_t c0 = std::clock();
    run();
    Profile p;
    p.totalMs = t.elapsed();
    p.cpuMs = qint64(std::clock() - c0) * 1000 / CLOCKS_PER_SEC;
    sql::setStatementTiming(conn, false);
    p.statements = sql::takeStatementTimings(conn);
    return p;
}

// The best of rounds runs by total time.
inline Profile bestProfile(sql::Connection& conn, int rounds, const std::function<void()>& run)
{
    Profile best;
    best.totalMs = -1;
    for (int i = 0; i < rounds; ++i) {
        Profile p = profile(conn, run);
        if (best.totalMs < 0 || p.totalMs < best.totalMs)
            best = std::move(p);
    }
    return best;
}

// Statements that took the same text are shown once, with their count, time and rows added up.
inline void printProfile(QTextStream& out, const Profile& p, const QString& indent = QStringLiteral("    "))
{
    struct Line {
        QString sql, plan;
        qint64 ns = 0;
        int rows = 0, count = 0;
    };
    std::vector<Line> lines;
    for (const auto& s : p.statements) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.sql == s.sql; });
        if (it == lines.end())
            it = lines.insert(lines.end(), Line{s.sql, s.plan});
        it->ns += s.nsecs;
        it->rows += s.rows;
        ++it->count;
    }
    for (const Line& l : lines) {
        QString text = l.sql.simplified();
        if (text.size() > 110)
            text = text.left(107) + QStringLiteral("...");
        out << indent << l.ns / 1000000 << " ms, " << l.rows << " rows"
            << (l.count > 1 ? QStringLiteral(" in %1 runs").arg(l.count) : QString()) << ": " << text << "\n"
            << indent << "  " << l.plan << "\n";
    }
    out << indent << "in memory: " << p.memoryMs() << " ms of " << p.totalMs << " ms (cpu " << p.cpuMs << " ms)\n";
}

// One measure against its goal, printed at the end of a benchmark.
struct Goal {
    QString measure;
    QString figure;
    QString goal;
    bool holds = false;
};

inline void printGoals(QTextStream& out, const std::vector<Goal>& goals)
{
    out << "\ngoals:\n";
    for (const Goal& g : goals)
        out << "  " << (g.holds ? "holds " : "MISSES") << "  " << g.measure << ": " << g.figure << "   (goal "
            << g.goal << ")\n";
}

inline double ratioOf(qint64 a, qint64 b)
{
    return b > 0 ? double(a) / double(b) : 0.0;
}

// Recomputes every index's selectivity, as the program does after an import, a restore and at the
// backup on exit; prints how long it took.
inline void refreshStatistics(sql::Connection& conn, QTextStream& out)
{
    QElapsedTimer t;
    t.start();
    const int n = IndexStatistics::recompute(conn);
    out << "index statistics of " << n << " indexes recomputed in " << t.elapsed() << " ms\n";
    out.flush();
}

// Runs measure twice: with the index statistics the growing tables left (those of empty tables), then
// with them recomputed; measure gets the state's name.
inline void asGrownAndRecomputed(sql::Connection& conn, QTextStream& out, const std::function<void(const QString&)>& measure)
{
    for (const bool recomputed : {false, true}) {
        const QString state = recomputed ? QStringLiteral("statistics recomputed") : QStringLiteral("statistics as grown");
        if (recomputed)
            refreshStatistics(conn, out);
        out << "\n-- " << state << "\n";
        measure(state);
    }
}

}  // namespace bench
