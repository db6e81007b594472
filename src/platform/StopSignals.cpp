#include "StopSignals.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>
#include "StartLog.h"
#endif

namespace {

#ifdef Q_OS_UNIX
int g_fds[2] = {-1, -1};
std::atomic<int> g_count{0};
std::atomic<bool> g_displayLost{false};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe calls here: the event loop does the real work.
void onSignal(int sig)
{
    const int savedErrno = errno;
    if (g_count.fetch_add(1) > 0) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    const char b = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &b, 1);
    errno = savedErrno;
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

StopSignals::~StopSignals()
{
#ifdef Q_OS_UNIX
    if (notifier_) {
        for (int sig : kSignals)
            ::signal(sig, SIG_DFL);
        delete notifier_;
        ::close(g_fds[0]);
        ::close(g_fds[1]);
        g_fds[0] = g_fds[1] = -1;
    }
#endif
}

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

bool StopSignals::installHandlers()
{
#ifdef Q_OS_UNIX
    // The pair exists exactly while the handlers are installed.
    if (g_fds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return false;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals) {
        if (::sigaction(sig, &sa, nullptr) != 0) {
            for (int s : kSignals)
                ::signal(s, SIG_DFL);
            ::close(g_fds[0]);
            ::close(g_fds[1]);
            g_fds[0] = g_fds[1] = -1;
            return false;
        }
    }
    return true;
#else
    return false;
#endif
}

bool StopSignals::install()
{
#ifdef Q_OS_UNIX
    if (notifier_)
        return true;
    if (!installHandlers())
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
