// The program entry: a copy started while another runs asks that one to come forward and ends
// before reading any setting or creating a window; a copy in another session, whose data is held,
// says so and ends; a stop signal ends the program as 終了 does; dates keep the program's form
// whatever the locale; Qt's own texts are Japanese.
#include "ProgramProcess.h"
#include <TestDb.h>
#include <sql/Connection.h>
#include <platform/DateFormat.h>
#include <platform/QtJapanese.h>
#include <platform/SingleInstance.h>

#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <TestMain.h>

namespace {

using programtest::Program;
using programtest::writeSettings;

}  // namespace

class tst_Entry : public QObject {
    Q_OBJECT

private slots:
    void secondCopyRaisesTheFirstAndEnds();
    void stopSignalEndsAsQuitDoes_data();
    void stopSignalEndsAsQuitDoes();
    void stopSignalEndsTheStartUpQuestions_data();
    void stopSignalEndsTheStartUpQuestions();
    void copyInAnotherSessionSaysTheDataIsInUse();
    void standardButtonsAreJapanese();
    void datesKeepTheProgramForm_data();
    void datesKeepTheProgramForm();
    void readsOnlyTheProgramForm_data();
    void readsOnlyTheProgramForm();
};

void tst_Entry::secondCopyRaisesTheFirstAndEnds()
{
    // This test holds the guard as the running copy would; the program is the second copy.
    QTemporaryDir runtime;
    QTemporaryDir config;
    QVERIFY(runtime.isValid() && config.isValid());
    SingleInstance running(QStringLiteral("VELNAMutex"), runtime.path());
    QCOMPARE(running.start(), SingleInstance::Role::First);
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(VELNA_EXECUTABLE), {});
    QVERIFY(second.waitForStarted());
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QVERIFY(raised.count() == 1 || raised.wait(5000));
    // No settings were read: the main window, which reads them first, was never created.
    QVERIFY(QDir(config.path()).isEmpty());
}

void tst_Entry::stopSignalEndsAsQuitDoes_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void tst_Entry::stopSignalEndsAsQuitDoes()
{
    QFETCH(int, sig);
    TestDb data;
    TestDb zip(TestDb::Kind::Zip);
    QTemporaryDir runtime;
    QTemporaryDir config;
    QVERIFY(data.isValid() && zip.isValid() && runtime.isValid() && config.isValid());
    writeSettings(config.path(), data, zip);

    Program velna(config.path(), runtime.path());
    velna.start();
    QVERIFY(velna.process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(velna.log.contains(QLatin1String("main window shown")), 120000);
    QVERIFY(velna.process.state() == QProcess::Running);

    QElapsedTimer clock;
    clock.start();
    velna.signal(sig);
    // A bound against hanging only: the stop itself takes a fraction of a second.
    QVERIFY2(velna.process.waitForFinished(60000), qPrintable(velna.log));
    qInfo("ended %lld ms after the signal", clock.elapsed());
    QCOMPARE(velna.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velna.process.exitCode(), 0);
    QVERIFY2(velna.log.contains(QLatin1String("stopping on signal")), qPrintable(velna.log));
    // Closed as 終了 closes: the window's state written, the database closed without an error.
    QSettings written(config.path() + QStringLiteral("/HOLVEX/VELNA.conf"), QSettings::IniFormat);
    QVERIFY(written.contains(QStringLiteral("Fmain/State")));
    QVERIFY2(!velna.log.contains(QLatin1String("closing:")), qPrintable(velna.log));
    // The embedded engine lets go of the file only when the program is done with it.
    std::unique_ptr<sql::Connection> conn;
    QVERIFY_DB(conn = data.connect());
}

void tst_Entry::stopSignalEndsTheStartUpQuestions_data()
{
    QTest::addColumn<bool>("logon");
    QTest::addColumn<QString>("shown");
    // The sample company has several users: the log-on is asked; a single user with a start password
    // is asked that.
    QTest::newRow("log-on") << true << QStringLiteral("log-on shown");
    QTest::newRow("start password") << false << QStringLiteral("start password shown");
}

void tst_Entry::stopSignalEndsTheStartUpQuestions()
{
    // Closing the question without an answer offers it again; a stop signal closes it too, and must
    // end the program rather than have it offered again and again.
    QFETCH(bool, logon);
    QFETCH(QString, shown);
    TestDb data(logon ? TestDb::Kind::Sample : TestDb::Kind::Company);
    TestDb zip(TestDb::Kind::Zip);
    QTemporaryDir runtime;
    QTemporaryDir config;
    QVERIFY(data.isValid() && zip.isValid() && runtime.isValid() && config.isValid());
    if (!logon) {
        std::unique_ptr<sql::Connection> conn;
        QVERIFY_DB(conn = data.connect());
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("UPDATE T_KAISYA SET L_PASSWORD = 'start'")));
    }
    writeSettings(config.path(), data, zip);

    Program velna(config.path(), runtime.path());
    velna.start();
    QVERIFY(velna.process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(velna.log.contains(shown), 120000);

    velna.signal(SIGTERM);
    QVERIFY2(velna.process.waitForFinished(60000), qPrintable(velna.log.right(2000)));
    QCOMPARE(velna.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velna.process.exitCode(), 0);
    QCOMPARE(velna.log.count(shown), 1);
}

