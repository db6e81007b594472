// The purchase ledger and the purchase trend table at volume, each beside the bare Firebird fetch of the
// same rows: a million cost lines (ten a slip) of 2 000 vendors over 24 months, of which one vendor holds
// 20 000 lines in June 2024. The ledger is built for that vendor and month, the trend table for all
// vendors over the 24 months.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bin/bench_purchase_reports [cost lines]
#include "BenchFigures.h"
#include <TestDb.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/PurchaseLedger.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <climits>

namespace {

// Vendor ids run from 101 to 2100. The first 20 000 lines, which are slips 1 to 2000, go to the
// one heavy vendor; a run with fewer lines gives that vendor everything.
constexpr int kVendors = 2000;
constexpr int kHeavyLines = 20000;

QString vendorBlock()
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
               "INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S, SYAIN_FLG) VALUES (LPAD(:I + 100, 10, '0'),"
               " 'G' || :I, '仕入先' || :I, '仕入先' || :I, '0'); I = I + 1; END END")
        .arg(kVendors);
}

// The first lines belong to vendor 101 in June 2024; the rest spread over the vendors and 24 months.
QString lineBlock(int from, int to)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE S INTEGER; DECLARE V INTEGER; DECLARE M INTEGER; "
               "BEGIN WHILE (I <= %2) DO BEGIN "
               "S = (I - 1) / 10 + 1; "
               "IF (I <= %3) THEN BEGIN V = 101; M = 17; END ELSE BEGIN V = MOD(S, %4) + 101; M = MOD(S, 24); END "
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, KAMOKU_ID, DENPYO_DATE, DENPYO_Y,"
               " DENPYO_M, NOHIN_DATE, SU, TANI, TANKA, KINGAKU, TAX, KINGAKU_KOMI, DENPYO_BIKOU, NIPPO_FLG) VALUES ("
               " LPAD(:I, 10, '0'), LPAD(:S, 10, '0'), LPAD(:V, 10, '0'), '410',"
               " DATEADD(MONTH, :M, DATE '2023-01-28'), 2023 + :M / 12, MOD(:M, 12) + 1, DATE '2023-01-15',"
               " 10, 'kg', 100, 1000, 100, 1100, '搬入' || :I, '0');"
               " I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(kHeavyLines)
        .arg(kVendors);
}



}  // namespace

