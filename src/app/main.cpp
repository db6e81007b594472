// Program entry: one running copy per user, fixed date formats, Qt's texts in Japanese, the splash while
// the data modules and the main window are created, then the event loop until the main window closes.
// SIGTERM, SIGINT and SIGHUP end the program as 終了 does, without asking anything. The loss of the X
// display at the end of the desktop session is learnt from inside Xlib or Qt, which would end the
// process with exit(): the program closes the database there itself and ends without exit()'s handlers
// (they run the engine's shutdown, which spins with connections open).
#include "AppModules.h"
#include "Fmain.h"
#include "Fmenu.h"
#include "Fsplash.h"

#include <controls/Fprogress.h>
#include <controls/GuardedApplication.h>
#include <controls/MessageBox.h>
#include <platform/DateFormat.h>
#include <platform/QtJapanese.h>
#include <platform/SingleInstance.h>
#include <platform/StopSignals.h>
#include <platform/SystemInfo.h>
#include <sql/Cancellation.h>
#include <sql/Connection.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QFont>
#include <QFontDatabase>
#include <QCheckBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>
#include <unistd.h>
#include <optional>
#include <utility>
#include <platform/StartLog.h>

namespace {

// Japanese text in the Japanese forms of the CJK glyphs, whatever the desktop's language.
void useJapaneseFont(QApplication& app)
{
    const QString jp = QStringLiteral("Noto Sans CJK JP");
    // Asked of the one family: listing every family reads every installed font's styles first.
    if (!QFontDatabase::hasFamily(jp))
        return;
    QFont f = app.font();
    f.setFamilies({f.family(), jp});
    app.setFont(f);
}

// A screen's own cancel command, answered "yes" should it ask whether to give up the changes.
void cancelEdits(QWidget* screen)
{
    QAction* cancel = screen->findChild<QAction*>(QStringLiteral("A_CANCEL"));
    if (!cancel || !cancel->isEnabled())
        return;
    Msg::Recorder yes;
    yes.answer(QMessageBox::Yes);
    cancel->trigger();
}

// Stopping by signal: boxes are answered without being shown from here on; each modal dialog cancels
// its edit and closes, and once control is back in the main loop the main window closes as 終了
// does (layouts, settings, database).
std::optional<Msg::Recorder> g_quiet;

void stopQuietly()
{
    if (!g_quiet)
        g_quiet.emplace();
    // A run reading the database was cut by the stop already (sql::Cancellation); one with a progress
    // dialog (a backup, an import) stops as its 中止 button stops it. The windows close once it has
    // handed control back.
    if (F_progress && F_progress->isVisible()) {
        static bool told = false;
        if (!std::exchange(told, true))
            qCInfo(lcStart) << "stopping: the run in progress is cancelled";
        F_progress->reject();
        QTimer::singleShot(20, qApp, &stopQuietly);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        cancelEdits(modal);
        if (modal->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->close();
        }
        // The dialog's caller goes on once its exec() has returned; look again after it.
        QTimer::singleShot(0, qApp, &stopQuietly);
        return;
    }
    // The runs have given up: the closing work may use the database again.
    sql::Cancellation::resume();
    if (F_main) {
        for (QMdiSubWindow* sub : F_main->MdiArea->subWindowList())
            if (sub->widget())
                cancelEdits(sub->widget());
        F_main->close();
    }
    QCoreApplication::exit(0);
}

// The window a test command looks in first: the active modal dialog, else the active screen.
QWidget* testCommandWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QMdiSubWindow* sub = F_main->MdiArea->currentSubWindow(); sub && sub->widget())
        return sub->widget();
    return nullptr;
}

// A test command "FIELD=text": the text typed into that line edit of the window, as one edit; "BOX=Yes"
// (or No, OK): that button of the message box asking; "BOX_NAME=1" or "=0": the check box ticked or not;
// "KEY=Return" (a key's name): that key pressed where the focus is.
bool typeTestText(const QString& command)
{
    const qsizetype eq = command.indexOf(u'=');
    const QString name = command.left(eq), value = command.mid(eq + 1);
    if (name == u"KEY") {
        const QKeySequence key(value);
        QWidget* focus = QApplication::focusWidget();
        if (key.isEmpty() || !focus)
            return false;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key[0].key(), key[0].keyboardModifiers());
            QCoreApplication::sendEvent(focus, &e);
        }
        return true;
    }
    QWidget* window = testCommandWindow();
    if (name == u"BOX") {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const auto which = value == u"Yes" ? QMessageBox::Yes : value == u"No" ? QMessageBox::No : QMessageBox::Ok;
        QAbstractButton* button = box ? box->button(which) : nullptr;
        if (button)
            button->click();
        return button != nullptr;
    }
    if (auto* tick = window ? window->findChild<QCheckBox*>(name) : nullptr; tick && tick->isEnabled()) {
        tick->setChecked(value == u"1");
        return true;
    }
    auto* field = window ? window->findChild<QLineEdit*>(name) : nullptr;
    if (!field || !field->isEnabled())
        return false;
    field->setFocus();
    field->selectAll();
    field->insert(value);
    return true;
}

