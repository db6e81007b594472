// The log-on dialog over real databases: the order of the names, the account checked for a name,
// the fallback password of an account without one, passwords kept in clear by an older system
// (accepted once, then replaced by their hash) and the keys of the dialog.
#include "ShellTestUtil.h"

#include <app/Flogon.h>
#include <controls/MessageBox.h>
#include <data/DMdb_lookup.h>
#include <platform/PasswordHash.h>

#include <QAbstractItemView>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <TestMain.h>

using namespace shelltest;

class tst_Flogon : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> zip;
    std::unique_ptr<Msg::Recorder> boxes;

    // The main window over the data, not shown, so that no log-on runs by itself.
    TF_main* startHidden()
    {
        useFiles(*data, *zip);
        return start();
    }

    QString storedPassword(const QString& id)
    {
        return scalar(*data, QStringLiteral("SELECT PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID = :ID"), {{QStringLiteral("ID"), id}})
            .toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        redirectSettings(settingsDir.path());
    }
    void init()
    {
        clearSettings();
        data = std::make_unique<TestDb>();
        zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(data->isValid());
        boxes = std::make_unique<Msg::Recorder>();
    }
    void cleanup()
    {
        stop();
        boxes.reset();
        data.reset();
        zip.reset();
    }

    void sameNameChecksTheLowerId();
    void nothingSelected();
    void passwordKeptInClear_data();
    void passwordKeptInClear();
    void accountWithoutPassword_data();
    void accountWithoutPassword();
    void arrowsAndTheList();
    void lastUserPreselected();
};

void tst_Flogon::sameNameChecksTheLowerId()
{
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000003"), QStringLiteral("3"), QStringLiteral("山田"),
                          PasswordHash::hash(QStringLiteral("later")), {}));
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("山田"),
                          PasswordHash::hash(QStringLiteral("first")), {}));
    TF_main* m = startHidden();
    m->ACCOUNT_ID = QStringLiteral("0000000001");
    TF_logon d(m);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Names in id order from the second row, the built-in account last; the later equal entry preselected.
    QCOMPARE(d.CB_ACCOUNT->count(), 3);
    QCOMPARE(d.CB_ACCOUNT->itemText(2), QStringLiteral("管理者"));
    QCOMPARE(d.CB_ACCOUNT->currentIndex(), 1);

    d.CB_ACCOUNT->setCurrentIndex(0);
    d.E_password->setText(QStringLiteral("later"));
    d.BB_OK->click();
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("パスワードが違います！")});
    QVERIFY(!d.OK_FLG);
    d.E_password->setText(QStringLiteral("first"));
    d.BB_OK->click();
    QVERIFY(d.OK_FLG);
    QCOMPARE(m->ACCOUNT_ID, QStringLiteral("0000000001"));
}

void tst_Flogon::nothingSelected()
{
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("B"),
                          PasswordHash::hash(QStringLiteral("b")), {}));
    TF_main* m = startHidden();
    TF_logon d(m);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.CB_ACCOUNT->currentIndex(), -1);
    QTest::keyClick(d.CB_ACCOUNT, Qt::Key_Return);
    QTest::keyClicks(d.E_password, QStringLiteral("b"));
    QTest::keyClick(d.E_password, Qt::Key_Return);
    QTest::keyClick(d.BB_OK, Qt::Key_Return);
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("ユーザー名を選択してください。")});
    QCOMPARE(boxes->last().icon, Msg::Icon::Warning);
    QCOMPARE(QApplication::focusWidget(), d.CB_ACCOUNT);
    QVERIFY(!d.OK_FLG);
    QCOMPARE(m->ACCOUNT_ID, QStringLiteral("-999"));
}

void tst_Flogon::passwordKeptInClear_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::newRow("right") << QStringLiteral("Pass 01") << true;
    QTest::newRow("blank added") << QStringLiteral("Pass 01 ") << false;
    QTest::newRow("other case") << QStringLiteral("pass 01") << false;
}

