#pragma once
// How the main window reaches the cost screens of this folder without including them: the commands
// and a window of one, and the ledger's entry for the period reports.
#include <QString>
#include <QStringList>

class QWidget;

// The windows of the main window's commands ("A_DAITYO"): the commands and the window of one (the
// open one when there is one; nullptr for another command).
QStringList costingWindowCommands();
QWidget* createCostingWindow(const QString& command);

// The period reports' drill-in: the ledger on the project, with their allocation choice; no dialog.
// False when the user may not open the ledger (after the warning).
bool openLedgerForProject(const QString& kojiCd, bool haifu);