// Test only: VELNA_TEST_COMMANDS names commands (their QAction names, comma-separated) that run one after
// another once the main menu is open, each as soon as a window offers it enabled: the active modal
// dialog, else the active screen, else the main window; half a second apart, so that the dialog a
// screen opens by itself is there first. "FIELD=text" types text into that field of the window. The
// stop tests reach a screen, a run or a backup this way; each command is noted in the start-up log.
void runTestCommands(const QStringList& names)
{
    if (names.isEmpty() || !F_main || StopSignals::requested())
        return;
    if (names.first().contains(u'=')) {
        const bool typed = F_menu && typeTestText(names.first());
        if (typed)
            qCInfo(lcStart) << "test command" << names.first();
        QTimer::singleShot(typed ? 200 : 50, qApp, [rest = typed ? names.mid(1) : names] {
            if (rest.isEmpty())
                qCInfo(lcStart) << "test commands done";
            else
                runTestCommands(rest);
        });
        return;
    }
    QAction* next = nullptr;
    if (QWidget* window = testCommandWindow())
        next = window->findChild<QAction*>(names.first());
    if (!next && !QApplication::activeModalWidget())
        next = F_main->action(names.first());
    const bool ready = F_menu && next && next->isEnabled();
    const QStringList rest = ready ? names.mid(1) : names;
    // Queued before the command: a command that opens a modal dialog returns only when it closes. The
    // last one is noted once its window or run has taken over the events.
    QTimer::singleShot(ready ? 500 : 50, qApp, [rest] {
        if (rest.isEmpty())
            qCInfo(lcStart) << "test commands done";
        else
            runTestCommands(rest);
    });
    if (ready) {
        qCInfo(lcStart) << "test command" << names.first();
        next->trigger();
    }
}

// Set once main() ends the program itself; any other exit() comes from a library giving up (Qt and
// Xlib on a lost display).
std::atomic<bool> g_ownEnd{false};

// The display is gone (Xlib or Qt found it so and would end the process with exit()): the database is
// closed here and the process ends, without exit()'s handlers, which run the engine's shutdown.
[[noreturn]] void endWithoutDisplay()
{
    // No window, box or event from here on.
    StopSignals::reportDisplayLost();
    qCWarning(lcStart) << "the display went away: closing the database";
    // On a thread of its own and with a bound: the caller's thread is inside Xlib or exit(), and an
    // engine that does not let go must not keep the process (and its lock on the engine) alive.
    auto done = std::make_shared<std::atomic<int>>(-1);
    std::thread([done] { done->store(TF_main::closeDatabases(std::chrono::seconds(6)) ? 1 : 0); }).detach();
    for (int waited = 0; done->load() < 0 && waited < 8000; waited += 20)
        ::usleep(20000);
    const int closed = done->load();
    if (closed != 1)
        qCritical("the database could not be closed in order: ending without it");
    ::_exit(closed == 1 ? 0 : 1);
}

void endAfterLibraryExit()
{
    if (!g_ownEnd.load())
        endWithoutDisplay();
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any other thread exists (every later one inherits the block of the stop signals): a stop
    // from here on ends the program as 終了 does, and cuts what the database is doing for it at once.
    StopSignals::setStopHook(&sql::Cancellation::stopAll);
    StopSignals::startWatching();
    GuardedApplication app(argc, argv);
    // Stopped while the libraries loaded: nothing is open yet.
    if (StopSignals::requested()) {
        qCInfo(lcStart) << "stopped as the program started";
        return 0;
    }
    QApplication::setOrganizationName(QStringLiteral("HOLVEX"));
    QApplication::setApplicationName(QStringLiteral("VELNA"));

    // Before any window: a second copy only asks the running one to come forward.
    SingleInstance guard;
    if (guard.start() == SingleInstance::Role::Second)
        return 0;
    QObject::connect(&guard, &SingleInstance::raiseRequested, [] {
        if (F_main)
            F_main->restoreApplication();
    });

    StopSignals stop;
    if (!stop.install())
        qCWarning(lcStart) << "stop signals are not handled";
    QObject::connect(&stop, &StopSignals::stopRequested, &app, [](int sig) {
        if (sig == 0)
            qCInfo(lcStart) << "stopping: the display went away";
        else
            qCInfo(lcStart) << "stopping on signal" << sig;
        stopQuietly();
    });

    stop.watchDisplay(&endWithoutDisplay);

    // An installed program keeps the user's databases in the user's data folder.
    SystemInfo::prepareDataFolder();
    DateFormat::install();
    QtJapanese::install(app);
    useJapaneseFont(app);
    QApplication::setWindowIcon(TF_splash::productIcon());

    auto* splash = new TF_splash;
    splash->MakeSplash();
    qCInfo(lcStart) << "splash shown";
    try {
        CreateDataModules();
        new TF_main;
    } catch (const std::exception& e) {
        delete splash;
        // A stop cut the start-up short: no failure.
        const bool stopped = StopSignals::requested();
        if (stopped) {
            qCInfo(lcStart) << "start-up ended by the stop:" << e.what();
            sql::Cancellation::resume();
        } else {
            // The technical text goes to the debug output; the user reads a sentence.
            qCritical() << "start-up failed:" << e.what();
            Msg::error(QStringLiteral("プログラムを起動できませんでした。"));
        }
        delete F_main;
        FreeDataModules();
        g_ownEnd = true;
        return stopped ? 0 : 1;
    }
    delete splash;
    // After the first connection loaded the engine, so that this handler runs before its libraries'.
    std::atexit(endAfterLibraryExit);

    int rc = 0;
    if (F_main->ShowMainForm && !StopSignals::requested()) {
        F_main->show();
        qCInfo(lcStart) << "main window shown";
        runTestCommands(qEnvironmentVariable("VELNA_TEST_COMMANDS").split(u',', Qt::SkipEmptyParts));
        rc = QApplication::exec();
    }
    if (StopSignals::requested()) {
        // Stopped before the loop ran: closes as 終了 does; a second close does nothing.
        sql::Cancellation::resume();
        F_main->close();
    }
    delete F_main;
    FreeDataModules();
    sql::shutdownEngine();
    g_quiet.reset();
    g_ownEnd = true;
    return rc;
}
