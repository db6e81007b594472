/*
 * Fills an empty company for the construction ledger benchmarks, with one project at the centre
 * and many others around it. fill() writes the master rows first, then sends id ranges to
 * lineBlock(), which returns one SQL block per range, and ends with the discounts and the index
 * statistics. Nothing is looked up on the way: each line derives its vendor, work type, account
 * and line item from its own number by MOD, so the moduli and base numbers must match the master
 * rows that fill() writes.
 */
#pragma once
// The construction ledger benchmarks' company: other projects' lines (every 40th common), the ledger
// project's lines with a discount for every twentieth, vendors, work types, sub-accounts and line
// items, written by EXECUTE BLOCKs.
#include <sql/Connection.h>

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <algorithm>

namespace ledgerbench {

constexpr int Months = 24;  // 2023-01 to 2024-12
// Sets both the number of line items fill() writes and the modulus lineBlock() picks them with, so
// no line points to a missing one.
constexpr int Items = 20;
// Project ids elsewhere are 100000 + P, which reaches this id at P = 99999; the project count must
// stay at 99,999 or below to keep the ledger's project apart.
inline const QString Ledger = QStringLiteral("0000199999");

// Lines of the company spread over projects, months, accounts, work types and line items; every
// 40th is common cost. Lines of the ledger's project follow from id 5,000,000 with a discount for
// every twentieth.
inline QString lineBlock(int from, int to, const QString& project, int projects)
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

// otherLines must stay below 5,000,000, where the ledger's own ids begin. The discounts number
// ledgerLines / 20 but at least one, so even zero ledger lines leave one; every fourth is common
// cost.
inline void fill(sql::Connection& conn, int ledgerLines, int otherLines, int projects, QTextStream& out)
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
    // The 30 vendors answer the MOD(:I, 30) of the lines and of the payment headers; change all
    // three together.
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < 30) DO BEGIN"
        " INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S) VALUES (LPAD(500000 + :N, 10, '0'), 'G' || :N,"
        " '仕入先' || :N, '仕入先' || :N); N = N + 1; END END"));
    // The work types belong to the ledger's project, yet the other projects' lines carry the same
    // five ids.
    conn.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < 5) DO BEGIN"
        " INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, KOSYU_NAME, YOSAN, YOSAN_KOMI) VALUES (LPAD(200000 + :N, 10, '0'),"
        " 'K' || :N, '%1', '工種' || :N, 1000000, 1100000); N = N + 1; END END")
                              .arg(Ledger));
    // The accounts stand in the same order as in lineBlock(), so a line's sub-account lies under
    // its account. Only the one under 450 has a proration account, 420.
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
    // The upper bound is inclusive, hence the - 1: 120,000 lines run as 5000000 to 5049999,
    // 5050000 to 5099999 and 5100000 to 5119999.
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
    // Inserts do not renew an index's stored selectivity, so this has to follow the last line for
    // the optimizer to see the filled table.
    conn.executeImmediate(QStringLiteral("SET STATISTICS INDEX DENPYO_KOJI_ID"));
    out << "filled " << ledgerLines << " ledger lines, " << otherLines << " other lines, " << projects << " projects in "
        << t.elapsed() << " ms\n";
}

}  // namespace ledgerbench
