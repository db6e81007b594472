#pragma once
// How the rest of the program reaches the master screens of this folder without including them:
// the pickers the code entry of the data fields opens, registered by kind, and the master windows
// opened by the main window's commands.
#include <QString>
#include <QStringList>

class PickerRegistry;
class QWidget;

// Registers the order-kind, contract-kind, customer- and vendor-category, sub-account, cost-item,
// delivery-place, remark-phrase, weight-formula, parts, material-grade, work-type-name, customer and
// vendor/employee pickers. The main window
// calls it once at start-up and installs the registry as the picker opener.
void registerMasterPickers(PickerRegistry& registry);
void registerMasterPickers();  // the program's registry (PickerRegistry::instance())

// Opens the master window of a main-window command ("A_M_C_SYOZOKU", "A_M_G_SYOZOKU", "A_M_K_KUBUN",
// "A_M_NOHINSAKI", "A_M_H_KAMOKU", "A_M_SAIMOKU", "A_M_HINMEI", "A_M_ZAISHITSU", "A_M_CUSTMOR", "A_M_GYOSYA",
// "A_M_SYAIN"), or brings the open one to the front. False for a command of no window here.
bool openMasterWindow(const QString& command);

// The same windows for the main window's screen factories: the commands that have one here, and a
// new window of a command (nullptr for another command). The window deletes itself when closed.
QStringList masterWindowCommands();
QWidget* createMasterWindow(const QString& command);
