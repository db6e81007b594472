#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered in the event loop, so the program can
// end as its own 終了 does. The signals are blocked in every thread and taken by one watcher thread of
// their own (sigwait): no handler ever interrupts a thread, so no system call of the database engine
// sees EINTR (the engine's shared-file open spins for ever on a stale EINTR while holding its
// machine-wide lock). The watcher runs the stop hooks at once, whatever the event loop is doing, then
// wakes the event loop. A second such signal ends the process at once with that signal's default
// action. The loss of the X display (the end of the desktop session) is no signal: it is recorded
// (displayLost()), reported to the event loop as signal number 0 where it can still be, and
// watchDisplay() lets the program end on it. One object per process, owned by main(); does nothing
// on systems without these signals.
#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // The delivery to the event loop (after the application object is made), with startWatching()
    // first if it has not run; false when that failed (then the default actions stay).
    bool install();
    // Blocks the stop signals in the calling thread and starts the watcher. Called first thing in
    // main(), before any other thread exists, so that every later thread (Qt's, the engine's)
    // inherits the block; a signal before the event loop exists is kept (requested()) and delivered
    // once install() has run. False when that failed.
    static bool startWatching();
    // Runs on the watcher thread as a stop arrives, before the event loop hears of it: work that
    // must not wait for the event loop (a run reading on the GUI thread). Set before startWatching().
    using StopHook = void (*)();
    static void setStopHook(StopHook hook);
    // With the xcb platform: when Xlib finds the display gone, endNow runs in place of Xlib's
    // exit() (it must end the process itself; Xlib cannot go on). False when there is nothing to
    // watch.
    bool watchDisplay(void (*endNow)());

    // A stop signal has arrived or the display was lost (it may not have been delivered to the
    // event loop yet).
    static bool requested();
    // The display is gone: nothing may be shown or painted any more, and events are not processed
    // (Qt ends the process when it next reads the dead connection).
    static bool displayLost();
    // Records the loss of the display and asks the event loop to stop; async-signal-safe.
    static void reportDisplayLost();

signals:
    void stopRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* notifier_ = nullptr;
};
