#include "UiHooks.h"

namespace UiHooks {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

void showNotice(const QString& text)
{
    if (hooks().showNotice)
        hooks().showNotice(text);
}

void closeNotice()
{
    if (hooks().closeNotice)
        hooks().closeNotice();
}

}  // namespace UiHooks
