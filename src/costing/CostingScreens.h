#pragma once
// How the main window reaches the cost screens of this folder without including them: the commands
// and a window of one, the ledger's entry for the period reports, and the allocation command, which
// asks for a month and shows the allocation screen for it, modally.
#include <QString>
#include <QStringList>

class QWidget;

// The main window's commands of this folder ("A_DAITYO", "A_HAIFU", "A_TSUKIBETSU", "A_HAIBUN").
QStringList costingWindowCommands();
// The window of a command (the ledger: the open one when there is one; the statements: a new one that
// deletes itself when closed); modal screens run to their end and give nullptr, as does another command.
QWidget* createCostingWindow(const QString& command, QWidget* owner);

// The period reports' drill-in: the ledger on the project, with their allocation choice; no dialog.
// False when the user may not open the ledger (after the warning).
bool openLedgerForProject(const QString& kojiCd, bool haifu);

// The allocation command: the month dialog, then the allocation screen for that month.
void A_HAIFUExecute(QWidget* owner);