void tst_Flogon::passwordKeptInClear()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("旧システム"),
                          QStringLiteral("Pass 01"), {}));
    TF_main* m = startHidden();
    TF_logon d(m);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.CB_ACCOUNT->setCurrentIndex(d.CB_ACCOUNT->findText(QStringLiteral("旧システム")));
    d.E_password->setText(typed);
    d.BB_OK->click();

    QCOMPARE(d.OK_FLG, ok);
    const QString now = storedPassword(QStringLiteral("0000000001"));
    if (ok) {
        // From now on only the hash is kept, and it still lets the user in.
        QCOMPARE(m->ACCOUNT_ID, QStringLiteral("0000000001"));
        QVERIFY(PasswordHash::isHashed(now));
        QVERIFY(!now.contains(typed));
        QVERIFY(PasswordHash::verify(typed, now));
        TF_logon again(m);
        again.show();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        QCOMPARE(again.CB_ACCOUNT->currentText(), QStringLiteral("旧システム"));
        again.E_password->setText(typed);
        again.BB_OK->click();
        QVERIFY(again.OK_FLG);
    } else {
        QCOMPARE(now, QStringLiteral("Pass 01"));
        QCOMPARE(m->ACCOUNT_ID, QStringLiteral("-999"));
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("パスワードが違います！")});
    }
}

void tst_Flogon::accountWithoutPassword_data()
{
    QTest::addColumn<QString>("setting");  // stored as the fallback password; empty: the built-in one
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    const QString digits = QStringLiteral("123456789012345678901234567890");
    QTest::newRow("the fallback of the setting") << PasswordHash::hash(digits) << digits << true;
    QTest::newRow("another text") << PasswordHash::hash(digits) << QStringLiteral("12345") << false;
    QTest::newRow("nothing typed, built-in fallback") << QString() << QString() << false;
    QTest::newRow("fallback written in clear") << digits << digits << true;
}

void tst_Flogon::accountWithoutPassword()
{
    QFETCH(QString, setting);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    if (!setting.isEmpty())
        store(QStringLiteral("Kankyo/LogonFallbackPassword"), setting);
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("無記入"), QVariant(), {}));
    TF_main* m = startHidden();
    m->ACCOUNT_ID = QStringLiteral("-999");
    TF_logon d(m);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.CB_ACCOUNT->setCurrentIndex(d.CB_ACCOUNT->findText(QStringLiteral("無記入")));
    d.E_password->setText(typed);
    d.BB_OK->click();

    QCOMPARE(d.OK_FLG, ok);
    // The account is not logged on by the fallback: the logged-on id stays.
    QCOMPARE(m->ACCOUNT_ID, QStringLiteral("-999"));
    QVERIFY(storedPassword(QStringLiteral("0000000001")).isEmpty());
    // A fallback found in clear is kept as its hash after use.
    const QString now = stored(QStringLiteral("Kankyo/LogonFallbackPassword")).toString();
    if (ok)
        QVERIFY(PasswordHash::isHashed(now) && PasswordHash::verify(typed, now));
}

void tst_Flogon::arrowsAndTheList()
{
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("B"),
                          PasswordHash::hash(QStringLiteral("b")), {}));
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000002"), QStringLiteral("2"), QStringLiteral("C"),
                          PasswordHash::hash(QStringLiteral("c")), {}));
    TF_main* m = startHidden();
    TF_logon d(m);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.CB_ACCOUNT);
    // The arrows move between the fields, not through the names.
    QTest::keyClick(d.CB_ACCOUNT, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), d.E_password);
    QTest::keyClick(d.E_password, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), d.CB_ACCOUNT);
    QCOMPARE(d.CB_ACCOUNT->currentIndex(), -1);
    // Alt+Down opens the list; there the arrows choose a name.
    QTest::keyClick(d.CB_ACCOUNT, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(d.CB_ACCOUNT->view()->isVisible());
    QTest::keyClick(d.CB_ACCOUNT->view(), Qt::Key_Down);
    QTest::keyClick(d.CB_ACCOUNT->view(), Qt::Key_Return);
    QTRY_VERIFY(!d.CB_ACCOUNT->view()->isVisible());
    QCOMPARE(d.CB_ACCOUNT->currentText(), QStringLiteral("C"));
    QCOMPARE(QApplication::focusWidget(), d.CB_ACCOUNT);
    // The password field is masked.
    QCOMPARE(d.E_password->echoMode(), QLineEdit::Password);
    // Enter on キャンセル closes without logging on.
    d.BB_CANCEL->setFocus();
    QTest::keyClick(d.BB_CANCEL, Qt::Key_Return);
    QVERIFY(!d.isVisible());
    QVERIFY(!d.OK_FLG);
}

