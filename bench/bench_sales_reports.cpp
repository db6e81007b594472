// The receivables list and the sales ledger at volume, each beside the bare Firebird queries of the
// same figures: 5 000 customers over ten years, 600 000 invoices on 30 000 contracts, 400 000 receipts
// with 700 000 kind lines over 10 kinds. The list is built for one month, the ledger for the busiest
// customer over the ten years.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bin/bench_sales_reports [invoices receipts kind-lines]
#include "BenchFigures.h"
#include "SalesBenchData.h"

#include <TestDb.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_uriage.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

using bench::bare;
using bench::ratio;

// Fills or reuses a test database, opens the data modules on one connection and the bare
// statements on another, then measures both reports in a callback that is given the state of the
// database. Figures are printed as they come and the limits are gathered for the end. It returns 1
// when there is no database or the lookups do not open, and 0 otherwise, even when a limit is
// missed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    salesbench::Sizes sizes;
    // The three sizes are taken only together: with one or two arguments the defaults stand. Text
    // that is not a number becomes 0 through toInt and raises no error.
    if (argc > 3) {
        sizes.invoices = QString::fromLocal8Bit(argv[1]).toInt();
        sizes.receipts = QString::fromLocal8Bit(argv[2]).toInt();
        sizes.kindLines = QString::fromLocal8Bit(argv[3]).toInt();
    }
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    QElapsedTimer t;
    // Worked out from the sizes alone, since the ledger needs the busiest customer and the first
    // and last dates on a reused copy too. The sizes must therefore be those the copy was filled
    // with.
    const salesbench::Written w = salesbench::written(sizes);
    if (!bench::reuseCopy(db.path(), out)) {
        auto conn = db.connect();
        t.start();
        salesbench::write(*conn, sizes);
        out << sizes.invoices << " invoices, " << sizes.receipts << " receipts (" << sizes.kindLines << " kind lines) of "
            << sizes.customers << " customers written in " << t.elapsed() << " ms\n";
        out.flush();
    }
    bench::keepCopy(db.path(), out);

    TDM_db_m dm;
    // The globals point at local objects of main, so they are valid only until it returns and are
    // set back to null at the end.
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
    // Built on the same connection that bestProfile is given below, so that the profile and the
    // calculation concern one connection.
    TDM_db_uriage uriage(&dm.SQLC_DB);
    DM_db_uriage = &uriage;
    auto bareConn = db.connect();

    std::vector<std::pair<QString, QString>> kinds;
    {
        // Pairs of kind id and name in the order of the kind code. The list calculation takes them
        // as its kinds, and their number is printed with the figures, so they are read once before
        // the measuring.
        sql::Query q(dm.SQLC_DB, QStringLiteral("SELECT N_KUBUN_ID, N_KUBUN FROM T_NYUKIN_KUBUN ORDER BY N_KUBUN_CD"));
        q.open();
        while (q.next())
            kinds.emplace_back(q.value(0).toString(), q.value(1).toString());
    }

    // The list of one month: the customers and the same five sums bare.
    const QDate from(2020, 6, 1), to(2020, 6, 30);
    // The end is the start of the day after, compared with less-than, so a time of day on the last
    // date still counts: for June 2020 :S is 2020-06-01 00:00 and :E is 2020-07-01 00:00.
    const QVariantMap lp{{QStringLiteral("S"), from.startOfDay()}, {QStringLiteral("E"), to.addDays(1).startOfDay()}};
    // The sums before :S and those from :S to :E do not overlap: an invoice of 2020-05-31 goes
    // into the history, one of 2020-06-01 into the month. The period's receipts come from their
    // kind lines through an inner join, so a header without lines gives no row here, while the
    // best form below takes the header's amount for it under a null kind.
    const QStringList listSql{
        QStringLiteral("SELECT CUST_ID, CUST_CD, CUST_NAME_S, CUST_NAME_KANA, SYOZOKU_ID, KAISHI_ZANDAKA FROM T_CUSTMOR "
                       "ORDER BY CUST_ID"),
        QStringLiteral("SELECT CUST_ID, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE < :S GROUP BY CUST_ID"),
        QStringLiteral("SELECT CUST_ID, SUM(NYUKIN_KOMI) FROM T_N_MIDASHI WHERE NYUKIN_DATE < :S GROUP BY CUST_ID"),
        QStringLiteral("SELECT CUST_ID, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE >= :S AND SEIKYU_DATE < :E "
                       "GROUP BY CUST_ID"),
        QStringLiteral("SELECT NM.CUST_ID, N.N_KUBUN_ID, SUM(N.NYUKIN_KOMI) FROM T_N_MIDASHI NM JOIN T_NYUKIN_SYU N "
                       "ON N.N_GROUP_ID = NM.N_GROUP_ID WHERE NM.NYUKIN_DATE >= :S AND NM.NYUKIN_DATE < :E GROUP BY 1, 2")};
    // The best form found for the same figures: one statement over the customers, each customer's
    // history summed by the customer-and-date indexes (no sort of the whole history), and the period's
    // receipt lines by kind.
    const QStringList bestListSql{
        QStringLiteral("SELECT C.CUST_ID, C.CUST_CD, C.CUST_NAME_S, C.CUST_NAME_KANA, C.SYOZOKU_ID, C.KAISHI_ZANDAKA, "
                       "(SELECT SUM(S.S_GOKEI) FROM T_S_MIDASHI S WHERE S.CUST_ID = C.CUST_ID AND S.SEIKYU_DATE < :S), "
                       "(SELECT SUM(NM.NYUKIN_KOMI) FROM T_N_MIDASHI NM WHERE NM.CUST_ID = C.CUST_ID AND NM.NYUKIN_DATE < :S), "
                       "(SELECT SUM(S.S_GOKEI) FROM T_S_MIDASHI S WHERE S.CUST_ID = C.CUST_ID AND S.SEIKYU_DATE >= :S "
                       "AND S.SEIKYU_DATE < :E) FROM T_CUSTMOR C ORDER BY C.CUST_ID"),
        QStringLiteral("SELECT NM.CUST_ID, N.N_KUBUN_ID, SUM(CASE WHEN N.N_SYU_ID IS NULL THEN NM.NYUKIN_KOMI ELSE "
                       "N.NYUKIN_KOMI END) FROM T_N_MIDASHI NM LEFT OUTER JOIN T_NYUKIN_SYU N ON N.N_GROUP_ID = NM.N_GROUP_ID "
                       "WHERE NM.NYUKIN_DATE >= :S AND NM.NYUKIN_DATE < :E GROUP BY 1, 2")};
    // The ledger of ten years: the union of its invoices and receipt lines, as one query.
    const QVariantMap gp{{QStringLiteral("C"), w.busiestCustomer}, {QStringLiteral("S"), w.first.startOfDay()},
                         {QStringLiteral("E"), w.last.addDays(1).startOfDay()}};
    // Both halves give 17 columns matched by position, so a new column has to go into both at the
    // same place; the casts give the first half's null columns their types. The order is by date,
    // then SORT_ID, then the id and KOJI_ID: of an invoice and a receipt of 2020-06-10, the
    // invoice (0) comes before the receipt (1).
    const QString ledgerSql = QStringLiteral(
        "SELECT CAST(0 AS SMALLINT) AS SORT_ID, S.SEIKYU_ID, S.SEIKYU_DATE, S.KOJI_ID, S.K_ID, S.S_GOKEI, S.BIKOU2, "
        "S.S_KUBUN, KJ.KOJI_CD, KJ.KOJI_NAME_S, K.K_CD, K.K_NAME, CAST(NULL AS DOUBLE PRECISION) AS NYUKIN_KOMI, "
        "CAST(NULL AS TIMESTAMP) AS TEGATA_KIJITSU, CAST(NULL AS VARCHAR(50)) AS TEGATA_NO, "
        "CAST(NULL AS VARCHAR(5)) AS N_KUBUN_ID, CAST(NULL AS VARCHAR(20)) AS N_KUBUN FROM T_S_MIDASHI S "
        "LEFT OUTER JOIN T_KOJI KJ ON S.KOJI_ID = KJ.KOJI_ID LEFT OUTER JOIN T_KEIYAKU K ON S.K_ID = K.K_ID "
        "WHERE S.CUST_ID = :C AND S.SEIKYU_DATE >= :S AND S.SEIKYU_DATE < :E "
        "UNION ALL SELECT CAST(1 AS SMALLINT), NM.N_GROUP_ID, NM.NYUKIN_DATE, NULL, NULL, NULL, N.BIKOU2, NULL, NULL, "
        "NULL, NULL, NULL, N.NYUKIN_KOMI, N.TEGATA_KIJITSU, N.TEGATA_NO, N.N_KUBUN_ID, NK.N_KUBUN FROM T_N_MIDASHI NM "
        "JOIN T_NYUKIN_SYU N ON N.N_GROUP_ID = NM.N_GROUP_ID LEFT OUTER JOIN T_NYUKIN_KUBUN NK ON N.N_KUBUN_ID = NK.N_KUBUN_ID "
        "WHERE NM.CUST_ID = :C AND NM.NYUKIN_DATE >= :S AND NM.NYUKIN_DATE < :E ORDER BY 3, 1, 2, 4");
    // The best form found: the customer's invoices, receipt lines and what was carried in, each by the
    // customer-and-date index whatever the statistics say (the dates read as "+ 0"), the receipt lines
    // joined from their headers; the order is made in memory.
    const QStringList bestLedgerSql{
        QStringLiteral("SELECT S.SEIKYU_ID, S.SEIKYU_DATE, S.KOJI_ID, S.K_ID, S.BIKOU2, S.S_KUBUN, KJ.KOJI_CD, "
                       "KJ.KOJI_NAME_S, K.K_CD, K.K_NAME, S.S_SYOKEI, S.S_TAX, S.S_GOKEI FROM T_S_MIDASHI S "
                       "LEFT OUTER JOIN T_KOJI KJ ON S.KOJI_ID = KJ.KOJI_ID LEFT OUTER JOIN T_KEIYAKU K ON S.K_ID = K.K_ID "
                       "WHERE S.CUST_ID = :C AND S.SEIKYU_DATE + 0 >= :S AND S.SEIKYU_DATE + 0 < :E"),
        QStringLiteral("SELECT NM.N_GROUP_ID, N.N_SYU_ID, NM.NYUKIN_DATE, N.BIKOU2, CASE WHEN N.N_SYU_ID IS NULL THEN "
                       "NM.NYUKIN_KOMI ELSE N.NYUKIN_KOMI END, N.TEGATA_KIJITSU, N.TEGATA_NO, N.N_KUBUN_ID, NK.N_KUBUN "
                       "FROM T_N_MIDASHI NM LEFT OUTER JOIN T_NYUKIN_SYU N ON N.N_GROUP_ID = NM.N_GROUP_ID "
                       "LEFT OUTER JOIN T_NYUKIN_KUBUN NK ON N.N_KUBUN_ID = NK.N_KUBUN_ID "
                       "WHERE NM.CUST_ID = :C AND NM.NYUKIN_DATE + 0 >= :S AND NM.NYUKIN_DATE + 0 < :E"),
        QStringLiteral("SELECT C.KAISHI_ZANDAKA, (SELECT SUM(S.S_GOKEI) FROM T_S_MIDASHI S WHERE S.CUST_ID = :C "
                       "AND S.SEIKYU_DATE + 0 < :S), (SELECT SUM(NM.NYUKIN_KOMI) FROM T_N_MIDASHI NM WHERE NM.CUST_ID = :C "
                       "AND NM.NYUKIN_DATE + 0 < :S) FROM RDB$DATABASE LEFT OUTER JOIN T_CUSTMOR C ON C.CUST_ID = :C")};
    for (const QString& s : listSql)
        bare(*bareConn, s, lp, nullptr);  // pages into the cache

    std::vector<bench::Goal> goals;
    bench::asGrownAndRecomputed(*bareConn, out, [&](const QString& state) {
        int listRows = 0, ledgerRows = 0;
        const bench::Profile list = bench::bestProfile(dm.SQLC_DB, 3, [&] {
            // The calculation is given the first and last day of the month themselves, not the day
            // after as the bare statements are. The row count is set in each run, so the last
            // run's count is the one printed.
            uriage.URIKAKE_ICHIRAN_CALC(from, to, kinds, false);
            listRows = uriage.CDS_URIKAKE_ICHIRAN->recordCount();
        });
        out << "receivables list of one month, " << sizes.customers << " customers x " << kinds.size() << " kinds: "
            << list.totalMs << " ms, " << listRows << " rows\n";
        bench::printProfile(out, list);
        qint64 bareList = 0;
        // Each statement is measured by itself and the milliseconds are added, so the sum has no
        // part for combining the five results into rows.
        for (const QString& s : listSql) {
            const bench::Bare b = bench::bestBare(*bareConn, s, lp);
            bench::printBare(out, QStringLiteral("today's bare read"), b);
            bareList += b.ms;
        }
        out << "  today's bare reads in all: " << bareList << " ms; list / bare: " << ratio(list.totalMs, bareList) << "\n";
        qint64 bestList = 0;
        for (const QString& s : bestListSql) {
            const bench::Bare b = bench::bestBare(*bareConn, s, lp);
            bench::printBare(out, QStringLiteral("best bare read found"), b);
            bestList += b.ms;
        }
        out << "  best bare reads in all: " << bestList << " ms; list / best: " << ratio(list.totalMs, bestList) << "\n";

        const bench::Profile ledger = bench::bestProfile(dm.SQLC_DB, 3, [&] {
            // The last day is passed as its own midnight, while :E in the bare statements is the
            // midnight after it. Keep the two forms apart when the dates are changed.
            uriage.URIAGETYO_CALC(w.busiestCustomer, false, w.first.startOfDay(), w.last.startOfDay());
            ledgerRows = uriage.CDS_URIAGETYO->recordCount();
        });
        out << "ten-year ledger of the busiest customer: " << ledger.totalMs << " ms, " << ledgerRows
            << " rows with the opening row\n";
        bench::printProfile(out, ledger);
        const bench::Bare bareLedger = bench::bestBare(*bareConn, ledgerSql, gp);
        bench::printBare(out, QStringLiteral("today's bare union"), bareLedger);
        out << "  ledger / bare: " << ratio(ledger.totalMs, bareLedger.ms) << "\n";
        qint64 bestLedger = 0;
        for (const QString& s : bestLedgerSql) {
            QVariantMap p = gp;
            // The statement of the carried-in sums has no :E, so the value is taken out of this
            // statement's own copy of the parameters; gp keeps it for the others.
            if (!s.contains(QStringLiteral(":E")))
                p.remove(QStringLiteral("E"));
            const bench::Bare b = bench::bestBare(*bareConn, s, p);
            bench::printBare(out, QStringLiteral("best bare read found"), b);
            bestLedger += b.ms;
        }
        out << "  best bare reads in all: " << bestLedger << " ms; ledger / best: " << ratio(ledger.totalMs, bestLedger)
            << "\n";
        out.flush();
        // The limit stands twice, in the text and in the comparison, and both have to change
        // together. A time of exactly 1000 ms still meets it, 1001 ms does not. The state in the
        // name tells the rows of different states apart.
        goals.push_back({QStringLiteral("売掛金一覧表 2020/06, %1 customers x %2 kinds, %3").arg(sizes.customers).arg(kinds.size()).arg(state),
                         QStringLiteral("%1 ms").arg(list.totalMs), QStringLiteral("<= 1000 ms"), list.totalMs <= 1000});
        goals.push_back({QStringLiteral("売上帳, ten years of the busiest customer (%1 rows), %2").arg(ledgerRows).arg(state),
                         QStringLiteral("%1 ms").arg(ledger.totalMs), QStringLiteral("<= 1000 ms"), ledger.totalMs <= 1000});
    });
    bench::printGoals(out, goals);
    // Cleared in the reverse of the order they were set, while the modules still exist; the locals
    // are destroyed only after the return.
    DM_db_uriage = nullptr;
    DM_db_lookup = nullptr;
    DM_db_m = nullptr;
    return 0;
}
