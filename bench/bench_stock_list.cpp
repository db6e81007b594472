// The stock list at volume beside the bare Firebird fetch of the same rows: receipts on the stock
// project with their issues among a million cost lines, the list's query with its subtotal pass
// against the same statement read row by row. Run by hand:
// build/bin/bench_stock_list [receipts [cost lines]]
#include <TestDb.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/StockConditions.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <climits>

namespace {

// Receipts of ten at 1,000 on the stock project, over 200 line items and two units, each with two
// issues of two before the cut-off.
QString receiptBlock(int from, int to)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, NOHIN_DATE, KOJI_ID, KAMOKU_ID, SAIMOKU_ID, SU, TANI,"
               " TANKA, KINGAKU, SYUKKO_DENPYO_GROUP_ID, SYUKKO_SU, SYUKKO_KINGAKU, NIPPO_FLG) VALUES (LPAD(:I, 10, '0'),"
               " LPAD(:I / 10, 10, '0'), '0000000001', DATEADD(MOD(:I, 300) DAY TO DATE '2024-04-01'), '0000000002', '410',"
               " LPAD(MOD(:I, 200) + 1, 10, '0'), 10, IIF(MOD(:I, 2) = 0, 'kg', '本'), 1000, 10000, LPAD(:I + 5000000, 10, '0'),"
               " 4, 4000, '0');"
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, NOHIN_DATE, KOJI_ID, KAMOKU_ID, SAIMOKU_ID, SU, TANI,"
               " KINGAKU, NIPPO_FLG) VALUES (LPAD(2000000 + 2 * :I, 10, '0'), LPAD(:I + 5000000, 10, '0'), '0000000000',"
               " DATE '2025-01-10', '0000000100', '410', LPAD(MOD(:I, 200) + 1, 10, '0'), 2, 'kg', 2000, '2');"
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, NOHIN_DATE, KOJI_ID, KAMOKU_ID, SAIMOKU_ID, SU, TANI,"
               " KINGAKU, NIPPO_FLG) VALUES (LPAD(2000001 + 2 * :I, 10, '0'), LPAD(:I + 5000000, 10, '0'), '0000000000',"
               " DATE '2025-02-10', '0000000100', '410', LPAD(MOD(:I, 200) + 1, 10, '0'), 2, 'kg', 2000, '2');"
               " I = I + 1; END END")
        .arg(from)
        .arg(to);
}

// The 200 line items the receipts name, so that they group as on a real list.
QString itemBlock()
{
    return QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 200) DO BEGIN "
        "INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID) VALUES (LPAD(:I, 10, '0'),"
        " LPAD(:I, 4, '0'), '資材' || :I, '410'); I = I + 1; END END");
}

// Ordinary purchase lines of projects.
QString lineBlock(int from, int to)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, NOHIN_DATE, KOJI_ID, KAMOKU_ID, SU, KINGAKU, NIPPO_FLG)"
               " VALUES (LPAD(:I + 8000000, 10, '0'), LPAD(:I / 10 + 8000000, 10, '0'), '0000000001', DATE '2024-06-01',"
               " LPAD(MOD(:I, 500) + 101, 10, '0'), '410', 1, 1000, '0'); I = I + 1; END END")
        .arg(from)
        .arg(to);
}

qint64 bareFetch(sql::Connection& conn, const ClientDataSet& ds, const QDateTime& nextDay, int* count)
{
    QElapsedTimer t;
    t.start();
    sql::Query q(conn, ds.commandText());
    q.setParam(QStringLiteral("NEXT_DAY"), nextDay);
    q.open();
    int n = 0;
    qint64 chars = 0;
    while (q.next()) {
        ++n;
        for (int c = 0; c < q.columnCount(); ++c)
            chars += q.value(c).toString().size();
    }
    *count = n;
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int receipts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int lines = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000000;
    const int others = std::max(0, lines - 3 * receipts);

    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    auto conn = db.connect();
    QElapsedTimer t;
    t.start();
    conn->executeImmediate(itemBlock());
    for (int from = 1; from <= receipts; from += 10000)
        conn->executeImmediate(receiptBlock(from, std::min(receipts, from + 9999)));
    for (int from = 1; from <= others; from += 50000)
        conn->executeImmediate(lineBlock(from, std::min(others, from + 49999)));
    out << receipts << " receipts with two issues each among " << lines << " cost lines written in " << t.elapsed() << " ms\n";
    out.flush();
    conn.reset();

    TDM_db_m dm;
    DM_db_m = &dm;
    dm.SQLC_DB.setParams(db.params());
    dm.SQLC_DB.connect();
    TDM_db_shiire shiire(&dm.SQLC_DB);
    DM_db_shiire = &shiire;
    stock::ListConditions c;
    c.cutOff = QDate(2025, 1, 31);  // one issue of each receipt before it
    const QDateTime nextDay = c.cutOff.addDays(1).startOfDay();
    shiire.ZAIKO_EXECSQL(c);  // pages into the cache, and the statement to compare with
    auto bareConn = db.connect();

    qint64 bare = LLONG_MAX, list = LLONG_MAX;
    int n = 0, shown = 0;
    for (int i = 0; i < 3; ++i) {
        bare = std::min(bare, bareFetch(*bareConn, *shiire.CDS_Q_ZAIKO, nextDay, &n));
        t.restart();
        shiire.ZAIKO_EXECSQL(c);
        list = std::min(list, t.elapsed());
        shown = shiire.CDS_Q_ZAIKO->recordCount();
    }
    out << QStringLiteral("stock list, %1 receipts and %2 summary rows:   %3 ms   bare query %4 ms   (%5x)\n")
               .arg(n)
               .arg(shown - n)
               .arg(list)
               .arg(bare)
               .arg(bare > 0 ? QString::number(double(list) / double(bare), 'f', 2) : QStringLiteral("-"));
    DM_db_shiire = nullptr;
    DM_db_m = nullptr;
    return 0;
}
