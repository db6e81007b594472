// The receipt list and the receipts by project at volume, each beside the bare Firebird read of the
// same rows: ten years, 200 000 receipts with 400 000 kind lines over 10 kinds and 500 000 allocation
// rows on 30 000 contracts. The receipt list of one year is built with its kind columns and total row
// (the receipts and the grouped kind sums); the bare read is the year's receipts joined with their kind
// lines. 工事別入金表 of one year is opened as the screen opens it (its rows, then the masters' codes and
// names from the masters read once); the bare read is the six-table statement it had before.
// Run by hand: build/bin/bench_receipt_lists [receipts kind-lines allocation-rows]
#include "BenchFigures.h"
#include "SalesBenchData.h"

#include <TestDb.h>
#include <data/DMdb_m.h>
#include <data/DMdb_uriage.h>
#include <data/ReceiptLists.h>
#include <dataset/ClientDataSet.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

// Receipt I is spread over perReceipt + MOD(I, 2) rows, each on contract C and its project C / 10.
QString allocationBlock(int from, int to, const salesbench::Sizes& s, int perReceipt)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE J INTEGER; DECLARE C INTEGER; DECLARE N INTEGER; "
               "BEGIN WHILE (I <= %2) DO BEGIN J = 0; N = %4 + MOD(:I, 2); WHILE (J < N) DO BEGIN "
               "C = MOD(:I * 13 + :J * 7, %3) + 1; "
               "INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, N_KUBUN_ID, KOJI_ID, K_ID, NYUKIN, TAX, NYUKIN_KOMI) "
               "VALUES (LPAD(:I, 10, '0'), LPAD(:J, 10, '0'), LPAD(101 + MOD(:I + :J, %5), 10, '0'), "
               "LPAD(100 + :C / 10, 10, '0'), LPAD(100 + :C, 10, '0'), 1000, 100, 1100); J = J + 1; END I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(s.contracts)
        .arg(perReceipt)
        .arg(std::max(1, s.kinds));
}

}  // namespace

