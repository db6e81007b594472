#pragma once
// What the sales lists' condition dialogs declare alike: the contract codes that count within a
// project, the receipt kinds of a choice row and the number field of a slip number row.
#include <controls/ConditionDialog.h>

class QComboBox;
class QLineEdit;

namespace SalesConditions {

// Contract codes within the project typed on row projectRow of d (ticked or not): the contract's
// name and id, and the contract picker, on that project while its row is ticked.
ConditionDialog::Lookup contracts(const ConditionDialog& d, int projectRow);
// The receipt kinds into a list (names shown, ids kept in the items' data), the first selected.
void fillKinds(QComboBox* box);
// A slip number typed: digits only, at most ten, with its hint.
void numberField(QLineEdit* e, const QString& hint);

}  // namespace SalesConditions
