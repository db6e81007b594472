// The main window's commands over real databases: tool bars, menus and launcher bound to one set of
// commands, the fixed set and the start-up password of a single account, the log-on with the rights
// of T_ACC_ACTION, a user switch, MDI screens opened once and brought forward, the launcher's labels,
// and the rights check other screens call.
#include "ShellTestUtil.h"

#include <app/CommandIcon.h>
#include <app/Flogon.h>
#include <app/Fmenu.h>
#include <app/Fpassword.h>
#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/DateFormat.h>
#include <platform/PasswordHash.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <TestMain.h>

using namespace shelltest;

namespace {

// The captions serve twice: as the expected tab order of PageControl1 and as keys for finding the
// tool bar and the submenu of a group. A renamed or moved tab in the window has to be repeated
// here.
const QStringList kTabs{QStringLiteral("売上"), QStringLiteral("仕入"), QStringLiteral("在庫"), QStringLiteral("日報"),
                        QStringLiteral("集計"), QStringLiteral("仕入設定"), QStringLiteral("基本設定"), QStringLiteral("保守・環境")};

// Leaves out separators and entries that open a submenu but keeps the order, so a tool bar and a
// menu compare equal when they hold the same commands in the same sequence, however they are
// divided.
QStringList actionNames(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* a : actions)
        if (!a->isSeparator() && !a->menu())
            names << a->objectName();
    return names;
}

// The caption must match exactly, and the first matching entry wins. An entry with that text but
// no menu of its own is passed over; without a match the result is nullptr.
QMenu* submenu(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == caption)
            return a->menu();
    return nullptr;
}

// Works on its own copy, so the caller's list keeps its order. It is needed because
// enabledCommands() returns sorted names while governedNames() follows SORT_ID, and comparing two
// lists depends on order.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// The log-on dialog driven by keyboard: the name chosen by typing its first letters, Enter to the
// password, the password typed, Enter to OK and Enter on it.
void logOnByKeyboard(TF_logon* d, const QString& nameKeys, const QString& password)
{
    QTest::keyClicks(d->CB_ACCOUNT, nameKeys);
    QTest::keyClick(d->CB_ACCOUNT, Qt::Key_Return);
    // By default a failed check returns from this helper only: the remaining keys are not sent,
    // and the calling lambda goes on with its own checks.
    QCOMPARE(QApplication::focusWidget(), d->E_password);
    QTest::keyClicks(d->E_password, password);
    QTest::keyClick(d->E_password, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d->BB_OK);
    QTest::keyClick(d->BB_OK, Qt::Key_Return);
}

}  // namespace

// Each test, and each data row, gets new databases, an emptied settings store and a new box
// recorder. Accounts and passwords go into the database before start(), which leaves every
// governed command off. show() then leads to the password or log-on dialog, if one is due, and to
// the launcher. A whenModal() handler therefore has to be set before show() or before the
// trigger() that opens its dialog.
class tst_Commands : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> zip;
    // Collects the message boxes so that tests can read their texts and icons, and holds the
    // answers queued beforehand with answer().
    std::unique_ptr<Msg::Recorder> boxes;

    // For tests with a single account and no password. Those that set SampleFlg or prepare a
    // dialog between start() and show() go through the steps themselves. The launcher may not
    // exist yet on return, so callers wait for it.
    TF_main* startAndShow()
    {
        useFiles(*data, *zip);
        TF_main* m = start();
        m->show();
        return m;
    }

private slots:
    void initTestCase()
    {
        // Must hold before the redirection, because init() clears the whole settings store before
        // each test. A failure here makes Qt Test skip the test functions.
        QVERIFY(settingsDir.isValid());
        redirectSettings(settingsDir.path());
    }
    void init()
    {
        // Also removes a "Kankyo/AutoBackUp" value left by an earlier test; start() writes its own
        // "False" only when that key is missing.
        clearSettings();
        data = std::make_unique<TestDb>();
        zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(data->isValid());
        QVERIFY(zip->isValid());
        boxes = std::make_unique<Msg::Recorder>();
    }
    void cleanup()
    {
        // The window and the data modules work on the databases, so they go first and the
        // databases last. This runs after a failed test too, even one that never reached start(),
        // which is why stop() checks F_main.
        stop();
        // Objects released with deleteLater() are destroyed only when their posted event is
        // handled. Sending these events now keeps them from outliving the databases or reaching
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        boxes.reset();
        data.reset();
        zip.reset();
    }

    void everyGovernedCommandHasOneAction();
    void toolBarsMenusAndLauncherShareTheCommands();
    void fixedSetForOneAccount_data();
    void fixedSetForOneAccount();
    void startUpPassword_data();
    void startUpPassword();
    void logOnAppliesExactlyTheAllowedRows();
    void userSwitchCarriesNoRightOver();
    void sampleDataKeepsBackupAndRestoreOff();
    void mdiScreenIsCreatedOnceAndBroughtForward();
    void launcherLabels_data();
    void launcherLabels();
    void launcherButtonsRunTheCommands();
    void launcherReopensWithShiftF12();
    void rightsCheckOfOtherScreens();
    void refreshCommand();
    void iconImagesDrawnWhenShown_data();
    void iconImagesDrawnWhenShown();
};

