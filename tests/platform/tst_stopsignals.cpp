// Stop signals: the first reaches the event loop as a request, a second ends the process at once.
#include <platform/StopSignals.h>

#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <TestMain.h>

class tst_StopSignals : public QObject {
    Q_OBJECT

private slots:
    void firstSignalIsARequest_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void firstSignalIsARequest()
    {
        QFETCH(int, sig);
        // In a child process: each process takes one stop request only.
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            StopSignals stop;
            int got = 0;
            QObject::connect(&stop, &StopSignals::stopRequested, [&got](int s) { got = s; });
            if (!stop.install())
                _exit(10);
            ::raise(sig);
            if (!StopSignals::requested())
                _exit(11);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            _exit(got == sig ? 0 : 12);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY2(WIFEXITED(status), "the first signal ended the process");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void secondSignalEndsAtOnce()
    {
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            StopSignals stop;
            if (!stop.install())
                _exit(10);
            ::raise(SIGTERM);
            ::raise(SIGINT);
            _exit(0);  // not reached: the second signal ends the process
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGINT);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_StopSignals)
#include "tst_stopsignals.moc"
