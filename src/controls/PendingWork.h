#pragma once
// Work a screen puts off for a moment — a list's first run after its show, its refresh on activation,
// a picker's search after the last keystroke, a tree's choice — and the hourglass while it shows: each
// is pending until it has run (or its screen is gone), so that whoever drives the program by its keys
// (the screen tables, a script) waits until nothing is pending instead of waiting for a time.
// GUI thread only; nothing throws.
#include <functional>

class QObject;
class QTimer;

namespace PendingWork {

// Runs run on context's thread ms from now, pending until then; dropped with context.
void later(QObject* context, int ms, std::function<void()> run);
// A timer of a screen whose timeout runs deferred work: pending while it is active.
void track(QTimer* timer);
// The hourglass shown by a scope begun at that event-loop level (QThread::loopLevel), or gone (-1).
void setBusy(int loopLevel);

// Whether any deferred work or the hourglass is pending now. An hourglass whose scope began below the
// loop the caller runs in (a window or a wait opened under it) does not count: it cannot end before
// the caller returns.
bool pending();

}  // namespace PendingWork
