// Every project's cost with its share of common cost from one run of the cost engine, beside the bare
// GROUP BY KOJI_ID, KAMOKU_ID over the same months. Run by hand:
// build/bench/bench_cost_engine [lines] [projects]   (1000000 2000 for the full volume)
#include "CostBenchData.h"

#include <TestDb.h>
#include <data/DMdb_syukei.h>
#include <data/Rounding.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <climits>

namespace {

using namespace costbench;

// The amounts with tax follow the one tax rule; a fill that drifted from it would measure other data.
bool taxRuleHolds(sql::Connection& conn)
{
    // DISTINCT leaves one row for each pair of net and gross amounts, so the check costs as much
    // as there are different pairs, not as there are lines. A table without rows passes.
    sql::Query q(conn, QStringLiteral("SELECT DISTINCT KINGAKU, KINGAKU_KOMI FROM T_DENPYO"));
    q.open();
    while (q.next()) {
        const Money net(q.value(0).toDouble());
        if (net + rounding::taxWithoutPartner(net, Money(10)) != Money(q.value(1).toDouble()))
            return false;
    }
    return true;
}

// Returns the elapsed milliseconds and puts the number of groups into rows. The clock starts
// before the query is built and stops after the last row, so preparing, grouping and fetching are
// all inside the figure.
qint64 bareGroupBy(sql::Connection& conn, int* rows)
{
    QElapsedTimer t;
    t.start();
    sql::Query q(conn, QStringLiteral("SELECT KOJI_ID, KAMOKU_ID, SUM(KINGAKU), SUM(KINGAKU_KOMI) FROM T_DENPYO"
                                      " WHERE SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE GROUP BY KOJI_ID, KAMOKU_ID"));
    q.setReadOnly(true);
    // Both ends are included. The range has to stay equal to the months engineRun opens, 2023-01
    // to 2024-12, or the printed ratio compares different data.
    q.setParam(QStringLiteral("S_DATE"), QDate(2023, 1, 1));
    q.setParam(QStringLiteral("E_DATE"), QDate(2024, 12, 31));
    q.open();
    int n = 0;
    double sum = 0;
    while (q.next()) {
        ++n;
        // The two keys are turned into text and dropped, so that the bare time includes converting
        // the columns and not just stepping over rows.
        q.value(0).toString();
        q.value(1).toString();
        sum += q.value(2).toDouble() + q.value(3).toDouble();
    }
    *rows = n;
    return t.elapsed();
}

// Every project from its first month to the end, with allocation, the way a cumulative report asks.
qint64 engineRun(TDM_db_syukei& dm, const QList<std::pair<QString, QString>>& projects,
                 costing::Amounts* shares, costing::Amounts* unallocatable, costing::Amounts* common, qint64* load)
{
    QElapsedTimer t;
    t.start();
    // The same dm serves every round, so the settings and the total of shares are put back before
    // the run is opened. KYOTSU is read as the shares at the end and must start from zero each
    // time.
    dm.HAIFU_EXEC_FLG = false;
    dm.setKYOTSU(costing::Amounts());
    dm.openRun(2023, 1, 2024, 12);
    *load = t.elapsed();
    for (const auto& [koji, flag] : projects) {
        // A project without a first month in the run has no range to ask for, so the summary is
        // skipped for it.
        const auto first = dm.run()->firstMonth(koji);
        if (!first) {
            dm.setG(costing::Amounts());
            continue;
        }
        // Each project starts at its own first month: one that begins in 2023-05 is asked for
        // 2023, 5 to 2024, 12.
        dm.KAMOKU_GENKA_SUMMARY(costing::yearOf(*first), costing::monthOf(*first), 2024, 12, koji, flag);
    }
    *common = dm.run()->commonCost(dm.run()->range());
    *unallocatable = dm.run()->unallocatable(dm.run()->range());
    // The common and unallocatable totals are read through dm.run() and so come before the close;
    // the shares are held by dm itself and are read after it.
    dm.closeRun();
    *shares = dm.KYOTSU();
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Text that is not a number becomes 0 here and ends in the usage message below, with exit code
    // 2.
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int projects = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    if (lines <= 0 || projects <= 0) {
        out << "usage: bench_cost_engine [lines] [projects]\n";
        return 2;
    }
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    try {
        auto conn = db.connect();
        fill(*conn, lines, projects, out);
        if (!taxRuleHolds(*conn)) {
            out << "the filled amounts do not follow the tax rule\n";
            return 1;
        }
        // The project list is read once, before the rounds, so its query is in neither figure.
        QList<std::pair<QString, QString>> list;
        {
            sql::Query q(*conn, QStringLiteral("SELECT KOJI_ID, HAIFU_FLG FROM T_KOJI ORDER BY KOJI_ID"));
            q.open();
            while (q.next())
                list.append({q.value(0).toString(), q.value(1).toString()});
        }
        TDM_db_syukei dm(conn.get());
        qint64 bare = LLONG_MAX, engine = LLONG_MAX, load = 0;
        int groups = 0;
        costing::Amounts shares, unallocatable, common;
        for (int round = 0; round < 2; ++round) {
            bare = std::min(bare, bareGroupBy(*conn, &groups));
            // The load time is kept only together with the engine time of its own round. With
            // rounds of 900 ms (300 loading) and 700 ms (320 loading) the output is 700 and 320,
            // not 700 and 300.
            qint64 l = 0;
            const qint64 e = engineRun(dm, list, &shares, &unallocatable, &common, &l);
            if (e < engine) {
                engine = e;
                load = l;
            }
        }
        out << "bare GROUP BY KOJI_ID, KAMOKU_ID: " << bare << " ms (" << groups << " groups)\n";
        // A bare query under one millisecond counts as 1, which keeps the division defined.
        out << "cost engine, " << list.size() << " projects with allocation: " << engine << " ms ("
            << QString::number(double(engine) / double(std::max<qint64>(bare, 1)), 'f', 2) << " x the bare query; "
            << load << " ms of it reading and sharing out)\n";
        // The three totals are those of the last round, since each call of engineRun overwrites
        // them, while the times are those of the fastest.
        const costing::Amounts gap = common - shares - unallocatable;
        out << "common cost " << common.netTotal().toString() << " = shares " << shares.netTotal().toString()
            << " + unallocatable " << unallocatable.netTotal().toString() << " (difference "
            << gap.netTotal().toString() << ": what hand-set ratios under 100 % or a basis summing to 0 leave, and per-share rounding)\n";
    } catch (const sql::DbError& e) {
        out << "database error: " << e.message() << "\n" << e.sqlText() << "\n";
        return 1;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