void tst_Commands::everyGovernedCommandHasOneAction()
{
    TF_main* m = startAndShow();
    // T_ACTION and the window agree on the governed commands, each with caption, hint and image.
    QCOMPARE(sorted(actionNames(m->governedActions())), sorted(governedNames(*data)));
    // The comparison above would still pass if a command disappeared from both T_ACTION and the
    // window; the fixed number catches that. Adding a governed command means changing it.
    QCOMPARE(m->governedActions().size(), 57);
    for (QAction* a : m->governedActions()) {
        QVERIFY2(!a->text().isEmpty() && !a->toolTip().isEmpty() && !a->icon().isNull(), qPrintable(a->objectName()));
        // Looking up the name must give this very object. If two actions shared a name, the lookup
        // could return only one of them and the other would fail here.
        QCOMPARE(m->action(a->objectName()), a);
    }
    QCOMPARE(m->A_M_KOJI->text(), QStringLiteral("工事"));
    QCOMPARE(m->A_MISYU_ICHIRAN->text(), QStringLiteral("工事別未収入金一覧表"));
    QCOMPARE(m->A_YUBIN_UTIL->text(), QStringLiteral("郵便番号辞書更新"));
    // The receipt tables are told by what they list: receipt details.
    QCOMPARE(m->action(QStringLiteral("A_NYUKIN_KOJI"))->statusTip(), QStringLiteral("工事別の入金明細表を表示します。"));
    QCOMPARE(m->action(QStringLiteral("A_NYUKIN_SYU"))->statusTip(), QStringLiteral("区分別の入金明細表を表示します。"));
    QCOMPARE(m->A_MENU->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F12));
    // These commands lie outside the rights table, so no account row can switch them, and
    // enabledCommands() never reports them. The state of A_LOGON is therefore checked separately
    // in other tests.
    for (QAction* a : {m->A_MENU, m->A_LOGON, m->A_CLOSE, m->A_MANUAL, m->A_HOMEPAGE, m->A_ONLINE_SUPPORT})
        QVERIFY(!m->governedActions().contains(a));
    // Screens not built yet would be named; the built ones and the user list are not among them.
    for (const char* built : {"A_M_CUSTMOR", "A_M_GYOSYA", "A_M_SYAIN", "A_M_KAISYA", "A_SHIHARAI_ICHIRAN", "A_SHIHARAI_SYU",
                              "A_SHITE", "A_NENDO_SYUKEI"})
        QVERIFY2(!m->pendingScreens().contains(QString::fromLatin1(built)), built);
    for (const char* statement : {"A_TSUKIBETSU", "A_HAIBUN"})
        QVERIFY2(!m->pendingScreens().contains(QString::fromLatin1(statement)), statement);
    QVERIFY(!m->pendingScreens().contains(QStringLiteral("A_M_ACCOUNT")));
    QVERIFY(!m->pendingScreens().contains(QStringLiteral("A_M_REFRESH")));
    QVERIFY(!m->pendingScreens().contains(QStringLiteral("A_DELETE")));
    QVERIFY(!m->pendingScreens().contains(QStringLiteral("A_YUBIN_UTIL")));
}

