// Every project's cost with its share of common cost from one run of the cost engine, beside the bare
// GROUP BY KOJI_ID, KAMOKU_ID over the same months. Run by hand:
// build/bench/bench_cost_engine [lines] [projects]   (1000000 2000 for the full volume)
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

constexpr int Months = 24;  // 2023-01 to 2024-12
constexpr int Items = 20;

// Lines spread over projects, months, accounts, work types and line items; every 40th line is common
// cost, on sub-accounts prorated on subcontracting or labour, without proration account, or missing
// from the master. Amounts are whole yen, with 10 % tax rounded half away from zero.
QString lineBlock(int from, int to, int projects)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE P INTEGER; DECLARE M INTEGER; DECLARE A INTEGER;"
               " DECLARE K INTEGER; DECLARE C INTEGER; BEGIN WHILE (I <= %2) DO BEGIN"
               " P = MOD(I, %3); M = MOD(I / %3, %4); A = MOD(I / 7, 4); K = 100 + MOD(I * 7919, 99001);"
               " C = IIF(MOD(I, 40) = 0, 1, 0);"
               " INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KOJI_ID, KOSYU_ID, KAMOKU_ID, HOJO_KAMOKU_ID,"
               " SAIMOKU_ID, SYUKEI_DATE, KINGAKU, KINGAKU_KOMI) VALUES (LPAD(:I, 10, '0'), LPAD(:I, 10, '0'),"
               " IIF(:C = 1, '0000000000', LPAD(100000 + :P, 10, '0')), LPAD(200000 + MOD(:I, 5), 10, '0'),"
               " DECODE(:A, 0, '410', 1, '420', 2, '430', '450'),"
               " IIF(:C = 1, LPAD(300000 + MOD(:I / 40, 4), 10, '0'), LPAD(300010 + :A, 10, '0')),"
               " LPAD(400000 + MOD(:I / 3, %5), 10, '0'),"
               " DATEADD(-1 DAY TO DATEADD(:M + 1 MONTH TO DATE '2023-01-01')), :K, :K + ROUND(:K * 10 / 100.0, 0));"
               " I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(projects)
        .arg(Months)
        .arg(Items);
}

QString discountBlock(int from, int to, int projects)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE K INTEGER; DECLARE M INTEGER; BEGIN WHILE (I <= %2) DO BEGIN"
               " K = 10 + MOD(I * 131, 5001); M = MOD(I / 7, %4);"
               " INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID, KOSYU_ID, KAMOKU_ID, HOJO_KAMOKU_ID,"
               " KESSAI, KESSAI_KOMI, SYUKEI_DATE) VALUES (LPAD(:I, 10, '0'), LPAD(:I, 10, '0'),"
               " IIF(MOD(:I, 10) = 0, '0000000000', LPAD(100000 + MOD(:I, %3), 10, '0')), NULL,"
               " DECODE(MOD(:I, 4), 0, '410', 1, '420', 2, '430', '450'),"
               " IIF(MOD(:I, 10) = 0, LPAD(300000 + MOD(:I / 10, 4), 10, '0'), LPAD(300010 + MOD(:I, 4), 10, '0')),"
               " :K, :K + ROUND(:K * 10 / 100.0, 0),"
               " DATEADD(-1 DAY TO DATEADD(:M + 1 MONTH TO DATE '2023-01-01')));"
               " I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(projects)
        .arg(Months);
}

