#pragma once
// The invoice list (請求書): invoice headers of every layout with customer, project and contract,
// narrowed by the conditions of its dialog. Every value is bound, the invoice number, the ids and the
// amount bounds too; the relations and switches only choose fixed fragments.
#include "MasterTable.h"
#include "WhereClause.h"

#include <QDate>
#include <QString>
#include <optional>

class ClientDataSet;

namespace invoicelist {

struct Conditions {
    // 請求No as typed (digits; padded to ten places), empty: invoices without a number.
    Condition no;
    // 顧客名, 工事名, 請負名: the ids the codes typed came to (empty: no record with that code).
    Condition cust, koji, k;
    // 請求日, both days included.
    WhereClause::Days date;
    // 税込請求金額 (S_GOKEI); a missing side is open.
    WhereClause::Bounds money;
};

// The number typed as the stored ten digits ("12" -> "0000000012"); empty when it is no number.
QString paddedNo(const QString& typed);
ListStatement SEIKYU_STATEMENT(const Conditions& c);
// The list's three sums (SUM_S_SYOKEI, SUM_S_TAX, SUM_S_GOKEI) and the amounts' format, declared once.
void declareTotals(ClientDataSet& ds);
// The list's dataset (CDS_Q_SEIKYU) on the sales module's connection, made on first use.
ClientDataSet* CDS_Q_SEIKYU();
// The layout (S_KUBUN) of a stored invoice; empty for the simple slip or when there is none.
QString layoutOf(const QString& seikyuId);

}  // namespace invoicelist

namespace invoicelist {

// The contract of a code within a project (id and name), looked up with bound values; empty when the
// project has no contract of that code (or there is no project).
struct ContractOfCode {
    QString kId;
    QString kName;
};
ContractOfCode contractOfCode(const QString& kojiId, const QString& kCd);

}  // namespace invoicelist
