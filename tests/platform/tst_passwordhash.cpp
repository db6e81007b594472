// Password hashes: texts written by another PBKDF2 implementation verify, new hashes are salted and fit
// the password columns, passwords kept in clear compare exactly, and the log-on fallback setting.
#include <platform/PasswordHash.h>
#include <platform/Settings.h>

#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

// Checks PasswordHash against fixed stored texts and against hashes it makes itself, then the
// fallback password that ProgramSettings keeps in the store. initTestCase() first points QSettings
// at a temporary folder, and verify() runs once for each row of verify_data(). The store is not
// emptied between tests, so logonFallbackSetting() removes its own key before it relies on the
// built-in value.
class tst_PasswordHash : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        // The redirection has to come before the first store is opened, because
        // QSettings::setPath() does not move a QSettings object that already exists.
        QVERIFY(dir_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        QCoreApplication::setOrganizationName(QStringLiteral("HOLVEX"));
        QCoreApplication::setApplicationName(QStringLiteral("VELNA"));
    }

    void verify_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        // Written by an independent PBKDF2-HMAC-SHA256 (salt "0123456789abcdef").
        const QString one = QStringLiteral("pbkdf2$1$MDEyMzQ1Njc4OWFiY2RlZg==$751fat1KXRn0p/yStI8jUeqVu5d2QsAHHtTkAQpCy2w=");
        // This text carries 1000 as its count and the one above carries 1. Both must verify, so
        // the count has to come from the stored text and not from kDefaultIterations.
        const QString jp = QStringLiteral("pbkdf2$1000$MDEyMzQ1Njc4OWFiY2RlZg==$YcTXcoFUGzNAg98yPctmlW5ojvmiFGtYYbylTivdqdU=");
        QTest::newRow("hash, right") << QStringLiteral("password") << one << true;
        QTest::newRow("hash, other case") << QStringLiteral("Password") << one << false;
        // A stored hash must not be compared as clear text, or typing the column's content would
        // log on.
        QTest::newRow("hash, typed as the hash") << one << one << false;
        QTest::newRow("hash of Japanese text") << QStringLiteral("パスワード") << jp << true;
        // The same word in half-width katakana. No width folding takes place before hashing, so it
        // is a different password.
        QTest::newRow("hash, wrong") << QStringLiteral("ﾊﾟｽﾜｰﾄﾞ") << jp << false;
        QTest::newRow("in clear, same") << QStringLiteral("abc 12") << QStringLiteral("abc 12") << true;
        QTest::newRow("in clear, blank differs") << QStringLiteral("abc 12 ") << QStringLiteral("abc 12") << false;
        QTest::newRow("in clear, case differs") << QStringLiteral("ABC 12") << QStringLiteral("abc 12") << false;
        QTest::newRow("in clear, empty") << QString(QLatin1String("")) << QString(QLatin1String("")) << true;
        // QString's == treats null and empty as equal, so verify() needs a null check of its own
        // to refuse this pair.
        QTest::newRow("null stored matches nothing") << QString(QLatin1String("")) << QString() << false;
        // Not a hash of ours (bad count, short digest): a text like any other.
        QTest::newRow("malformed is text") << QStringLiteral("pbkdf2$0$MDEyMzQ1Njc4OWFiY2RlZg==$AA==")
                                           << QStringLiteral("pbkdf2$0$MDEyMzQ1Njc4OWFiY2RlZg==$AA==") << true;
    }

    void verify()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, matches);
        QCOMPARE(PasswordHash::verify(typed, stored), matches);
    }

    void newHashesAreSaltedAndFit()
    {
        const QString a = PasswordHash::hash(QStringLiteral("秘密"));
        const QString b = PasswordHash::hash(QStringLiteral("秘密"));
        // Equal passwords give different texts because each call draws its own salt.
        QVERIFY(a != b);
        QVERIFY(PasswordHash::isHashed(a));
        QVERIFY(a.startsWith(QStringLiteral("pbkdf2$%1$").arg(PasswordHash::kDefaultIterations)));
        // Ties hashLength() to a real hash, so that the column check below speaks for actual
        // output.
        QCOMPARE(a.size(), PasswordHash::hashLength());
        // PASS_WORD and L_PASSWORD are VARCHAR(100).
        QVERIFY(PasswordHash::hashLength() <= 100);
        QVERIFY(PasswordHash::verify(QStringLiteral("秘密"), a));
        QVERIFY(PasswordHash::verify(QStringLiteral("秘密"), b));
        QVERIFY(!PasswordHash::verify(QStringLiteral("秘密 "), a));
        QVERIFY(!PasswordHash::isHashed(QStringLiteral("秘密")));
    }

    void logonFallbackSetting()
    {
        Settings::open()->remove(QStringLiteral("Kankyo/LogonFallbackPassword"));
        const QString builtIn = ProgramSettings::readLogonFallbackPassword();
        QCOMPARE(builtIn, ProgramSettings::defaultLogonFallbackPassword());
        QVERIFY(PasswordHash::isHashed(builtIn));
        QVERIFY(!PasswordHash::verify(QString(QLatin1String("")), builtIn));

        // The caller hashes first: the setting stores the text it is given unchanged, as the raw
        // read of the key shows.
        const QString own = PasswordHash::hash(QStringLiteral("123456789012345678901234567890"));
        ProgramSettings::writeLogonFallbackPassword(own);
        QCOMPARE(ProgramSettings::readLogonFallbackPassword(), own);
        QCOMPARE(Settings::open()->value(QStringLiteral("Kankyo/LogonFallbackPassword")).toString(), own);
        // A key that is present but blank counts as missing, so the built-in hash comes back.
        Settings::open()->setValue(QStringLiteral("Kankyo/LogonFallbackPassword"), QString());
        QCOMPARE(ProgramSettings::readLogonFallbackPassword(), builtIn);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_PasswordHash)
#include "tst_passwordhash.moc"
