// The receipt schedule and the uncollected list by project at volume, each beside the bare Firebird reads
// of the same sums: 5 000 customers with mixed payment terms, 10 000 projects with 30 000 contracts, two
// invoices and one receipt a contract over 2014–2015 and a note on every tenth receipt. The schedule runs
// over 31 days (two reads of each table), the uncollected list over all contracts (the projects, the
// contracts and two grouped sums).
// Run by hand: build/bin/bench_schedule_uncollected
#include "BenchFigures.h"
#include <TestDb.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_uriage.h>
#include <data/ReceiptSchedule.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <map>

namespace {

constexpr int kCustomers = 5000;
constexpr int kProjects = 10000;
constexpr int kContracts = 30000;

// The sales volume of this bench in one place, to join the sales-report benchmark's data later.
void writeScheduleData(sql::Connection& conn)
{
    // Remainders by 5, 3 and 7 pick the closing day, the collection month and the collection day;
    // having no common factor, they meet in each of their 105 combinations once in 105 customers.
    // Customer 6 gets id 0000000106, '20', '当月', '05' and an opening balance of 6000.
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S, SHIMEBI, NYUKIN_TSUKI, NYUKINBI, KAISHI_ZANDAKA)"
        " VALUES (LPAD(:I + 100, 10, '0'), 'C' || :I, '顧客' || :I, '顧客' || :I,"
        " DECODE(MOD(:I, 5), 0, '末日', 1, '20', 2, '15', 3, '25', '10'),"
        " DECODE(MOD(:I, 3), 0, '当月', 1, '翌月', '翌々月'),"
        " DECODE(MOD(:I, 7), 0, '末日', 1, '5', 2, '10', 3, '15', 4, '20', 5, '25', '05'), MOD(:I, 13) * 1000);"
        " I = I + 1; END END").arg(kCustomers));
    // The project's customer id is the remainder by the customer count plus 101, which stays
    // within the ids written above (101 to 5100): project 1 goes to 0000000102, project 5000 to
    // 0000000101. Each customer gets two projects, and each fourth project is '完成'.
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, KOJI_NAME_S, CUST_ID, KANSEI, KOKI_S, KOKI_E) VALUES ("
        " LPAD(:I + 100, 10, '0'), 'K' || :I, '工事' || :I, '工事' || :I, LPAD(MOD(:I, %2) + 101, 10, '0'),"
        " IIF(MOD(:I, 4) = 0, '完成', '未成'), DATE '2014-01-01', DATE '2015-12-31'); I = I + 1; END END")
                              .arg(kProjects)
                              .arg(kCustomers));
    // A contract, its two invoices and its receipt (a note on every tenth) in one pass.
    for (int from = 1; from <= kContracts; from += 10000)
        conn.executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE P INTEGER; DECLARE C VARCHAR(10); DECLARE D DATE; "
            "BEGIN WHILE (I <= %2) DO BEGIN "
            "P = MOD(I, %3) + 101; C = LPAD(MOD(MOD(I, %3) + 1, %4) + 101, 10, '0'); "
            "D = DATEADD(DAY, MOD(I, 700), DATE '2014-01-01'); "
            "INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME, K_DATE, K_MONEY, TAX, K_MONEY_KOMI) VALUES ("
            " LPAD(:I, 10, '0'), :I, LPAD(:P, 10, '0'), '請負' || :I, :D, 1000000, 80000, 1080000); "
            "INSERT INTO T_S_MIDASHI (SEIKYU_ID, CUST_ID, SEIKYU_DATE, S_SYOKEI, S_TAX, S_GOKEI, KOJI_ID, K_ID) VALUES ("
            " LPAD(:I * 2, 10, '0'), :C, DATEADD(DAY, 10, :D), 500000, 40000, 540000, LPAD(:P, 10, '0'), LPAD(:I, 10, '0')); "
            "INSERT INTO T_S_MIDASHI (SEIKYU_ID, CUST_ID, SEIKYU_DATE, S_SYOKEI, S_TAX, S_GOKEI, KOJI_ID, K_ID) VALUES ("
            " LPAD(:I * 2 + 1, 10, '0'), :C, DATEADD(DAY, 40, :D), 500000, 40000, 540000, LPAD(:P, 10, '0'), LPAD(:I, 10, '0')); "
            "INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID, NYUKIN_DATE, NYUKIN, TAX, NYUKIN_KOMI) VALUES ("
            " LPAD(:I, 10, '0'), :C, DATEADD(DAY, 70, :D), 500000, 40000, 540000); "
            "INSERT INTO T_NYUKIN_SYU (N_GROUP_ID, N_SYU_ID, N_KUBUN_ID, TEGATA_KIJITSU, NYUKIN, TAX, NYUKIN_KOMI) VALUES ("
            " LPAD(:I, 10, '0'), LPAD(:I, 10, '0'), IIF(MOD(:I, 10) = 0, '0000000004', '0000000001'),"
            " IIF(MOD(:I, 10) = 0, DATEADD(DAY, 160, :D), NULL), 500000, 40000, 540000); "
            "INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, N_KUBUN_ID, KOJI_ID, K_ID, NYUKIN, TAX, NYUKIN_KOMI) VALUES ("
            " LPAD(:I, 10, '0'), '0000000000', '0000000001', LPAD(:P, 10, '0'), LPAD(:I, 10, '0'), 500000, 40000, 540000); "
            "I = I + 1; END END")
                                  .arg(from)
                                  .arg(std::min(kContracts, from + 9999))
                                  .arg(kProjects)
                                  .arg(kCustomers));
}



}  // namespace