void tst_Commands::toolBarsMenusAndLauncherShareTheCommands()
{
    TF_main* m = startAndShow();
    // The launcher comes up only after show(), through the event loop, and the button checks below
    // need it.
    QTRY_VERIFY(F_menu);

    QCOMPARE(m->PageControl1->count(), 8);
    QStringList onTabs;
    for (int i = 0; i < m->PageControl1->count(); ++i) {
        QCOMPARE(m->PageControl1->tabText(i), kTabs.at(i));
        QToolBar* bar = m->toolBarTab(kTabs.at(i));
        const QStringList names = actionNames(bar->actions());
        // The submenu of the same name holds the same commands.
        QCOMPARE(actionNames(submenu(m->MM_SYORI, kTabs.at(i))->actions()), names);
        onTabs << names;
    }
    QCOMPARE(actionNames(m->toolBarTab(QStringLiteral("在庫"))->actions()),
             (QStringList{QStringLiteral("A_ZAIKO_ICHIRAN"), QStringLiteral("A_SYUKKO_RIREKI"), QStringLiteral("A_SYUKKO_SERCH")}));
    QCOMPARE(actionNames(m->toolBarTab(QStringLiteral("保守・環境"))->actions()),
             (QStringList{QStringLiteral("A_M_REFRESH"), QStringLiteral("A_KANKYO"), QStringLiteral("A_BACKUP"), QStringLiteral("A_RESTORE"),
                          QStringLiteral("A_DELETE"), QStringLiteral("A_YUBIN_UTIL"), QStringLiteral("A_LOGON")}));
    // Parts and materials have no button or menu item anywhere.
    QVERIFY(!onTabs.contains(QStringLiteral("A_M_HINMEI")));
    QVERIFY(!onTabs.contains(QStringLiteral("A_M_ZAISHITSU")));
    QVERIFY(!F_menu->button(QStringLiteral("A_M_HINMEI")));
    QVERIFY(onTabs.contains(QStringLiteral("A_M_UKEOI")));

    // 処理: the main menu, the groups, then refresh, user switch and exit, each after a separator.
    QStringList top;
    // Each entry becomes one word: "-" for a separator, the caption for a submenu, the object name
    // for a command. The expected list has 16 words: A_MENU and a separator, the 8 groups, then
    // three pairs of separator and command.
    for (QAction* a : m->MM_SYORI->actions())
        top << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->text() : a->objectName());
    QCOMPARE(top, (QStringList{QStringLiteral("A_MENU"), QStringLiteral("-")} + kTabs +
                   QStringList{QStringLiteral("-"), QStringLiteral("A_M_REFRESH"), QStringLiteral("-"), QStringLiteral("A_LOGON"),
                               QStringLiteral("-"), QStringLiteral("A_CLOSE")}));
    QStringList bar;
    for (QAction* a : m->menuBar()->actions())
        bar << a->text();
    QCOMPARE(bar, (QStringList{QStringLiteral("処理(&S)"), QStringLiteral("ウインドウ(&W)"), QStringLiteral("ヘルプ(&H)")}));

    // The launcher's buttons run the very same commands, in its groups' order.
    QStringList launcher;
    for (const TF_menu::Group& g : TF_menu::groups()) {
        for (const QString& name : g.commands) {
            QToolButton* b = F_menu->button(name);
            QVERIFY2(b, qPrintable(name));
            // The same object is required, not just the same name: a button bound to its command's
            // own action shares its enabled state and its trigger, so a change of rights reaches
            // both at once.
            QCOMPARE(b->defaultAction(), m->action(name));
            launcher << name;
        }
    }
    // Counts entries over all groups, so a command listed in two groups would count twice and fail
    // here.
    QCOMPARE(launcher.size(), 54);
    QVERIFY(!launcher.contains(QStringLiteral("A_DELETE")));
    QCOMPARE(F_menu->button(QStringLiteral("A_LOGON"))->defaultAction(), m->A_LOGON);
    QCOMPARE(F_menu->button(QStringLiteral("A_CLOSE"))->defaultAction(), m->A_CLOSE);
}

// Both rows use the untouched test database with its single account; only SampleFlg differs.
void tst_Commands::fixedSetForOneAccount_data()
{
    QTest::addColumn<bool>("sample");
    QTest::newRow("own data") << false;
    QTest::newRow("sample data") << true;
}

void tst_Commands::fixedSetForOneAccount()
{
    QFETCH(bool, sample);
    useFiles(*data, *zip);
    TF_main* m = start();
    // start() alone enables nothing. The commands come on only after show(), which is why
    // SampleFlg can still be set in between and take effect.
    QCOMPARE(enabledCommands(m), QStringList());
    m->SampleFlg = sample;
    m->show();
    QTRY_VERIFY(m->menuWindow());

    QStringList expected = governedNames(*data);
    // With 57 governed commands, own data leaves all 57 enabled and sample data 55.
    if (sample) {
        expected.removeOne(QStringLiteral("A_BACKUP"));
        expected.removeOne(QStringLiteral("A_RESTORE"));
    }
    QCOMPARE(enabledCommands(m), sorted(expected));
    // One account: no log-on, nobody logged on, no name on the launcher.
    QVERIFY(!m->A_LOGON->isEnabled());
    // This is the id while nobody is logged on. It also stays in place after a refused log-on.
    QCOMPARE(m->ACCOUNT_ID, QStringLiteral("-999"));
    QVERIFY(F_menu->L_USER->text().isEmpty());
    QVERIFY(boxes->boxes().isEmpty());
}

