#pragma once
// A sales company at volume for the sales benchmarks: customers, receipt kinds, projects and
// contracts, invoices on the contracts and receipts with one or two kind lines, spread over years from
// 2015, written by EXECUTE BLOCKs. One customer is the busiest: the first contracts (2 % of them)
// and every 50th receipt are its own. Sizes are arguments, so that other benchmarks write the company
// they need.
#include <sql/Connection.h>

#include <QDate>
#include <QString>

#include <algorithm>

namespace salesbench {

struct Sizes {
    int customers = 5000;
    int years = 10;
    int invoices = 600000;
    int contracts = 30000;
    int receipts = 400000;
    int kindLines = 700000;  // at least one line a receipt, at most two
    int kinds = 10;
};

struct Written {
    QString busiestCustomer;
    QDate first, last;  // the days the rows spread over
};

inline QString customerId(int n)
{
    return QStringLiteral("%1").arg(100 + n, 10, 10, QLatin1Char('0'));
}

// The receipt kinds replaced by kinds codes "K01" … (id 101 …).
inline QString kindBlock(int kinds)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN DELETE FROM T_NYUKIN_KUBUN; WHILE (I <= %1) DO BEGIN "
               "INSERT INTO T_NYUKIN_KUBUN (N_KUBUN_ID, N_KUBUN_CD, N_KUBUN) VALUES (LPAD(100 + :I, 10, '0'), "
               "'K' || LPAD(:I, 2, '0'), '区分' || :I); I = I + 1; END END")
        .arg(kinds);
}

inline QString customerBlock(int customers)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
               "INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S, TAX_HASU, KAISHI_ZANDAKA) VALUES ("
               "LPAD(100 + :I, 10, '0'), 'C' || LPAD(:I, 5, '0'), '顧客' || :I, '顧客' || :I, '四捨五入', MOD(:I, 7) * 1000); "
               "I = I + 1; END END")
        .arg(customers);
}

// The customer of contract C: the first 2 % are the busiest customer's, the rest spread.
inline QString customerOfContract(const QString& c, const Sizes& s)
{
    return QStringLiteral("IIF(%1 <= %2, 1, MOD(%1, %3) + 2)").arg(c).arg(std::max(1, s.contracts / 50)).arg(std::max(1, s.customers - 1));
}

// A project per ten contracts; each contract on its project.
inline QString contractBlock(const Sizes& s)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
               "IF (MOD(:I, 10) = 1) THEN INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME_S, CUST_ID) VALUES ("
               "LPAD(100 + :I / 10, 10, '0'), 'P' || LPAD(:I / 10, 6, '0'), '工事' || (:I / 10), LPAD(100 + %2, 10, '0')); "
               "INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME, K_MONEY, TAX, K_MONEY_KOMI) VALUES ("
               "LPAD(100 + :I, 10, '0'), MOD(:I, 10) + 1, LPAD(100 + :I / 10, 10, '0'), '請負' || :I, 1000000, 100000, 1100000); "
               "I = I + 1; END END")
        .arg(s.contracts)
        .arg(customerOfContract(QStringLiteral(":I"), s));
}

inline QString invoiceBlock(int from, int to, const Sizes& s, int days)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE C INTEGER; DECLARE D DATE; DECLARE A INTEGER; "
               "BEGIN WHILE (I <= %2) DO BEGIN C = MOD(:I, %3) + 1; D = DATEADD(MOD(:I * 7919, %4) DAY TO DATE '2015-01-01'); "
               "A = 1000 + MOD(:I * 31, 500) * 1000; "
               "INSERT INTO T_S_MIDASHI (SEIKYU_ID, CUST_ID, SEIKYU_DATE, SEIKYU_Y, SEIKYU_M, S_SYOKEI, S_TAX, S_GOKEI, "
               "TAX_KUBUN, KOJI_ID, K_ID, S_KUBUN, BIKOU2) VALUES (LPAD(:I, 10, '0'), LPAD(100 + %5, 10, '0'), :D, "
               "EXTRACT(YEAR FROM :D), EXTRACT(MONTH FROM :D), :A, :A / 10, :A + :A / 10, '四捨五入', "
               "LPAD(100 + :C / 10, 10, '0'), LPAD(100 + :C, 10, '0'), IIF(MOD(:I, 3) = 0, '一般', '出来高'), '請求' || :I); "
               "I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(s.contracts)
        .arg(days)
        .arg(customerOfContract(QStringLiteral(":C"), s));
}

