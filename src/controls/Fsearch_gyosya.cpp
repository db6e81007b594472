/*
 * Builds the supplier find pop-up, its label and key handed to FindPopup.
 */
#include "Fsearch_gyosya.h"

TF_search_gyosya::TF_search_gyosya(QWidget* owner, ShellServices* shell)
    : FindPopup(QStringLiteral("仕入先名："), sharedKey(QStringLiteral("仕入先名：")), owner, shell)
{
    setObjectName(QStringLiteral("F_search_gyosya"));
}
