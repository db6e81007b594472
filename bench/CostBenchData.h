#pragma once
// The engine benchmark's company: projects (nine in ten in allocation), common sub-accounts, cost
// lines and payment discounts over 24 months, and hand-set ratios, written by EXECUTE BLOCKs.
#include <sql/Connection.h>

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <algorithm>

namespace costbench {

constexpr int Months = 24;  // 2023-01 to 2024-12
constexpr int Items = 20;

// Lines spread over projects, months, accounts, work types and line items; every 40th line is common
// cost, on sub-accounts prorated on subcontracting or labour, without proration account, or missing
// from the master. Amounts are whole yen, with 10 % tax rounded half away from zero.
inline QString lineBlock(int from, int to, int projects)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE P INTEGER; DECLARE M INTEGER; DECLARE A INTEGER;"
               " DECLARE K INTEGER; DECLARE C INTEGER; BEGIN WHILE (I <= %2) DO BEGIN"
               " P = MOD(I, %3); M = MOD(I / %3, %4); A = MOD(I / 7, 4); K = 100 + MOD(I * 7919, 99001);"
               " C = IIF(MOD(I, 40) = 0, 1, 0);"
               " INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KOJI_ID, KOSYU_ID, KAMOKU_ID, HOJO_KAMOKU_ID,"
               " SAIMOKU_ID, SYUKEI_DATE, KINGAKU, KINGAKU_KOMI) VALUES (LPAD(:I, 10, '0'), LPAD(:I, 10, '0'),"
               " IIF(:C = 1, '0000000000', LPAD(100000 + :P, 10, '0')), LPAD(200000 + MOD(:I, 5), 10, '0'),"
               " DECODE(:A, 0, '410', 1, '420', 2, '430', '450'),"
               " IIF(:C = 1, LPAD(300000 + MOD(:I / 40, 4), 10, '0'), LPAD(300010 + :A, 10, '0')),"
               " LPAD(400000 + MOD(:I / 3, %5), 10, '0'),"
               " DATEADD(-1 DAY TO DATEADD(:M + 1 MONTH TO DATE '2023-01-01')), :K, :K + ROUND(:K * 10 / 100.0, 0));"
               " I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(projects)
        .arg(Months)
        .arg(Items);
}

inline QString discountBlock(int from, int to, int projects)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE K INTEGER; DECLARE M INTEGER; BEGIN WHILE (I <= %2) DO BEGIN"
               " K = 10 + MOD(I * 131, 5001); M = MOD(I / 7, %4);"
               " INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID, KOSYU_ID, KAMOKU_ID, HOJO_KAMOKU_ID,"
               " KESSAI, KESSAI_KOMI, SYUKEI_DATE) VALUES (LPAD(:I, 10, '0'), LPAD(:I, 10, '0'),"
               " IIF(MOD(:I, 10) = 0, '0000000000', LPAD(100000 + MOD(:I, %3), 10, '0')), NULL,"
               " DECODE(MOD(:I, 4), 0, '410', 1, '420', 2, '430', '450'),"
               " IIF(MOD(:I, 10) = 0, LPAD(300000 + MOD(:I / 10, 4), 10, '0'), LPAD(300010 + MOD(:I, 4), 10, '0')),"
               " :K, :K + ROUND(:K * 10 / 100.0, 0),"
               " DATEADD(-1 DAY TO DATEADD(:M + 1 MONTH TO DATE '2023-01-01')));"
               " I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(projects)
        .arg(Months);
}

inline void fill(sql::Connection& conn, int lines, int projects, QTextStream& out)
{
    QElapsedTimer t;
    t.start();
    // Nine in ten projects take part in allocation.
    conn.executeImmediate(QStringLiteral(
                              "EXECUTE BLOCK AS DECLARE P INTEGER = 0; BEGIN WHILE (P < %1) DO BEGIN"
                              " INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, HAIFU_FLG) VALUES ("
                              " LPAD(100000 + :P, 10, '0'), 'B' || :P, '工事' || :P, IIF(MOD(:P, 10) = 9, NULL, '配賦'));"
                              " P = P + 1; END END")
                              .arg(projects));
    // Common sub-accounts: prorated on 420, on 430, without proration account; the fourth is missing.
    conn.executeImmediate(QStringLiteral(
        "INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME, ANBUN_KAMOKU_ID)"
        " SELECT LPAD(300000 + N, 10, '0'), '450', 'C' || N, '共通' || N, DECODE(N, 0, '420', 1, '430', NULL)"
        " FROM (SELECT 0 AS N FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL"
        " SELECT 2 FROM RDB$DATABASE)"));
    constexpr int chunk = 50000;
    for (int from = 1; from <= lines; from += chunk)
        conn.executeImmediate(lineBlock(from, std::min(lines, from + chunk - 1), projects));
    const int discounts = std::max(1, lines / 20);
    for (int from = 1; from <= discounts; from += chunk)
        conn.executeImmediate(discountBlock(from, std::min(discounts, from + chunk - 1), projects));
    // Hand-set ratios: in every month, line item 1 goes to ten projects at 9 % each.
    conn.executeImmediate(QStringLiteral(
                              "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE P INTEGER; BEGIN WHILE (M < %1) DO BEGIN"
                              " P = 0; WHILE (P < 10) DO BEGIN"
                              " INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG) VALUES ("
                              " DATEADD(-1 DAY TO DATEADD(:M + 1 MONTH TO DATE '2023-01-01')), LPAD(400001, 10, '0'),"
                              " LPAD(100000 + MOD(:P * 7 + :M, %2), 10, '0'), '9', '1'); P = P + 1; END M = M + 1; END END")
                              .arg(Months)
                              .arg(projects));
    conn.executeImmediate(QStringLiteral("SET STATISTICS INDEX DENPYO_KOJI_ID"));
    // As the schema step leaves them when it creates the indexes on a filled database.
    conn.executeImmediate(QStringLiteral("SET STATISTICS INDEX DENPYO_KOJI_SYUKEI_KAMOKU"));
    conn.executeImmediate(QStringLiteral("SET STATISTICS INDEX KES_NEBIKI_KOJI_SYUKEI_KAMOKU"));
    out << "filled " << lines << " lines, " << discounts << " discounts, " << projects << " projects in "
        << t.elapsed() << " ms\n";
}

}  // namespace costbench
