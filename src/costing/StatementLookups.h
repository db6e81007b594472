#pragma once
// Code lookups and pickers of the statement dialogs, over the lookup datasets and the picker registry.
#include <data/CodeEntry.h>

#include <QString>

class TDM_db_lookup;
class ClientDataSet;

namespace StatementLookups {

// The value of result in the lookup dataset's row whose codeField equals code; empty when none.
QString lookupText(ClientDataSet* TDM_db_lookup::*member, const QString& codeField, const QString& code,
                   const QString& result);
// The picker of kind positioned on code; the chosen row's codeColumn, empty when none was chosen.
QString pick(PickerKind kind, const QString& code, const QString& codeColumn, const QString& mode = {});
// Code fields take upper case, at most maxLength characters.
void upperCase(class QLineEdit* e, int maxLength);

}  // namespace StatementLookups
