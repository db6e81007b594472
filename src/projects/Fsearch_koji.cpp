/*
 * Ties the general find pop-up to the project name prompt and its shared key.
 */
#include "Fsearch_koji.h"

TF_search_koji* F_search_koji = nullptr;

TF_search_koji::TF_search_koji(QWidget* owner, ShellServices* shell)
    : FindPopup(QStringLiteral("工事名："), sharedKey(QStringLiteral("工事名：")), owner, shell)
{
    setObjectName(QStringLiteral("F_search_koji"));
}
