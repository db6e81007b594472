/*
 * Keeps a mode on each field as a dynamic property and makes it take effect in two ways. An event
 * filter answers the input-method query for fields that are off, and D-Bus messages tell fcitx5 to
 * activate or deactivate. apply() stores the mode first, then installs the filter, and goes on to
 * Qt's input method and fcitx5 only when the field has the focus. The filter and the bus follower
 * are single objects, made on first use and owned by the application object, so that object must
 * exist before either is needed.
 */
#include "InputMethod.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcIme, "velna.inputmethod", QtWarningMsg)

namespace InputMethod {

namespace {

const char kModeProperty[] = "velnaImeMode";
const QString kService = QStringLiteral("org.fcitx.Fcitx5");
const QString kPath = QStringLiteral("/controller");
const QString kInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");

// Answers Qt::ImEnabled false for the fields whose mode is Off; every other query is the field's own.
class OffAnswer : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event type is tested first, so the property lookup is spared for all other events of
        // the field.
        if (event->type() != QEvent::InputMethodQuery || mode(watched) != Mode::Off)
            return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        if (!(query->queries() & Qt::ImEnabled))
            return false;
        // Calling event() directly bypasses the event filters, so this one is not entered again.
        // The override must follow it, or the field's own answer would replace the false;
        // returning true then prevents a second delivery.
        watched->event(event);  // the field fills in the rest
        query->setValue(Qt::ImEnabled, false);
        return true;
    }
};

OffAnswer* offAnswer()
{
    static OffAnswer* filter = new OffAnswer(QCoreApplication::instance());
    return filter;
}

// Follows the controller's presence on the session bus, so that a focus change costs no round trip.
class Fcitx : public QObject {
public:
    explicit Fcitx(QObject* parent) : QObject(parent)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        auto* watcher = new QDBusServiceWatcher(kService, bus,
                                                QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { present_ = true; });
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { present_ = false; });
        // Asked after the watcher is connected, so a service that comes or goes in between is
        // still reported.
        present_ = bus.interface() && bus.interface()->isServiceRegistered(kService).value();
    }

    bool present() const { return present_; }

    void call(const QString& method)
    {
        if (!present_)
            return;
        const QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        // send() only queues the message and waits for no reply, so an error returned by the
        // controller is not seen here.
        if (!QDBusConnection::sessionBus().send(m))
            qCWarning(lcIme) << "fcitx5" << method << "not sent:" << QDBusConnection::sessionBus().lastError().message();
    }

private:
    bool present_ = false;
};

Fcitx* fcitx()
{
    static Fcitx* f = new Fcitx(QCoreApplication::instance());
    return f;
}

}  // namespace

Mode mode(const QObject* field)
{
    // A null field and one without the property both read as DontCare.
    const QVariant v = field ? field->property(kModeProperty) : QVariant();
    return v.isValid() ? Mode(v.toInt()) : Mode::DontCare;
}

bool fcitxAvailable()
{
    return QCoreApplication::instance() && fcitx()->present();
}

void apply(QObject* field, Mode m)
{
    if (!field || !QCoreApplication::instance())
        return;
    if (m == Mode::DontCare) {
        // Setting an invalid QVariant removes the dynamic property. The filter stays installed but
        // lets everything through, since mode() now gives DontCare.
        field->setProperty(kModeProperty, QVariant());
        return;
    }
    field->setProperty(kModeProperty, int(m));
    // Installing again moves the filter to the front; once is enough.
    if (!field->property("velnaImeFilter").toBool()) {
        field->installEventFilter(offAnswer());
        field->setProperty("velnaImeFilter", true);
    }
    // Without the focus the mode is only remembered; switching now would change the input method
    // under another field.
    if (QGuiApplication::focusObject() != field)
        return;
    // The platform's input context asks again whether the field takes input-method text.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        gui->inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
    fcitx()->call(m == Mode::On ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
}

}  // namespace InputMethod
