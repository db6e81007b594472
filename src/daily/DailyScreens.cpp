/*
 * Connects the daily report screens to the rest of the program through command names and openers.
 * registerDailyScreens installs the callbacks by which other screens reach these windows, while
 * dailyWindowCommands lists the names that createDailyWindow can turn into a window. A new screen
 * needs both its name in the list and a branch in the factory.
 */
#include "DailyScreens.h"

#include "Fninku.h"
#include "Fninku_haibun.h"
#include "Fninku_suii.h"
#include "Fnippo.h"
#include "Fnippo_serch.h"
#include "Fnippo_sub.h"
#include "Froumu_sagaku.h"

#include <controls/ScreenContext.h>

namespace {

using namespace Qt::StringLiterals;

}  // namespace

void registerDailyScreens()
{
    registerDailyReportOpener();
    // The construction ledger opens the man-day table on its project and period.
    ScreenContext::setManDayOpener([](QWidget*, const ScreenContext::ManDayRequest& r) {
        // Only the year and month of the range are passed on; the day is dropped.
        openManDayTableFromLedger(r.kojiCd, r.cumulative, r.from.year(), r.from.month(), r.to.year(), r.to.month());
    });
}

QStringList dailyWindowCommands()
{
    return {u"A_NIPPO_ICHIRAN"_s, u"A_ROUMU_SAGAKU"_s, u"A_NIPPO_SERCH"_s, u"A_NINKU"_s, u"A_NINKU_SUII"_s, u"A_N_HAIBUN"_s};
}

// Some commands reuse the existing window through its global pointer, while A_NIPPO_ICHIRAN and
// A_ROUMU_SAGAKU build a new one at each call. An unknown command gives null, which the caller
// must expect.
QWidget* createDailyWindow(const QString& command, QWidget* owner)
{
    if (command == u"A_NIPPO_ICHIRAN"_s)
        return new TF_nippo;
    if (command == u"A_NINKU"_s)
        return F_ninku ? F_ninku : new TF_ninku;
    if (command == u"A_NINKU_SUII"_s)
        return F_ninku_suii ? F_ninku_suii : new TF_ninku_suii;
    if (command == u"A_N_HAIBUN"_s)
        return F_ninku_haibun ? F_ninku_haibun : new TF_ninku_haibun;
    if (command == u"A_ROUMU_SAGAKU"_s)
        return new TF_roumu_sagaku(owner);
    if (command == u"A_NIPPO_SERCH"_s)
        return F_nippo_serch ? static_cast<QWidget*>(F_nippo_serch) : new TF_nippo_serch(nullptr);
    return nullptr;
}

void openManDayTableFromLedger(const QString& kojiCd, bool cumulative, int startYear, int startMonth, int endYear,
                               int endMonth)
{
    TF_ninku::openFromLedger(kojiCd, cumulative, startYear, startMonth, endYear, endMonth);
}
