/*
 * Keeps one process-wide list of weakly held timers and the event-loop level of the hourglass, and
 * answers from both whether anything is outstanding. later() makes a single-shot timer that
 * deletes itself and registers it through track(), which takes timers made elsewhere too.
 */
#include "PendingWork.h"

#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace PendingWork {
namespace {

struct State {
    QList<QPointer<QTimer>> timers;
    int busyLevel = -1;
};

State& state()
{
    static State s;
    return s;
}

}  // namespace

void later(QObject* context, int ms, std::function<void()> run)
{
    // A timer owned by the context: it goes with the context, and with it the pending work.
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, run = std::move(run)] {
        timer->deleteLater();
        run();
    });
    track(timer);
    timer->start(ms);
}

void track(QTimer* timer)
{
    QList<QPointer<QTimer>>& timers = state().timers;
    timers.removeAll(nullptr);
    if (timer && !timers.contains(timer))
        timers.append(timer);
}

void setBusy(int loopLevel)
{
    state().busyLevel = loopLevel;
}

bool pending()
{
    const State& s = state();
    // With busyLevel 1, a caller at level 1 gets true; one in a nested loop at level 2 goes on to
    // the timers.
    if (s.busyLevel >= 0 && QThread::currentThread()->loopLevel() <= s.busyLevel)
        return true;
    for (const QPointer<QTimer>& t : s.timers)
        if (t && t->isActive())
            return true;
    return false;
}

}  // namespace PendingWork
