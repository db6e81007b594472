#pragma once
// How the rest of the program reaches the purchase screens of this folder without including them.

// Installs the purchase slip dialog as the opener of purchase slips (ScreenContext::openSlip with
// SlipKind::Purchase). The main window calls it once at start-up.
void registerPurchaseScreens();
