#pragma once
// The rights one screen consults before it opens another screen or runs an operation that belongs to
// another command (a picker creating or deleting a master record, a report drilling into a ledger): the
// main window's command of that name must be enabled for the logged-on user, else the screen warns and
// does nothing. The main window registers how its commands are found; until one does (a screen built
// on its own in a test) nothing governs and every right is granted. Nothing throws.
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace Rights {

// The warnings, by what the screen was about to do.
extern const QString kNoRight;   // "実行する権限がありません。"
extern const QString kDenpyo;    // "伝票を呼び出す権限がありません。"
extern const QString kKoji;      // "工事を呼び出す権限がありません。"
extern const QString kDaityo;    // "工事台帳を呼び出す権限がありません。"
extern const QString kNippo;     // "日報を呼び出す権限がありません。"
extern const QString kCustmor;   // "顧客を呼び出す権限がありません。"
extern const QString kGyosya;    // "仕入先を呼び出す権限がありません。"
extern const QString kNinku;     // "人工表を呼び出す権限がありません。"
extern const QString kDelete;    // "削除する権限がありません。"

using CommandLookup = std::function<QAction*(const QString& name)>;
// Set by the main window when it is built, cleared (an empty function) when it goes.
void setCommandLookup(CommandLookup lookup);

// The main window's command of that name; nullptr when none is registered or it has none by the name.
QAction* command(const QString& name);

// The right to the command: its enabled state. A name the main window does not know is no right.
bool allowed(const QString& actionName);

// allowed(), and when it is false the warning (OK button) over parent.
bool hasRight(const QString& actionName, const QString& message = kNoRight, QWidget* parent = nullptr);

// Runs the main window's command when the user has the right to it: the way a screen opens a screen of
// a later part of the program. False (nothing shown) when the command is missing or disabled.
bool run(const QString& actionName);

}  // namespace Rights
