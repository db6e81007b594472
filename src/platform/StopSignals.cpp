#include "StopSignals.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include "StartLog.h"
#endif

namespace {

#ifdef Q_OS_UNIX
// Written by the watcher (and by reportDisplayLost), read by the event loop's notifier. Open for the
// life of the process: the watcher may write at any time.
int g_fds[2] = {-1, -1};
std::atomic<int> g_count{0};
std::atomic<bool> g_displayLost{false};
std::atomic<StopSignals::StopHook> g_hook{nullptr};
std::once_flag g_started;
bool g_watching = false;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals)
        sigaddset(&set, sig);
    return set;
}

[[noreturn]] void endBySignal(int sig)
{
    // The engine's client library installs handlers of its own for some of these.
    ::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

void watch()
{
    const sigset_t set = stopSet();
    for (;;) {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0)
            continue;
        if (g_count.fetch_add(1) > 0)
            endBySignal(sig);
        if (const StopSignals::StopHook hook = g_hook.load())
            hook();
        const char b = static_cast<char>(sig);
        [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &b, 1);
    }
}

// Xlib's handlers for a broken connection, looked up in the library the xcb platform loaded (the
// program itself does not link Xlib). Its defaults end the process with exit(), whose handlers then
// run the database engine's shutdown while the connections are still open; and Xlib cannot go on
// after the error (its request buffer is gone). So the program's own end runs here instead.
using IoErrorHandler = int (*)(Display*);
using IoErrorExitHandler = void (*)(Display*, void*);
void (*g_endWithoutDisplay)() = nullptr;

[[noreturn]] void endWithoutDisplay()
{
    StopSignals::reportDisplayLost();
    if (g_endWithoutDisplay)
        g_endWithoutDisplay();
    ::_exit(1);
}

int onIoError(Display*)
{
    endWithoutDisplay();
}

void onIoErrorExit(Display*, void*)
{
    endWithoutDisplay();
}
#endif

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {}

// The watcher stays: a stop after this still ends the process as a request, never by the signal.
StopSignals::~StopSignals() = default;

bool StopSignals::requested()
{
#ifdef Q_OS_UNIX
    return g_count.load() > 0 || g_displayLost.load();
#else
    return false;
#endif
}

bool StopSignals::displayLost()
{
#ifdef Q_OS_UNIX
    return g_displayLost.load();
#else
    return false;
#endif
}

void StopSignals::reportDisplayLost()
{
#ifdef Q_OS_UNIX
    if (g_displayLost.exchange(true))
        return;
    if (g_fds[0] >= 0) {
        const char b = 0;
        [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &b, 1);
    }
#endif
}

bool StopSignals::watchDisplay(void (*endNow)())
{
#ifdef Q_OS_UNIX
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* dpy = x11 ? x11->display() : nullptr;
    if (!dpy)
        return false;
    void* lib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return false;
    using SetHandler = IoErrorHandler (*)(IoErrorHandler);
    using SetExitHandler = void (*)(Display*, IoErrorExitHandler, void*);
    auto setHandler = reinterpret_cast<SetHandler>(::dlsym(lib, "XSetIOErrorHandler"));
    auto setExitHandler = reinterpret_cast<SetExitHandler>(::dlsym(lib, "XSetIOErrorExitHandler"));
    // Without the exit handler (Xlib before 1.7) the process would still end: leave Xlib's own.
    const bool ok = setHandler && setExitHandler;
    if (ok) {
        g_endWithoutDisplay = endNow;
        setHandler(onIoError);
        setExitHandler(dpy, onIoErrorExit, nullptr);
    }
    ::dlclose(lib);
    if (!ok)
        qCWarning(lcStart) << "the loss of the display cannot be watched";
    return ok;
#else
    return false;
#endif
}

bool StopSignals::startWatching()
{
#ifdef Q_OS_UNIX
    std::call_once(g_started, [] {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
            return;
        const sigset_t set = stopSet();
        if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
            return;
        try {
            std::thread(watch).detach();
        } catch (const std::system_error&) {
            ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
            return;
        }
        g_watching = true;
    });
    return g_watching;
#else
    return false;
#endif
}

void StopSignals::setStopHook(StopHook hook)
{
#ifdef Q_OS_UNIX
    g_hook.store(hook);
#else
    Q_UNUSED(hook);
#endif
}

bool StopSignals::install()
{
#ifdef Q_OS_UNIX
    if (notifier_)
        return true;
    if (!startWatching())
        return false;
    notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::onReadable);
    return true;
#else
    return false;
#endif
}

void StopSignals::onReadable()
{
#ifdef Q_OS_UNIX
    char b = 0;
    if (::read(g_fds[1], &b, 1) == 1)
        emit stopRequested(static_cast<unsigned char>(b));
#endif
}
