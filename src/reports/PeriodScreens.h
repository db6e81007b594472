#pragma once
// How the main window reaches the period-report screens of this folder without including them: the commands
// and a window of each, and the openers and pickers other folders call, installed at start-up.
#include <QString>
#include <QStringList>

class QWidget;

// The main window's commands of this folder.
QStringList periodWindowCommands();
// The window of a command; modal screens run to their end and give nullptr, as does another command.
QWidget* createPeriodWindow(const QString& command, QWidget* owner);
// Installs the openers and pickers of this folder that earlier folders call.
void registerPeriodScreens();
