// The receipt list and the receipts by project at volume, each beside the bare Firebird read of the
// same rows: ten years, 200 000 receipts with 400 000 kind lines over 10 kinds and 500 000 allocation
// rows on 30 000 contracts. The receipt list of one year is built with its kind columns and total row
// (the receipts and the grouped kind sums); the bare read is the year's receipts joined with their kind
// lines. 工事別入金表 of one year is opened as the screen opens it; the bare read is its statement.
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
#include <climits>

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

using bench::bare;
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
    {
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
    const QString bareNyukin = QStringLiteral(
        "SELECT N.N_GROUP_ID, N.CUST_ID, N.NYUKIN_DATE, N.NYUKIN_KOMI, C.CUST_CD, C.CUST_NAME_S, NS.N_KUBUN_ID, "
        "NS.NYUKIN_KOMI FROM T_N_MIDASHI N LEFT OUTER JOIN T_CUSTMOR C ON N.CUST_ID = C.CUST_ID "
        "JOIN T_NYUKIN_SYU NS ON NS.N_GROUP_ID = N.N_GROUP_ID WHERE N.NYUKIN_DATE >= :S AND N.NYUKIN_DATE < :E "
        "ORDER BY N.NYUKIN_DATE, N.N_GROUP_ID");
    const ListStatement koji = ReceiptLists::kojiStatement(kojiYear);
    bare(*bareConn, bareNyukin, yp);  // pages into the cache
    bare(*bareConn, koji.text, koji.params);

    qint64 bareList = LLONG_MAX, list = LLONG_MAX, bareKoji = LLONG_MAX, kojiList = LLONG_MAX;
    int bareListRows = 0, listRows = 0, bareKojiRows = 0, kojiRows = 0;
    ClientDataSet& nyukin = *ReceiptLists::nyukinDataSet(uriage);
    ClientDataSet& kojiDs = *ReceiptLists::kojiDataSet(uriage);
    for (int round = 0; round < 3; ++round) {
        bareList = std::min(bareList, bare(*bareConn, bareNyukin, yp, &bareListRows));
        QElapsedTimer t;
        t.start();
        ReceiptLists::loadNyukin(uriage, nyukinYear, kinds);
        list = std::min(list, t.elapsed());
        listRows = nyukin.recordCount();

        bareKoji = std::min(bareKoji, bare(*bareConn, koji.text, koji.params, &bareKojiRows));
        t.restart();
        kojiDs.close();
        kojiDs.clearParams();
        kojiDs.setCommandText(koji.text);
        for (auto it = koji.params.begin(); it != koji.params.end(); ++it)
            kojiDs.setParam(it.key(), it.value());
        kojiDs.open();
        kojiDs.fetchAll();
        kojiDs.aggregate(QStringLiteral("SUM_NYUKIN_KOMI"));
        kojiList = std::min(kojiList, t.elapsed());
        kojiRows = kojiDs.recordCount();
    }
    out << "receipt list of 2019 with " << kinds.size() << " kind columns and the total row: " << list << " ms, "
        << listRows << " rows; bare receipts with their kind lines: " << bareList << " ms, " << bareListRows
        << " rows; " << ratio(list, bareList) << " (target 2x)\n";
    out << "工事別入金表 of 2019: " << kojiList << " ms, " << kojiRows << " rows; bare: " << bareKoji << " ms, "
        << bareKojiRows << " rows; " << ratio(kojiList, bareKoji) << " (target 2x)\n";
    return 0;
}
