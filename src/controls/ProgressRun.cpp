#include "ProgressRun.h"

#include "Fprogress.h"

#include <platform/StartLog.h>

#include <QCoreApplication>
#include <QProgressBar>

#include <utility>

namespace {

// The screen gets its turn this often: a click on cancel is seen within a few records, while a run of
// a hundred thousand records does not spend its time in the event loop.
constexpr qint64 kEventsEveryMs = 15;

}  // namespace

ProgressRun::ProgressRun(QWidget* owner, const QString& caption) : dialog_(new TF_progress(owner))
{
    dialog_->setWindowTitle(caption);
}

ProgressRun::~ProgressRun()
{
    close();
}

void ProgressRun::begin(int steps)
{
    if (!dialog_)
        return;
    dialog_->setSteps(steps);
    dialog_->showNow();
    sinceEvents_.start();
}

bool ProgressRun::advance(int position)
{
    if (!dialog_)
        return false;
    dialog_->Position = position;
    if (position > 0 && !std::exchange(running_, true))
        qCInfo(lcStart).noquote() << "progress running:" << dialog_->windowTitle();
    // The bar and the event loop together: asking the style about the bar costs more than a record.
    const bool last = position >= dialog_->PB_NOW->maximum();
    if (last || !sinceEvents_.isValid() || sinceEvents_.elapsed() >= kEventsEveryMs) {
        dialog_->PB_NOW->setValue(qMin(position, dialog_->PB_NOW->maximum()));
        QCoreApplication::processEvents();
        sinceEvents_.start();
    }
    return dialog_ && !dialog_->CancelFlag;
}

void ProgressRun::close()
{
    if (dialog_)
        dialog_->close();
}