void tst_Entry::copyInAnotherSessionSaysTheDataIsInUse()
{
    // Two desktop sessions: each copy has its own runtime folder, so the second is not turned away
    // by the first one's lock, but the database files are held by the first one's engine.
    TestDb data;
    TestDb zip(TestDb::Kind::Zip);
    QTemporaryDir runtime1, runtime2, config;
    QVERIFY(data.isValid() && zip.isValid() && runtime1.isValid() && runtime2.isValid() && config.isValid());
    writeSettings(config.path(), data, zip);

    Program first(config.path(), runtime1.path());
    first.start();
    QTRY_VERIFY_WITH_TIMEOUT(first.log.contains(QLatin1String("main window shown")), 120000);

    Program second(config.path(), runtime2.path());
    second.start();
    QTRY_VERIFY_WITH_TIMEOUT(second.log.contains(QLatin1String("database in use by another copy")), 120000);
    // The message waits for OK; a stop ends it as well. No main window was ever shown.
    second.signal(SIGTERM);
    QVERIFY(second.process.waitForFinished(60000));
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY2(!second.log.contains(QLatin1String("main window shown")), qPrintable(second.log));

    QCOMPARE(first.process.state(), QProcess::Running);
    first.signal(SIGTERM);
    QVERIFY(first.process.waitForFinished(60000));
    QCOMPARE(first.process.exitCode(), 0);
}

void tst_Entry::standardButtonsAreJapanese()
{
    QVERIFY(QtJapanese::install(*qApp));
    QMessageBox box(QMessageBox::Question, QStringLiteral("VELNA"), QStringLiteral("保存しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void tst_Entry::datesKeepTheProgramForm_data()
{
    QTest::addColumn<QString>("systemLocale");
    QTest::newRow("United States") << QStringLiteral("en_US");
    QTest::newRow("Germany") << QStringLiteral("de_DE");
    QTest::newRow("Japan") << QStringLiteral("ja_JP");
}

void tst_Entry::datesKeepTheProgramForm()
{
    QFETCH(QString, systemLocale);
    QLocale::setDefault(QLocale(systemLocale));
    DateFormat::install();

    const QDate d(2024, 1, 5);
    QCOMPARE(DateFormat::toText(d), QStringLiteral("2024/01/05"));
    QCOMPARE(DateFormat::toText(QDateTime(d, QTime(13, 45))), QStringLiteral("2024/01/05"));
    QCOMPARE(DateFormat::toText(QDate()), QString());
    QCOMPARE(QLocale().toString(d, QLocale::ShortFormat), QStringLiteral("2024/01/05"));
    QDateEdit edit(d);
    QCOMPARE(edit.text(), QStringLiteral("2024/01/05"));
}

void tst_Entry::readsOnlyTheProgramForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("padded") << QStringLiteral("2024/01/05") << QDate(2024, 1, 5);
    QTest::newRow("short month and day") << QStringLiteral("2024/1/5") << QDate(2024, 1, 5);
    QTest::newRow("impossible day") << QStringLiteral("2024/2/30") << QDate();
    QTest::newRow("other order") << QStringLiteral("05/01/2024") << QDate();
    QTest::newRow("not a date") << QStringLiteral("abc") << QDate();
}

void tst_Entry::readsOnlyTheProgramForm()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(DateFormat::fromText(text), date);
}

VELNA_TEST_MAIN(tst_Entry)
#include "tst_entry.moc"
