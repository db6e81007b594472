// The construction ledger's totalling of one large project (its lines with discounts, and its share
// of every common line), beside the bare Firebird work over the same rows: the project's lines and
// discounts fetched once with their names, plus their month × work type × account aggregate. Run by
// hand: build/bin/bench_ledger [project lines] [other lines] [projects]   (20000 100000 200)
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

namespace {

constexpr int Months = 24;  // 2023-01 to 2024-12
constexpr int Items = 20;
const QString Ledger = QStringLiteral("0000199999");

// Lines of the company spread over projects, months, accounts, work types and line items; every
// 40th is common cost. Lines of the ledger's project follow from id 5,000,000 with a discount for
// every twentieth.
QString lineBlock(int from, int to, const QString& project, int projects)
{
    const QString who = project.isEmpty()
                            ? QStringLiteral("IIF(MOD(:I, 40) = 0, '0000000000', LPAD(100000 + MOD(:I, %1), 10, '0'))").arg(projects)
                            : QStringLiteral("'%1'").arg(project);
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE A INTEGER; DECLARE K INTEGER; BEGIN WHILE (I <= %2) DO BEGIN"
               " A = MOD(I / 7, 4); K = 100 + MOD(I * 7919, 99001);"
               " INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, KOJI_ID, KOSYU_ID, KAMOKU_ID, HOJO_KAMOKU_ID,"
               " SAIMOKU_ID, NOHIN_DATE, SYUKEI_DATE, SU, KINGAKU, TAX, KINGAKU_KOMI) VALUES (LPAD(:I, 10, '0'), LPAD(:I / 5, 10, '0'),"
               " LPAD(500000 + MOD(:I, 30), 10, '0'), %3, LPAD(200000 + MOD(:I, 5), 10, '0'),"
               " DECODE(:A, 0, '410', 1, '420', 2, '430', '450'), LPAD(300010 + :A, 10, '0'),"
               " LPAD(400000 + MOD(:I / 3, %4), 10, '0'), DATEADD(MOD(:I, 28) DAY TO DATEADD(MOD(:I / 3, %5) MONTH TO DATE '2023-01-01')),"
               " DATEADD(-1 DAY TO DATEADD(MOD(:I / 3, %5) + 1 MONTH TO DATE '2023-01-01')), 1 + MOD(:I, 9), :K, ROUND(:K * 10 / 100.0, 0),"
               " :K + ROUND(:K * 10 / 100.0, 0)); I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(who)
        .arg(Items)
        .arg(Months);
}

void fill(sql::Connection& conn, int ledgerLines, int otherLines, int projects, QTextStream& out)
{
    QElapsedTimer t;
    t.start();
    conn.executeImmediate(QStringLiteral(
                              "EXECUTE BLOCK AS DECLARE P INTEGER = 0; BEGIN WHILE (P < %1) DO BEGIN"
                              " INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, HAIFU_FLG) VALUES ("
                              " LPAD(100000 + :P, 10, '0'), 'B' || :P, '工事' || :P, IIF(MOD(:P, 10) = 9, NULL, '配賦'));"
                              " P = P + 1; END END")
                              .arg(projects));
    conn.executeImmediate(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, HAIFU_FLG) VALUES ('%1', 'LEDGER',"
                                         " '台帳工事', '配賦')")
                              .arg(Ledger));
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < 30) DO BEGIN"
        " INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S) VALUES (LPAD(500000 + :N, 10, '0'), 'G' || :N,"
        " '仕入先' || :N, '仕入先' || :N); N = N + 1; END END"));
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < 5) DO BEGIN"
        " INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, KOSYU_NAME, YOSAN, YOSAN_KOMI) VALUES (LPAD(200000 + :N, 10, '0'),"
        " 'K' || :N, '%1', '工種' || :N, 1000000, 1100000); N = N + 1; END END")
                              .arg(Ledger));
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < 4) DO BEGIN"
        " INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME, ANBUN_KAMOKU_ID)"
        " VALUES (LPAD(300010 + :N, 10, '0'), DECODE(:N, 0, '410', 1, '420', 2, '430', '450'), 'H' || :N, '補助' || :N,"
        " DECODE(:N, 3, '420', NULL)); N = N + 1; END END"));
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < %1) DO BEGIN"
        " INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME) VALUES (LPAD(400000 + :N, 10, '0'), 'S' || :N,"
        " '摘要' || :N); N = N + 1; END END")
                              .arg(Items));
    constexpr int chunk = 50000;
    for (int from = 1; from <= otherLines; from += chunk)
        conn.executeImmediate(lineBlock(from, std::min(otherLines, from + chunk - 1), QString(), projects));
    for (int from = 5000000; from < 5000000 + ledgerLines; from += chunk)
        conn.executeImmediate(lineBlock(from, std::min(5000000 + ledgerLines - 1, from + chunk - 1), Ledger, projects));
    // The ledger project's discounts, and common discounts, each with its payment header.
    conn.executeImmediate(QStringLiteral(
                              "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN"
                              " INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE) VALUES (LPAD(6000000 + :I, 10, '0'),"
                              " LPAD(500000 + MOD(:I, 30), 10, '0'), DATEADD(MOD(:I, %2) MONTH TO DATE '2023-01-28'));"
                              " INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID, KAMOKU_ID, HOJO_KAMOKU_ID, KESSAI, TAX,"
                              " KESSAI_KOMI, SYUKEI_DATE) VALUES (LPAD(6000000 + :I, 10, '0'), LPAD(6000000 + :I, 10, '0'),"
                              " IIF(MOD(:I, 4) = 0, '0000000000', '%3'), DECODE(MOD(:I, 4), 0, '450', 1, '420', 2, '430', '410'),"
                              " LPAD(300010 + DECODE(MOD(:I, 4), 0, 3, 1, 1, 2, 2, 0), 10, '0'), 500, 50, 550,"
                              " DATEADD(-1 DAY TO DATEADD(MOD(:I, %2) + 1 MONTH TO DATE '2023-01-01'))); I = I + 1; END END")
                              .arg(std::max(1, ledgerLines / 20))
                              .arg(Months)
                              .arg(Ledger));
    conn.executeImmediate(QStringLiteral("SET STATISTICS INDEX DENPYO_KOJI_ID"));
    out << "filled " << ledgerLines << " ledger lines, " << otherLines << " other lines, " << projects << " projects in "
        << t.elapsed() << " ms\n";
}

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