using bench::bare;
using bench::ratio;

// Prepares the data and the modules, works out which bare statements the schedule's dates call
// for, then measures both calculations against them in a callback. The statements are set up
// before the callback, so that each state of the database is measured with the same ones. Without
// a test database it returns 1; a missed limit still returns 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    QElapsedTimer t;
    t.start();
    if (!bench::reuseCopy(db.path(), out)) {
        auto conn = db.connect();
        writeScheduleData(*conn);
    }
    out << kCustomers << " customers, " << kContracts << " contracts written in " << t.elapsed() << " ms\n";
    out.flush();
    bench::keepCopy(db.path(), out);

    TDM_db_m dm;
    DM_db_m = &dm;
    dm.SQLC_DB.setParams(db.params());
    dm.SQLC_DB.connect();
    TDM_db_uriage uriage(&dm.SQLC_DB);
    DM_db_uriage = &uriage;
    auto bareConn = db.connect();

    // Both days are included: the 30 days of April and 1 May make the 31 days. The bare statements
    // take the day after e as an exclusive end.
    const QDate s(2015, 4, 1), e(2015, 5, 1);
    // The bare reads of the schedule: the customers, one grouped statement per distinct closing period
    // of the customers due, and the receivables.
    const QString customerSql = QStringLiteral(
        "SELECT C.CUST_ID, C.CUST_CD, C.CUST_NAME_S, C.CUST_NAME_KANA, C.SYOZOKU_ID, S.SYOZOKU_CD, S.SYOZOKU_NAME, "
        "C.SHIMEBI, C.NYUKIN_TSUKI, C.NYUKINBI, C.KAISHI_ZANDAKA FROM T_CUSTMOR C "
        "LEFT OUTER JOIN T_C_SYOZOKU S ON S.SYOZOKU_ID = C.SYOZOKU_ID ORDER BY C.CUST_ID");
    // Keyed by closing start and end, so customers who share a period fall on one entry and
    // bareSchedule runs one statement for them.
    std::map<std::pair<QDate, QDate>, int> periods;
    {
        sql::Query q(*bareConn, customerSql);
        q.open();
        while (q.next()) {
            // Columns are read by their position in customerSql: 7 is SHIMEBI, 8 NYUKIN_TSUKI and
            // 9 NYUKINBI. A column put in before them would shift all three.
            const QString nyukinbi = q.value(9).toString();
            if (!yotei::collects(nyukinbi, s, e))
                continue;
            // The period is found backwards: the collection date within the window gives the
            // billing month through the customer's month term, and that month with the closing day
            // gives the first and last day of the period.
            const QDate d = yotei::scheduledDate(nyukinbi, s, e);
            const auto [y, m] = yotei::billingMonth(d, q.value(8).toString());
            ++periods[{yotei::closingStart(y, m, q.value(7).toString()), yotei::closingEnd(y, m, q.value(7).toString())}];
        }
    }
    // Invoices and receipts are each read once and split by CASE. SEIKYU takes the invoices of the
    // closing period, ZAN_S those up to its end, ZAN_N the receipts up to its end and KESSAI the
    // receipts after it until E_NEXT1. For a period ending 2015-03-20, a receipt of 2015-04-10
    // counts in KESSAI only. The casts give the null columns of the union a type.
    const QString sumSql = QStringLiteral(
        "SELECT CUST_ID, SUM(SEIKYU), SUM(ZAN_S), SUM(ZAN_N), SUM(KESSAI) FROM ("
        "SELECT CUST_ID, CASE WHEN SEIKYU_DATE >= :CS THEN S_GOKEI END AS SEIKYU, S_GOKEI AS ZAN_S, "
        "CAST(NULL AS DOUBLE PRECISION) AS ZAN_N, CAST(NULL AS DOUBLE PRECISION) AS KESSAI "
        "FROM T_S_MIDASHI WHERE SEIKYU_DATE < :CE_NEXT1 UNION ALL "
        "SELECT CUST_ID, CAST(NULL AS DOUBLE PRECISION), CAST(NULL AS DOUBLE PRECISION), "
        "CASE WHEN NYUKIN_DATE < :CE_NEXT2 THEN NYUKIN_KOMI END, "
        "CASE WHEN NYUKIN_DATE >= :CE_NEXT3 AND NYUKIN_DATE < :E_NEXT1 THEN NYUKIN_KOMI END "
        "FROM T_N_MIDASHI WHERE NYUKIN_DATE < :UPTO) GROUP BY CUST_ID");
    // In the data written above each tenth contract has a due date, 160 days after its own date:
    // contract 300 is of 2014-10-28 and due 2015-04-06, so its line falls in the window. Lines
    // without a due date drop out, since a comparison with null is not true.
    const QString noteSql = QStringLiteral(
        "SELECT M.CUST_ID, S.TEGATA_KIJITSU, SUM(S.NYUKIN_KOMI) FROM T_N_MIDASHI M "
        "JOIN T_NYUKIN_SYU S ON M.N_GROUP_ID = S.N_GROUP_ID JOIN T_NYUKIN_KUBUN K ON S.N_KUBUN_ID = K.N_KUBUN_ID "
        "WHERE S.TEGATA_KIJITSU >= :S_DATE AND S.TEGATA_KIJITSU < :E_NEXT "
        "AND (S.TEGATA_SUMI_FLG IS NULL OR S.TEGATA_SUMI_FLG = '') GROUP BY M.CUST_ID, S.TEGATA_KIJITSU ORDER BY 1, 2");
    auto bareSchedule = [&] {
        qint64 ms = bare(*bareConn, customerSql, {});
        for (const auto& [period, n] : periods) {
            const QDateTime next = period.second.addDays(1).startOfDay();
            // UPTO takes the later of the closing end and e, because the one read of the receipts
            // has to serve both sums: up to the closing end for ZAN_N and up to e for KESSAI.
            ms += bare(*bareConn, sumSql,
                       {{QStringLiteral("CS"), period.first.startOfDay()}, {QStringLiteral("CE_NEXT1"), next},
                        {QStringLiteral("CE_NEXT2"), next}, {QStringLiteral("CE_NEXT3"), next},
                        {QStringLiteral("E_NEXT1"), e.addDays(1).startOfDay()},
                        {QStringLiteral("UPTO"), std::max(period.second, e).addDays(1).startOfDay()}});
        }
        return ms + bare(*bareConn, noteSql,
                         {{QStringLiteral("S_DATE"), s.startOfDay()}, {QStringLiteral("E_NEXT"), e.addDays(1).startOfDay()}});
    };
    // The bare reads of the uncollected list: the contracts and the two grouped sums.
    const QDate asOf(2015, 12, 31);
    // NEXT is 2016-01-01, so 31 December counts whole. The contracts written above end on
    // 2015-12-01 and thus all pass, while the second invoice of the latest ones, 40 days on, lies
    // in January 2016 and is left out of the sum.
    const QVariantMap np{{QStringLiteral("NEXT"), asOf.addDays(1).startOfDay()}};
    // The kind is joined from the left because the contracts written above are given no kind; an
    // inner join would drop them.
    const QString contractSql = QStringLiteral(
        "SELECT KJ.KOJI_ID, KJ.KOJI_CD, KJ.KOJI_NAME_S, KJ.KOJI_NAME_KANA, KJ.KANSEI, KJ.KOKI_S, KJ.KOKI_E, "
        "KJ.CUST_ID, C.CUST_CD, C.CUST_NAME_S, K.K_ID, K.K_CD, K.K_NAME, K.K_KUBUN_ID, KK.K_KUBUN_CD, KK.K_KUBUN, "
        "K.K_BIKOU, K.K_MONEY, K.TAX, K.K_MONEY_KOMI FROM T_KEIYAKU K JOIN T_KOJI KJ ON KJ.KOJI_ID = K.KOJI_ID "
        "JOIN T_CUSTMOR C ON C.CUST_ID = KJ.CUST_ID LEFT OUTER JOIN T_KEIYAKU_KUBUN KK ON KK.K_KUBUN_ID = K.K_KUBUN_ID "
        "WHERE K.K_DATE < :NEXT ORDER BY KJ.KOJI_CD, K.K_CD");
    const QString invoiceSql =
        QStringLiteral("SELECT K_ID, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE < :NEXT GROUP BY K_ID");
    // The contract is on the receipt's line and the date on its header, so this sum needs a join,
    // unlike the invoices, which carry both.
    const QString receiptSql = QStringLiteral(
        "SELECT N.K_ID, SUM(N.NYUKIN_KOMI) FROM T_NYUKIN N JOIN T_N_MIDASHI M ON N.N_GROUP_ID = M.N_GROUP_ID "
        "WHERE M.NYUKIN_DATE < :NEXT GROUP BY N.K_ID");
    // The best plans found for the schedule's rows: the history before the earliest closing start by
    // customer, the days from there to the latest date by customer and day, once per table.
    QDate lo = e, hi = e;
    // Starting from e, lo comes down to the earliest closing start and hi goes up to the latest
    // closing end, but never below e, just as UPTO does. With no period at all both stay at e.
    for (const auto& [period, n] : periods) {
        lo = std::min(lo, period.first);
        hi = std::max(hi, period.second);
    }
    const QVariantMap window{{QStringLiteral("LO"), lo.startOfDay()}, {QStringLiteral("HI"), hi.addDays(1).startOfDay()}};
    // What lies before LO comes as one sum a customer, the rest as one sum a customer and day.
    // Since no period starts before LO, the balance at any closing end is the history plus the
    // days up to it, so the number of statements no longer depends on the number of periods.
    const QStringList bestScheduleSql{
        QStringLiteral("SELECT CUST_ID, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE < :LO GROUP BY CUST_ID"),
        QStringLiteral("SELECT CUST_ID, SEIKYU_DATE, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE >= :LO AND "
                       "SEIKYU_DATE < :HI GROUP BY CUST_ID, SEIKYU_DATE"),
        QStringLiteral("SELECT CUST_ID, SUM(NYUKIN_KOMI) FROM T_N_MIDASHI WHERE NYUKIN_DATE < :LO GROUP BY CUST_ID"),
        QStringLiteral("SELECT CUST_ID, NYUKIN_DATE, SUM(NYUKIN_KOMI) FROM T_N_MIDASHI WHERE NYUKIN_DATE >= :LO AND "
                       "NYUKIN_DATE < :HI GROUP BY CUST_ID, NYUKIN_DATE")};
    // Here bestBare is called for each statement by itself and the times are added, while for
    // bareSchedule the callback takes the fastest of three whole passes.
    auto bestSchedule = [&] {
        qint64 ms = bench::bestBare(*bareConn, customerSql, {}).ms;
        for (const QString& text : bestScheduleSql)
            ms += bench::bestBare(*bareConn, text, window).ms;
        return ms + bench::bestBare(*bareConn, noteSql,
                                    {{QStringLiteral("S_DATE"), s.startOfDay()}, {QStringLiteral("E_NEXT"), e.addDays(1).startOfDay()}})
                        .ms;
    };
    // The uncollected list's rows with the best reads found: the projects with their customers once
    // each, the contracts' own columns unsorted (the rows are sorted in memory), the two sums as the
    // engine reads them.
    const QString bestProjectSql = QStringLiteral(
        "SELECT KJ.KOJI_ID, KJ.KOJI_CD, KJ.KOJI_NAME_S, KJ.KOJI_NAME_KANA, KJ.KANSEI, CAST(KJ.KOKI_S AS DATE), "
        "CAST(KJ.KOKI_E AS DATE), KJ.CUST_ID, C.CUST_CD, C.CUST_NAME_S FROM T_KOJI KJ "
        "JOIN T_CUSTMOR C ON C.CUST_ID = KJ.CUST_ID");
    // KOJI_ID comes along so that a contract can be matched with its row from bestProjectSql. The
    // joins to the project and the customer select nothing, but keep the same contracts as
    // contractSql.
    const QString bestContractSql = QStringLiteral(
        "SELECT K.KOJI_ID, K.K_ID, K.K_CD, K.K_NAME, K.K_KUBUN_ID, KK.K_KUBUN_CD, KK.K_KUBUN, K.K_BIKOU, K.K_MONEY, "
        "K.TAX, K.K_MONEY_KOMI FROM T_KEIYAKU K JOIN T_KOJI KJ ON KJ.KOJI_ID = K.KOJI_ID "
        "JOIN T_CUSTMOR C ON C.CUST_ID = KJ.CUST_ID LEFT OUTER JOIN T_KEIYAKU_KUBUN KK ON KK.K_KUBUN_ID = K.K_KUBUN_ID "
        "WHERE K.K_DATE < :NEXT");
    bareSchedule();  // pages into the cache

    std::vector<bench::Goal> goals;
    bench::asGrownAndRecomputed(*bareConn, out, [&](const QString& state) {
        int schedRows = 0, misyuRows = 0;
        const bench::Profile sched = bench::bestProfile(dm.SQLC_DB, 3, [&] {
            uriage.NYUKIN_YOTEI_CALC(s, e, true);
            schedRows = uriage.CDS_NYUKIN_YOTEI->recordCount();
        });
        out << "receipt schedule, 31 days over " << kCustomers << " customers (" << periods.size() << " closing periods): "
            << sched.totalMs << " ms, " << schedRows << " rows\n";
        bench::printProfile(out, sched);
        qint64 bareS = LLONG_MAX;
        for (int i = 0; i < 3; ++i)
            bareS = std::min(bareS, bareSchedule());
        const qint64 bestS = bestSchedule();
        out << "  the former bare reads (one grouped statement per closing period): " << bareS << " ms\n"
            << "  the best plans found for the same rows: " << bestS << " ms\n"
            << "  schedule / best: " << ratio(sched.totalMs, bestS) << "\n";

        // Only the date is set; the other conditions keep what the type gives them.
        yotei::BalanceConditions c;
        c.asOf = asOf;
        const bench::Profile misyu = bench::bestProfile(dm.SQLC_DB, 3, [&] {
            uriage.MISYU_CALC(c);
            misyuRows = uriage.CDS_MISYU->recordCount();
        });
        out << "uncollected list: " << misyu.totalMs << " ms, " << misyuRows << " rows\n";
        bench::printProfile(out, misyu);
        const bench::Bare contracts = bench::bestBare(*bareConn, contractSql, np);
        const bench::Bare bestProjects = bench::bestBare(*bareConn, bestProjectSql, {});
        const bench::Bare bestContracts = bench::bestBare(*bareConn, bestContractSql, np);
        const qint64 sums = bench::bestBare(*bareConn, invoiceSql, np).ms + bench::bestBare(*bareConn, receiptSql, np).ms;
        bench::printBare(out, QStringLiteral("the former one join, sorted by the database"), contracts);
        bench::printBare(out, QStringLiteral("the projects once each"), bestProjects);
        bench::printBare(out, QStringLiteral("the contracts' own columns unsorted"), bestContracts);
        // The former join is printed for comparison but is not in this ratio, whose base is the
        // projects, the unsorted contracts and the two sums.
        out << "  the two sums: " << sums << " ms; list / best: "
            << ratio(misyu.totalMs, bestProjects.ms + bestContracts.ms + sums) << "\n";
        out.flush();
        goals.push_back({QStringLiteral("入金予定表, 31 days, %1 customers, %2").arg(kCustomers).arg(state),
                         QStringLiteral("%1 ms").arg(sched.totalMs), QStringLiteral("<= 1000 ms"), sched.totalMs <= 1000});
        // The number in the name is that of the contracts read by contractSql, not of the list's
        // rows. The limit stands both in the text and in the comparison, so the two change
        // together.
        goals.push_back({QStringLiteral("工事別未収入金一覧表, %1 contracts, %2").arg(contracts.rows).arg(state),
                         QStringLiteral("%1 ms").arg(misyu.totalMs), QStringLiteral("<= 1000 ms"), misyu.totalMs <= 1000});
    });
    bench::printGoals(out, goals);
    DM_db_uriage = nullptr;
    DM_db_m = nullptr;
    return 0;
}
