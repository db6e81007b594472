#pragma once
// The balance list of a customer (残高リスト) as figures: every contract of the customer's projects
// (or of every customer's) dated on or before the reference date that still has an amount not yet
// invoiced or not yet received by that day, and the total of both. The receipt slip's bulk read, the
// balance list window and the uncollected-by-project report read it; nothing here shows anything.
#include "ReceiptSchedule.h"

#include <platform/Money.h>

#include <QDate>
#include <QString>
#include <vector>

class ClientDataSet;
class TDM_db_uriage;

namespace CustomerBalances {

// The id of the total row; its codes sort after every code.
inline const QString kTotalId = QStringLiteral("9999999999");
inline const QString kTotalLabel = QStringLiteral("残高合計");

struct Result {
    std::vector<yotei::Balance> rows;  // project code, contract code order
    Money miseikyu = Money::zero();    // 未請求 summed
    Money minyu = Money::zero();       // 未入金 summed
    int count() const { return int(rows.size()); }
};

// Contracts with a kind of custId's projects (empty: all customers) dated on or before asOf; invoices
// and receipts counted up to the end of that day; the settled ones left out.
Result compute(const TDM_db_uriage& module, const QString& custId, const QDate& asOf);

// The rows into the list dataset (DM_db_list's CDS_MINYUKIN_LIST): the contracts in order and the total
// row last (ids "9999999999", codes "黑黑黑黑黑", SORT_ID 1, only MISEIKYU and MINYU), on the first row.
void fill(ClientDataSet& ds, const Result& result);

// The current row of a filled list is the total row.
bool isTotalRow(const ClientDataSet& ds);

}  // namespace CustomerBalances
