// The program entry: a copy started while another runs asks that one to come forward and ends
// before reading any setting or creating a window; dates keep the program's form whatever the locale.
#include <platform/DateFormat.h>
#include <platform/SingleInstance.h>

#include <QDateEdit>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_Entry : public QObject {
    Q_OBJECT

private slots:
    void secondCopyRaisesTheFirstAndEnds();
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

QTEST_MAIN(tst_Entry)
#include "tst_entry.moc"
