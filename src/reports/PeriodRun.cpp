/*
 * Runs a report behind a progress dialog with its windows disabled, and turns an exception into an
 * error message and an empty outcome.
 */
#include "PeriodRun.h"

#include <controls/ProgressRun.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>

#include <exception>

periodrun::Outcome runPeriodReport(QWidget* screen, const QString& caption,
                                const std::function<periodrun::Outcome(RunProgress*)>& run)
{
    // Kept beyond the inner block, so the dialog is gone before the error shows.
    std::exception_ptr failure;
    periodrun::Outcome outcome;
    {
        Screen::DisabledWhile off({ScreenContext::mainWindow(), screen});
        ProgressRun progress(screen, caption);
        try {
            outcome = run(&progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        Screen::showError(screen, failure);
        return {};
    }
    return outcome;
}
