#include "Fsearch_gyosya.h"

TF_search_gyosya::TF_search_gyosya(QWidget* owner, ShellServices* shell)
    : FindPopup(QStringLiteral("仕入先名："), QStringLiteral("Fsearch_gyosya"), owner, shell)
{
    setObjectName(QStringLiteral("F_search_gyosya"));
}