void tst_Commands::startUpPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    // One hash serves two rows, so the right and the wrong password are tried against the same
    // stored text.
    const QString hashed = PasswordHash::hash(QStringLiteral("kaisya-01"));
    QTest::newRow("hash, right") << hashed << QStringLiteral("kaisya-01") << true;
    QTest::newRow("hash, wrong") << hashed << QStringLiteral("kaisya-02") << false;
    QTest::newRow("kept in clear, right") << QStringLiteral("open sesame") << QStringLiteral("open sesame") << true;
    // Only the first letter differs, which shows that a password kept in clear is compared with
    // regard to case.
    QTest::newRow("kept in clear, wrong case") << QStringLiteral("open sesame") << QStringLiteral("Open sesame") << false;
}

void tst_Commands::startUpPassword()
{
    // This local variable hides the helper stored() of ShellTestUtil.h for the rest of the
    // function.
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    {
        // The inner block lets go of the connection and the query before the program opens the
        // same database in start().
        auto c = data->connect();
        sql::Query q(*c, QStringLiteral("UPDATE T_KAISYA SET L_PASSWORD = :P"));
        q.setParam(QStringLiteral("P"), stored);
        q.exec();
    }
    useFiles(*data, *zip);
    // Wrong: the box, then the offer of another try, declined.
    if (!ok) {
        // Answers are queued in the order the boxes appear: first the wrong-password box, then the
        // offer of another try. They must be ready beforehand, since the boxes come up while the
        // test is waiting.
        boxes->answer(QMessageBox::Ok);
        boxes->answer(QMessageBox::No);
    }
    TF_main* m = start();
    // The checks in the handler run only if the dialog appears. Without this flag, a window that
    // never asked for the password would pass the rows with the right one.
    bool asked = false;
    whenModal<TF_password>([&](TF_password* d) {
        asked = true;
        // The commands wait for the password.
        QCOMPARE(enabledCommands(m), QStringList());
        QCOMPARE(QApplication::focusWidget(), d->E_password);
        QTest::keyClicks(d->E_password, typed);
        QTest::keyClick(d->E_password, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d->BB_OK);
        QTest::keyClick(d->BB_OK, Qt::Key_Return);
        if (!ok) {
            // Wrong: the box, the focus back on the password, then the user gives up.
            QVERIFY(d->isVisible());
            QCOMPARE(QApplication::focusWidget(), d->E_password);
            // Down moves the focus one step at a time, from the password to OK and from OK to
            // Cancel, where Enter gives up.
            QTest::keyClick(d->E_password, Qt::Key_Down);
            QTest::keyClick(d->BB_OK, Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), d->BB_CANCEL);
            QTest::keyClick(d->BB_CANCEL, Qt::Key_Return);
        }
    });
    m->show();
    // The launcher opens after a refused password too, but with every governed command off, as the
    // else branch below checks.
    QTRY_VERIFY(m->menuWindow());
    QVERIFY(asked);

    if (ok) {
        QVERIFY(boxes->boxes().isEmpty());
        QCOMPARE(enabledCommands(m), sorted(governedNames(*data)));
    } else {
        QCOMPARE(boxes->texts(), (QStringList{QStringLiteral("パスワードが違います！"), TF_main::noStartPasswordText()}));
        QCOMPARE(boxes->boxes().first().icon, Msg::Icon::Critical);
        QCOMPARE(enabledCommands(m), QStringList());
    }
    // Only a hash is kept once the right password was typed.
    const QString now = scalar(*data, QStringLiteral("SELECT L_PASSWORD FROM T_KAISYA")).toString();
    // Example: a stored "open sesame" typed correctly is replaced by a hash that still verifies
    // "open sesame". After "Open sesame" the field must hold the old clear text unchanged, so a
    // failed attempt writes nothing.
    if (ok) {
        QVERIFY(PasswordHash::isHashed(now));
        QVERIFY(PasswordHash::verify(typed, now));
    } else {
        QCOMPARE(now, stored);
    }
}

