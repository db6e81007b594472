// Input-method modes taking effect: the field's own answer to Qt::ImEnabled, and fcitx5 switched
// through its D-Bus controller, checked with a fake controller on a private session bus.
#include <platform/InputMethod.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>
#include <TestMain.h>

// Stands in for fcitx5: records the controller calls it gets.
class FakeController : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fcitx.Fcitx.Controller1")

public:
    // In order of arrival. The tests compare the whole list, so an extra or repeated call fails
    // them as surely as a missing one.
    QStringList calls;

public slots:
    // The slot names are the D-Bus method names callers use, since ExportAllSlots publishes them
    // under the interface named in the class info. Renaming one breaks the call.
    void Activate() { calls << QStringLiteral("Activate"); }
    void Deactivate() { calls << QStringLiteral("Deactivate"); }
};

namespace {

// Asks the field directly with a synchronous event, so the answer is there on return and needs no
// focus. A query left unanswered holds an invalid variant and counts as false.
bool answersImEnabled(QObject* field)
{
    QInputMethodQueryEvent q(Qt::ImEnabled | Qt::ImHints);
    QCoreApplication::sendEvent(field, &q);
    return q.value(Qt::ImEnabled).toBool();
}

}  // namespace

class tst_InputMethod : public QObject {
    Q_OBJECT

    QProcess bus;
    QString address;
    FakeController controller;
    std::unique_ptr<QWidget> window;
    QLineEdit* name = nullptr;
    QLineEdit* code = nullptr;

    // Uses a named connection of its own, apart from the one the program side opens. The object is
    // registered before the service name, so whoever sees the name appear can already reach the
    // controller.
    bool registerController()
    {
        QDBusConnection c = QDBusConnection::connectToBus(address, QStringLiteral("fake-fcitx5"));
        return c.isConnected() && c.registerObject(QStringLiteral("/controller"), &controller, QDBusConnection::ExportAllSlots)
               && c.registerService(QStringLiteral("org.fcitx.Fcitx5"));
    }
    // Waits until the focus has really arrived before applying the mode. For a field without
    // focus, apply() changes only the field's answer and calls no controller.
    void focus(QLineEdit* e, InputMethod::Mode m)
    {
        e->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QGuiApplication::focusObject(), e);
        InputMethod::apply(e, m);
    }

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // Skipping here, before the first test, skips all the tests of the class.
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
        // A private session bus for this test only; the program side finds it through the environment.
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(bus.waitForStarted());
        // The daemon prints its address as a line on standard output once it listens. The line
        // break is trimmed off, as it is not part of the address.
        QTRY_VERIFY(bus.canReadLine());
        address = QString::fromUtf8(bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        // Has to be set before the first call into InputMethod, or the program side would look for
        // the user's real session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        QVERIFY(registerController());

        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        name = new QLineEdit(window.get());
        code = new QLineEdit(window.get());
        layout->addWidget(name);
        layout->addWidget(code);
        window->show();
        // The tests move the focus between the two fields, and a window that is not on screen
        // cannot take it.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
    }
    void cleanupTestCase()
    {
        // Taken down in reverse: the fields go while the bus still runs, then the controller's
        // connection, then the daemon.
        window.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-fcitx5"));
        bus.kill();
        bus.waitForFinished();
    }
    void init() { controller.calls.clear(); }

    void offFieldTakesNoInputMethodText()
    {
        // Before a mode is applied, a line edit takes input-method text. This is the state
        // DontCare has to bring back below.
        QVERIFY(answersImEnabled(name));
        focus(code, InputMethod::Mode::Off);
        QVERIFY(!answersImEnabled(code));
        QCOMPARE(InputMethod::mode(code), InputMethod::Mode::Off);
        // The field's other answers are its own.
        code->setText(QStringLiteral("123"));
        QInputMethodQueryEvent q(Qt::ImEnabled | Qt::ImSurroundingText);
        QCoreApplication::sendEvent(code, &q);
        QCOMPARE(q.value(Qt::ImSurroundingText).toString(), QStringLiteral("123"));
        focus(name, InputMethod::Mode::On);
        QVERIFY(answersImEnabled(name));
        // The focus is on the other field by now, so this restores the answer without a third
        // controller call, as the list at the end shows.
        InputMethod::apply(code, InputMethod::Mode::DontCare);
        QVERIFY(answersImEnabled(code));
        // The controller is there from the start: each focused field switched it.
        QTRY_COMPARE(controller.calls, (QStringList{QStringLiteral("Deactivate"), QStringLiteral("Activate")}));
    }

    void fcitxIsSwitchedOnFocus()
    {
        // Whether the service is there may be learnt only through the event loop, so this waits
        // instead of asking once.
        QTRY_VERIFY(InputMethod::fcitxAvailable());
        focus(name, InputMethod::Mode::On);
        focus(code, InputMethod::Mode::Off);
        focus(name, InputMethod::Mode::On);
        QTRY_COMPARE(controller.calls, (QStringList{QStringLiteral("Activate"), QStringLiteral("Deactivate"), QStringLiteral("Activate")}));
    }

    void fieldWithoutFocusSwitchesNothing()
    {
        focus(name, InputMethod::Mode::On);
        QTRY_COMPARE(controller.calls, QStringList{QStringLiteral("Activate")});
        InputMethod::apply(code, InputMethod::Mode::Off);  // not focused: only its answer changes
        QVERIFY(!answersImEnabled(code));
        // The field has the focus already, yet applying the mode again sends a second Activate.
        // Had the unfocused field switched anything, a Deactivate would stand between the two.
        focus(name, InputMethod::Mode::On);
        QTRY_COMPARE(controller.calls, (QStringList{QStringLiteral("Activate"), QStringLiteral("Activate")}));
    }

    void withoutTheServiceNothingIsCalled()
    {
        // Refers by name to the connection registerController() opened; it does not open a new
        // one.
        QDBusConnection c(QStringLiteral("fake-fcitx5"));
        QVERIFY(c.unregisterService(QStringLiteral("org.fcitx.Fcitx5")));
        QTRY_VERIFY(!InputMethod::fcitxAvailable());
        focus(code, InputMethod::Mode::Off);
        // The field's own answer does not depend on the service, so Off still works without it.
        QVERIFY(!answersImEnabled(code));
        // A later call the service would see, had it been called: there is none.
        QVERIFY(c.registerService(QStringLiteral("org.fcitx.Fcitx5")));
        // The return of the service has to be noticed before the focus moves, or the Activate
        // expected below would not be sent.
        QTRY_VERIFY(InputMethod::fcitxAvailable());
        focus(name, InputMethod::Mode::On);
        QTRY_COMPARE(controller.calls, QStringList{QStringLiteral("Activate")});
    }
};

VELNA_TEST_MAIN(tst_InputMethod)
#include "tst_inputmethod.moc"