void fill(sql::Connection& conn, int lines, int projects, QTextStream& out)
{
    QElapsedTimer t;
    t.start();
    // Nine in ten projects take part in allocation.
    conn.executeImmediate(QStringLiteral(
                              "EXECUTE BLOCK AS DECLARE P INTEGER = 0; BEGIN WHILE (P < %1) DO BEGIN"
                              " INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, HAIFU_FLG) VALUES ("
                              " LPAD(100000 + :P, 10, '0'), 'B' || :P, '工事' || :P, IIF(MOD(:P, 10) = 9, NULL, '配賦'));"
                              " P = P + 1; END END")
                              .arg(projects));
    // Common sub-accounts: prorated on 420, on 430, without proration account; the fourth is missing.
    conn.executeImmediate(QStringLiteral(
        "INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME, ANBUN_KAMOKU_ID)"
        " SELECT LPAD(300000 + N, 10, '0'), '450', 'C' || N, '共通' || N, DECODE(N, 0, '420', 1, '430', NULL)"
        " FROM (SELECT 0 AS N FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL"
        " SELECT 2 FROM RDB$DATABASE)"));
    constexpr int chunk = 50000;
    for (int from = 1; from <= lines; from += chunk)
        conn.executeImmediate(lineBlock(from, std::min(lines, from + chunk - 1), projects));
    const int discounts = std::max(1, lines / 20);
    for (int from = 1; from <= discounts; from += chunk)
        conn.executeImmediate(discountBlock(from, std::min(discounts, from + chunk - 1), projects));
    // Hand-set ratios: in every month, line item 1 goes to ten projects at 9 % each.
    conn.executeImmediate(QStringLiteral(
                              "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE P INTEGER; BEGIN WHILE (M < %1) DO BEGIN"
                              " P = 0; WHILE (P < 10) DO BEGIN"
                              " INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG) VALUES ("
                              " DATEADD(-1 DAY TO DATEADD(:M + 1 MONTH TO DATE '2023-01-01')), LPAD(400001, 10, '0'),"
                              " LPAD(100000 + MOD(:P * 7 + :M, %2), 10, '0'), '9', '1'); P = P + 1; END M = M + 1; END END")
                              .arg(Months)
                              .arg(projects));
    conn.executeImmediate(QStringLiteral("SET STATISTICS INDEX DENPYO_KOJI_ID"));
    out << "filled " << lines << " lines, " << discounts << " discounts, " << projects << " projects in "
        << t.elapsed() << " ms\n";
}

// The amounts with tax follow the one tax rule; a fill that drifted from it would measure other data.
bool taxRuleHolds(sql::Connection& conn)
{
    sql::Query q(conn, QStringLiteral("SELECT DISTINCT KINGAKU, KINGAKU_KOMI FROM T_DENPYO"));
    q.open();
    while (q.next()) {
        const Money net(q.value(0).toDouble());
        if (net + rounding::taxWithoutPartner(net, Money(10)) != Money(q.value(1).toDouble()))
            return false;
    }
    return true;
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

// Every project from its first month to the end, with allocation, the way a cumulative report asks.
qint64 engineRun(TDM_db_syukei& dm, const QList<std::pair<QString, QString>>& projects,
                 costing::Amounts* shares, costing::Amounts* unallocatable, costing::Amounts* common, qint64* load)
{
    QElapsedTimer t;
    t.start();
    dm.HAIFU_EXEC_FLG = false;
    dm.setKYOTSU(costing::Amounts());
    dm.openRun(2023, 1, 2024, 12);
    *load = t.elapsed();
    for (const auto& [koji, flag] : projects) {
        const auto first = dm.run()->firstMonth(koji);
        if (!first) {
            dm.setG(costing::Amounts());
            continue;
        }
        dm.KAMOKU_GENKA_SUMMARY(costing::yearOf(*first), costing::monthOf(*first), 2024, 12, koji, flag);
    }
    *common = dm.run()->commonCost(dm.run()->range());
    *unallocatable = dm.run()->unallocatable(dm.run()->range());
    dm.closeRun();
    *shares = dm.KYOTSU();
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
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
            qint64 l = 0;
            const qint64 e = engineRun(dm, list, &shares, &unallocatable, &common, &l);
            if (e < engine) {
                engine = e;
                load = l;
            }
        }
        out << "bare GROUP BY KOJI_ID, KAMOKU_ID: " << bare << " ms (" << groups << " groups)\n";
        out << "cost engine, " << list.size() << " projects with allocation: " << engine << " ms ("
            << QString::number(double(engine) / double(std::max<qint64>(bare, 1)), 'f', 2) << " x the bare query; "
            << load << " ms of it reading and sharing out)\n";
        const costing::Amounts gap = common - shares - unallocatable;
        out << "common cost " << common.netTotal().toString() << " = shares " << shares.netTotal().toString()
            << " + unallocatable " << unallocatable.netTotal().toString() << " (difference "
            << gap.netTotal().toString() << " from per-share rounding)\n";
    } catch (const sql::DbError& e) {
        out << "database error: " << e.message() << "\n" << e.sqlText() << "\n";
        return 1;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
