#include "StopSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
int g_fds[2] = {-1, -1};
std::atomic<int> g_count{0};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe calls here: the event loop does the real work.
void onSignal(int sig)
{
    if (g_count.fetch_add(1) > 0) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    const char b = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &b, 1);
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
    return g_count.load() > 0;
#else
    return false;
#endif
}

bool StopSignals::install()
{
#ifdef Q_OS_UNIX
    if (notifier_)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return false;
    notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::onReadable);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals) {
        if (::sigaction(sig, &sa, nullptr) != 0)
            return false;
    }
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