using bench::ratio;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    salesbench::Sizes sizes;
    sizes.invoices = 1000;
    sizes.receipts = 200000;
    sizes.kindLines = 400000;
    int allocation = 500000;
    if (argc > 3) {
        sizes.receipts = QString::fromLocal8Bit(argv[1]).toInt();
        sizes.kindLines = QString::fromLocal8Bit(argv[2]).toInt();
        allocation = QString::fromLocal8Bit(argv[3]).toInt();
    }
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    if (!bench::reuseCopy(db.path(), out)) {
        auto conn = db.connect();
        QElapsedTimer t;
        t.start();
        salesbench::write(*conn, sizes);
        // Two or three rows a receipt, alternately, to about the size asked.
        const int perReceipt = std::max(1, allocation / std::max(1, sizes.receipts));
        for (int from = 1; from <= sizes.receipts; from += 50000)
            conn->executeImmediate(allocationBlock(from, std::min(sizes.receipts, from + 49999), sizes, perReceipt));
        out << sizes.receipts << " receipts, " << sizes.kindLines << " kind lines, allocation rows written in "
            << t.elapsed() << " ms\n";
        out.flush();
    }
    bench::keepCopy(db.path(), out);

    TDM_db_m dm;
    DM_db_m = &dm;
    dm.SQLC_DB.setParams(db.params());
    dm.SQLC_DB.connect();
    TDM_db_uriage uriage(&dm.SQLC_DB);
    DM_db_uriage = &uriage;
    auto bareConn = db.connect();
    {
        sql::Query q(*bareConn, QStringLiteral("SELECT COUNT(*) FROM T_NYUKIN"));
        q.open();
        q.next();
        out << q.value(0).toInt() << " allocation rows\n";
    }

    QStringList kinds;
    {
        sql::Query q(dm.SQLC_DB, QStringLiteral("SELECT N_KUBUN_ID FROM T_NYUKIN_KUBUN ORDER BY N_KUBUN_CD"));
        q.open();
        while (q.next())
            kinds << q.value(0).toString();
    }

    const QDate from(2019, 1, 1), to(2019, 12, 31);
    SlipSearch::Condition year;
    year.on = true;
    year.from = from;
    year.to = to;
    const SlipSearch::Conditions nyukinYear{{ReceiptLists::NyukinDate, year}};
    const SlipSearch::Conditions kojiYear{{ReceiptLists::KojiDate, year}};
    const QVariantMap yp{{QStringLiteral("S"), from.startOfDay()}, {QStringLiteral("E"), to.addDays(1).startOfDay()}};
    // Today's bare read of the receipt list: the year's receipts joined with their kind lines.
    const QString bareNyukin = QStringLiteral(
        "SELECT N.N_GROUP_ID, N.CUST_ID, N.NYUKIN_DATE, N.NYUKIN_KOMI, C.CUST_CD, C.CUST_NAME_S, NS.N_KUBUN_ID, "
        "NS.NYUKIN_KOMI FROM T_N_MIDASHI N LEFT OUTER JOIN T_CUSTMOR C ON N.CUST_ID = C.CUST_ID "
        "JOIN T_NYUKIN_SYU NS ON NS.N_GROUP_ID = N.N_GROUP_ID WHERE N.NYUKIN_DATE >= :S AND N.NYUKIN_DATE < :E "
        "ORDER BY N.NYUKIN_DATE, N.N_GROUP_ID");
    // The list's own statement with the plan written out: the best found for its rows.
    const ListStatement nyukinRows = ReceiptLists::nyukinRowsStatement(nyukinYear);
    QString bestNyukin = nyukinRows.text;
    bestNyukin.insert(bestNyukin.indexOf(QStringLiteral(" ORDER BY")),
                      QStringLiteral(" PLAN SORT (JOIN (JOIN (N INDEX (N_MIDASHI_NYUKIN_DATE), C INDEX (PK_T_CUSTMOR)), "
                                     "NS INDEX (PK_T_NYUKIN_SYU)))"));
    // 工事別入金表's earlier statement: six tables joined inner, the order left to the optimizer.
    const QString bareKoji = QStringLiteral(
        "SELECT N.N_GROUP_ID, N.NYUKIN_ID, N.KOJI_ID, N.K_ID, N.NEBIKI_FLG, N.N_KUBUN_ID, N.NYUKIN, N.TAX, "
        "N.NYUKIN_KOMI, N.BIKOU2, NM.CUST_ID, NM.NYUKIN_DATE, C.CUST_CD, C.CUST_NAME_S, KJ.KOJI_CD, KJ.KOJI_NAME_S, "
        "K.K_CD, K.K_NAME, NK.N_KUBUN_CD, NK.N_KUBUN "
        "FROM T_NYUKIN N JOIN T_N_MIDASHI NM ON N.N_GROUP_ID = NM.N_GROUP_ID "
        "JOIN T_KOJI KJ ON N.KOJI_ID = KJ.KOJI_ID JOIN T_KEIYAKU K ON N.K_ID = K.K_ID "
        "JOIN T_CUSTMOR C ON NM.CUST_ID = C.CUST_ID JOIN T_NYUKIN_KUBUN NK ON N.N_KUBUN_ID = NK.N_KUBUN_ID "
        "WHERE NM.NYUKIN_DATE >= :S_S_DATE AND NM.NYUKIN_DATE < :S_E_DATE "
        "ORDER BY NM.NYUKIN_DATE, N.N_GROUP_ID, N.NYUKIN_ID");
    const ListStatement koji = ReceiptLists::kojiStatement(kojiYear);
    QString bestKoji = bareKoji;
    bestKoji.insert(bestKoji.indexOf(QStringLiteral(" ORDER BY")),
                    QStringLiteral(" PLAN SORT (JOIN (NM INDEX (N_MIDASHI_NYUKIN_DATE), N INDEX (PK_T_NYUKIN), "
                                   "KJ INDEX (PK_T_KOJI), K INDEX (PK_T_KEIYAKU), C INDEX (PK_T_CUSTMOR), "
                                   "NK INDEX (PK_T_NYUKIN_KUBUN)))"));
    bench::bare(*bareConn, bestNyukin, nyukinRows.params);  // pages into the cache
    bench::bare(*bareConn, bestKoji, koji.params);

    ClientDataSet& nyukin = *ReceiptLists::nyukinDataSet(uriage);
    ClientDataSet& kojiDs = *ReceiptLists::kojiDataSet(uriage);
    auto openKoji = [&] {
        kojiDs.close();
        kojiDs.clearParams();
        kojiDs.setCommandText(koji.text);
        for (auto it = koji.params.begin(); it != koji.params.end(); ++it)
            kojiDs.setParam(it.key(), it.value());
        kojiDs.open();
        kojiDs.fetchAll();
        kojiDs.aggregate(QStringLiteral("SUM_NYUKIN_KOMI"));
    };
    std::vector<bench::Goal> goals;
    bench::asGrownAndRecomputed(*bareConn, out, [&](const QString& state) {
        const bench::Profile list = bench::bestProfile(dm.SQLC_DB, 3, [&] { ReceiptLists::loadNyukin(uriage, nyukinYear, kinds); });
        out << "receipt list of 2019 with " << kinds.size() << " kind columns and the total row: " << list.totalMs
            << " ms, " << nyukin.recordCount() << " rows\n";
        bench::printProfile(out, list);
        const bench::Bare bareList = bench::bestBare(*bareConn, bareNyukin, yp);
        const bench::Bare ownList = bench::bestBare(*bareConn, nyukinRows.text, nyukinRows.params);
        const bench::Bare forcedList = bench::bestBare(*bareConn, bestNyukin, nyukinRows.params);
        bench::printBare(out, QStringLiteral("today's bare statement (receipts with their kind lines)"), bareList);
        bench::printBare(out, QStringLiteral("the list's statement with the optimizer's plan"), ownList);
        bench::printBare(out, QStringLiteral("the list's statement with the plan written out"), forcedList);
        // The faster of the two is the best plan found for the list's rows.
        const bench::Bare& bestList = ownList.ms <= forcedList.ms ? ownList : forcedList;
        out << "  list / best plan: " << ratio(list.totalMs, bestList.ms) << " (cpu " << ratio(list.cpuMs, bestList.cpuMs)
            << ")\n";

        const bench::Profile kojiRun = bench::bestProfile(dm.SQLC_DB, 3, openKoji);
        out << "工事別入金表 of 2019: " << kojiRun.totalMs << " ms, " << kojiDs.recordCount() << " rows\n";
        bench::printProfile(out, kojiRun);
        const bench::Bare bareK = bench::bestBare(*bareConn, bareKoji, koji.params);
        const bench::Bare bestK = bench::bestBare(*bareConn, bestKoji, koji.params);
        bench::printBare(out, QStringLiteral("the six-table statement it had before"), bareK);
        bench::printBare(out, QStringLiteral("that statement with its best plan"), bestK);
        out << "  list / best plan: " << ratio(kojiRun.totalMs, bestK.ms) << "\n";
        out.flush();

        goals.push_back({QStringLiteral("receipt list 2019, 10 kinds, %1").arg(state),
                         QStringLiteral("%1 ms (cpu %2 ms), %3 the best plan (cpu %4)")
                             .arg(list.totalMs)
                             .arg(list.cpuMs)
                             .arg(ratio(list.totalMs, bestList.ms), ratio(list.cpuMs, bestList.cpuMs)),
                         QStringLiteral("<= 1.2x"), bench::ratioOf(list.totalMs, bestList.ms) <= 1.2});
        goals.push_back({QStringLiteral("工事別入金表 2019, %1 rows, %2").arg(kojiDs.recordCount()).arg(state),
                         QStringLiteral("%1 ms (cpu %2 ms)").arg(kojiRun.totalMs).arg(kojiRun.cpuMs),
                         QStringLiteral("<= 1000 ms"), kojiRun.totalMs <= 1000});
    });
    bench::printGoals(out, goals);
    return 0;
}
