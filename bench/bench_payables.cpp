// The payment schedule and the unpaid list at volume, each beside the bare grouped sums over the same
// rows: 2 000 vendors of mixed closing days, payment months and payment days, a million purchase lines
// over 24 months and 100 000 payment slips (one line each, notes among them with a due date). Both are
// computed for June 2024.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bin/bench_payables [purchase lines] [payment slips]
#include "BenchFigures.h"
#include <TestDb.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/Payables.h>
#include <data/SlipRules.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <tuple>

namespace {

// Vendor ids run from 101 to 2100. The purchase and payment blocks take their remainder by the
// same constant, so each slip finds a vendor.
constexpr int kVendors = 2000;

QString vendorBlock()
{
    // The last value in each DECODE is the default. Vendor 7 gets id 107, closing day 末日, payment
    // month 翌月, payment day 30, no KUBUN and an opening balance of 0. The cycles of 5, 3 and 8
    // have no common factor, so all 120 combinations of closing day, month and payment day occur.
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
               "INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S, SYAIN_FLG, SHIMEBI, KESSAI_TSUKI,"
               " KESSAIBI, KUBUN, KAISHI_ZANDAKA) VALUES (LPAD(:I + 100, 10, '0'), 'G' || :I, '仕入先' || :I,"
               " '仕入先' || :I, '0',"
               " DECODE(MOD(:I, 5), 0, '20', 1, '25', 2, '末日', 3, '15', '10'),"
               " DECODE(MOD(:I, 3), 0, '当月', 1, '翌月', '翌々月'),"
               " DECODE(MOD(:I, 8), 0, '25', 1, '末日', 2, '10', 3, '15', 4, '5', 5, '20', 6, '28', '30'),"
               " DECODE(MOD(:I, 4), 0, '買掛金', 1, '工事未払金', 2, '未払金', NULL), MOD(:I, 7) * 10000);"
               " I = I + 1; END END")
        .arg(kVendors);
}

QString lineBlock(int from, int to)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE S INTEGER; DECLARE V INTEGER; DECLARE M INTEGER; "
               "DECLARE D DATE; BEGIN WHILE (I <= %2) DO BEGIN "
               "S = (I - 1) / 10 + 1; V = MOD(S, %3) + 101; M = MOD(S, 24); "
               "D = DATEADD(DAY, MOD(S, 28), DATEADD(MONTH, :M, DATE '2023-01-01')); "
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, KAMOKU_ID, DENPYO_DATE, DENPYO_Y,"
               " DENPYO_M, NOHIN_DATE, SU, TANI, TANKA, KINGAKU, TAX, KINGAKU_KOMI, NIPPO_FLG) VALUES ("
               " LPAD(:I, 10, '0'), LPAD(:S, 10, '0'), LPAD(:V, 10, '0'), '410', :D, EXTRACT(YEAR FROM :D),"
               " EXTRACT(MONTH FROM :D), :D, 10, 'kg', 100, 1000, 100, 1100, '0');"
               " I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(kVendors);
}

// One slip of one line per J: kinds 1 to 6 in turn, a note (kind 4) due 60 days after the payment.
QString paymentBlock(int from, int to)
{
    // Payment 3 goes to vendor 104 on 2023-01-04 as kind 4, so its due date is 2023-03-05; the
    // other kinds have none. The payment dates run from 2023-01-01 to 2024-12-30. Header and line
    // carry the same 5000, so sums over either table agree.
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE J INTEGER = %1; DECLARE D DATE; DECLARE K INTEGER; BEGIN WHILE (J <= %2) DO BEGIN "
               "D = DATEADD(DAY, MOD(J, 730), DATE '2023-01-01'); K = MOD(J, 6) + 1; "
               "INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, DENPYO_Y, DENPYO_M, KESSAI, KESSAI_KOMI)"
               " VALUES (LPAD(:J, 10, '0'), LPAD(MOD(:J, %3) + 101, 10, '0'), :D, EXTRACT(YEAR FROM :D),"
               " EXTRACT(MONTH FROM :D), 5000, 5000); "
               "INSERT INTO T_KES_SYU (KES_GROUP_ID, KES_SYU_ID, KES_KUBUN_ID, TEGATA_KIJITSU, KESSAI, KESSAI_KOMI)"
               " VALUES (LPAD(:J, 10, '0'), LPAD(:J, 10, '0'), LPAD(:K, 10, '0'),"
               " IIF(:K = 4, DATEADD(DAY, 60, :D), NULL), 5000, 5000);"
               " J = J + 1; END END")
        .arg(from)
        .arg(to)
        .arg(kVendors);
}



}  // namespace

