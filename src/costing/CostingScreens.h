#pragma once
// How the main window reaches the screens of this folder: the allocation command ("A_HAIFU") asks
// for a month and shows the allocation screen for it, modally.
#include <QStringList>

class QWidget;

QStringList costingWindowCommands();
// Runs the command's screen; modal screens run to their end and give nullptr.
QWidget* createCostingWindow(const QString& command, QWidget* owner);
// The allocation command: the month dialog, then the allocation screen for that month.
void A_HAIFUExecute(QWidget* owner);
