#include "UiHooks.h"

#include <QDebug>

namespace UiHooks {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

QStringList unset()
{
    QStringList names;
    if (!hooks().askYesNo)
        names << QStringLiteral("askYesNo");
    if (!hooks().warn)
        names << QStringLiteral("warn");
    return names;
}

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
