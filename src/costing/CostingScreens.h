#pragma once
// How the main window reaches the cost screens of this folder without including them: the commands
// and a new window of one (nullptr for another command). The window deletes itself when closed.
#include <QString>
#include <QStringList>

class QWidget;

QStringList costingWindowCommands();
QWidget* createCostingWindow(const QString& command);