void tst_Commands::logOnAppliesExactlyTheAllowedRows()
{
    const QStringList allowed{QStringLiteral("A_M_KOJI"), QStringLiteral("A_DAITYO"), QStringLiteral("A_M_H_KAMOKU"),
                              QStringLiteral("A_BACKUP")};
    // The test database already holds this account. The name 'A' makes it easy to recognise in the
    // list and gives all three accounts a different first letter for the keyboard selection.
    QVERIFY_DB(execSql(*data, QStringLiteral("UPDATE T_ACCOUNT SET ACCOUNT_NAME = 'A' WHERE ACCOUNT_ID = '0000000000'")));
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("B"),
                          PasswordHash::hash(QStringLiteral("b-pass")), allowed));
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000002"), QStringLiteral("2"), QStringLiteral("C"),
                          PasswordHash::hash(QStringLiteral("c-pass")), {}));
    // A right for a command this program no longer has is skipped.
    QVERIFY_DB(execSql(*data, QStringLiteral("INSERT INTO T_ACTION (ACTION_ID, ACTION_NAME, SORT_ID, KUBUN, KINOU) "
                                             "VALUES ('099', 'A_GONE', 9999, '保守・環境', '廃止')")));
    // addAccount() ran before the '099' row existed, so this right is inserted by hand. From here
    // on governedNames() would include A_GONE, so the result is compared with allowed instead.
    QVERIFY_DB(execSql(*data, QStringLiteral("INSERT INTO T_ACC_ACTION (ACCOUNT_ID, ACTION_ID, KYOKA) VALUES ('0000000001', '099', '許可')")));

    useFiles(*data, *zip);
    TF_main* m = start();
    QStringList listed;
    bool done = false;
    whenModal<TF_logon>([&](TF_logon* d) {
        for (int i = 0; i < d->CB_ACCOUNT->count(); ++i)
            listed << d->CB_ACCOUNT->itemText(i);
        // Nobody has logged on yet, so no account is preselected; a later user switch starts on
        // the current user.
        QCOMPARE(d->CB_ACCOUNT->currentIndex(), -1);
        QCOMPARE(QApplication::focusWidget(), d->CB_ACCOUNT);
        logOnByKeyboard(d, QStringLiteral("B"), QStringLiteral("wrong"));
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget(), d->E_password);
        QCOMPARE(m->ACCOUNT_ID, QStringLiteral("-999"));
        // Typed keys are added to the field's text, so the wrong password is removed first.
        d->E_password->clear();
        QTest::keyClicks(d->E_password, QStringLiteral("b-pass"));
        QTest::keyClick(d->E_password, Qt::Key_Return);
        QTest::keyClick(d->BB_OK, Qt::Key_Return);
        done = true;
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());
    QVERIFY(done);

    // The order follows neither the name nor ACCOUNT_ID, as A is lowest in both and still comes
    // last. Other tests rely on added accounts standing first when they select index 0.
    QCOMPARE(listed, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("パスワードが違います！")});
    QCOMPARE(boxes->last().icon, Msg::Icon::Critical);
    QCOMPARE(m->ACCOUNT_ID, QStringLiteral("0000000001"));
    QCOMPARE(enabledCommands(m), sorted(allowed));
    // With several accounts the user switch is available whatever the rights. With a single
    // account it is off.
    QVERIFY(m->A_LOGON->isEnabled());

    // Tool bar, menu and launcher alike.
    QTRY_VERIFY(F_menu);
    for (const QString& tab : kTabs) {
        QToolBar* bar = m->toolBarTab(tab);
        for (QAction* a : bar->actions()) {
            // A_LOGON sits on the 保守・環境 tool bar without being governed: it is enabled although
            // allowed does not name it, so the comparison below would fail for it.
            if (a->isSeparator() || a == m->A_LOGON)
                continue;
            // Looks at the button on the bar, not just at the action behind it.
            QCOMPARE(bar->widgetForAction(a)->isEnabled(), allowed.contains(a->objectName()));
            QCOMPARE(submenu(m->MM_SYORI, tab)->actions().contains(a), true);
        }
    }
    for (const TF_menu::Group& g : TF_menu::groups())
        for (const QString& name : g.commands)
            QCOMPARE(F_menu->button(name)->isEnabled(), allowed.contains(name));
    QTRY_COMPARE(F_menu->L_USER->text(), QStringLiteral("B"));
}

void tst_Commands::userSwitchCarriesNoRightOver()
{
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("全権"),
                          PasswordHash::hash(QStringLiteral("all")), governedNames(*data)));
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000002"), QStringLiteral("2"), QStringLiteral("一つ"),
                          PasswordHash::hash(QStringLiteral("one")), {QStringLiteral("A_NIPPO_ICHIRAN")}));
    // The second user's rows cover only part of the commands: the rest must not stay on.
    QVERIFY_DB(execSql(*data, QStringLiteral("DELETE FROM T_ACC_ACTION WHERE ACCOUNT_ID = '0000000002' AND KYOKA = '不許可' "
                                             "AND ACTION_ID IN (SELECT ACTION_ID FROM T_ACTION WHERE KUBUN = '売上')")));
    useFiles(*data, *zip);
    TF_main* m = start();
    // Fills the fields directly and clicks OK; the keyboard path is covered by
    // logOnAppliesExactlyTheAllowedRows().
    whenModal<TF_logon>([](TF_logon* d) {
        d->CB_ACCOUNT->setCurrentIndex(d->CB_ACCOUNT->findText(QStringLiteral("全権")));
        d->E_password->setText(QStringLiteral("all"));
        d->BB_OK->click();
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());
    QCOMPARE(enabledCommands(m), sorted(governedNames(*data)));

    // A cancelled switch changes nothing.
    whenModal<TF_logon>([](TF_logon* d) {
        // The logged-on user is preselected.
        QCOMPARE(d->CB_ACCOUNT->currentText(), QStringLiteral("全権"));
        d->BB_CANCEL->click();
    });
    // trigger() returns only once the modal dialog is closed, so the handler is set before it and
    // the checks can follow without waiting.
    m->A_LOGON->trigger();
    QCOMPARE(m->ACCOUNT_ID, QStringLiteral("0000000001"));
    QCOMPARE(enabledCommands(m), sorted(governedNames(*data)));

    whenModal<TF_logon>([](TF_logon* d) {
        d->CB_ACCOUNT->setCurrentIndex(d->CB_ACCOUNT->findText(QStringLiteral("一つ")));
        d->E_password->setText(QStringLiteral("one"));
        d->BB_OK->click();
    });
    m->A_LOGON->trigger();
    QCOMPARE(m->ACCOUNT_ID, QStringLiteral("0000000002"));
    // The 売上 commands have no refusing row left for this user. If the switch only applied the rows
    // it found, they would still be on from 全権.
    QCOMPARE(enabledCommands(m), QStringList{QStringLiteral("A_NIPPO_ICHIRAN")});
    QCOMPARE(F_menu->L_USER->text(), QStringLiteral("一つ"));
}

