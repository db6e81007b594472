#pragma once
// How the main window reaches the screens of this folder without including them: the stock list
// and movement history behind its commands, and the issue slip registered as ScreenContext's
// StockIssue opener.
#include <QString>
#include <QStringList>

class QWidget;

// Registers the slip dialogs of this folder with ScreenContext. The main window calls it once.
void registerPurchaseScreens();

// The windows of the main window's commands ("A_ZAIKO_ICHIRAN", "A_SYUKKO_RIREKI"): a new window of
// one (nullptr for another command). The window deletes itself when closed.
QStringList purchaseWindowCommands();
QWidget* createPurchaseWindow(const QString& command);