using bench::ratio;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const int slips = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    QElapsedTimer t;
    t.start();
    // When a kept copy is taken over, the filling is skipped and the two arguments have no effect,
    // because they are used only inside this block. The filling connection also ends with the
    // block, before keepCopy gets the path.
    if (!bench::reuseCopy(db.path(), out)) {
    auto conn = db.connect();
    conn->executeImmediate(vendorBlock());
    // Each call writes at most 50 000 lines, so the default volume takes 20 calls; std::min
    // shortens the last one when the count is not a multiple.
    for (int from = 1; from <= lines; from += 50000)
        conn->executeImmediate(lineBlock(from, std::min(lines, from + 49999)));
    for (int from = 1; from <= slips; from += 20000)
        conn->executeImmediate(paymentBlock(from, std::min(slips, from + 19999)));
    out << lines << " purchase lines and " << slips << " payment slips of " << kVendors << " vendors written in "
        << t.elapsed() << " ms\n";
    out.flush();
    }
    bench::keepCopy(db.path(), out);

    TDM_db_m dm;
    // The data modules are locals of main, published through global pointers that the program's
    // code reads. Each pointer is set as soon as its module exists, before the later steps that
    // may need it.
    DM_db_m = &dm;
    dm.SQLC_DB.setParams(db.params());
    dm.SQLC_DB.connect();
    TDM_db_lookup lookup;
    DM_db_lookup = &lookup;
    lookup.setConnection(&dm.SQLC_DB);
    {
        // A kept database from an older build gets the program's schema steps, as on attach.
        QElapsedTimer u;
        u.start();
        // This has to succeed before the statements below run: a schema that stayed behind could
        // lack what they name, so a failure ends the program.
        if (!lookup.DB_UPDATE()) {
            out << "schema upgrade failed\n";
            return 1;
        }
        out << "schema brought to the current level in " << u.elapsed() << " ms\n";
        out.flush();
    }
    if (!lookup.Master_Open()) {
        out << "lookups did not open\n";
        return 1;
    }
    TDM_db_shiire shiire(&dm.SQLC_DB);
    DM_db_shiire = &shiire;
    // The bare statements get a connection of their own, so they do not run on the one the
    // program's code is profiled on.
    auto bareConn = db.connect();

    const QDate from(2024, 6, 1), to(2024, 6, 30);
    // S is the start of 1 June and E the start of 1 July. The queries compare with < :E, so
    // everything on 30 June counts whatever its time of day.
    const QVariantMap period{{QStringLiteral("S"), from.startOfDay()}, {QStringLiteral("E"), to.addDays(1).startOfDay()}};
    const QString vendorSql = QStringLiteral(
        "SELECT G.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, G.GYOSYA_NAME_KANA, G.KUBUN, G.SYOZOKU_ID, S.SYOZOKU_CD, "
        "S.SYOZOKU_NAME, G.SHIMEBI, G.KESSAI_TSUKI, G.KESSAIBI, G.KAISHI_ZANDAKA FROM T_GYOSYA G "
        "LEFT JOIN T_G_SYOZOKU S ON S.SYOZOKU_ID = G.SYOZOKU_ID WHERE G.GYOSYA_ID <> '0000000000' AND G.SYAIN_FLG = '0'");
    // The schedule's rows bare: purchases of the months due (April to June) and purchases and payments
    // up to the latest closing date (June's end) and the period's end, by vendor; the notes due.
    const QString monthsSql = QStringLiteral(
        "SELECT GYOSYA_ID, DENPYO_Y, DENPYO_M, SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE DENPYO_Y = 2024 AND DENPYO_M "
        "BETWEEN 4 AND 6 GROUP BY 1, 2, 3");
    // There is no lower bound, so this read covers all purchases from the first one up to the
    // period's end.
    const QString toDateSql = QStringLiteral("SELECT GYOSYA_ID, SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE DENPYO_DATE < :E GROUP BY 1");
    const QString paidToDateSql =
        QStringLiteral("SELECT GYOSYA_ID, SUM(KESSAI_KOMI) FROM T_KES_MIDASHI WHERE KESSAI_DATE < :E GROUP BY 1");
    // A line without a due date fails both comparisons, so only notes remain. They stay separate
    // by due date, because a vendor may have several falling due in the month.
    const QString notesSql = QStringLiteral(
        "SELECT M.GYOSYA_ID, S.TEGATA_KIJITSU, SUM(S.KESSAI_KOMI) FROM T_KES_MIDASHI M JOIN T_KES_SYU S ON "
        "S.KES_GROUP_ID = M.KES_GROUP_ID WHERE S.TEGATA_KIJITSU >= :S AND S.TEGATA_KIJITSU < :E GROUP BY 1, 2");
    // The unpaid list's rows bare: purchases and payments before the period, purchases of the period and
    // payments of the period by kind, by vendor.
    const QString beforeSql = QStringLiteral("SELECT GYOSYA_ID, SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE DENPYO_DATE < :S GROUP BY 1");
    const QString paidBeforeSql =
        QStringLiteral("SELECT GYOSYA_ID, SUM(KESSAI_KOMI) FROM T_KES_MIDASHI WHERE KESSAI_DATE < :S GROUP BY 1");
    const QString inPeriodSql = QStringLiteral(
        "SELECT GYOSYA_ID, SUM(KINGAKU_KOMI) FROM T_DENPYO WHERE DENPYO_DATE >= :S AND DENPYO_DATE < :E GROUP BY 1");
    const QString kindsSql = QStringLiteral(
        "SELECT M.GYOSYA_ID, S.KES_KUBUN_ID, SUM(S.KESSAI_KOMI) FROM T_KES_MIDASHI M JOIN T_KES_SYU S ON "
        "S.KES_GROUP_ID = M.KES_GROUP_ID WHERE M.KESSAI_DATE >= :S AND M.KESSAI_DATE < :E GROUP BY 1, 2");
    bench::bare(*bareConn, toDateSql, period);  // pages into the cache
    bench::bare(*bareConn, paidToDateSql, period);

    // KUBUN filtering and the hiding of empty rows are off in both conditions, in line with the
    // bare vendor read, which has no such restriction either.
    payables::ScheduleConditions sc;
    sc.from = from;
    sc.to = to;
    sc.kubun.on = false;
    sc.hideEmpty = false;
    payables::UnpaidConditions uc;
    uc.from = from;
    uc.to = to;
    uc.kubun.on = false;
    uc.hideEmpty = false;
    // The list of payment kinds is fetched once, outside the measured runs, and passed to the
    // unpaid list each time.
    const auto kinds = shiire.KESSAI_KUBUN_LIST();

    // The forms tried for what costs most, each vendor's purchases before the first closing date
    // (2024/04/10; June's due dates close from April on): any form must read those rows. Vendor by
    // vendor with the optimizer's own plan is left out: with the statistics as grown it ANDs the date
    // index's whole stretch into every vendor's read and takes minutes.
    const QVariantMap history{{QStringLiteral("F"), QDate(2024, 4, 11).startOfDay()}};
    // The condition is pasted straight between AND and the next keyword, so it has to bring its
    // own blanks at both ends. It is the shared rule for which lines count as vendor purchases,
    // taken from there so that these statements follow it when it changes.
    const QString lineRows = slip::vendorLineCondition(QStringLiteral("D"));
    // The statement ends at GROUP BY, so a PLAN clause can be appended to it, which is where
    // Firebird expects one.
    const QString grouped = QStringLiteral("SELECT D.GYOSYA_ID, SUM(D.KINGAKU_KOMI) FROM T_DENPYO D WHERE D.DENPYO_DATE < :F AND") +
                            lineRows + QStringLiteral("GROUP BY D.GYOSYA_ID");
    // Each entry is a label and a statement whose only parameter is :F. The PLAN clauses name
    // indexes outright, and Firebird rejects a plan with an index it does not know, so renaming an
    // index means changing these texts too.
    const std::vector<std::pair<QString, QString>> historyForms{
        {QStringLiteral("the rows alone, not grouped (what any form reads)"),
         QStringLiteral("SELECT COUNT(*), SUM(D.KINGAKU_KOMI) FROM T_DENPYO D WHERE D.DENPYO_DATE < :F AND") + lineRows},
        {QStringLiteral("grouped, the optimizer's plan (the vendor index in order)"), grouped},
        {QStringLiteral("grouped, the vendor index in order"), grouped + QStringLiteral(" PLAN (D ORDER DENPYO_GYOSYA_ID)")},
        {QStringLiteral("grouped, natural and sorted"), grouped + QStringLiteral(" PLAN SORT (D NATURAL)")},
        {QStringLiteral("grouped, the date index and sorted"), grouped + QStringLiteral(" PLAN SORT (D INDEX (DENPYO_DENPYO_DATE))")},
        {QStringLiteral("grouped, the vendor+date index in order"),
         grouped + QStringLiteral(" PLAN (D ORDER DENPYO_GYOSYA_DATE INDEX (DENPYO_DENPYO_DATE))")},
        {QStringLiteral("purchases and payments in one statement (UNION ALL), grouped"),
         QStringLiteral("SELECT GYOSYA_ID, SUM(P), SUM(K) FROM (SELECT D.GYOSYA_ID, D.KINGAKU_KOMI AS P, "
                        "CAST(NULL AS DOUBLE PRECISION) AS K FROM T_DENPYO D WHERE D.DENPYO_DATE < :F AND") +
             lineRows +
             QStringLiteral("UNION ALL SELECT GYOSYA_ID, NULL, KESSAI_KOMI FROM T_KES_MIDASHI WHERE KESSAI_DATE < :F) "
                            "GROUP BY GYOSYA_ID")},
        {QStringLiteral("vendor by vendor through the vendor+date index (the form the schedule uses)"),
         QStringLiteral("SELECT G.GYOSYA_ID, (SELECT SUM(D.KINGAKU_KOMI) FROM T_DENPYO D WHERE D.GYOSYA_ID = G.GYOSYA_ID "
                        "AND D.DENPYO_DATE < :F AND") +
             lineRows + QStringLiteral("PLAN (D INDEX (DENPYO_GYOSYA_DATE))) FROM T_GYOSYA G")},

    };

    // The best form found for all the schedule's sums: one statement over the vendors per table, each
    // column one vendor's rows of one stretch between closing dates (the closings of April to June for
    // closing days 10, 15, 20, 25 and the month's end; payments also up to the period's end) or of
    // one purchase month, through the vendor+date and vendor+month indexes.
    std::vector<QDate> closings;
    // This gives 15 dates in rising order, from 2024-04-10 to 2024-06-30, with the month's end as
    // 30, 31 and 30. The order matters, because each date is the lower bound of the stretch after
    // it.
    for (int m = 4; m <= 6; ++m)
        for (int d : {10, 15, 20, 25, QDate(2024, m, 1).daysInMonth()})
            closings.push_back(QDate(2024, m, d));
    // Builds one statement with a row per vendor and a column per stretch, together with its
    // bounds. The first column is open at the start, B0 being the start of 11 April; the second
    // runs from B0 to before B1, the start of 16 April, so it holds 11 to 15 April. As each
    // stretch begins exactly where the last one ended, no row is counted twice or lost.
    auto stretches = [&](const QString& table, const QString& date, const QString& amount, const QString& rows,
                         const QString& dateIndex, std::vector<QDate> dates, bool months) {
        QStringList cols;
        QVariantMap p;
        for (size_t i = 0; i < dates.size(); ++i) {
            p.insert(QStringLiteral("B%1").arg(i), dates[i].addDays(1).startOfDay());
            // The index goes in by itself after the four texts, then the row condition and the
            // index name. The row condition follows the parameter name directly, so it must be
            // empty or start with a blank; otherwise it would run into the name.
            cols << QStringLiteral("(SELECT SUM(X.%1) FROM %2 X WHERE X.GYOSYA_ID = G.GYOSYA_ID AND %3X.%4 < :B%5%6 PLAN (X INDEX (%7)))")
                        .arg(amount, table, i ? QStringLiteral("X.%1 >= :B%2 AND ").arg(date).arg(i - 1) : QString(), date)
                        .arg(i)
                        .arg(rows, dateIndex);
        }
        // The month columns are only for purchases, since their plan names an index of T_DENPYO.
        // With them the purchase statement has 15 stretches and 3 months beside the vendor id.
        for (int m = 4; months && m <= 6; ++m)
            cols << QStringLiteral("(SELECT SUM(X.%1) FROM %2 X WHERE X.GYOSYA_ID = G.GYOSYA_ID AND X.DENPYO_Y = 2024 "
                                   "AND X.DENPYO_M = %3%4 PLAN (X INDEX (DENPYO_GYOSYA_Y_M)))")
                        .arg(amount, table)
                        .arg(m)
                        .arg(rows);
        return std::pair{QStringLiteral("SELECT G.GYOSYA_ID, ") + cols.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM T_GYOSYA G WHERE G.GYOSYA_ID <> '0000000000' AND G.SYAIN_FLG = '0'"),
                         p};
    };
    std::vector<QDate> paymentDates = closings;
    // The period's end is added in case it is no closing date. Here 30 June is already in the
    // list, so sorting brings the two together and unique, which only drops equal neighbours,
    // removes one. A date left in twice would give a stretch that can hold no rows.
    paymentDates.push_back(to);
    std::sort(paymentDates.begin(), paymentDates.end());
    paymentDates.erase(std::unique(paymentDates.begin(), paymentDates.end()), paymentDates.end());
    const auto purchases = stretches(QStringLiteral("T_DENPYO"), QStringLiteral("DENPYO_DATE"), QStringLiteral("KINGAKU_KOMI"),
                                     QStringLiteral(" AND") + slip::vendorLineCondition(QStringLiteral("X")),
                                     QStringLiteral("DENPYO_GYOSYA_DATE"), closings, true);
    const auto payments =
        stretches(QStringLiteral("T_KES_MIDASHI"), QStringLiteral("KESSAI_DATE"), QStringLiteral("KESSAI_KOMI"), {},
                  QStringLiteral("KES_MIDASHI_GYOSYA_DATE"), paymentDates, false);
    // These four reads together are the floor for the schedule. The months need no statement of
    // their own, because they are columns of the purchase read.
    const std::vector<std::tuple<QString, QString, QVariantMap>> bestForm{
        {QStringLiteral("vendors"), vendorSql, {}},
        {QStringLiteral("purchases by stretch and month, vendor by vendor"), purchases.first, purchases.second},
        {QStringLiteral("payments by stretch, vendor by vendor"), payments.first, payments.second},
        {QStringLiteral("notes"), notesSql, period}};

    // Each call of the function below adds one entry, so the goals can be printed together after
    // all states have been measured.
    std::vector<bench::Goal> goals;
    bench::asGrownAndRecomputed(*bareConn, out, [&](const QString& state) {
        int scheduleRows = 0, unpaidRows = 0;
        // The row count leaves the measured function by reference, so after the runs it holds the
        // count of the last one.
        const bench::Profile schedule = bench::bestProfile(dm.SQLC_DB, 3, [&] {
            shiire.KESSAI_YOTEI_EXECSQL(sc);
            scheduleRows = shiire.CDS_KESSAI_YOTEI->recordCount();
        });
        out << "payment schedule 2024/06: " << schedule.totalMs << " ms, " << scheduleRows << " rows\n";
        bench::printProfile(out, schedule);
        qint64 bareSchedule = 0, bareCpu = 0;
        // Every statement is measured by itself and the best times are added up. The total can
        // therefore be lower than any single pass through all five would be.
        for (const auto& [label, text, params] :
             {std::tuple{QStringLiteral("vendors"), vendorSql, QVariantMap()}, std::tuple{QStringLiteral("months"), monthsSql, QVariantMap()},
              std::tuple{QStringLiteral("purchases to date"), toDateSql, period},
              std::tuple{QStringLiteral("payments to date"), paidToDateSql, period},
              std::tuple{QStringLiteral("notes"), notesSql, period}}) {
            const bench::Bare b = bench::bestBare(*bareConn, text, params);
            bench::printBare(out, QStringLiteral("today's bare ") + label, b);
            bareSchedule += b.ms;
            bareCpu += b.cpuMs;
        }
        out << "  today's bare reads in all: " << bareSchedule << " ms (cpu " << bareCpu << " ms); schedule / bare: " << ratio(schedule.totalMs, bareSchedule)
            << "\n";
        out << "  forms tried for the purchases before the first closing date:\n";
        // These times are printed for comparison only and enter neither the bare total nor the
        // best form's total.
        for (const auto& [label, text] : historyForms)
            bench::printBare(out, label, bench::bestBare(*bareConn, text, history), QStringLiteral("    "));
        qint64 best = 0, bestCpu = 0;
        for (const auto& [label, text, params] : bestForm) {
            const bench::Bare b = bench::bestBare(*bareConn, text, params);
            bench::printBare(out, QStringLiteral("best form found: ") + label, b);
            best += b.ms;
            bestCpu += b.cpuMs;
        }
        out << "  the best form's reads in all: " << best << " ms (cpu " << bestCpu << " ms); schedule / best: "
            << ratio(schedule.totalMs, best) << "\n";

        // The unpaid list is compared with its own bare reads. It is only reported: no goal is
        // recorded for it.
        const bench::Profile unpaid = bench::bestProfile(dm.SQLC_DB, 3, [&] {
            shiire.MIHARAI_ICHIRAN_EXECSQL(uc, kinds);
            unpaidRows = shiire.CDS_MIHARAI_ICHIRAN->recordCount();
        });
        out << "unpaid list 2024/06, " << kinds.size() << " kinds: " << unpaid.totalMs << " ms, " << unpaidRows << " rows\n";
        bench::printProfile(out, unpaid);
        qint64 bareUnpaid = 0;
        // All five statements get the same map with both bounds, although the vendor read uses
        // neither and the two reads before the period use only :S.
        for (const QString& text : {vendorSql, beforeSql, paidBeforeSql, inPeriodSql, kindsSql})
            bareUnpaid += bench::bestBare(*bareConn, text, period).ms;
        out << "  today's bare reads in all: " << bareUnpaid << " ms; list / bare: " << ratio(unpaid.totalMs, bareUnpaid) << "\n";
        out.flush();
        // Both limits must hold. 600 ms against 550 ms for the best form is a ratio of about 1.09
        // and meets the goal; 900 ms against 700 ms stays under a second but fails with about
        // 1.29. The CPU times and today's bare reads are shown in the text and do not decide.
        goals.push_back({QStringLiteral("支払予定表 2024/06, %1").arg(state),
                         QStringLiteral("%1 ms, %2 the best form's reads %3 ms (cpu %4 ms, %5 the best form's %6 ms); "
                                        "%7 today's bare reads %8 ms")
                             .arg(schedule.totalMs)
                             .arg(ratio(schedule.totalMs, best))
                             .arg(best)
                             .arg(schedule.cpuMs)
                             .arg(ratio(schedule.cpuMs, bestCpu))
                             .arg(bestCpu)
                             .arg(ratio(schedule.totalMs, bareSchedule))
                             .arg(bareSchedule),
                         QStringLiteral("<= 1.2x the best form and <= 1000 ms"),
                         bench::ratioOf(schedule.totalMs, best) <= 1.2 && schedule.totalMs <= 1000});
    });
    bench::printGoals(out, goals);
    // The modules are destroyed when main returns, so the global pointers are cleared first and
    // none is left pointing to a dead object.
    DM_db_shiire = nullptr;
    DM_db_lookup = nullptr;
    DM_db_m = nullptr;
    // A missed goal shows only in the printed table; the exit code stays 0. Code 1 is kept for a
    // missing test database, a failed schema step or lookups that did not open.
    return 0;
}
