#pragma once
// Stock figures that need no database: the remainders and summary rows of the stock list and the
// opening and running balance of the movement history, over plain rows. Remainders are kept per
// receipt line, never averaged; all arithmetic is fixed point with four decimals, null counting as 0.
#include <platform/Money.h>

#include <QDate>
#include <QString>
#include <vector>

namespace stock {

// Labels of the summary rows, shown and printed as they stand.
inline const QString kSubtotalLabel = QStringLiteral("計");
inline const QString kTotalLabel = QStringLiteral("合　　 　　　計");
// DENPYO_ID and DENPYO_GROUP_ID of subtotal and total rows.
inline const QString kSummaryId = QStringLiteral("9999999999");

// One row of the stock list: a receipt line with what was issued from it by the cut-off date, or a
// summary row made by listSubtotals.
struct ListRow {
    QString denpyoId, groupId;
    QString kamokuId, hojoKamokuId, hojoKamokuCd;
    QString saimokuId, saimokuCd, saimokuName;
    QString zaiId, zaiCd, zaiName;
    QString hinId, hinCd, hinName;
    QString tani;
    Money su, jyuryo, kingaku;
    Money syukkoSu, syukkoJyuryo, syukkoKingaku;
    Money zaikoSu, zaikoJyuryo, zaikoKingaku;  // null = empty
    QString bikou;
    int sortId = 0;   // 1 on the total row
    int sortId2 = 0;  // 0 receipt, 1 subtotal, 2 total
};

// The subtotal pass: fills each receipt row's remainders (quantity and weight empty when 0, amount
// always) and answers the summary rows to add, a subtotal per run of rows with the same line item,
// part, material and unit, then the total row. perReceipt labels the subtotals "計"; otherwise they
// carry the group's names. With no rows only the total row, amount 0.
std::vector<ListRow> listSubtotals(std::vector<ListRow>& rows, bool perReceipt);

// The remaining unit price of a list row: amount ÷ quantity, null when the quantity is 0 or empty.
Money remainingPrice(Money quantity, Money amount);

// One balance of the movement history.
struct Balance {
    Money su, jyuryo, tanka, kingaku;
};
// One movement: a receipt (su, jyuryo, kingaku) or an issue (the syukko values).
struct Movement {
    Money su, jyuryo, kingaku, syukkoSu, syukkoJyuryo, syukkoKingaku;
};

// The opening balance from what came in and went out before the period.
Balance openingBalance(Money inSu, Money inJyuryo, Money inKingaku, Money outSu, Money outJyuryo, Money outKingaku);
// The balance after each movement in list order; the unit price is amount ÷ quantity, 0 when the
// quantity is 0 (the amount keeps any rounding difference).
std::vector<Balance> runningBalance(const Balance& opening, const std::vector<Movement>& moves);

}  // namespace stock
