#pragma once
// The look-ups the line searches' dialogs declare their code rows with: masters of the look-up module
// by code, line items, vendors, projects and work types, and the remark-phrase and unit lists on F4.
#include <controls/LineSearchDialogs.h>
#include <data/CodeEntry.h>

class ClientDataSet;
class TDM_db_lookup;

namespace LineLookup {

// A code of a master held by the look-up module: its name and id columns, the picker of its kind.
LineCode master(ClientDataSet* TDM_db_lookup::*set, const QString& codeField, const QString& nameField, const QString& idField,
                PickerKind picker);
LineCode subAccount();
LineCode customer();
LineCode place();
LineCode lineItem();
// A vendor (an employee's code resolves to nothing), picked in the vendor list's 仕入 mode.
LineCode vendor();
// A project; without stock the stock project resolves to nothing and is not listed. Its list offers
// the reserved projects and opens on those in progress when no code is typed.
LineCode project(bool stock = true);
// A work type within the project it is looked up within.
LineCode workType();
// 科目, chosen by name.
LineConditionDialog::Row account(int n, int preset = -1);
// A remark's list: the remark phrases (of the line item, when one is given); a unit's: the unit list.
LineFieldPopUp remarkPhrases();
LineFieldPopUp units();
// A bulk change (its form, caption, text above the rows and the columns it rewrites) with these
// look-ups: line items, any project (the stock project too), work types, delivery places and the
// remark phrases.
LineChangeDialog::Declaration change(const QString& form, const QString& caption, const QString& prompt, unsigned fields);

}  // namespace LineLookup
