#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered in the event loop, so the program can
// end as its own 終了 does. A second such signal while the first is still being handled ends the
// process at once with that signal's default action. One object per process, owned by main();
// does nothing on systems without these signals.
#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // Installs the handlers; false when that failed (then the default actions stay).
    bool install();
    // A stop signal has arrived (it may not have been delivered to the event loop yet).
    static bool requested();

signals:
    void stopRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* notifier_ = nullptr;
};
