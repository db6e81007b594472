#include "CostingScreens.h"

#include "Fhaifu_sql.h"
#include "Fhaifu_sub.h"
#include "Fkoji_daityo.h"

#include <QLabel>

QStringList costingWindowCommands()
{
    return {QStringLiteral("A_DAITYO"), QStringLiteral("A_HAIFU")};
}

QWidget* createCostingWindow(const QString& command, QWidget* owner)
{
    if (command == QLatin1String("A_DAITYO"))
        return F_koji_daityo ? F_koji_daityo : new TF_koji_daityo(nullptr);
    if (command == QLatin1String("A_HAIFU"))
        A_HAIFUExecute(owner);
    return nullptr;
}

bool openLedgerForProject(const QString& kojiCd, bool haifu)
{
    return TF_koji_daityo::openLedger(kojiCd, haifu) != nullptr;
}

void A_HAIFUExecute(QWidget* owner)
{
    TF_haifu_sql month(owner);
    month.exec();
    if (!month.COMMIT_FLG)
        return;
    TF_haifu_sub screen(owner);
    screen.SYUKEI_DATE = month.syukeiDate();
    screen.L_NENGETSU->setText(month.monthLabel());
    screen.exec();
}