void tst_Commands::sampleDataKeepsBackupAndRestoreOff()
{
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("全権"),
                          PasswordHash::hash(QStringLiteral("all")), governedNames(*data)));
    useFiles(*data, *zip);
    TF_main* m = start();
    m->SampleFlg = true;
    whenModal<TF_logon>([](TF_logon* d) {
        d->CB_ACCOUNT->setCurrentIndex(0);
        d->E_password->setText(QStringLiteral("all"));
        d->BB_OK->click();
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());
    QStringList expected = governedNames(*data);
    // The account has '許可' for both commands, so it is the sample flag that keeps them off: it
    // overrides the rights table.
    expected.removeOne(QStringLiteral("A_BACKUP"));
    expected.removeOne(QStringLiteral("A_RESTORE"));
    QCOMPARE(enabledCommands(m), sorted(expected));
}

void tst_Commands::mdiScreenIsCreatedOnceAndBroughtForward()
{
    TF_main* m = startAndShow();
    QTRY_VERIFY(m->menuWindow());
    // The launcher is itself a window of the MDI area. Closing it makes the counts start at 0 and
    // lets the customer screen be the first child.
    m->menuWindow()->close();
    QTRY_VERIFY(!m->menuWindow());
    QCOMPARE(m->MdiArea->subWindowList().size(), 0);

    m->A_M_CUSTMOR->trigger();
    // The QPointer turns null when the screen is destroyed, which the check after closing relies
    // on.
    QPointer<QWidget> first = m->screenOf(QStringLiteral("A_M_CUSTMOR"));
    QVERIFY(first);
    QCOMPARE(first->objectName(), QStringLiteral("F_custmor"));
    QCOMPARE(first->windowTitle(), QStringLiteral("顧客"));
    auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    QVERIFY(sub);
    // The first child fills the area.
    QVERIFY(sub->isMaximized());
    QVERIFY(m->A_M_CUSTMOR->isEnabled());

    m->A_M_KOJI->trigger();
    // Another screen must be in front before A_M_CUSTMOR runs again; otherwise the test could not
    // tell bringing forward from doing nothing.
    QCOMPARE(m->MdiArea->activeSubWindow()->widget()->objectName(), QStringLiteral("F_koji"));
    m->A_M_CUSTMOR->trigger();
    QCOMPARE(m->MdiArea->subWindowList().size(), 2);
    QCOMPARE(m->screenOf(QStringLiteral("A_M_CUSTMOR")), first.data());
    QCOMPARE(m->MdiArea->activeSubWindow(), sub);

    // Closed, it is created anew.
    sub->close();
    // Closing only posts the deletion of the window. Handling it now destroys the screen, and sub
    // must not be used after this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(!m->screenOf(QStringLiteral("A_M_CUSTMOR")));
    m->A_M_CUSTMOR->trigger();
    QVERIFY(m->screenOf(QStringLiteral("A_M_CUSTMOR")));
    // The work screen that stayed open plus the new customer screen.
    QCOMPARE(m->MdiArea->subWindowList().size(), 2);

    // A registered screen replaces the placeholder; modal ones are created for each use.
    int created = 0;
    m->setScreenFactory(QStringLiteral("A_M_KAISYA"), [&](TF_main* owner) {
        ++created;
        auto* d = new QDialog(owner);
        // Closes the dialog as soon as its event loop runs, so that trigger() returns. With d as
        // context, the call is dropped if the dialog is already gone.
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    m->A_M_KAISYA->trigger();
    m->A_M_KAISYA->trigger();
    // Two triggers make two dialogs, unlike an MDI screen, which is reused. The dialogs do not
    // enter the MDI area, so its count stays at 2.
    QCOMPARE(created, 2);
    QCOMPARE(m->MdiArea->subWindowList().size(), 2);
}

void tst_Commands::launcherLabels_data()
{
    QTest::addColumn<bool>("sample");
    QTest::addColumn<int>("kimatsuFromToday");
    QTest::addColumn<bool>("reminder");
    // The limit case: on the last day of the fiscal year there is no reminder yet; it appears from
    // the day after. Offsets from today keep the rows valid on any date.
    QTest::newRow("own data, fiscal end today") << false << 0 << false;
    QTest::newRow("own data, fiscal end yesterday") << false << -1 << true;
    QTest::newRow("sample data, fiscal end ahead") << true << 30 << false;
}

void tst_Commands::launcherLabels()
{
    QFETCH(bool, sample);
    QFETCH(int, kimatsuFromToday);
    QFETCH(bool, reminder);
    {
        auto c = data->connect();
        sql::Query q(*c, QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = '東雲ヶ丘建設', KIMATSU = :K"));
        // Stored as midnight. A fiscal end of today already lies in the past as a moment, yet no
        // reminder is expected, so the day has to decide and not the time.
        q.setParam(QStringLiteral("K"), QDateTime(QDate::currentDate().addDays(kimatsuFromToday), QTime(0, 0)));
        q.exec();
    }
    useFiles(*data, *zip);
    TF_main* m = start();
    m->SampleFlg = sample;
    m->show();
    QTRY_VERIFY(F_menu);
    QTRY_COMPARE(F_menu->L_DATE->text(), DateFormat::toText(QDate::currentDate()));
    QCOMPARE(F_menu->SB_PANEL3->text(), QStringLiteral("東雲ヶ丘建設"));
    QCOMPARE(F_menu->L_SAMPLE->isVisible(), sample);
    // The text is set whether or not the label is shown, so it is checked in every row; only the
    // visibility depends on the data. The same goes for L_KI below.
    QCOMPARE(F_menu->L_SAMPLE->text(), QStringLiteral("【サンプルデータ】"));
    QCOMPARE(F_menu->L_KI->isVisible(), reminder);
    QCOMPARE(F_menu->L_KI->text(), QStringLiteral("自社情報の期首日付を更新してください。"));
    QCOMPARE(F_menu->windowTitle(), QStringLiteral("メインメニュー"));
    QVERIFY(m->menuWindow()->isMaximized());
}

void tst_Commands::launcherButtonsRunTheCommands()
{
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("工事部"),
                          PasswordHash::hash(QStringLiteral("k")), {QStringLiteral("A_M_KOJI")}));
    useFiles(*data, *zip);
    TF_main* m = start();
    whenModal<TF_logon>([](TF_logon* d) {
        d->CB_ACCOUNT->setCurrentIndex(0);
        d->E_password->setText(QStringLiteral("k"));
        d->BB_OK->click();
    });
    m->show();
    QTRY_VERIFY(F_menu);

    QToolButton* koji = F_menu->button(QStringLiteral("A_M_KOJI"));
    QToolButton* seikyu = F_menu->button(QStringLiteral("A_SEIKYU"));
    QVERIFY(koji->isEnabled());
    QVERIFY(!seikyu->isEnabled());
    // A click on a disabled button must not reach the command, so no screen may appear.
    QTest::mouseClick(seikyu, Qt::LeftButton);
    QVERIFY(!m->screenOf(QStringLiteral("A_SEIKYU")));
    QTest::mouseClick(koji, Qt::LeftButton);
    QVERIFY(m->screenOf(QStringLiteral("A_M_KOJI")));
    QCOMPARE(m->MdiArea->activeSubWindow()->widget()->windowTitle(), QStringLiteral("工事"));
    // The launcher is usable again once the screen stands.
    QVERIFY(F_menu->isEnabled());
    QVERIFY(koji->isEnabled());
}

void tst_Commands::launcherReopensWithShiftF12()
{
    TF_main* m = startAndShow();
    QTRY_VERIFY(m->menuWindow());
    m->menuWindow()->close();
    QTRY_VERIFY(!F_menu);
    // A shortcut works only in the active window, so the key is sent after activation.
    QVERIFY(QTest::qWaitForWindowActive(m));
    QTest::keyClick(m, Qt::Key_F12, Qt::ShiftModifier);
    QVERIFY(F_menu);
    QVERIFY(m->menuWindow()->isMaximized());
    // Run again, it only comes forward.
    QPointer<TF_menu> menu = F_menu;
    // Puts another screen in front first; without it the final check would hold even if the
    // shortcut did nothing.
    m->A_M_C_SYOZOKU->trigger();
    QTest::keyClick(m, Qt::Key_F12, Qt::ShiftModifier);
    QCOMPARE(F_menu, menu.data());
    QCOMPARE(m->MdiArea->activeSubWindow(), m->menuWindow());
}

void tst_Commands::rightsCheckOfOtherScreens()
{
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("日報係"),
                          PasswordHash::hash(QStringLiteral("n")), {QStringLiteral("A_NIPPO_ICHIRAN")}));
    useFiles(*data, *zip);
    TF_main* m = start();
    whenModal<TF_logon>([](TF_logon* d) {
        d->CB_ACCOUNT->setCurrentIndex(0);
        d->E_password->setText(QStringLiteral("n"));
        d->BB_OK->click();
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());
    // Drops earlier boxes, so that the checks below see only those of the rights check.
    boxes->clear();

    QVERIFY(Rights::hasRight(QStringLiteral("A_NIPPO_ICHIRAN"), Rights::kNippo));
    QVERIFY(boxes->boxes().isEmpty());
    // A refusal shows a warning that names the function passed as second argument. Without that
    // argument, as in the A_M_H_KAMOKU call below, the general text appears.
    QVERIFY(!Rights::hasRight(QStringLiteral("A_DAITYO"), Rights::kDaityo));
    QCOMPARE(boxes->last().text, QStringLiteral("工事台帳を呼び出す権限がありません。"));
    QCOMPARE(boxes->last().icon, Msg::Icon::Warning);
    QVERIFY(!Rights::hasRight(QStringLiteral("A_M_H_KAMOKU")));
    QCOMPARE(boxes->last().text, QStringLiteral("実行する権限がありません。"));
    // An unknown command counts as refused.
    QVERIFY(!Rights::allowed(QStringLiteral("A_NO_SUCH_COMMAND")));

    // A screen opens another part's screen through its command, only with the right to it.
    QVERIFY(!Rights::run(QStringLiteral("A_DAITYO")));
    QVERIFY(!m->screenOf(QStringLiteral("A_DAITYO")));
    QVERIFY(Rights::run(QStringLiteral("A_NIPPO_ICHIRAN")));
    QVERIFY(m->screenOf(QStringLiteral("A_NIPPO_ICHIRAN")));
}

