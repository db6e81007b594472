#pragma once
// The purchase reports' figures without a database: the ledger's built rows (opening balance, slip tax
// and total rows, payment lines) with the running balance in the chosen order, the monthly totals of a
// vendor by payment kind, and the trend table of vendors by month. The data module feeds them from
// narrow grouped queries; the screens show the results. Nothing here throws.
#include "Condition.h"

#include <platform/Money.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

namespace ledger {

// Orders of the ledger (SORT_KUBUN); any other text selects the purchase-month order.
inline const QString kByDate = QStringLiteral("伝票日付順");
inline const QString kByMonth = QStringLiteral("請求月順");

// One slip's sums over its lines (subtotal lines left out).
struct SlipTotal {
    QString groupId;
    QDateTime date;
    QVariant year, month;
    QString nippoFlg;
    Money tax, kingaku;
};

struct Payment {
    QString groupId, lineId;
    QDateTime date;
    QVariant year, month;  // the purchase month it settles
    QString kind, tegataNo, bikou;
    Money komi;
};

// A row the ledger builds beside the slip lines (SORT_ID0 -1/0/1, SORT_ID -1/1/2/3).
struct Row {
    int sortId0 = 0, sortId = 0;
    QString groupId, denpyoId;
    QDateTime date;
    QVariant year, month;
    QString nippoFlg, saimokuName, hinName, bikou;
    Money kingaku, kessai, zandaka;
};

// The opening row, a tax row per slip with tax, a total row per slip and a row per payment line, in
// the index order of the ledger, each total and payment row carrying the balance after it.
std::vector<Row> buildRows(Money opening, const std::vector<SlipTotal>& slips, const std::vector<Payment>& payments,
                           bool byDate);

// The index of CDS_SHIIRETYO for an order.
QString indexFields(bool byDate);

}  // namespace ledger

namespace monthly {

// The period of the monthly totals: dates of slips and payments, or purchase months.
struct Conditions {
    QString gyosyaId;
    bool dateMode = false;
    QDate from, to;
    int ys = 0, ms = 0, ye = 0, me = 0;
};

struct Amount {
    int year = 0, month = 0;
    int kind = 0;  // payments: position of the kind (0-based)
    Money value;
};

struct Row {
    int year = 0, month = 0;
    bool total = false;
    Money seikyu;                // empty in a month with payments only
    std::vector<Money> kessai;   // one per kind; empty where none
    Money kessaiSum, zandaka;
};

// Month rows in order, then the total row (9999/13).
std::vector<Row> buildRows(const std::vector<Amount>& purchases, const std::vector<Amount>& payments, int kinds);

}  // namespace monthly

namespace trend {

struct Conditions {
    int ys = 0, ms = 0, ye = 0, me = 0;
    Condition kubun;    // the payable class as its text: 買掛金, 工事未払金, 未払金, 管理しない
    Condition syozoku;  // the vendor category: its code as text, the id it came to
    bool hideEmpty = true;
};

// The months from (ys, ms) to (ye, me); none when the start lies after the end.
int monthCount(int ys, int ms, int ye, int me);
QString monthField(int year, int month);  // "G202401"

struct Vendor {
    QString id, cd, name;
};
struct Amount {
    QString gyosyaId;
    int year = 0, month = 0;
    Money value;
};
struct Row {
    Vendor vendor;
    bool total = false;
    std::vector<Money> months;
    Money gokei;
};

// A row per vendor (in the vendors' order) and the total row last; with hideEmpty, vendors whose
// total is zero are left out.
std::vector<Row> buildRows(const std::vector<Vendor>& vendors, const std::vector<Amount>& amounts, int ys, int ms, int n,
                           bool hideEmpty);

// The total row's code: five times CP932 0xFC4B.
QString totalCode();

}  // namespace trend