// Receipt I has a line of kind MOD(I, kinds) and, for the first kindLines − receipts receipts by
// MOD(I, 4) <> 0 (or as many as fit), a second line of the next kind.
inline QString receiptBlock(int from, int to, const Sizes& s, int days)
{
    const int second = std::clamp(s.kindLines - s.receipts, 0, s.receipts);
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE D DATE; DECLARE A INTEGER; DECLARE T INTEGER; "
               "DECLARE U INTEGER; BEGIN WHILE (I <= %2) DO BEGIN D = DATEADD(MOD(:I * 6007, %4) DAY TO DATE '2015-01-01'); "
               "A = 1000 + MOD(:I * 17, 300) * 1000; T = IIF(:I <= %5, 1, 0); U = :A / 3; "
               "INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID, NYUKIN_DATE, NYUKIN, TAX, NYUKIN_KOMI) VALUES ("
               "LPAD(:I, 10, '0'), LPAD(100 + IIF(MOD(:I, 50) = 0, 1, MOD(:I, %6) + 2), 10, '0'), :D, :A, 0, :A + :T * :U); "
               "INSERT INTO T_NYUKIN_SYU (N_GROUP_ID, N_SYU_ID, N_KUBUN_ID, NYUKIN, TAX, NYUKIN_KOMI, BIKOU2) VALUES ("
               "LPAD(:I, 10, '0'), LPAD(:I * 2, 10, '0'), LPAD(101 + MOD(:I, %3), 10, '0'), :A, 0, :A, '入金' || :I); "
               "IF (:T = 1) THEN INSERT INTO T_NYUKIN_SYU (N_GROUP_ID, N_SYU_ID, N_KUBUN_ID, NYUKIN, TAX, NYUKIN_KOMI, "
               "TEGATA_NO, TEGATA_KIJITSU) VALUES (LPAD(:I, 10, '0'), LPAD(:I * 2 + 1, 10, '0'), "
               "LPAD(101 + MOD(:I + 1, %3), 10, '0'), :U, 0, :U, 'T' || :I, DATEADD(90 DAY TO :D)); "
               "I = I + 1; END END")
        .arg(from)
        .arg(to)
        .arg(std::max(1, s.kinds))
        .arg(days)
        .arg(second)
        .arg(std::max(1, s.customers - 1));
}

inline int daysOf(const Sizes& s)
{
    const QDate first(2015, 1, 1);
    return std::max(1, int(first.daysTo(first.addYears(std::max(1, s.years)))));
}

// What write() writes for these sizes, also for a database a run kept.
inline Written written(const Sizes& s)
{
    const QDate first(2015, 1, 1);
    return {customerId(1), first, first.addDays(daysOf(s) - 1)};
}

// Writes the company; the connection runs the blocks in transactions of its own.
inline Written write(sql::Connection& conn, const Sizes& s)
{
    const int days = daysOf(s);
    conn.executeImmediate(kindBlock(s.kinds));
    conn.executeImmediate(customerBlock(s.customers));
    conn.executeImmediate(contractBlock(s));
    constexpr int batch = 50000;
    for (int from = 1; from <= s.invoices; from += batch)
        conn.executeImmediate(invoiceBlock(from, std::min(s.invoices, from + batch - 1), s, days));
    for (int from = 1; from <= s.receipts; from += batch)
        conn.executeImmediate(receiptBlock(from, std::min(s.receipts, from + batch - 1), s, days));
    return written(s);
}

}  // namespace salesbench
