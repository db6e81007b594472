#pragma once
// What the cost-item list and window share: the list statement's joins, the usage checks before a
// deletion, and the deletion question.
#include <QString>
#include <functional>

class ClientDataSet;
class MasterCommands;

namespace saimoku {

// "SELECT T_SAIMOKU.*, account, sub-account and tax names FROM T_SAIMOKU LEFT OUTER JOIN …"
QString selectWithNames();
// Cost items used by vendor prices, slip lines, parts or remark phrases are not deleted.
void declareUsage(MasterCommands& commands);
QString deleteQuestion(ClientDataSet& ds);

}  // namespace saimoku
