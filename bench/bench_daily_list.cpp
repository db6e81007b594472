// The daily-report list of one month (reports grouped, then the workers without one) through the
// purchase data module into its client dataset, beside the same statement fetched bare. Run by hand:
// build/bench/bench_daily_list [lines] [workers]   (1000000 300 for the full volume)
#include <TestDb.h>
#include <data/DMdb_shiire.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <climits>

namespace {

constexpr int Months = 24;  // 2023-01 to 2024-12

// Lines of 24 months: nine in ten daily-report lines, the rest purchase lines; a report is one
// worker's month (ten lines a report). Workers carry readings for the kana tabs.
void fill(sql::Connection& conn, int lines, int workers, QTextStream& out)
{
    QElapsedTimer t;
    t.start();
    conn.executeImmediate(QStringLiteral(
                              "EXECUTE BLOCK AS DECLARE W INTEGER = 0; BEGIN WHILE (W < %1) DO BEGIN"
                              " INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, GYOSYA_NAME_KANA, NIPPO_FLG) VALUES ("
                              " LPAD(500000 + :W, 10, '0'), 'W' || :W, '作業者' || :W, DECODE(MOD(:W, 3), 0, 'さ', 1, 'か', 'た') || :W,"
                              " IIF(MOD(:W, 10) = 9, NULL, '●')); W = W + 1; END END")
                              .arg(workers));
    constexpr int chunk = 50000;
    for (int from = 1; from <= lines; from += chunk) {
        const int to = std::min(lines, from + chunk - 1);
        conn.executeImmediate(QStringLiteral(
                                  "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE R INTEGER; DECLARE W INTEGER; DECLARE M INTEGER;"
                                  " BEGIN WHILE (I <= %2) DO BEGIN R = I / 10; W = MOD(R, %3); M = MOD(R / %3, %4);"
                                  " INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, DENPYO_Y, DENPYO_M, NIPPO_FLG, SU,"
                                  " KINGAKU, TAX, KINGAKU_KOMI) VALUES (LPAD(:I, 10, '0'), LPAD(:R, 10, '0'),"
                                  " LPAD(500000 + :W, 10, '0'), 2023 + :M / 12, MOD(:M, 12) + 1, IIF(MOD(:R, 10) = 0, '0', '1'),"
                                  " 8, 16000, 0, 16000); I = I + 1; END END")
                                  .arg(from)
                                  .arg(to)
                                  .arg(workers)
                                  .arg(Months));
    }
    for (const char* index : {"DENPYO_DENPYO_Y", "DENPYO_DENPYO_M", "DENPYO_GYOSYA_ID"})
        conn.executeImmediate(QStringLiteral("SET STATISTICS INDEX %1").arg(QString::fromLatin1(index)));
    out << "filled " << lines << " lines of " << workers << " workers in " << t.elapsed() << " ms\n";
}

// The list's own statement with its own values, fetched row by row without a dataset.
qint64 bare(sql::Connection& conn, const ClientDataSet& list, int* rows)
{
    QElapsedTimer t;
    t.start();
    sql::Query q(conn, list.commandText());
    for (const char* name : {"DENPYO_Y", "DENPYO_M", "NASHI_Y", "NASHI_M", "NOT_Y", "NOT_M"})
        q.setParam(QString::fromLatin1(name), list.param(QString::fromLatin1(name)));
    q.open();
    *rows = 0;
    while (q.next())
        ++*rows;
    q.close();
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const int workers = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300;
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    auto conn = db.connect();
    fill(*conn, lines, workers, out);
    TDM_db_shiire shiire(conn.get());
    TDM_db_shiire::NippoListConditions c;
    c.monthOn = true;
    c.year = 2024;
    c.month = 6;
    c.withoutReport = true;
    qint64 bestList = LLONG_MAX, bestBare = LLONG_MAX;
    int listRows = 0, bareRows = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        shiire.NIPPO_LIST_OPEN(c);
        shiire.CDS_Q_NIPPO->fetchAll();
        bestList = std::min(bestList, t.elapsed());
        listRows = shiire.CDS_Q_NIPPO->recordCount();
        bestBare = std::min(bestBare, bare(*conn, *shiire.CDS_Q_NIPPO, &bareRows));
    }
    out << "daily list: " << listRows << " rows in " << bestList << " ms; bare query: " << bareRows << " rows in " << bestBare
        << " ms; ratio " << (bestBare > 0 ? double(bestList) / double(bestBare) : 0.0) << " (target at most 2)\n";
    return 0;
}