void tst_Commands::refreshCommand()
{
    TF_main* m = startAndShow();
    QTRY_VERIFY(m->menuWindow());
    // Changes the row over a separate connection after the window has started, so the new name in
    // DM_db_lookup must come from the refresh.
    QVERIFY_DB(execSql(*data, QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = '更新後の社名'")));
    m->A_M_REFRESH->trigger();
    QCOMPARE(boxes->last().text, QStringLiteral("最新のデータに更新しました。"));
    QCOMPARE(boxes->last().icon, Msg::Icon::Information);
    QCOMPARE(DM_db_lookup->CDS_T_KAISYA->fieldByName(QStringLiteral("KAISYA_NAME")).asString(), QStringLiteral("更新後の社名"));
}

void tst_Commands::iconImagesDrawnWhenShown_data()
{
    QTest::addColumn<int>("side");
    // The images are drawn at 16, 24 and 32. The other sides lie below (12), between (20, 30) and
    // above (48) them, where the icon has to choose or scale an image.
    for (int side : {12, 16, 20, 24, 30, 32, 48})
        QTest::addRow("%d px", side) << side;
}

void tst_Commands::iconImagesDrawnWhenShown()
{
    // A command's images, drawn only when shown, are those of an icon holding every image drawn at
    // once: at each size and in each state (the selected one made by the style).
    QFETCH(int, side);
    const QString glyph = QStringLiteral("売");
    const QColor colour = CommandIcon::tabColour(QStringLiteral("売上"));
    QIcon eager;
    for (int size : {16, 24, 32}) {
        // No image is added for the selected state, so QIcon derives it from the others. The lazy
        // icon must give the same result there too.
        eager.addPixmap(CommandIcon::tile(glyph, colour, size), QIcon::Normal);
        eager.addPixmap(CommandIcon::tile(glyph, colour.lighter(125), size), QIcon::Active);
        eager.addPixmap(CommandIcon::tile(glyph, QColor(0xB8, 0xB8, 0xB8), size), QIcon::Disabled);
    }
    const QIcon lazy = CommandIcon::make(glyph, colour);
    const QSize size(side, side);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled, QIcon::Selected}) {
        // The size is compared as well as the pixels, because an icon may return a smaller image
        // than the one asked for.
        QCOMPARE(lazy.actualSize(size, mode), eager.actualSize(size, mode));
        QCOMPARE(lazy.pixmap(size, mode).toImage(), eager.pixmap(size, mode).toImage());
    }
}

VELNA_TEST_MAIN(tst_Commands)
#include "tst_commands.moc"
