#include "PeriodRun.h"

#include <controls/ProgressRun.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>

#include <exception>

period::Outcome runPeriodReport(QWidget* screen, const QString& caption,
                                const std::function<period::Outcome(RunProgress*)>& run)
{
    std::exception_ptr failure;
    period::Outcome outcome;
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
