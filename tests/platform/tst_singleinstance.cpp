// One running copy per user: a second guard on the same lock reports Second and makes the first raise
// itself; a lock and socket left by a killed process do not block the next start. The other copy is
// this same executable started again with VELNA_GUARD_FOLDER set.
#include <platform/SingleInstance.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kName = u"VELNAMutex"_s;

// The child copy: reports its role, then every raise request it receives, until it is killed.
int runChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SingleInstance guard(kName, qEnvironmentVariable("VELNA_GUARD_FOLDER"));
    const bool first = guard.start() == SingleInstance::Role::First;
    QObject::connect(&guard, &SingleInstance::raiseRequested, [] {
        std::fputs("raised\n", stdout);
        std::fflush(stdout);
    });
    std::fputs(first ? "first\n" : "second\n", stdout);
    std::fflush(stdout);
    return first ? app.exec() : 0;
}

}  // namespace

class tst_SingleInstance : public QObject {
    Q_OBJECT

    static QByteArray readLine(QProcess& p)
    {
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(10000))
                return {};
        }
        return p.readLine().trimmed();
    }

    static void startChild(QProcess& p, const QString& folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VELNA_GUARD_FOLDER"_s, folder);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForStarted());
    }

private slots:
    void secondGuardInSameProcess();
    void lockFreedWhenFirstEnds();
    void secondProcessRaisesFirst();
    void killedCopyDoesNotBlock();
};

void tst_SingleInstance::secondGuardInSameProcess()
{
    QTemporaryDir dir;
    SingleInstance first(kName, dir.path());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QCOMPARE(first.start(), SingleInstance::Role::First);
    QVERIFY(first.isFirst());
    QVERIFY(QFile::exists(first.lockFilePath()));

    SingleInstance second(kName, dir.path());
    QCOMPARE(second.lockFilePath(), first.lockFilePath());
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QVERIFY(!second.isFirst());
    QVERIFY(second.requestDelivered());
    QVERIFY(raised.wait(5000));
    QCOMPARE(raised.count(), 1);

    // Another folder is another user: both run.
    QTemporaryDir other;
    SingleInstance elsewhere(kName, other.path());
    QCOMPARE(elsewhere.start(), SingleInstance::Role::First);
}

void tst_SingleInstance::lockFreedWhenFirstEnds()
{
    QTemporaryDir dir;
    {
        SingleInstance first(kName, dir.path());
        QCOMPARE(first.start(), SingleInstance::Role::First);
    }
    SingleInstance next(kName, dir.path());
    QCOMPARE(next.start(), SingleInstance::Role::First);
}

void tst_SingleInstance::secondProcessRaisesFirst()
{
    QTemporaryDir dir;
    QProcess child;
    startChild(child, dir.path());
    QCOMPARE(readLine(child), "first"_ba);

    SingleInstance second(kName, dir.path());
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QVERIFY(second.requestDelivered());
    QCOMPARE(readLine(child), "raised"_ba);

    // And the other way round: a copy started while this one runs ends at once.
    child.kill();
    child.waitForFinished();
    SingleInstance first(kName, dir.path());
    QCOMPARE(first.start(), SingleInstance::Role::First);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QProcess late;
    startChild(late, dir.path());
    QCOMPARE(readLine(late), "second"_ba);
    QVERIFY(late.waitForFinished(10000));
    QCOMPARE(late.exitCode(), 0);
    QVERIFY(raised.count() == 1 || raised.wait(5000));
}

void tst_SingleInstance::killedCopyDoesNotBlock()
{
    QTemporaryDir dir;
    QProcess child;
    startChild(child, dir.path());
    QCOMPARE(readLine(child), "first"_ba);
    child.kill();  // no clean-up: lock file and socket stay behind
    QVERIFY(child.waitForFinished());

    SingleInstance probe(kName, dir.path());
    QVERIFY(QFile::exists(probe.lockFilePath()));
#ifndef Q_OS_WIN
    QVERIFY(QFile::exists(probe.serverName()));
#endif

    SingleInstance next(kName, dir.path());
    QCOMPARE(next.start(), SingleInstance::Role::First);
    QSignalSpy raised(&next, &SingleInstance::raiseRequested);
    QCOMPARE(probe.start(), SingleInstance::Role::Second);
    QVERIFY(probe.requestDelivered());
    QVERIFY(raised.wait(5000));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("VELNA_GUARD_FOLDER"))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_SingleInstance tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_singleinstance.moc"
