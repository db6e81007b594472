// The end of a desktop session: the program runs on an X display of its own (Xvfb) and loses it, alone
// or together with a stop signal, as at a log-out. It must end by itself within seconds with its
// database closed in order, so that the next program opens the same data; the embedded engine must
// not be left spinning with its machine-wide lock held.
#include "ProgramProcess.h"
#include <TestDb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <TestMain.h>

namespace {

using programtest::Program;
using programtest::writeSettings;

// An X server on a display number it picks itself (-displayfd), so parallel runs never clash.
class XServer {
public:
    XServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!process.waitForStarted(10000))
            return;
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (!out.contains('\n') && clock.elapsed() < 20000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(500);
            out += process.readAllStandardOutput();
        }
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (ok)
            display = QStringLiteral(":%1").arg(n);
    }
    ~XServer() { end(); }
    bool isRunning() const { return !display.isEmpty() && process.state() == QProcess::Running; }
    void end()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(10000);
    }

    QProcess process;
    QString display;
};

}  // namespace

class tst_SessionEnd : public QObject {
    Q_OBJECT

private slots:
    void endsWithTheDisplay_data();
    void endsWithTheDisplay();
};

void tst_SessionEnd::endsWithTheDisplay_data()
{
    QTest::addColumn<bool>("withSignal");
    QTest::newRow("log-out: stop signal and display end together") << true;
    QTest::newRow("display ends alone") << false;
}

void tst_SessionEnd::endsWithTheDisplay()
{
    QFETCH(bool, withSignal);
    if (TestDb::usesServer())
        QSKIP("the embedded engine's shutdown is what this test is about");
    TestDb data;
    TestDb zip(TestDb::Kind::Zip);
    QTemporaryDir runtime, config;
    QVERIFY(data.isValid() && zip.isValid() && runtime.isValid() && config.isValid());
    writeSettings(config.path(), data, zip);

    XServer x;
    if (!x.isRunning())
        QSKIP("no Xvfb on this machine");

    Program velna(config.path(), runtime.path(), x.display);
    velna.start();
    QVERIFY(velna.process.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(velna.log.contains(QLatin1String("main window shown")), qPrintable(velna.log), 120000);
    // Settled on the display: painted and waiting for input.
    QTest::qWait(500);
    QCOMPARE(velna.process.state(), QProcess::Running);

    QElapsedTimer clock;
    clock.start();
    if (withSignal)
        velna.signal(SIGTERM);
    x.end();
    const bool ended = velna.process.waitForFinished(10000);
    qInfo("ended: %s after %lld ms", ended ? "yes" : "no", clock.elapsed());
    QVERIFY2(ended, qPrintable(velna.log));
    QCOMPARE(velna.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velna.process.exitCode(), 0);
    // Closed in order: the database detached without an error, the engine stopped by the program.
    QVERIFY2(velna.log.contains(QLatin1String("database closed")), qPrintable(velna.log));
    QVERIFY2(!velna.log.contains(QLatin1String("closing:")), qPrintable(velna.log));

    // The next program on this PC opens the same data and ends normally.
    QTemporaryDir runtime2;
    QVERIFY(runtime2.isValid());
    Program next(config.path(), runtime2.path(), QString());
    next.start();
    QVERIFY(next.process.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(next.log.contains(QLatin1String("main window shown")), qPrintable(next.log), 60000);
    next.signal(SIGTERM);
    QVERIFY2(next.process.waitForFinished(30000), qPrintable(next.log));
    QCOMPARE(next.process.exitCode(), 0);
    QVERIFY2(!next.log.contains(QLatin1String("in use by another copy")), qPrintable(next.log));
}

VELNA_TEST_MAIN(tst_SessionEnd)
#include "tst_sessionend.moc"
