#pragma once
// The figures of the receipt schedule (入金予定表) and of the contract balances (未請求・未入金 per
// contract, read by the balance list and the uncollected list by project): the rows as plain values and
// the date rules behind them. The data module reads the sums; what is here needs no database.
#include <platform/Money.h>

#include <QDate>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace yotei {

// The customer whose rows carry the totals; its code sorts after every code as the old lists did.
inline const QString kTotalId = QStringLiteral("9999999999");
inline const QString kTotalCode = QStringLiteral("黑黑黑黑黑");
inline const QString kTotalName = QStringLiteral("税　込　合　計");
inline const QString kMonthEnd = QStringLiteral("末日");

// A collection or closing day as a day number: "末日" (and whatever is no whole number) 0, else the
// number ("05" is 5).
int dayNumber(const QString& text);
// Whether a collection day text is a number or "末日"; other texts are no collection day.
bool isCollectionDay(const QString& text);
// Month-end collection days fall due when the period ends on a month's last day or spans two months.
bool monthEndDue(const QDate& s, const QDate& e);
// Whether a customer with this collection day is due in s..e: its day number occurs in the period, or
// it collects at the month end and month ends are due.
bool collects(const QString& nyukinbi, const QDate& s, const QDate& e);
// The collection day in e's month, or in s's month when that lies after e.
QDate scheduledDate(const QString& nyukinbi, const QDate& s, const QDate& e);
// The billing month a collection on d settles: d's month moved back by the collection month.
std::pair<int, int> billingMonth(const QDate& d, const QString& nyukinTsuki);
// The closing period of a billing month by the closing day (a closing day that is no number counts as
// the month end).
QDate closingStart(int year, int month, const QString& shimebi);
QDate closingEnd(int year, int month, const QString& shimebi);

struct Customer {
    QString custId, custCd, nameS, kana, syozokuId, syozokuCd, syozokuName;
    QString shimebi, nyukinTsuki, nyukinbi;
    QVariant kaishiZandaka;
};

// One row of the schedule: a customer's scheduled receipt, a receivable due on another day (no
// billing month), or the total row (sortId 1).
struct Row {
    Customer customer;
    int sortId = 0;
    QDate nyukinDate;
    bool billing = false;  // a customer row with its billing month
    int seikyuY = 0, seikyuM = 0;
    QDate cs, ce;          // closing period of the billing month
    Money seikyu, kurikoshiS, kurikoshiN, nyukin, tegata;
    // Set on the total row; computed on the others.
    Money totalKurikoshi, totalSyokei, totalGokei;

    // Balance at the closing date; null on a receivable row.
    Money kurikoshi() const;
    // The balance less the receipts since, never below 0; null on a receivable row.
    Money syokei() const;
    // What is expected: syokei + receivables.
    Money gokei() const;
    // No amount at all (null counts as 0).
    bool empty() const;
};

// The rows in schedule order (date, customer), without amounts dropped, and the total row appended.
void finish(std::vector<Row>& rows, bool dropEmpty);

// The balance of one contract at a date (未請求 = contract − invoiced, 未入金 = invoiced − received).
struct Balance {
    QString kojiId, kojiCd, kojiNameS, kojiNameKana, kansei;
    QDate kokiS, kokiE;
    QString custId, custCd, custNameS;
    QString kId, kCd, kName, kKubunId, kKubunCd, kKubun, kBikou;
    QVariant kMoney, tax, kMoneyKomi;
    Money sGokei, nyukinKomi;  // null: no invoice / receipt
    Money miseikyu() const;
    Money minyu() const;
};

// Which contracts the balance figures cover.
struct BalanceConditions {
    QDate asOf;                // contracts, invoices and receipts dated on or before
    QString custId;            // one customer's projects; empty: all customers
    bool requireKind = false;  // only contracts with a kind (the balance list)
    bool requireCustomer = false;  // only projects whose customer exists (the uncollected list)
    bool byJyutyuKubun = false;    // narrowed to the projects of one order kind
    QString jyutyuKubunId;         // empty with byJyutyuKubun: an unknown kind, no project has it
    QString kansei;                // "未成" or "完成"; empty: both
    bool keepSettled = false;      // keep contracts fully invoiced and received
};

}  // namespace yotei