using bench::bare;
using bench::ratio;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    auto conn = db.connect();
    QElapsedTimer t;
    t.start();
    conn->executeImmediate(vendorBlock());
    // Every block derives slip, vendor and month from the line number, so the rows come out the
    // same wherever the range is cut.
    for (int from = 1; from <= lines; from += 50000)
        conn->executeImmediate(lineBlock(from, std::min(lines, from + 49999)));
    out << lines << " cost lines of " << kVendors << " vendors written in " << t.elapsed() << " ms\n";
    out.flush();
    // The loading connection is let go before the data modules open theirs; the bare queries get a
    // separate one further down.
    conn.reset();

    TDM_db_m dm;
    DM_db_m = &dm;
    dm.SQLC_DB.setParams(db.params());
    dm.SQLC_DB.connect();
    TDM_db_lookup lookup;
    DM_db_lookup = &lookup;
    lookup.setConnection(&dm.SQLC_DB);
    if (!lookup.Master_Open()) {
        out << "lookups did not open\n";
        return 1;
    }
    // Built after the lookups have opened, on the connection that dm owns; dm therefore has to
    // outlive it.
    TDM_db_shiire shiire(&dm.SQLC_DB);
    DM_db_shiire = &shiire;
    auto bareConn = db.connect();

    // This is V = 101 from lineBlock after padding. If the heavy vendor or its month changes
    // there, this id and the dates below have to change too.
    const QString vendor = QStringLiteral("0000000101");
    const QDate from(2024, 6, 1), to(2024, 6, 30);
    // The ledger call takes the last day itself, while the bare statements use a half-open range:
    // E is 1 July at 00:00 and is compared with <, so any time on 30 June still counts.
    const QVariantMap lp{{QStringLiteral("V"), vendor}, {QStringLiteral("S"), from.startOfDay()},
                         {QStringLiteral("E"), to.addDays(1).startOfDay()}};
    // The same rows bare: the joined lines and the per-slip sums of the period.
    const QString lineSql = QStringLiteral(
        "SELECT D.*, S.SAIMOKU_CD, S.SAIMOKU_NAME, K.KOJI_CD, K.KOJI_NAME_S FROM T_DENPYO D "
        "LEFT OUTER JOIN T_SAIMOKU S ON D.SAIMOKU_ID = S.SAIMOKU_ID LEFT OUTER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "
        "WHERE D.GYOSYA_ID = :V AND D.DENPYO_DATE >= :S AND D.DENPYO_DATE < :E ORDER BY D.DENPYO_Y, D.DENPYO_M, "
        "D.DENPYO_GROUP_ID, D.DENPYO_ID");
    // One row a slip: with at least 20 000 lines loaded, the heavy vendor's month gives 2000
    // groups of ten lines.
    const QString slipSql = QStringLiteral(
        "SELECT DENPYO_GROUP_ID, MAX(DENPYO_DATE), SUM(TAX), SUM(KINGAKU) FROM T_DENPYO "
        "WHERE GYOSYA_ID = :V AND DENPYO_DATE >= :S AND DENPYO_DATE < :E GROUP BY DENPYO_GROUP_ID");
    // Whole years are enough here, because the lines written above lie only in 2023 and 2024, the
    // same 24 months the trend conditions name.
    const QVariantMap tp{{QStringLiteral("YS"), 2023}, {QStringLiteral("YE"), 2024}};
    const QString vendorSql = QStringLiteral(
        "SELECT GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S FROM T_GYOSYA WHERE GYOSYA_ID <> '0000000000' AND SYAIN_FLG = '0' "
        "ORDER BY GYOSYA_ID");
    // A cell is one vendor in one month. Slip numbers modulo 2000 and modulo 24 meet in only three
    // months for each vendor, so the default million lines give 3 x 2000 cells plus the heavy
    // June, 6001 in all.
    const QString trendSql = QStringLiteral(
        "SELECT D.GYOSYA_ID, D.DENPYO_Y, D.DENPYO_M, SUM(D.KINGAKU_KOMI) FROM T_DENPYO D "
        "JOIN T_GYOSYA G ON G.GYOSYA_ID = D.GYOSYA_ID WHERE G.GYOSYA_ID <> '0000000000' AND G.SYAIN_FLG = '0' "
        "AND D.DENPYO_Y BETWEEN :YS AND :YE GROUP BY 1, 2, 3");
    bare(*bareConn, trendSql, tp, nullptr);  // pages into the cache

    // The variable ledger shares its name with a namespace. In ledger::kByDate below, the name
    // before :: is looked up without regard to variables, so it still finds the namespace.
    qint64 bareLedger = LLONG_MAX, ledger = LLONG_MAX, bareTrend = LLONG_MAX, trendT = LLONG_MAX;
    int nLines = 0, nSlips = 0, nVendors = 0, nCells = 0, ledgerRows = 0, trendRows = 0;
    for (int i = 0; i < 3; ++i) {
        // The two queries are added before the minimum is taken, so the best figure is a pair from
        // one round and not two separate best times.
        bareLedger = std::min(bareLedger, bare(*bareConn, lineSql, lp, &nLines) + bare(*bareConn, slipSql, lp, &nSlips));
        t.restart();
        shiire.SORT_KUBUN = ledger::kByDate;
        shiire.SHIIRETYO_CALC(vendor, from, to);
        ledger = std::min(ledger, t.elapsed());
        ledgerRows = shiire.CDS_SHIIRETYO->recordCount();

        bareTrend = std::min(bareTrend, bare(*bareConn, vendorSql, {}, &nVendors) + bare(*bareConn, trendSql, tp, &nCells));
        // January 2023 to December 2024 matches M = 0 to 23 in lineBlock. The conditions are
        // filled in before the clock restarts and so are not timed.
        trend::Conditions c;
        c.ys = 2023, c.ms = 1, c.ye = 2024, c.me = 12;
        c.hideEmpty = false;
        t.restart();
        shiire.SHIIRE_SUII_EXECSQL(c);
        trendT = std::min(trendT, t.elapsed());
        trendRows = shiire.CDS_SHIIRE_SUII->recordCount();
    }
    // The row counts are printed, not compared: the reader can hold the table's rows against the
    // lines, slips and cells of the bare queries.
    out << QStringLiteral("ledger of one vendor, %1 lines in %2 slips (%3 rows):   %4 ms   bare queries %5 ms   (%6)\n")
               .arg(nLines).arg(nSlips).arg(ledgerRows).arg(ledger, 6).arg(bareLedger, 6).arg(ratio(ledger, bareLedger));
    out << QStringLiteral("trend table, %1 vendors x 24 months (%2 cells, %3 rows):   %4 ms   bare queries %5 ms   (%6)\n")
               .arg(nVendors).arg(nCells).arg(trendRows).arg(trendT, 6).arg(bareTrend, 6).arg(ratio(trendT, bareTrend));
    // Cleared before the locals they point at are destroyed at the end of main.
    DM_db_shiire = nullptr;
    DM_db_lookup = nullptr;
    DM_db_m = nullptr;
    return 0;
}
