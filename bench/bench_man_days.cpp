// The man-day distribution over every project and the daily man-day trend of one project, each
// against the bare grouped reads that feed it. Run by hand:
// build/bin/bench_man_days [lines] [projects]   (1000000 1500 for the full volume)
#include <TestDb.h>
#include <data/ManDayTables.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <climits>

namespace {

// Daily-report lines over projects, 200 workers, 24 line items of 420 and 430 and 1096 work days
// from 2015/01/01; every tenth line goes to the first project, so its days cover the whole span.
QString lineBlock(int from, int to, int projects)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE P INTEGER; DECLARE D INTEGER; BEGIN"
               " WHILE (I <= %2) DO BEGIN"
               " P = IIF(MOD(I, 10) = 0, 0, MOD(I, %3)); D = IIF(MOD(I, 10) = 0, MOD(I / 10, 1096), MOD(I * 7, 1096));"
               " INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, KOJI_ID, KOSYU_ID, SAIMOKU_ID, NOHIN_DATE,"
               " SYUKEI_DATE, SU, NINKU, KINGAKU, NIPPO_FLG) VALUES (LPAD(:I, 10, '0'), LPAD(:I, 10, '0'),"
               " LPAD(500000 + MOD(:I, 200), 10, '0'), LPAD(100000 + :P, 10, '0'), LPAD(200000 + MOD(:I, 3), 10, '0'),"
               " LPAD(400000 + MOD(:I / 3, 24), 10, '0'), DATEADD(:D DAY TO DATE '2015-01-01'),"
               " DATEADD(-1 DAY TO DATEADD(1 MONTH TO DATEADD(1 - EXTRACT(DAY FROM DATEADD(:D DAY TO DATE '2015-01-01'))"
               " DAY TO DATEADD(:D DAY TO DATE '2015-01-01')))), 8, 1, 15000, '1');"
               " I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(projects);
}

// The master rows use the same number bases as lineBlock: projects from 100000, workers from
// 500000, line items from 400000. A base or a count changed in one place must be changed in the
// other, or lines would point to masters that are not there.
void fill(sql::Connection& conn, int lines, int projects, QTextStream& out)
{
    QElapsedTimer t;
    t.start();
    conn.executeImmediate(QStringLiteral("EXECUTE BLOCK AS DECLARE P INTEGER = 0; BEGIN WHILE (P < %1) DO BEGIN"
                                         " INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME_S, KANSEI) VALUES ("
                                         " LPAD(100000 + :P, 10, '0'), 'B' || :P, '工事' || :P, '未成');"
                                         " P = P + 1; END END")
                              .arg(projects));
    conn.executeImmediate(QStringLiteral("EXECUTE BLOCK AS DECLARE P INTEGER = 0; BEGIN WHILE (P < 200) DO BEGIN"
                                         " INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG) VALUES ("
                                         " LPAD(500000 + :P, 10, '0'), 'W' || :P, '作業者' || :P, IIF(MOD(:P, 2) = 0, '1', '0'));"
                                         " P = P + 1; END END"));
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE P INTEGER = 0; BEGIN WHILE (P < 4) DO BEGIN"
        " INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME) VALUES ("
        " LPAD(300000 + :P, 10, '0'), IIF(:P < 2, '420', '430'), 'H' || :P, '補助' || :P); P = P + 1; END END"));
    // An item's account has to agree with that of its sub-account. Item 6 has remainder 2, so it
    // gets account 430 and sub-account 300002, which the block above also puts under 430.
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE P INTEGER = 0; BEGIN WHILE (P < 24) DO BEGIN"
        " INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID) VALUES ("
        " LPAD(400000 + :P, 10, '0'), 'S' || LPAD(:P, 2, '0'), '摘要' || :P, IIF(MOD(:P, 4) < 2, '420', '430'),"
        " LPAD(300000 + MOD(:P, 4), 10, '0')); P = P + 1; END END"));
    // The lines are written in blocks to keep each statement short. 120 000 lines become 1 to
    // 50000, 50001 to 100000 and 100001 to 120000, where std::min cuts off the last block.
    constexpr int chunk = 50000;
    for (int from = 1; from <= lines; from += chunk)
        conn.executeImmediate(lineBlock(from, std::min(lines, from + chunk - 1), projects));
    // Firebird does not refresh an index's selectivity while rows are inserted. Without this step
    // the optimizer would plan the reads with figures from before the filling.
    conn.executeImmediate(QStringLiteral("SET STATISTICS INDEX DENPYO_KOJI_ID"));
    out << "filled " << lines << " daily-report lines over " << projects << " projects in " << t.elapsed() << " ms\n";
}

