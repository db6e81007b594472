#pragma once
// The sales ledger and the receivables list without a database: the ledger's rows of one customer
// (opening balance, invoices with or without their tax rows, receipt lines) in their order with the
// running balance, and the list's row per customer with its sums merged by customer id and the total
// row. The sales data module feeds them from narrow queries; the screens show the results. Nothing
// here throws.
#include <platform/Money.h>

#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

namespace uriagetyo {

// SORT_ID of the row kinds.
constexpr int kOpening = -9999;
constexpr int kInvoice = 0;
constexpr int kReceipt = 1;
// KOJI_ID of an invoice's tax row: no project's id.
QString taxRowKojiId();

// An invoice header of the customer dated in the period.
struct Invoice {
    QString seikyuId;
    QDateTime date;
    QString kojiId, kId, bikou, sKubun, kojiCd, kojiNameS, kCd, kName;
    Money syokei, tax, gokei;
};

// A kind line of a receipt of the customer dated in the period; kubun is empty when the kind is not
// (or no longer) in the kind list.
struct ReceiptLine {
    QString groupId, syuId;
    QDateTime date;
    QString bikou;
    Money komi;
    QDateTime tegataKijitsu;
    QString tegataNo, kubunId, kubun;
};

struct Row {
    int sortId = kInvoice;
    bool taxRow = false;
    QString seikyuId;  // the invoice id, the receipt's N_GROUP_ID, "-9999" on the opening row
    QString syuId;     // a receipt line's own id: the lines' order within their slip
    QDateTime date;
    QString kojiId, kId, bikou, sKubun, kojiCd, kojiNameS, kCd, kName;
    Money sGokei, nyukinKomi;
    QDateTime tegataKijitsu;
    QString tegataNo, nKubunId, nKubun;
    Money sn, zandaka;  // S_GOKEI − NYUKIN_KOMI (empty as 0), the balance after the row
};

// The opening row first, then by date, row kind (invoices before receipts of the same day), id,
// an invoice before its tax row, receipt lines by their id; each row carries the balance after it.
// With taxRows an invoice row shows its subtotal and is followed by a tax row of its tax, else it
// shows its total.
std::vector<Row> buildRows(Money opening, const std::vector<Invoice>& invoices, const std::vector<ReceiptLine>& receipts,
                           bool taxRows);

}  // namespace uriagetyo

namespace urikake {

struct Customer {
    QString id, cd, nameS, nameKana, syozokuId;
    Money kaishiZandaka;
};

// One customer's sum out of a grouped query; kubunId only for the receipts by kind.
struct Sum {
    QString custId;
    Money value;
    QString kubunId = {};
};

struct Row {
    Customer customer;
    bool total = false;
    Money kurikoshiS, kurikoshiN, kurikoshi, seikyu;
    std::vector<Money> nyukin;  // one per kind of the kind list, empty where none
    Money nyukinSum, zandaka;
};

struct Sums {
    std::vector<Sum> kurikoshiS;  // invoices before the period
    std::vector<Sum> kurikoshiN;  // receipt headers before the period
    std::vector<Sum> seikyu;      // invoices in the period
    std::vector<Sum> nyukin;      // receipt lines in the period by kind
};

// A row per customer (in the customers' order) and the total row last. A sum of an id that is no
// customer is passed over; a receipt line of a kind missing from kindIds counts in the customer's
// receipts and balance but in no kind column. With hideEmpty the customers whose carried-in balance,
// invoices, receipts and balance are all 0 are left out; the total row still counts them.
std::vector<Row> buildRows(const std::vector<Customer>& customers, const Sums& sums, const std::vector<QString>& kindIds,
                           bool hideEmpty);

// The total row's code and name: five times CP932 0xFC4B, "合　　　　 計".
QString totalCode();
QString totalName();

}  // namespace urikake
