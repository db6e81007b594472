// The period reports over the cost-engine benchmark's company (lines, discounts, hand-set ratios),
// with customers, contracts, invoices and receipts added per project: the cumulative work-in-progress
// run with allocation beside the bare GROUP BY KOJI_ID, KAMOKU_ID over the same lines, then the
// completed-work, customer and fiscal-year runs, each timed in turns with the bare reads (the best of
// several rounds of each side), every ratio against the bare reads' best of the whole run. Run by hand:
// build/bin/bench_period_reports [lines] [projects]   (1000000 2000 for the full volume)
// VELNA_BENCH_KEEP / VELNA_BENCH_REUSE keep and reuse the filled database (BenchFigures.h).
#include "BenchFigures.h"
#include "CostBenchData.h"

#include <TestDb.h>
#include <data/CostRun.h>
#include <data/DMdb_syukei.h>
#include <data/PeriodRuns.h>
#include <dataset/ClientDataSet.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <ctime>
#include <functional>

namespace {

using namespace costbench;

// Fifty customers; every project gets one, starts in 2023/01, and one in three is completed in one of
// the 24 months. Two contracts of two kinds, three invoices and three receipts (cash, transfer, a
// discount) per project, dated over the months.
void fillSales(sql::Connection& conn, QTextStream& out)
{
    QElapsedTimer t;
    t.start();
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE C INTEGER = 0; BEGIN WHILE (C < 50) DO BEGIN"
        " INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S) VALUES (LPAD(500000 + :C, 10, '0'),"
        " 'C' || :C, '顧客' || :C, '顧客' || :C); C = C + 1; END END"));
    conn.executeImmediate(QStringLiteral(
        "INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) SELECT LPAD(600000 + N, 10, '0'), 'K' || N,"
        " '契約' || N FROM (SELECT 0 AS N FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE)"));
    conn.executeImmediate(QStringLiteral(
        "UPDATE T_KOJI SET CUST_ID = LPAD(500000 + MOD(CAST(KOJI_ID AS INTEGER), 50), 10, '0'),"
        " KOKI_S = DATE '2023-01-01', KANSEI = IIF(MOD(CAST(KOJI_ID AS INTEGER), 3) = 0, '完成', '未成'),"
        " KOKI_E = IIF(MOD(CAST(KOJI_ID AS INTEGER), 3) = 0,"
        " DATEADD(MOD(CAST(KOJI_ID AS INTEGER) / 3, 24) MONTH TO DATE '2023-01-15'), NULL)"
        " WHERE KOJI_ID >= '0000100000'"));
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE K VARCHAR(20); DECLARE C VARCHAR(20); DECLARE I INTEGER = 0; DECLARE J INTEGER;"
        " BEGIN FOR SELECT KOJI_ID, CUST_ID FROM T_KOJI WHERE KOJI_ID >= '0000100000' INTO :K, :C DO BEGIN"
        " J = 0; WHILE (J < 3) DO BEGIN I = I + 1;"
        " IF (J < 2) THEN INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME, K_KUBUN_ID, K_DATE, K_MONEY, TAX,"
        " K_MONEY_KOMI) VALUES (LPAD(:I, 10, '0'), LPAD(:I, 10, '0'), :K, '契約', LPAD(600000 + :J, 10, '0'),"
        " DATEADD(MOD(:I, 24) MONTH TO DATE '2023-01-10'), 1000000 + :I, 100000, 1100000 + :I);"
        " INSERT INTO T_S_MIDASHI (SEIKYU_ID, CUST_ID, SEIKYU_DATE, S_SYOKEI, S_TAX, S_GOKEI, KOJI_ID)"
        " VALUES (LPAD(:I, 10, '0'), :C, DATEADD(MOD(:I * 7, 24) MONTH TO DATE '2023-01-20'), 300000, 30000,"
        " 330000, :K);"
        " INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID, NYUKIN_DATE, NYUKIN, TAX, NYUKIN_KOMI)"
        " VALUES (LPAD(:I, 10, '0'), :C, DATEADD(MOD(:I * 5, 24) MONTH TO DATE '2023-01-25'), 200000, 20000, 220000);"
        " INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, N_KUBUN_ID, KOJI_ID, NYUKIN, TAX, NYUKIN_KOMI)"
        " VALUES (LPAD(:I, 10, '0'), '0000000000', DECODE(:J, 0, '0000000001', 1, '0000000002', '0000000007'),"
        " :K, 200000, 20000, 220000);"
        " J = J + 1; END END END"));
    out << "filled customers, contracts, invoices and receipts in " << t.elapsed() << " ms\n";
}

