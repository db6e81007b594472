#include "Fsearch_custmor.h"

TF_search_custmor::TF_search_custmor(QWidget* owner, ShellServices* shell)
    : FindPopup(QStringLiteral("顧客名："), QStringLiteral("Fsearch_custmor"), owner, shell)
{
    setObjectName(QStringLiteral("F_search_custmor"));
}
