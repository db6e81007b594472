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

void errorBox(const QString& text)
{
    if (hooks().errorBox)
        hooks().errorBox(text);
}

void warningBox(const QString& text)
{
    if (hooks().warningBox)
        hooks().warningBox(text);
}

}  // namespace UiHooks
