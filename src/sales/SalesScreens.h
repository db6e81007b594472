#pragma once
// How the main window reaches the sales screens of this folder without including them: the commands
// and a window of each, and the openers and pickers other folders call, installed at start-up.
#include <data/Openers.h>

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

// The main window's commands of this folder.
QStringList salesWindowCommands();
// The window of a command; modal screens run to their end and give nullptr, as does another command.
QWidget* createSalesWindow(const QString& command, QWidget* owner);
// Installs the openers and pickers of this folder that earlier folders call.
void registerSalesScreens();

namespace SalesScreens {

// The sales ledger opened (or raised) on a customer's code and a period, run at once: the drill of the
// reports that hand a customer to it.
extern Opener<void(QWidget* parent, const QString& custCd, const QDate& from, const QDate& to)> ledgerDrillIn;

}  // namespace SalesScreens
