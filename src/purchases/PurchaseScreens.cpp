#include "PurchaseScreens.h"

#include "Fsyukko_sub.h"
#include "Fzaiko.h"
#include "Fzaiko_rireki.h"

void registerPurchaseScreens()
{
    registerIssueSlip();
}

QStringList purchaseWindowCommands()
{
    return {QStringLiteral("A_ZAIKO_ICHIRAN"), QStringLiteral("A_SYUKKO_RIREKI")};
}

QWidget* createPurchaseWindow(const QString& command)
{
    if (command == QLatin1String("A_ZAIKO_ICHIRAN"))
        return F_zaiko ? static_cast<QWidget*>(F_zaiko) : new TF_zaiko;
    if (command == QLatin1String("A_SYUKKO_RIREKI"))
        return F_zaiko_rireki ? static_cast<QWidget*>(F_zaiko_rireki) : new TF_zaiko_rireki;
    return nullptr;
}
