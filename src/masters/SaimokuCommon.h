#pragma once
// What the cost-item list and window share: the list statement's joins, the usage checks before a
// deletion, and the deletion question.
#include <QString>
#include <functional>

class ClientDataSet;
class MasterCommands;
class TMultiTitleRxDBGrid;

namespace saimoku {

// "SELECT T_SAIMOKU.*, account, sub-account and tax names FROM T_SAIMOKU LEFT OUTER JOIN …"
QString selectWithNames();
// Cost items used by vendor prices, slip lines, parts or remark phrases are not deleted.
void declareUsage(MasterCommands& commands);
QString deleteQuestion(ClientDataSet& ds);
// Tax-free items stand out: "非課税" in the tax column is written in red.
void paintTaxFree(TMultiTitleRxDBGrid* grid);
// The unit price with thousands separators and up to two decimals (",0.##").
void formatUnitPrice(ClientDataSet& ds);

}  // namespace saimoku
