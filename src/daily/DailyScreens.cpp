#include "DailyScreens.h"

#include "Fnippo.h"
#include "Fnippo_serch.h"
#include "Fnippo_sub.h"
#include "Froumu_sagaku.h"

namespace {

using namespace Qt::StringLiterals;

}  // namespace

void registerDailyScreens()
{
    registerDailyReportOpener();
}

QStringList dailyWindowCommands()
{
    return {u"A_NIPPO_ICHIRAN"_s, u"A_ROUMU_SAGAKU"_s, u"A_NIPPO_SERCH"_s};
}

QWidget* createDailyWindow(const QString& command, QWidget* owner)
{
    if (command == u"A_NIPPO_ICHIRAN"_s)
        return new TF_nippo;
    if (command == u"A_ROUMU_SAGAKU"_s)
        return new TF_roumu_sagaku(owner);
    if (command == u"A_NIPPO_SERCH"_s)
        return F_nippo_serch ? static_cast<QWidget*>(F_nippo_serch) : new TF_nippo_serch(nullptr);
    return nullptr;
}