// The next start preselects the user who last logged on to this database, the focus waiting in the
// password; another database's accounts are not taken for it, and a switch of user starts on the names.
void tst_Flogon::lastUserPreselected()
{
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("B"),
                          PasswordHash::hash(QStringLiteral("b")), {}));
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000002"), QStringLiteral("2"), QStringLiteral("C"),
                          PasswordHash::hash(QStringLiteral("c")), {}));
    TF_main* m = startHidden();
    {
        TF_logon d(m);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.CB_ACCOUNT->currentIndex(), -1);
        // C by keys: Alt+Down opens the list on its first name, Down reaches C.
        QTest::keyClick(d.CB_ACCOUNT, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(d.CB_ACCOUNT->view()->isVisible());
        QTest::keyClick(d.CB_ACCOUNT->view(), Qt::Key_Down);
        QTest::keyClick(d.CB_ACCOUNT->view(), Qt::Key_Return);
        QTRY_VERIFY(!d.CB_ACCOUNT->view()->isVisible());
        QCOMPARE(d.CB_ACCOUNT->currentText(), QStringLiteral("C"));
        QTest::keyClick(d.CB_ACCOUNT, Qt::Key_Return);
        QTest::keyClicks(d.E_password, QStringLiteral("c"));
        QTest::keyClick(d.E_password, Qt::Key_Return);
        QTest::keyClick(d.BB_OK, Qt::Key_Return);
        QVERIFY(d.OK_FLG);
    }
    stop();

    // The next start.
    m = startHidden();
    QCOMPARE(m->ACCOUNT_ID, QStringLiteral("-999"));
    {
        TF_logon d(m);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.CB_ACCOUNT->currentText(), QStringLiteral("C"));
        QCOMPARE(QApplication::focusWidget(), d.E_password);
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
            d.grab().save(QDir(folder).filePath(QStringLiteral("logon_last_user.png")));
        QTest::keyClicks(d.E_password, QStringLiteral("c"));
        QTest::keyClick(d.E_password, Qt::Key_Return);
        QTest::keyClick(d.BB_OK, Qt::Key_Return);
        QVERIFY(d.OK_FLG);
    }
    QCOMPARE(m->ACCOUNT_ID, QStringLiteral("0000000002"));
    {
        // A switch of user: the current user is shown, the focus on the names.
        TF_logon again(m);
        again.show();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        QCOMPARE(again.CB_ACCOUNT->currentText(), QStringLiteral("C"));
        QCOMPARE(QApplication::focusWidget(), again.CB_ACCOUNT);
    }
    stop();

    // Another database, its accounts with the same ids: nothing preselected.
    TestDb other;
    QVERIFY(other.isValid());
    QVERIFY_DB(addAccount(other, QStringLiteral("0000000002"), QStringLiteral("2"), QStringLiteral("D"),
                          PasswordHash::hash(QStringLiteral("d")), {}));
    useFiles(other, *zip);
    m = start();
    {
        TF_logon d(m);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.CB_ACCOUNT->currentIndex(), -1);
        QCOMPARE(QApplication::focusWidget(), d.CB_ACCOUNT);
    }
    stop();
}

VELNA_TEST_MAIN(tst_Flogon)
#include "tst_flogon.moc"
