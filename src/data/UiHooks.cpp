/*
 * Holds one set of hooks for the whole process, declares both to Openers during static
 * initialisation with a test and a reset for each, and falls back to the log while a hook is
 * unset.
 */
#include "UiHooks.h"

#include "Openers.h"

#include <QDebug>

namespace UiHooks {

Hooks& hooks()
{
    // Built on first use, so it is ready even for callers running during static initialisation.
    static Hooks h;
    return h;
}

namespace {

[[maybe_unused]] const bool uiHooksDeclared = [] {
    Openers::declare({QStringLiteral("UiHooks::askYesNo"), [] { return bool(hooks().askYesNo); },
                      [] { hooks().askYesNo = {}; }});
    Openers::declare({QStringLiteral("UiHooks::warn"), [] { return bool(hooks().warn); }, [] { hooks().warn = {}; }});
    return true;
}();

}  // namespace

bool askYesNo(const QString& text)
{
    if (hooks().askYesNo)
        return hooks().askYesNo(text);
    qInfo().noquote() << "unanswered question:" << text;
    return false;
}

void warn(const QString& text)
{
    if (hooks().warn)
        hooks().warn(text);
    else
        qInfo().noquote() << "warning:" << text;
}

}  // namespace UiHooks
