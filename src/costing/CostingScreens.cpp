#include "CostingScreens.h"

#include "Fkoji_daityo.h"

QStringList costingWindowCommands()
{
    return {QStringLiteral("A_DAITYO")};
}

QWidget* createCostingWindow(const QString& command)
{
    if (command != QStringLiteral("A_DAITYO"))
        return nullptr;
    return F_koji_daityo ? F_koji_daityo : new TF_koji_daityo(nullptr);
}

bool openLedgerForProject(const QString& kojiCd, bool haifu)
{
    return TF_koji_daityo::openLedger(kojiCd, haifu) != nullptr;
}
