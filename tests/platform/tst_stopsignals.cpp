// Stop signals: the first reaches the event loop as a request, a second ends the process at once; a
// signal interrupts no thread (the engine retries a system call for as long as errno says EINTR).
#include <platform/StopSignals.h>

#include <QDeadlineTimer>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <TestMain.h>

namespace {

// The watcher takes a signal on a thread of its own: the request is seen a moment after the kill.
bool waitForRequest()
{
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); ::usleep(1000))
        if (StopSignals::requested())
            return true;
    return false;
}

// Runs body in a child process (each process takes one stop request only); its exit status.
template<typename Body>
int inChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return status;
}

std::atomic<int> g_hookRan{0};
void countHook()
{
    g_hookRan.fetch_add(1);
}

}  // namespace

class tst_StopSignals : public QObject {
    Q_OBJECT

private slots:
    void firstSignalIsARequest_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<bool>("beforeTheLoop");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        // Taken from main()'s first line on, kept until the event loop's delivery is installed.
        QTest::newRow("SIGTERM before the event loop") << int(SIGTERM) << true;
    }
    void firstSignalIsARequest()
    {
        QFETCH(int, sig);
        QFETCH(bool, beforeTheLoop);
        const int status = inChild([sig, beforeTheLoop] {
            g_hookRan = 0;
            StopSignals::setStopHook(&countHook);
            if (beforeTheLoop) {
                if (!StopSignals::startWatching())
                    return 10;
                ::kill(::getpid(), sig);
                if (!waitForRequest())
                    return 11;
            }
            StopSignals stop;
            int got = 0;
            QObject::connect(&stop, &StopSignals::stopRequested, [&got](int s) { got = s; });
            if (!stop.install())
                return 10;
            if (!beforeTheLoop) {
                ::kill(::getpid(), sig);
                if (!waitForRequest())
                    return 11;
            }
            for (QDeadlineTimer deadline(5000); got == 0 && !deadline.hasExpired();)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (got != sig)
                return 12;
            // The hook ran once, on the watcher, before the event loop heard of the stop.
            return g_hookRan.load() == 1 ? 0 : 13;
        });
        QVERIFY2(WIFEXITED(status), "the first signal ended the process");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void secondSignalEndsAtOnce()
    {
        const int status = inChild([] {
            StopSignals stop;
            if (!stop.install())
                return 10;
            ::kill(::getpid(), SIGTERM);
            if (!waitForRequest())
                return 11;
            ::kill(::getpid(), SIGINT);
            ::sleep(5);
            return 0;  // not reached: the second signal ends the process
        });
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGINT);
    }

    // Regression: the signal was handled on whatever thread the kernel chose, in the middle of its
    // system call (the main thread's wait, the engine's own waits), which then failed with EINTR.
    void noThreadIsInterrupted()
    {
        const int status = inChild([] {
            StopSignals stop;
            if (!stop.install())
                return 10;
            int otherThread = 0;
            std::thread other([&otherThread] {
                if (::poll(nullptr, 0, 600) != 0)
                    otherThread = errno;
            });
            std::thread sender([] {
                ::usleep(150000);
                ::kill(::getpid(), SIGTERM);
            });
            const int waited = ::poll(nullptr, 0, 600);
            const int mainThread = waited != 0 ? errno : 0;
            sender.join();
            other.join();
            if (!StopSignals::requested())
                return 11;
            if (mainThread == EINTR)
                return 12;
            return otherThread == EINTR ? 13 : 0;
        });
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_StopSignals)
#include "tst_stopsignals.moc"
