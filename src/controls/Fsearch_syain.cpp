/*
 * Builds the employee find pop-up, its label and key handed to FindPopup.
 */
#include "Fsearch_syain.h"

TF_search_syain::TF_search_syain(QWidget* owner, ShellServices* shell)
    : FindPopup(QStringLiteral("氏名："), sharedKey(QStringLiteral("氏名：")), owner, shell)
{
    setObjectName(QStringLiteral("F_search_syain"));
}
