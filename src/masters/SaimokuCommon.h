#pragma once
// What the cost-item list and window share: the list statement's joins, the dialog, the usage checks
// before a deletion, and the deletion question; what the sub-account list and window share: their dialog and
// usage checks.
#include <controls/PickerDialog.h>

#include <QString>
#include <functional>
#include <optional>

class ClientDataSet;
class MasterCommands;
class TMultiTitleRxDBGrid;
class QWidget;

namespace saimoku {

// "SELECT T_SAIMOKU.*, account, sub-account and tax names FROM T_SAIMOKU LEFT OUTER JOIN …"
QString selectWithNames();
// What the parts picker and the cost-item list declare alike, for records called noun ("部材"): rows
// in packets, F5 コピー with the new record located at once, the texts of the record commands and of
// the refused second dialog, upper-case search and the tree 180 wide.
void declareTreePicker(PickerDialog::Declaration& s, const QString& noun);
// The names of a sub-account's account (and with allocation, of its allocation account) looked up
// beside the ids of a list of sub-accounts.
void lookUpAccountNames(ClientDataSet* list, bool allocation);
// The sub-account dialog, the company's id block, the uses that keep a sub-account (vendor prices,
// slip lines, payment discounts, cost items) and the lookup refreshed after a change.
void declareSubAccounts(MasterCommands& commands);
// The cost-item dialog, the company's id block, and the uses that keep a cost item (vendor prices,
// slip lines, parts, remark phrases): what the cost-item list and window declare alike.
void declareCostItems(MasterCommands& commands);
QString deleteQuestion(ClientDataSet& ds);
// Tax-free items stand out: "非課税" in the tax column is written in red.
void paintTaxFree(TMultiTitleRxDBGrid* grid);
// The unit price with thousands separators and up to two decimals (",0.##").
void formatUnitPrice(ClientDataSet& ds);

}  // namespace saimoku
