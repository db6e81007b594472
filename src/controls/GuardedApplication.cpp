#include "GuardedApplication.h"

#include "ScreenSupport.h"

#include <platform/StartLog.h>
#include <sql/SqlError.h>

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QWidget>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const sql::DbError& e) {
        // A run the stop cut short: it gave up, nothing failed.
        if (e.kind() == sql::DbError::Kind::Cancelled) {
            qCInfo(lcStart) << "stopping: a run gave up";
            return false;
        }
        return failed(receiver, event);
    } catch (...) {
        return failed(receiver, event);
    }
}

// Called inside the catch: the failure is the exception being handled.
bool GuardedApplication::failed(QObject* receiver, QEvent* event)
{
    ++failures_;
    const std::exception_ptr failure = std::current_exception();
    QWidget* where = receiver && receiver->isWidgetType() ? static_cast<QWidget*>(receiver)->window() : activeWindow();
    qWarning().noquote() << "an event handler failed:" << (receiver ? receiver->metaObject()->className() : "")
                         << event->type();
    // Said after the event: a message box opened inside a key or focus event's delivery would
    // run its own loop in the middle of it.
    QTimer::singleShot(0, this, [failure, screen = QPointer<QWidget>(where)] { Screen::showError(screen, failure); });
    return false;
}
