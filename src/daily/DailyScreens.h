#pragma once
// How the main window reaches the daily-report screens: the report list (an MDI window) and the
// labour-cost difference table (modal), and the report dialog installed as the slip opener of daily
// reports, so that lists and ledgers of other folders open a report without including this folder.
#include <QString>
#include <QStringList>

class QWidget;

// Installs the report dialog for ScreenContext::openSlip(SlipKind::DailyReport, …). Called once at start-up.
void registerDailyScreens();

// The main window's commands of this folder ("A_NIPPO_ICHIRAN", "A_ROUMU_SAGAKU", "A_NIPPO_SERCH") and a new screen of
// one (nullptr for another command): the list deletes itself when closed, the modal table is freed by
// the main window after its show.
QStringList dailyWindowCommands();
QWidget* createDailyWindow(const QString& command, QWidget* owner);

// The construction ledger's 人工表: the man-day table of the project with that code, cumulative or from
// the first day of the start month to the last day of the end month, built at once (no dialog) and
// shown; the screen is created when it is not open.
void openManDayTableFromLedger(const QString& kojiCd, bool cumulative, int startYear, int startMonth, int endYear,
                               int endMonth);
