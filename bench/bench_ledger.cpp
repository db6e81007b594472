// The construction ledger's totalling of one large project (its lines with discounts, and its share
// of every common line), beside the bare Firebird work over the same rows: the project's lines and
// discounts fetched once with their names, plus their month × work type × account aggregate. Run by
// hand: build/bin/bench_ledger [project lines] [other lines] [projects]   (20000 100000 200)
#include "LedgerBenchData.h"

#include <TestDb.h>
#include <data/DMdb_syukei.h>
#include <data/CostRun.h>
#include <data/DaityoData.h>
#include <data/DaityoPages.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <climits>

using namespace ledgerbench;

namespace {

// What any reading of these rows costs: the project's lines and discounts with their names, fetched
// once, and their month × work type × account sums.
qint64 bare(sql::Connection& conn, int* rows)
{
    QElapsedTimer t;
    t.start();
    int n = 0;
    sql::Query q(conn, QStringLiteral(
                           "SELECT D.*, G.GYOSYA_CD, G.GYOSYA_NAME_S, KS.KOSYU_CD, KS.KOSYU_NAME, KM.KAMOKU_NAME,"
                           " HK.HOJO_KAMOKU_CD, HK.HOJO_KAMOKU_NAME, S.SAIMOKU_CD, S.SAIMOKU_NAME FROM T_DENPYO D"
                           " LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = D.GYOSYA_ID LEFT JOIN T_KOSYU KS ON KS.KOSYU_ID = D.KOSYU_ID"
                           " LEFT JOIN T_KAMOKU KM ON KM.KAMOKU_ID = D.KAMOKU_ID"
                           " LEFT JOIN T_HOJO_KAMOKU HK ON HK.HOJO_KAMOKU_ID = D.HOJO_KAMOKU_ID"
                           " LEFT JOIN T_SAIMOKU S ON S.SAIMOKU_ID = D.SAIMOKU_ID WHERE D.KOJI_ID = :K"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("K"), Ledger);
    q.open();
    while (q.next()) {
        q.row();
        ++n;
    }
    sql::Query k(conn, QStringLiteral("SELECT K.*, G.GYOSYA_NAME_S FROM T_KES_NEBIKI K LEFT JOIN T_KES_MIDASHI M"
                                      " ON M.KES_GROUP_ID = K.KES_GROUP_ID LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = M.GYOSYA_ID"
                                      " WHERE K.KOJI_ID = :K"));
    k.setReadOnly(true);
    k.setParam(QStringLiteral("K"), Ledger);
    k.open();
    while (k.next()) {
        k.row();
        ++n;
    }
    sql::Query a(conn, QStringLiteral("SELECT SYUKEI_DATE, KOSYU_ID, KAMOKU_ID, SUM(KINGAKU), SUM(KINGAKU_KOMI) FROM T_DENPYO"
                                      " WHERE KOJI_ID = :K GROUP BY SYUKEI_DATE, KOSYU_ID, KAMOKU_ID"));
    a.setReadOnly(true);
    a.setParam(QStringLiteral("K"), Ledger);
    a.open();
    while (a.next())
        a.row();
    *rows = n;
    return t.elapsed();
}

// Where the totalling spends its time, step by step.
void breakdown(TDM_db_syukei& dm, TDaityoData& d, QTextStream& out)
{
    daityo::Conditions c;
    c.kojiId = Ledger;
    // Another project's run first, so that this one's engine run is not the one the last run left.
    daityo::Conditions other;
    other.kojiId = QStringLiteral("0000100001");
    d.run(other);
    dm.HAIFU_EXEC_FLG = c.allocate;
    QElapsedTimer t;
    t.start();
    auto step = [&](const char* name) { out << "  " << name << ": " << t.restart() << " ms\n"; };
    d.DATASET_CLOSE();
    d.DAITYO_OPEN(c);
    step("header");
    d.NOHINSAKI_READ(c);
    step("delivery places");
    const daityo::Period p = d.CALC_DENPYO_KIKAN(c);
    step("months");
    d.KOJI_SEIKYU_OPEN(c);
    step("contracts");
    d.KOSYU_GENKA_OPEN(c, p);
    step("work types");
    d.GENKA_MEISAI_OPEN(c, p);
    step("cost detail");
    {
        // As the ledger runs it: the project's own cost per work type, the narrow basis.
        costing::RunOptions o;
        o.onlyProject = Ledger;
        o.byWorkType = true;
        o.narrowBasis = true;
        costing::CostRun::load(*d.CDS_GENKA_MEISAI->connection(), costing::MonthRange::of(p.sY, p.sM, p.eY, p.eM), o);
        step("  of it an engine run (the same again)");
        d.CDS_GENKA_MEISAI->close();
        d.CDS_GENKA_MEISAI->open();
        step("  of it the load query");
        d.CDS_GENKA_MEISAI->setIndexFieldNames(TDaityoData::GenkaMeisaiOrder);
        step("  of it the order");
        {
            sql::Query q(*d.CDS_GENKA_MEISAI->connection(), d.CDS_GENKA_MEISAI->commandText());
            q.setReadOnly(true);
            q.setParam(QStringLiteral("KOJI_ID"), Ledger);
            q.setParam(QStringLiteral("E_DATE"), QDateTime(QDate(2100, 12, 31), QTime(0, 0)));
            q.open();
            while (q.next())
                q.row();
        }
        step("  of it the statement alone");
        d.GENKA_MEISAI_TOTAL_CALC();
        step("  of it the totals");
    }
}

qint64 ledger(TDaityoData& d, int* rows, Money* total)
{
    QElapsedTimer t;
    t.start();
    daityo::Conditions c;
    c.kojiId = Ledger;
    d.run(c);
    *rows = d.CDS_GENKA_MEISAI->recordCount();
    *total = d.CDS_DAITYO->fieldByName(QStringLiteral("MEISAI_KINGAKU")).asMoney();
    return t.elapsed();
}

// Each monthly page built once from the cost detail the last totalling left (one pass, no query per line).
void monthlyPages(TDM_db_syukei& dm, TDaityoData& d, QTextStream& out)
{
    TDaityoPages& pages = TDaityoPages::of(dm);
    daityo::Conditions c;
    c.kojiId = Ledger;
    const TDaityoData::RunResult r = d.run(c);
    const daityo::Months months{r.period.sY, r.period.sM, r.period.count};
    ClientDataSet& meisai = *d.CDS_GENKA_MEISAI;
    QElapsedTimer t;
    auto report = [&](const char* name, const ClientDataSet& ds) {
        out << "monthly page " << name << ": " << t.elapsed() << " ms (" << meisai.recordCount() << " cost lines, "
            << ds.recordCount() << " rows, " << months.count << " months)\n";
    };
    t.start();
    pages.KAMOKU_GENKA_OPEN(meisai, d.CDS_KOSYU_GENKA, months, {});
    report("科目別原価推移", *pages.CDS_KAMOKU_GENKA);
    t.start();
    pages.GYOSYA_GENKA_OPEN(meisai, d.CDS_KOSYU_GENKA, Ledger, months, daityo::AllChoice, true);
    report("仕入先別原価推移", *pages.CDS_GYOSYA_GENKA);
    t.start();
    pages.ZAIRYOHI_OPEN(meisai, months, {});
    report("材料集計", *pages.CDS_ZAIRYO);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int ledgerLines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int otherLines = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    const int projects = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 200;
    if (ledgerLines <= 0 || otherLines < 0 || projects <= 0) {
        out << "usage: bench_ledger [project lines] [other lines] [projects]\n";
        return 2;
    }
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    try {
        auto conn = db.connect();
        fill(*conn, ledgerLines, otherLines, projects, out);
        TDM_db_syukei dm(conn.get());
        TDaityoData& d = TDaityoData::of(dm);
        qint64 bareMs = LLONG_MAX, ledgerMs = LLONG_MAX;
        int bareRows = 0, ledgerRows = 0;
        Money total;
        // The best of five rounds on each side: one round of a busy machine says little.
        for (int round = 0; round < 5; ++round) {
            bareMs = std::min(bareMs, bare(*conn, &bareRows));
            ledgerMs = std::min(ledgerMs, ledger(d, &ledgerRows, &total));
        }
        breakdown(dm, d, out);
        monthlyPages(dm, d, out);
        out << "bare fetch with names and month x work type x account sums: " << bareMs << " ms (" << bareRows
            << " own rows)\n";
        out << "ledger totalling with allocation: " << ledgerMs << " ms (" << ledgerRows << " cost-detail rows, "
            << QString::number(double(ledgerMs) / double(std::max<qint64>(bareMs, 1)), 'f', 2)
            << " x the bare work; listed total " << total.toString() << ")\n";
    } catch (const sql::DbError& e) {
        out << "database error: " << e.message() << "\n" << e.sqlText() << "\n";
        return 1;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