qint64 bareGroupBy(sql::Connection& conn, int* rows)
{
    QElapsedTimer t;
    t.start();
    sql::Query q(conn, QStringLiteral("SELECT KOJI_ID, KAMOKU_ID, SUM(KINGAKU), SUM(KINGAKU_KOMI) FROM T_DENPYO"
                                      " WHERE SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE GROUP BY KOJI_ID, KAMOKU_ID"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("S_DATE"), QDate(2023, 1, 1));
    q.setParam(QStringLiteral("E_DATE"), QDate(2024, 12, 31));
    q.open();
    int n = 0;
    double sum = 0;
    while (q.next()) {
        ++n;
        q.value(0).toString();
        q.value(1).toString();
        sum += q.value(2).toDouble() + q.value(3).toDouble();
    }
    *rows = n;
    return t.elapsed();
}

// Rounds of a report and of the bare reads it is divided by, in turns: a loaded machine slows both
// sides of one round alike, and the minimum of each side is what the machine gives at its quietest,
// so that their ratio stays put from one run of the benchmark to the next. The rounds go on until
// neither minimum has improved for kSettledRounds rounds (at least kMinRounds, at most kMaxRounds).
constexpr int kMinRounds = 30;
constexpr int kSettledRounds = 15;
constexpr int kMaxRounds = 80;

// The bare reads a report is divided by: the GROUP BY KOJI_ID, KAMOKU_ID (with its processor time), and
// the rows by project, month and account the cost engine reads.
struct Base {
    qint64 ms = -1, cpuMs = 0;
    qint64 byMonthMs = -1;
};

// A report measured against its bare reads: the best of its rounds, with its statements (engine time,
// rows, plan) and the time in memory printed, and the best of each bare read between them.
struct Paired {
    qint64 ms = 0, cpuMs = 0;
    Base base;
};

Paired timed(sql::Connection& conn, QTextStream& out, const std::function<periodrun::Outcome()>& run, ClientDataSet& ds,
             int* rows, const std::function<Base()>& bareReads)
{
    bench::Profile best;
    best.totalMs = -1;
    Paired p;
    int round = 0;
    for (int settled = 0; round < kMaxRounds && (round < kMinRounds || settled < kSettledRounds); ++round) {
        bool improved = false;
        const Base b = bareReads();
        if (p.base.ms < 0 || b.ms < p.base.ms) {
            p.base.ms = b.ms;
            p.base.cpuMs = b.cpuMs;
            improved = true;
        }
        if (p.base.byMonthMs < 0 || b.byMonthMs < p.base.byMonthMs)
            p.base.byMonthMs = b.byMonthMs;
        bench::Profile r = bench::profile(conn, [&] {
            const periodrun::Outcome o = run();
            *rows = o.completed ? ds.recordCount() : -1;
        });
        if (best.totalMs < 0 || r.totalMs < best.totalMs) {
            best = std::move(r);
            improved = true;
        }
        settled = improved ? 0 : settled + 1;
    }
    bench::printProfile(out, best);
    out << "    in turns with it, best of " << round << " rounds: the bare query " << p.base.ms << " ms (cpu "
        << p.base.cpuMs << " ms), the rows by month bare " << p.base.byMonthMs << " ms\n";
    p.ms = best.totalMs;
    p.cpuMs = best.cpuMs;
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int projects = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    if (lines <= 0 || projects <= 0) {
        out << "usage: bench_period_reports [lines] [projects]\n";
        return 2;
    }
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    try {
        if (!bench::reuseCopy(db.path(), out)) {
            auto conn = db.connect();
            fill(*conn, lines, projects, out);
            fillSales(*conn, out);
            conn->executeImmediate(
                QStringLiteral("UPDATE T_KAISYA SET KISYU = DATE '2023-04-01', KIMATSU = DATE '2024-03-31'"));
        }
        bench::keepCopy(db.path(), out);
        auto conn = db.connect();
        TDM_db_syukei dm(conn.get());

        // One untimed run first: the engine reads the lines through other indexes than the bare query,
        // and the first reads of a freshly filled database measure the disk, not the run.
        {
            periodrun::MiseiConditions warm;
            warm.year = 2024;
            warm.month = 12;
            dm.MISEI_EXEC(warm);
        }
        // Best of three rounds, as every report is timed; with the processor time of that round.
        int groups = 0;
        qint64 bare = LLONG_MAX, bareCpu = 0;
        for (int round = 0; round < 3; ++round) {
            const std::clock_t c0 = std::clock();
            const qint64 ms = bareGroupBy(*conn, &groups);
            const qint64 cpu = qint64(std::clock() - c0) * 1000 / CLOCKS_PER_SEC;
            if (ms < bare) {
                bare = ms;
                bareCpu = cpu;
            }
        }
        out << "bare GROUP BY KOJI_ID, KAMOKU_ID: " << bare << " ms, cpu " << bareCpu << " ms (" << groups
            << " groups)\n";
        out << "  "
            << bench::plan(*conn, QStringLiteral("SELECT KOJI_ID, KAMOKU_ID, SUM(KINGAKU), SUM(KINGAKU_KOMI) FROM T_DENPYO "
                                                 "WHERE SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE GROUP BY KOJI_ID, KAMOKU_ID"),
                           {{QStringLiteral("S_DATE"), QDate(2023, 1, 1)}, {QStringLiteral("E_DATE"), QDate(2024, 12, 31)}})
            << "\n";
        // The rows the cost engine reads for the cumulative runs, bare: every project's lines by month and
        // account (the allocation basis), the common project's further by line item and sub-account. The
        // first as the engine reads it (along the project, date and account index, no sort), then as it
        // was read before that index (sorted), for comparison only.
        const QVariantMap range{{QStringLiteral("S_DATE"), QDate(2023, 1, 1)}, {QStringLiteral("E_DATE"), QDate(2024, 12, 31)},
                                {QStringLiteral("COMMON"), QStringLiteral("0000000000")}};
        qint64 byMonth = 0;
        for (const QString& text :
             {costing::monthlySlipSumsSql(),
              QStringLiteral("SELECT KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID, SAIMOKU_ID, HOJO_KAMOKU_ID, SUM(KINGAKU),"
                             " SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE"
                             " AND KOJI_ID = :COMMON GROUP BY KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID, SAIMOKU_ID,"
                             " HOJO_KAMOKU_ID")}) {
            const bench::Bare b = bench::bestBare(*conn, text, range);
            bench::printBare(out, QStringLiteral("bare by month"), b);
            byMonth += b.ms;
        }
        bench::printBare(out, QStringLiteral("bare by month, sorted as before the index (not counted)"),
                         bench::bestBare(*conn,
                                         QStringLiteral("SELECT KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID, SUM(KINGAKU),"
                                                        " SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE SYUKEI_DATE >= :S_DATE AND"
                                                        " SYUKEI_DATE <= :E_DATE AND KOJI_ID <> :COMMON"
                                                        " GROUP BY KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID"),
                                         range));
        out << "the engine's rows by month bare, in all: " << byMonth << " ms\n";
        // Each report is divided by the bare reads measured in turns with it (timed).
        const QStringList byMonthTexts{
            costing::monthlySlipSumsSql(),
            QStringLiteral("SELECT KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID, SAIMOKU_ID, HOJO_KAMOKU_ID, SUM(KINGAKU),"
                           " SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE"
                           " AND KOJI_ID = :COMMON GROUP BY KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID, SAIMOKU_ID,"
                           " HOJO_KAMOKU_ID")};
        const auto bareReads = [&] {
            Base b;
            const std::clock_t c0 = std::clock();
            b.ms = bareGroupBy(*conn, &groups);
            b.cpuMs = qint64(std::clock() - c0) * 1000 / CLOCKS_PER_SEC;
            b.byMonthMs = 0;
            for (const QString& text : byMonthTexts)
                b.byMonthMs += bench::bare(*conn, text, range);
            return b;
        };
        // The bare reads' best over every round of the run divides every report: one baseline for all,
        // at the machine's quietest moment of the whole run, so that a report's ratio does not follow
        // how loaded the machine was during its own rounds.
        Paired last;
        Base overall;
        auto ratio = [&](qint64 ms) {
            return QString::number(double(ms) / double(std::max<qint64>(last.base.ms, 1)), 'f', 2);
        };
        struct Measured {
            QString measure;
            qint64 ms, cpuMs;
        };
        std::vector<Measured> measured;
        auto goal = [&](const QString& measure, qint64 ms) { measured.push_back({measure, ms, last.cpuMs}); };
        int rows = 0;
        auto measure = [&](const std::function<periodrun::Outcome()>& run, ClientDataSet& ds) {
            last = timed(*conn, out, run, ds, &rows, bareReads);
            if (overall.ms < 0 || last.base.ms < overall.ms) {
                overall.ms = last.base.ms;
                overall.cpuMs = last.base.cpuMs;
            }
            if (overall.byMonthMs < 0 || last.base.byMonthMs < overall.byMonthMs)
                overall.byMonthMs = last.base.byMonthMs;
            return last.ms;
        };

        periodrun::MiseiConditions misei;
        misei.year = 2024;
        misei.month = 12;
        qint64 ms = measure([&] { return dm.MISEI_EXEC(misei); }, *dm.CDS_MISEI);
        out << "work in progress, cumulative to 2024/12, allocated: " << ms << " ms (" << ratio(ms)
            << " x the bare query; " << rows << " rows)\n";
        goal(QStringLiteral("未成工事 cumulative to 2024/12, allocated"), ms);
        {
            // Where the time goes: the engine's one read and share-out of the months, then all the
            // projects' figures (selection, grouped sums, the engine), the rest being the rows.
            qint64 engine = LLONG_MAX, figures = LLONG_MAX;
            for (int round = 0; round < 2; ++round) {
                QElapsedTimer t;
                t.start();
                dm.HAIFU_EXEC_FLG = true;
                dm.openRun(2023, 1, 2024, 12);
                dm.closeRun();
                engine = std::min(engine, t.elapsed());
                periodrun::BuildArgs a;
                a.selection.day = QDate(2024, 12, 31);
                a.amountsFrom = periodrun::zeroDate();
                a.amountsTo = a.selection.day;
                a.costEnd = costing::monthKey(2024, 12);
                a.unallocatable = true;
                t.start();
                periodrun::buildProjects(dm, a, nullptr);
                figures = std::min(figures, t.elapsed());
            }
            out << "  of it the engine's read of the months " << engine << " ms, all figures " << figures << " ms\n";
            // The engine's read alone: its statements and what it does in memory (grouping, the basis, the
            // share-out).
            const bench::Profile p = bench::bestProfile(*conn, 3, [&] {
                dm.openRun(2023, 1, 2024, 12);
                dm.closeRun();
            });
            out << "  the engine's read: statements " << p.engineMs() << " ms, in memory " << p.memoryMs()
                << " ms (cpu " << p.cpuMs << " ms)\n";
        }
        misei.allocate = false;
        ms = measure([&] { return dm.MISEI_EXEC(misei); }, *dm.CDS_MISEI);
        out << "work in progress, cumulative, not allocated: " << ms << " ms (" << ratio(ms) << " x; " << rows
            << " rows)\n";
        goal(QStringLiteral("未成工事 cumulative, not allocated"), ms);
        misei.cumulative = false;
        ms = measure([&] { return dm.MISEI_EXEC(misei); }, *dm.CDS_MISEI);
        out << "work in progress, 2024/12 alone: " << ms << " ms (" << ratio(ms) << " x; " << rows << " rows)\n";
        goal(QStringLiteral("未成工事 2024/12 alone"), ms);

        periodrun::KanseiConditions kansei;
        kansei.fromYear = 2023;
        kansei.fromMonth = 1;
        kansei.toYear = 2024;
        kansei.toMonth = 12;
        ms = measure([&] { return dm.KANSEI_EXEC(kansei); }, *dm.CDS_KANSEI);
        out << "completed work 2023/1-2024/12, cumulative, allocated: " << ms << " ms (" << ratio(ms) << " x; "
            << rows << " rows)\n";
        goal(QStringLiteral("完成工事 2023/1-2024/12"), ms);
        ms = measure([&] { return dm.CUST_KOSEI_EXEC(kansei); }, *dm.CDS_CUST_KOSEI);
        out << "customer totals, the same projects: " << ms << " ms (" << ratio(ms) << " x; " << rows << " rows)\n";
        goal(QStringLiteral("顧客別 2023/1-2024/12"), ms);

        periodrun::NendoConditions nendo;
        nendo.fromYear = 2022;
        nendo.toYear = 2024;
        ms = measure([&] { return dm.NENDO_EXEC(nendo); }, *dm.CDS_NENDO);
        out << "fiscal years 2022-2024: " << ms << " ms (" << ratio(ms) << " x; " << rows << " rows)\n";
        goal(QStringLiteral("年度別 2022-2024"), ms);
        // Wall time decides; the processor times beside it move less with the machine's load.
        std::vector<bench::Goal> goals;
        for (const Measured& m : measured)
            goals.push_back({m.measure,
                             QStringLiteral("%1 ms, %2 the bare query's %3 ms (%4 the rows by month bare); cpu %5 ms, %6 "
                                            "the bare query's")
                                 .arg(m.ms)
                                 .arg(bench::ratio(m.ms, overall.ms))
                                 .arg(overall.ms)
                                 .arg(bench::ratio(m.ms, overall.byMonthMs))
                                 .arg(m.cpuMs)
                                 .arg(bench::ratio(m.cpuMs, overall.cpuMs)),
                             QStringLiteral("<= 1.2x"), bench::ratioOf(m.ms, overall.ms) <= 1.2});
        bench::printGoals(out, goals);
    } catch (const sql::DbError& e) {
        out << "database error: " << e.message() << "\n" << e.sqlText() << "\n";
        return 1;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
