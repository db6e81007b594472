#pragma once
// How the rest of the program reaches the purchase and stock screens of this folder without
// including them, and the look-ups and pickers their condition dialogs share.
#include <data/CodeEntry.h>

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class ClientDataSet;
class QLineEdit;
class QWidget;

// Installs the slip dialogs of this folder as ScreenContext's openers (SlipKind::Purchase and
// SlipKind::StockIssue), and placeholders for the payment slip (SlipKind::Payment) and the
// received-notes picker until the payment screens register theirs. The main window calls it once at start-up.
void registerPurchaseScreens();

// The windows of the main window's commands ("A_DENPYO_ICHIRAN1", "A_KAMOKU_SHIIRE",
// "A_ZAIKO_ICHIRAN", "A_SYUKKO_RIREKI", "A_SYUKKO_SERCH"): the commands and a window of one (the stock windows and the issue
// search: the open one when there is one; nullptr for another command). The window deletes itself when closed.
QStringList purchaseWindowCommands();
QWidget* createPurchaseWindow(const QString& command);

namespace PurchaseLookup {

// A column of the first row of a lookup dataset whose key fields ("KOJI_ID;KOSYU_CD") hold keys;
// empty when the dataset is missing or closed or no row matches.
QString value(ClientDataSet* ds, const QString& keyFields, const QVariantList& keys, const QString& column);
// A vendor's id or short name by its code; an employee's code resolves to nothing.
QString vendorId(const QString& code);
QString vendorName(const QString& code);
// The picker of a kind over the typed code (upper-cased; reopened on the code when it is not listed):
// the chosen row's codeColumn, empty when nothing was chosen or the picker is not registered.
QString pick(PickerKind kind, const QString& typed, const QString& codeColumn, PickerScope::Partners partners = {},
             const QString& kojiId = {});

// The remark-phrase list (restricted to a line item when one is given) and the unit list: the picked
// phrase or unit, empty when nothing was picked.
QString pickRemark(const QString& saimokuId);
QString pickUnit();

}  // namespace PurchaseLookup