// A bare read: every row fetched, nothing kept.
qint64 bare(sql::Connection& conn, const QString& text, const QVariantMap& p)
{
    // Preparing, binding, opening and fetching are all timed, since the builds compared with it
    // pay for these as well.
    QElapsedTimer t;
    t.start();
    sql::Query q(conn, text);
    for (auto it = p.begin(); it != p.end(); ++it)
        q.setParam(it.key(), it.value());
    q.setReadOnly(true);
    q.open();
    while (q.next()) {
    }
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // toInt gives 0 for text that is not a number, so a mistyped argument ends in the usage line
    // and exit code 2, just like a zero or negative count.
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const int projects = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1500;
    if (lines <= 0 || projects <= 0) {
        out << "usage: bench_man_days [lines] [projects]\n";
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
        // Both builds receive this one data set. The trend is the last build called, so the
        // recordCount printed after the loop is read after a trend run.
        ClientDataSet ds(conn.get());
        // This is project 0, the one that receives every tenth line. From 10 960 lines upward it
        // has entries on all 1096 days.
        const QString first = QStringLiteral("0000100000");
        mandays::DistributionConditions d;
        d.projects = mandays::DistributionConditions::Projects::All;
        mandays::TrendConditions tr;
        tr.kojiId = first;
        tr.daily = true;
        const QVariantMap np{{QStringLiteral("NIPPO"), QStringLiteral("1")}};
        const QVariantMap tp{{QStringLiteral("NIPPO"), QStringLiteral("1")}, {QStringLiteral("KOJI_ID"), first}};
        // The largest possible value lets the first round win each std::min without a special
        // case.
        qint64 dist = LLONG_MAX, distBare = LLONG_MAX, trend = LLONG_MAX, trendBare = LLONG_MAX;
        int columns = 0, days = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            columns = int(mandays::NINKU_HAIBUN_EXEC(ds, d).projects.size());
            dist = std::min(dist, t.elapsed());
            // The distribution is compared with two reads, the projects that have daily-report
            // lines and the sums by project and item. They are timed apart and added, so the
            // minimum is taken over the sum of one round, not over each read by itself.
            distBare = std::min(
                distBare,
                bare(*conn, QStringLiteral("SELECT K.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, K.KOJI_COLOR FROM T_KOJI K WHERE"
                                           " EXISTS (SELECT 1 FROM T_DENPYO D WHERE D.KOJI_ID = K.KOJI_ID AND"
                                           " D.NIPPO_FLG = :NIPPO) ORDER BY K.KOJI_CD"), np) +
                    bare(*conn, QStringLiteral("SELECT D.KOJI_ID, D.SAIMOKU_ID, SUM(D.NINKU), SUM(D.KINGAKU) FROM T_DENPYO D"
                                               " JOIN T_KOJI K ON K.KOJI_ID = D.KOJI_ID WHERE D.NIPPO_FLG = :NIPPO"
                                               " GROUP BY D.KOJI_ID, D.SAIMOKU_ID"), np));
            // The timer starts again here because the bare reads above ran on the same clock.
            t.restart();
            days = int(mandays::NINKU_SUII_EXEC(ds, tr).columns.size());
            trend = std::min(trend, t.elapsed());
            trendBare = std::min(
                trendBare, bare(*conn, QStringLiteral("SELECT CAST(D.NOHIN_DATE AS DATE), D.SAIMOKU_ID, SUM(D.NINKU),"
                                                      " SUM(D.KINGAKU) FROM T_DENPYO D WHERE D.KOJI_ID = :KOJI_ID AND"
                                                      " D.NIPPO_FLG = :NIPPO GROUP BY CAST(D.NOHIN_DATE AS DATE), D.SAIMOKU_ID"),
                                tp));
        }
        out << "distribution: " << columns << " project columns, " << ds.recordCount() << " rows at the last run\n";
        out << "  built:        " << dist << " ms\n";
        // A read below one millisecond measures 0, so the divisor is at least 1: 5 ms against 0 ms
        // prints 5.00.
        out << "  bare reads:   " << distBare << " ms  (ratio " << QString::number(double(dist) / std::max<qint64>(1, distBare), 'f', 2) << ")\n";
        out << "daily trend: " << days << " day columns\n";
        out << "  built:        " << trend << " ms\n";
        out << "  bare read:    " << trendBare << " ms  (ratio " << QString::number(double(trend) / std::max<qint64>(1, trendBare), 'f', 2) << ")\n";
    } catch (const std::exception& e) {
        // Errors thrown while filling or measuring end here with exit code 1, and no results are
        // printed because the output comes after the last round.
        out << "failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
