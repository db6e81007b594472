#pragma once
// The contract list (請負一覧表): contracts of the ordinary projects with their project, customer and
// kind, narrowed by the conditions of its dialog. Every value is bound; the relations and switches only
// choose fixed fragments.
#include "MasterTable.h"
#include "WhereClause.h"

#include <QDate>
#include <QString>
#include <optional>

class ClientDataSet;

namespace ukeoi {

struct Conditions {
    // CodeNo: the project code (empty: the project has none).
    Condition code;
    // 顧客名: the project's customer id, 工事名: the project id (empty: no record with the code typed).
    Condition cust, koji;
    // 請負日, both ends included.
    WhereClause::Days date;
    // 税抜請負金額; a missing side is open.
    WhereClause::Bounds money;
};

ListStatement UKEOI_STATEMENT(const Conditions& c);
// The list's total of the amounts without tax and the amounts' format, declared once on the list's dataset.
void declareTotals(ClientDataSet& ds);

}  // namespace ukeoi
