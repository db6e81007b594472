/*
 * Builds the customer find pop-up by handing FindPopup its label and key.
 */
#include "Fsearch_custmor.h"

TF_search_custmor::TF_search_custmor(QWidget* owner, ShellServices* shell)
    : FindPopup(QStringLiteral("顧客名："), sharedKey(QStringLiteral("顧客名：")), owner, shell)
{
    setObjectName(QStringLiteral("F_search_custmor"));
}
