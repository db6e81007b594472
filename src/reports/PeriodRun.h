#pragma once
// A period-report run as its screen starts it: the screen and the main window disabled for the whole
// run, the progress dialog with the report's caption, whose cancel button (or Esc) stops the run before
// its next project. A cancelled run gives an empty result and no headings; a failed one the same, its
// error shown the way every screen shows one.
#include <data/PeriodRuns.h>

#include <QString>
#include <functional>

class QWidget;
class RunProgress;

periodrun::Outcome runPeriodReport(QWidget* screen, const QString& caption,
                                const std::function<periodrun::Outcome(RunProgress*)>& run);
