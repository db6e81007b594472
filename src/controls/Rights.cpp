/*
 * Answers by name whether a command of the main window may be used, warns when it may not, and can
 * trigger it. Each question goes through one stored lookup function, which setCommandLookup()
 * replaces and the entry declared with Openers can clear.
 */
#include "Rights.h"

#include "MessageBox.h"

#include <data/Openers.h>

#include <QAction>

namespace Rights {

const QString kNoRight = QStringLiteral("実行する権限がありません。");
const QString kDenpyo = QStringLiteral("伝票を呼び出す権限がありません。");
const QString kKoji = QStringLiteral("工事を呼び出す権限がありません。");
const QString kDaityo = QStringLiteral("工事台帳を呼び出す権限がありません。");
const QString kNippo = QStringLiteral("日報を呼び出す権限がありません。");
const QString kCustmor = QStringLiteral("顧客を呼び出す権限がありません。");
const QString kGyosya = QStringLiteral("仕入先を呼び出す権限がありません。");
const QString kNinku = QStringLiteral("人工表を呼び出す権限がありません。");
const QString kDelete = QStringLiteral("削除する権限がありません。");

namespace {

// Built on first use, so code running during the static initialisation of another file can already
// reach it.
CommandLookup& lookup()
{
    static CommandLookup f;
    return f;
}

[[maybe_unused]] const bool commandLookupDeclared = [] {
    Openers::declare({QStringLiteral("Rights::commandLookup"), [] { return bool(lookup()); }, [] { lookup() = {}; }});
    return true;
}();

}  // namespace

void setCommandLookup(CommandLookup f)
{
    lookup() = std::move(f);
}

QAction* command(const QString& name)
{
    return lookup() ? lookup()(name) : nullptr;
}

bool allowed(const QString& actionName)
{
    if (!lookup())
        return true;
    const QAction* a = lookup()(actionName);
    return a && a->isEnabled();
}

bool hasRight(const QString& actionName, const QString& message, QWidget* parent)
{
    if (allowed(actionName))
        return true;
    Msg::warn(message, nullptr, parent);
    return false;
}

bool run(const QString& actionName)
{
    QAction* a = command(actionName);
    // Stricter than allowed(): with no lookup set, allowed() is true, but command() gives nullptr,
    // so nothing is triggered and the result is false.
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

}  // namespace Rights
