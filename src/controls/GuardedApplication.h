#pragma once
// The program's application object: the last boundary between an event handler and Qt. Whatever an
// event's handling throws past every screen's own guard (a field, a grid cell, a command) is said to
// the user as the guard says it, once the event is done, and the program goes on with its windows and
// what was typed in them; Qt would end the process. A run the program's stop cut short is no failure.
#include <QApplication>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // How many failures the boundary has taken since the start (for the tests and the log).
    int failuresTaken() const { return failures_; }

private:
    bool failed(QObject* receiver, QEvent* event);

    int failures_ = 0;
};
