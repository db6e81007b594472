// The user list and the user dialog over real databases, driven by keyboard: a new account with its
// reserved id, automatic code and rights, the checks before saving, cancelling, editing rights and
// passwords (stored only as hashes), deleting and the title sort.
#include "ShellTestUtil.h"

#include <app/Faccount.h>
#include <app/Faccount_sub.h>
#include <app/Flogon.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/PasswordHash.h>

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QMdiArea>
#include <QPushButton>
#include <QToolButton>
#include <TestMain.h>

using namespace shelltest;

namespace {

// Drives the user list and its modal dialog against fresh databases and then checks what was
// stored. A test calls openList, queues its answers to the coming message boxes, registers a
// whenModal callback and only then gives the command that opens the dialog. That command returns
// once the dialog has closed, so the callback has to do all the typing and also close it. What the
// callback saw is carried out in local variables and checked afterwards, together with the
// database rows, the recorded boxes and the list behind F_account and DM_db_m.
const QString kCancelQuestion = QStringLiteral("中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。");

// An empty result converts to 0 through toInt, so a count of 0 alone does not prove that the query
// found a row to read.
int count(const TestDb& db, const QString& sqlText, const QVariantMap& params = {})
{
    return scalar(db, sqlText, params).toInt();
}

// Types into a field as the user does: ASCII by keys, other text as the input method commits it.
void type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // Deleting the selection empties the field first. With an empty text nothing follows, which is
    // how the "no password" row gets two empty fields.
    QTest::keyClick(field, Qt::Key_Delete);
    QString pending;
    // Sends the collected non-ASCII characters as one committed piece and empties the buffer, so
    // the next run starts afresh.
    auto commit = [&] {
        // Without this check each ASCII character would be preceded by an empty input method
        // event.
        if (pending.isEmpty())
            return;
        QInputMethodEvent e;
        e.setCommitString(pending);
        QApplication::sendEvent(field, &e);
        pending.clear();
    };
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            // What was collected must go in before the key, or the order is lost: "十番A" has to
            // commit 十番 before A is pressed.
            commit();
            QTest::keyClicks(field, QString(c));
        } else {
            pending += c;
        }
    }
    // A text that ends in non-ASCII characters, such as 十番, has met no later key to flush it.
    commit();
}

}  // namespace

// The settings folder lasts for the whole run, while the databases and the box recorder are made
// anew for each test, so accounts added or deleted by one test are not seen by the next.
class tst_Faccount : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> zip;
    // Answers the program's message boxes from a queue, in the order the answers were added, and
    // keeps each box's text, icon and default button for checking.
    std::unique_ptr<Msg::Recorder> boxes;

    // The main window logged on as "九番" (code 9, every right), with the user list open.
    TF_main* openList()
    {
        // Both accounts must be in the database before start(), since the log-on dialog offers the
        // users it finds there and the callback below picks 九番 from them.
        addAccount(*data, QStringLiteral("0000000001"), QStringLiteral("9"), QStringLiteral("九番"),
                   PasswordHash::hash(QStringLiteral("nine")), governedNames(*data));
        // This user holds the single right A_M_KOJI; editRightsAndPassword relies on A_M_CUSTMOR
        // being denied. Codes 9 and 10 are chosen with care as well: as numbers 10 is greater, as
        // text "9" is.
        addAccount(*data, QStringLiteral("0000000002"), QStringLiteral("10"), QStringLiteral("十番"),
                   PasswordHash::hash(QStringLiteral("ten")), {QStringLiteral("A_M_KOJI")});
        useFiles(*data, *zip);
        store(QStringLiteral("Path/GRIDPass"), settingsDir.filePath(QStringLiteral("grids")));
        TF_main* m = start();
        // Registered before show(), because the log-on dialog appears while the window is starting
        // and would otherwise wait with nobody to answer it.
        whenModal<TF_logon>([](TF_logon* d) {
            d->CB_ACCOUNT->setCurrentIndex(d->CB_ACCOUNT->findText(QStringLiteral("九番")));
            d->E_password->setText(QStringLiteral("nine"));
            d->BB_OK->click();
        });
        m->show();
        // The menu window serves as the sign that the log-on went through. On a timeout the null
        // result makes the caller's QVERIFY(m) fail.
        if (!QTest::qWaitFor([m] { return m->menuWindow() != nullptr; }))
            return nullptr;
        m->A_M_ACCOUNT->trigger();
        // The window alone is not enough: the tests read records at once, so the data set must be
        // open too.
        if (!QTest::qWaitFor([] { return F_account && DM_db_m->CDS_Q_ACCOUNT->isActive(); }))
            return nullptr;
        // The keys go to the list's grid, as after a click into it.
        m->activateWindow();
        // Qt gives the keyboard focus to a widget in the active window, so without this wait the
        // setFocus below might not take effect in time for the first key.
        if (!QTest::qWaitForWindowActive(m))
            return nullptr;
        F_account->RxDBGrid1->setFocus();
        // Boxes from start-up and log-on are dropped, so a test's recorded texts begin with its
        // own.
        boxes->clear();
        return m;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        // Done once, before any test stores or reads a setting, so that the settings of the user
        // running the tests stay out of play.
        redirectSettings(settingsDir.path());
    }
    void init()
    {
        // The redirected folder is shared by all tests, so what the previous one stored has to be
        // cleared.
        clearSettings();
        data = std::make_unique<TestDb>();
        zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(data->isValid());
        // Must exist before openList, which clears it.
        boxes = std::make_unique<Msg::Recorder>();
    }
    void cleanup()
    {
        // The program goes first, while the databases it works on and the recorder that answers
        // its boxes still exist.
        stop();
        // Objects given to deleteLater are normally destroyed when control returns to the event
        // loop. This destroys them now, before the databases are removed below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        boxes.reset();
        data.reset();
        zip.reset();
    }

    void listAndCommandRules();
    void newAccountByKeyboard();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void cancelledNewAccountGivesItsIdBack();
    void untouchedNewAccountClosesWithoutAsking();
    void automaticCode_data();
    void automaticCode();
    void editRightsAndPassword_data();
    void editRightsAndPassword();
    void closeBoxAsksToSave();
    void deleting();
    void titleClickSortsDescendingThenAscending();
    void screenshot();
};

// Checks the list as it first appears: its titles, count, current record and enabled commands.
// Then it runs the opening command again and expects the same window, not a second one.
void tst_Faccount::listAndCommandRules()
{
    TF_main* m = openList();
    QVERIFY(m);
    TF_account* list = F_account;
    QCOMPARE(list->windowTitle(), QStringLiteral("ユーザー"));
    QCOMPARE(list->TitleLabel->text(), QStringLiteral("【ユーザー】"));
    // Every account but the built-in one, in id order, the last one current.
    QCOMPARE(DM_db_m->CDS_Q_ACCOUNT->recordCount(), 2);
    QCOMPARE(list->SB_COUNT->text(), QStringLiteral("2 件"));
    QCOMPARE(DM_db_m->CDS_Q_ACCOUNT->fieldByName(QStringLiteral("ACCOUNT_ID")).asString(), QStringLiteral("0000000002"));
    QVERIFY(list->A_INSERT->isEnabled());
    QVERIFY(list->A_LOAD->isEnabled());
    QVERIFY(list->A_DELETE->isEnabled());
    QCOMPARE(list->RxDBGrid1->column(0).caption, QStringLiteral("CodeNo"));
    QCOMPARE(list->RxDBGrid1->column(1).caption, QStringLiteral("ユーザー名"));
    QCOMPARE(list->RxDBGrid1->column(2).caption, QStringLiteral("備考"));

    // The command opens the list once; a second run brings it forward.
    m->A_M_ACCOUNT->trigger();
    QCOMPARE(F_account, list);
    QCOMPARE(m->MdiArea->activeSubWindow()->widget(), list);
}

// Follows a new account from F1 to F11 by keys: Return leads from field to field and at last into
// the rights grid. The screen is checked inside the callback, the stored rows after it.
void tst_Faccount::newAccountByKeyboard()
{
    TF_main* m = openList();
    QVERIFY(m);
    // A failing QVERIFY inside the callback returns from the callback alone. Values kept out here
    // can be checked in the test function itself.
    QString reserved;
    int rightsShown = 0;
    QString toggled;
    bool allAllowed = true;
    boxes->answer(QMessageBox::Yes);  // "CodeNoを採番します。よろしいですか？"
    whenModal<TF_account_sub>([&](TF_account_sub* d) {
        reserved = d->ACCOUNT_ID();
        QCOMPARE(d->P_KUBUN->text(), QStringLiteral("新規"));
        QCOMPARE(d->windowTitle(), QStringLiteral("ユーザー登録"));
        QCOMPARE(QApplication::focusWidget(), d->DBE_CD);
        QVERIFY(d->DBE_CD->text().isEmpty());
        ClientDataSet* rights = DM_db_m->CDS_ACC_ACTION;
        rightsShown = rights->recordCount();
        // Starts below any id from 0 up. The comparison is strict, so two rights with the same
        // SORT_ID fail as well as a wrong order.
        int lastSort = -1;
        for (rights->first(); !rights->eof(); rights->next()) {
            allAllowed = allAllowed && rights->fieldByName(QStringLiteral("KYOKA")).asString() == QStringLiteral("許可");
            const int sort = rights->fieldByName(QStringLiteral("SORT_ID")).asInt();
            QVERIFY(sort > lastSort);
            lastSort = sort;
        }
        // The loop ended past the last row. The two Down keys further on count from the first row,
        // so the position must be restored.
        rights->first();

        // F4 asks for an automatic code, and the queued Yes accepts it. The greatest number in use
        // is 10, hence 11.
        QTest::keyClick(d->DBE_CD, Qt::Key_F4);
        QCOMPARE(d->DBE_CD->text(), QStringLiteral("11"));
        QTest::keyClick(d->DBE_CD, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d->DBE_ACCOUNT_NAME);
        QTest::keyClicks(d->DBE_ACCOUNT_NAME, QStringLiteral("Suzuki"));
        QTest::keyClick(d->DBE_ACCOUNT_NAME, Qt::Key_Return);
        QTest::keyClicks(d->DBE_PASSWORD, QStringLiteral("s3cret!"));
        QTest::keyClick(d->DBE_PASSWORD, Qt::Key_Return);
        QTest::keyClicks(d->DBE_PASSWORD2, QStringLiteral("s3cret!"));
        QTest::keyClick(d->DBE_PASSWORD2, Qt::Key_Return);
        QTest::keyClicks(d->DBE_BIKOU, QStringLiteral("office"));
        QTest::keyClick(d->DBE_BIKOU, Qt::Key_Return);
        // In the grid the check box stands on the current row; Enter takes the right away.
        QCOMPARE(QApplication::focusWidget(), d->RxDBGrid1);
        QVERIFY(d->CB_BOOL->isVisible());
        QVERIFY(d->CB_BOOL->isChecked());
        // Two steps from the first row reach the third, which the check after the dialog expects
        // to be A_SEIKYU.
        QTest::keyClick(d->RxDBGrid1, Qt::Key_Down);
        QTest::keyClick(d->RxDBGrid1, Qt::Key_Down);
        toggled = rights->fieldByName(QStringLiteral("ACTION_NAME")).asString();
        QTest::keyClick(d->RxDBGrid1, Qt::Key_Return);
        QVERIFY(!d->CB_BOOL->isChecked());
        QCOMPARE(rights->fieldByName(QStringLiteral("KYOKA")).asString(), QStringLiteral("不許可"));
        // Insert adds nothing.
        QTest::keyClick(d->RxDBGrid1, Qt::Key_Insert);
        QCOMPARE(rights->recordCount(), rightsShown);
        // An edit field takes the check box away.
        d->DBE_BIKOU->setFocus();
        QVERIFY(!d->CB_BOOL->isVisible());
        // F11 saves and closes the dialog, which lets the key press on the list below return.
        QTest::keyClick(d->DBE_BIKOU, Qt::Key_F11);
    });
    QTest::keyClick(F_account->RxDBGrid1, Qt::Key_F1);

    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("CodeNoを採番します。よろしいですか？")});
    QVERIFY(!reserved.isEmpty());
    // The number of rights offered. The same 57 is expected in T_ACC_ACTION further down, so a
    // denied right is stored as a row too and not left out.
    QCOMPARE(rightsShown, 57);
    QVERIFY(allAllowed);
    QCOMPARE(toggled, QStringLiteral("A_SEIKYU"));

    const QVariantMap id{{QStringLiteral("ID"), reserved}};
    QCOMPARE(scalar(*data, QStringLiteral("SELECT ACCOUNT_CD FROM T_ACCOUNT WHERE ACCOUNT_ID = :ID"), id).toString(), QStringLiteral("11"));
    QCOMPARE(scalar(*data, QStringLiteral("SELECT ACCOUNT_NAME FROM T_ACCOUNT WHERE ACCOUNT_ID = :ID"), id).toString(), QStringLiteral("Suzuki"));
    QCOMPARE(scalar(*data, QStringLiteral("SELECT BIKOU FROM T_ACCOUNT WHERE ACCOUNT_ID = :ID"), id).toString(), QStringLiteral("office"));
    // The database holds the hash, never the typed password.
    const QString stored = scalar(*data, QStringLiteral("SELECT PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID = :ID"), id).toString();
    QVERIFY(PasswordHash::isHashed(stored));
    QVERIFY(!stored.contains(QStringLiteral("s3cret")));
    QVERIFY(PasswordHash::verify(QStringLiteral("s3cret!"), stored));
    QCOMPARE(count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACCOUNT_ID = :ID"), id), 57);
    // Goes from the row stored as 不許可 back to the name of its right, to show that the right
    // switched off on screen is the one denied in the database.
    QCOMPARE(scalar(*data, QStringLiteral("SELECT A.ACTION_NAME FROM T_ACC_ACTION R JOIN T_ACTION A ON A.ACTION_ID = R.ACTION_ID "
                                          "WHERE R.ACCOUNT_ID = :ID AND R.KYOKA = '不許可'"),
                    id)
                 .toString(),
             QStringLiteral("A_SEIKYU"));

    // The list shows the new account, current; the lookups know it.
    QCOMPARE(F_account->SB_COUNT->text(), QStringLiteral("3 件"));
    // The list has moved from the record that was current before, 0000000002, to the new one.
    QCOMPARE(DM_db_m->CDS_Q_ACCOUNT->fieldByName(QStringLiteral("ACCOUNT_ID")).asString(), reserved);
    QCOMPARE(TF_main::accountName(reserved), QStringLiteral("Suzuki"));
    QVERIFY(m->A_LOGON->isEnabled());
}

// Each row breaks one rule and leaves the other entries acceptable, so the message and the field
// that gets the focus can be traced to that rule.
void tst_Faccount::checksBeforeSaving_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    // Two blanks count as no code, just as the single blank in the next row counts as no name.
    QTest::newRow("no code") << QStringLiteral("  ") << QStringLiteral("X") << QStringLiteral("p") << QStringLiteral("p")
                             << QStringLiteral("CodeNoを入力して下さい。") << QStringLiteral("DBE_CD");
    QTest::newRow("no name") << QStringLiteral("12") << QStringLiteral(" ") << QStringLiteral("p") << QStringLiteral("p")
                             << QStringLiteral("ユーザー名を入力して下さい。") << QStringLiteral("DBE_ACCOUNT_NAME");
    // Two empty passwords are equal, so the comparison of the two would let them pass; the check
    // for an empty one has to catch them.
    QTest::newRow("no password") << QStringLiteral("12") << QStringLiteral("X") << QString() << QString()
                                 << QStringLiteral("パスワードを入力して下さい。") << QStringLiteral("DBE_PASSWORD");
    QTest::newRow("passwords differ") << QStringLiteral("12") << QStringLiteral("X") << QStringLiteral("p") << QStringLiteral("q")
                                      << QStringLiteral("パスワードが一致しません。") << QStringLiteral("DBE_PASSWORD2");
    QTest::newRow("code taken") << QStringLiteral("9") << QStringLiteral("X") << QStringLiteral("p") << QStringLiteral("p")
                                << QStringLiteral("No： 9 はすでに登録されています。") << QStringLiteral("DBE_CD");
    // The built-in account does not appear in the list, yet its code is taken; looking through the
    // listed users would miss it. The last row does the same for its name.
    QTest::newRow("code of the built-in account") << QStringLiteral("0000000000") << QStringLiteral("X") << QStringLiteral("p")
                                                  << QStringLiteral("p") << QStringLiteral("No： 0000000000 はすでに登録されています。")
                                                  << QStringLiteral("DBE_CD");
    QTest::newRow("name taken") << QStringLiteral("12") << QStringLiteral("十番") << QStringLiteral("p") << QStringLiteral("p")
                                << QStringLiteral("十番 はすでに登録されています。") << QStringLiteral("DBE_ACCOUNT_NAME");
    QTest::newRow("name of the built-in account") << QStringLiteral("12") << QStringLiteral("管理者") << QStringLiteral("p")
                                                  << QStringLiteral("p") << QStringLiteral("管理者 はすでに登録されています。")
                                                  << QStringLiteral("DBE_ACCOUNT_NAME");
}

// Fills in the dialog, tries to save with F11, notes what the refusal left behind and then
// cancels, so that the command returns.
void tst_Faccount::checksBeforeSaving()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(QString, field);
    TF_main* m = openList();
    QVERIFY(m);
    const int before = count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT"));
    // Queued in the order of the boxes: Ok goes to the warning that F11 brings, Yes to the
    // question that F12 brings.
    boxes->answer(QMessageBox::Ok);
    boxes->answer(QMessageBox::Yes);  // the cancel question
    QString focused;
    bool stayed = false;
    whenModal<TF_account_sub>([&](TF_account_sub* d) {
        type(d->DBE_CD, code);
        type(d->DBE_ACCOUNT_NAME, name);
        type(d->DBE_PASSWORD, password);
        type(d->DBE_PASSWORD2, again);
        // The focus is in the second password field at this point, so for "no code" the program
        // itself must move it to DBE_CD.
        QTest::keyClick(d->DBE_PASSWORD2, Qt::Key_F11);
        stayed = d->isVisible();
        // Read before F12, while the refused dialog is still open. The name is kept instead of the
        // widget, which may be gone after the dialog.
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    F_account->A_INSERT->trigger();

    QVERIFY(stayed);
    // One warning and one question: a refused save stops at the first broken rule and does not go
    // on to report more.
    QCOMPARE(boxes->boxes().size(), 2);
    QCOMPARE(boxes->boxes().at(0).text, message);
    QCOMPARE(boxes->boxes().at(0).icon, Msg::Icon::Warning);
    QCOMPARE(focused, field);
    QCOMPARE(boxes->boxes().at(1).text, kCancelQuestion);
    // Nothing was saved and the reserved row is gone again.
    QCOMPARE(count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT")), before);
}

// An account's row is already in the database while its dialog is open, to hold the id. Cancelling
// must take away that row and its rights.
void tst_Faccount::cancelledNewAccountGivesItsIdBack()
{
    TF_main* m = openList();
    QVERIFY(m);
    const int before = count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT"));
    QString reserved;
    int during = 0;
    // No leaves the dialog open after F12; Yes ends it after Esc. The two identical questions
    // recorded show that both keys take the same path.
    boxes->answer(QMessageBox::No);   // keep editing
    boxes->answer(QMessageBox::Yes);  // then cancel
    whenModal<TF_account_sub>([&](TF_account_sub* d) {
        reserved = d->ACCOUNT_ID();
        during = count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT"));
        // One typed letter makes the account a changed one. Untouched, it would close without the
        // question, as the next test shows.
        QTest::keyClicks(d->DBE_ACCOUNT_NAME, QStringLiteral("X"));
        QTest::keyClick(d->DBE_CD, Qt::Key_F12);
        QVERIFY(d->isVisible());
        // Esc is F12.
        QTest::keyClick(d->DBE_CD, Qt::Key_Escape);
    });
    F_account->A_INSERT->trigger();
    // The one row more is the reserved account, counted before anything was saved.
    QCOMPARE(during, before + 1);
    QCOMPARE(boxes->texts(), (QStringList{kCancelQuestion, kCancelQuestion}));
    // With No as the default, a hasty Enter on the question does not throw the entries away.
    QCOMPARE(boxes->boxes().at(0).defaultButton, QMessageBox::No);
    QCOMPARE(count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT")), before);
    QCOMPARE(count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACCOUNT_ID = :ID"), {{QStringLiteral("ID"), reserved}}), 0);
    QCOMPARE(F_account->SB_COUNT->text(), QStringLiteral("2 件"));
}

void tst_Faccount::untouchedNewAccountClosesWithoutAsking()
{
    // F12 on a new account nobody has typed in has nothing to lose: no question, the id goes back.
    TF_main* m = openList();
    QVERIFY(m);
    const int before = count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT"));
    bool closed = false;
    whenModal<TF_account_sub>([&](TF_account_sub* d) {
        QTest::keyClick(d->DBE_CD, Qt::Key_F12);
        // Read straight after F12, still inside the callback, so it shows that the key itself
        // closed the dialog.
        closed = !d->isVisible();
    });
    F_account->A_INSERT->trigger();
    QVERIFY(closed);
    // No answer was queued either, since no box is expected; if one comes up, its text is printed
    // with the failure.
    QVERIFY2(boxes->boxes().isEmpty(), qPrintable(boxes->texts().join(QLatin1Char('\n'))));
    QCOMPARE(count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT")), before);
}

void tst_Faccount::automaticCode_data()
{
    QTest::addColumn<QString>("otherCode");  // the code of a third account; empty: none
    QTest::addColumn<QString>("expected");   // empty: refused
    // The account 0000000003 is not added here, so just the two users from openList and the
    // built-in one count.
    QTest::newRow("9 and 10 give 11") << QString() << QStringLiteral("11");
    // The width comes from the greatest code in text order ("9"), and a longer number is never cut.
    QTest::newRow("width of the greatest text") << QStringLiteral("0042") << QStringLiteral("43");
    // Now "99" is the greatest text, two characters wide, but 99 + 1 needs three and keeps them
    // all.
    QTest::newRow("never cut") << QStringLiteral("99") << QStringLiteral("100");
    // A code with a letter has no successor, so numbering is refused and the field stays empty.
    QTest::newRow("a code that is no number") << QStringLiteral("A1") << QString();
}

// Adds the third account if the row names one, asks for a code by the button instead of F4, and
// reads the field before cancelling.
void tst_Faccount::automaticCode()
{
    QFETCH(QString, otherCode);
    QFETCH(QString, expected);
    if (!otherCode.isEmpty())
        QVERIFY_DB(addAccount(*data, QStringLiteral("0000000003"), otherCode, QStringLiteral("三番"), PasswordHash::hash(QStringLiteral("x")), {}));
    TF_main* m = openList();
    QVERIFY(m);
    QString code;
    // The first answer goes to the numbering question or, in the last row, to the refusal; the
    // second is meant for the cancel question after F12.
    boxes->answer(QMessageBox::Yes);
    boxes->answer(QMessageBox::Yes);
    whenModal<TF_account_sub>([&](TF_account_sub* d) {
        d->BT_CD->click();
        // Taken before F12, as the field belongs to the dialog. After a refusal it is still empty,
        // which equals the row's empty expectation.
        code = d->DBE_CD->text();
        QTest::keyClick(d->DBE_CD, Qt::Key_F12);
    });
    F_account->A_INSERT->trigger();
    QCOMPARE(code, expected);
    if (expected.isEmpty()) {
        QCOMPARE(boxes->boxes().at(0).text, QStringLiteral("CodeNoが数字のみでないため、自動採番することができません。"));
        QCOMPARE(boxes->boxes().at(0).icon, Msg::Icon::Warning);
    } else {
        QCOMPARE(boxes->boxes().at(0).text, QStringLiteral("CodeNoを採番します。よろしいですか？"));
    }
}

// An empty new password means that the old one is kept. In the second row the kept one is clear
// text, so saving must replace it by its hash while "ten" goes on working.
void tst_Faccount::editRightsAndPassword_data()
{
    QTest::addColumn<QString>("stored");   // the password as an older system kept it, or a hash
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("works");    // the password that lets the user in afterwards
    QTest::newRow("kept: the hash stays") << PasswordHash::hash(QStringLiteral("ten")) << QString() << QStringLiteral("ten");
    QTest::newRow("kept: clear text becomes its hash") << QStringLiteral("ten") << QString() << QStringLiteral("ten");
    QTest::newRow("new password") << QStringLiteral("ten") << QStringLiteral("zehn") << QStringLiteral("zehn");
}

void tst_Faccount::editRightsAndPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, newPassword);
    QFETCH(QString, works);
    TF_main* m = openList();
    QVERIFY(m);
    // Set directly in the database once 九番 has logged on, so the clear-text form does not have to
    // pass a log-on first.
    QVERIFY_DB(execSql(*data, QStringLiteral("UPDATE T_ACCOUNT SET PASS_WORD = '%1' WHERE ACCOUNT_ID = '0000000002'").arg(stored)));
    // F2 edits the current record, so the account is made current by its id instead of by its
    // place in the list.
    DM_db_m->CDS_Q_ACCOUNT->locate(QStringLiteral("ACCOUNT_ID"), {QStringLiteral("0000000002")});
    bool shownEmpty = false;
    whenModal<TF_account_sub>([&](TF_account_sub* d) {
        QCOMPARE(d->P_KUBUN->text(), QStringLiteral("修正"));
        QCOMPARE(d->DBE_CD->text(), QStringLiteral("10"));
        QCOMPARE(d->DBE_ACCOUNT_NAME->text(), QStringLiteral("十番"));
        // The stored password is never shown.
        shownEmpty = d->DBE_PASSWORD->text().isEmpty() && d->DBE_PASSWORD2->text().isEmpty();
        if (!newPassword.isEmpty()) {
            type(d->DBE_PASSWORD, newPassword);
            type(d->DBE_PASSWORD2, newPassword);
        }
        // The right to 顧客 given by a click on the check box.
        ClientDataSet* rights = DM_db_m->CDS_ACC_ACTION;
        // The check box stands on the grid's current row, so the row is found first and the grid
        // then gets the focus that makes the box visible.
        QVERIFY(rights->locate(QStringLiteral("ACTION_NAME"), {QStringLiteral("A_M_CUSTMOR")}));
        d->RxDBGrid1->setFocus();
        QVERIFY(d->CB_BOOL->isVisible());
        QVERIFY(!d->CB_BOOL->isChecked());
        // Six pixels from the left edge is where the indicator is drawn. The middle of a wide
        // check box may lie outside the part that reacts to a click.
        QTest::mouseClick(d->CB_BOOL, Qt::LeftButton, {}, QPoint(6, d->CB_BOOL->height() / 2));
        QCOMPARE(rights->fieldByName(QStringLiteral("KYOKA")).asString(), QStringLiteral("許可"));
        QTest::keyClick(d->RxDBGrid1, Qt::Key_F11);
    });
    QTest::keyClick(F_account->RxDBGrid1, Qt::Key_F2);
    QVERIFY(shownEmpty);
    // Saving a valid change with F11 asks nothing and reports nothing.
    QVERIFY2(boxes->boxes().isEmpty(), qPrintable(boxes->texts().join(QLatin1Char('\n'))));

    const QString now = scalar(*data, QStringLiteral("SELECT PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID = '0000000002'")).toString();
    // Holds for every row, whatever form the password had before.
    QVERIFY(PasswordHash::isHashed(now));
    QVERIFY(PasswordHash::verify(works, now));
    QCOMPARE(scalar(*data, QStringLiteral("SELECT R.KYOKA FROM T_ACC_ACTION R JOIN T_ACTION A ON A.ACTION_ID = R.ACTION_ID "
                                          "WHERE R.ACCOUNT_ID = '0000000002' AND A.ACTION_NAME = 'A_M_CUSTMOR'"))
                 .toString(),
             QStringLiteral("許可"));
}

// Takes a right away from the logged-on user and closes by the close box, which offers to save.
// Cancel and then Yes show both outcomes in one dialog.
void tst_Faccount::closeBoxAsksToSave()
{
    TF_main* m = openList();
    QVERIFY(m);
    // Own rights changed and saved through the close box: the main window applies them at once.
    DM_db_m->CDS_Q_ACCOUNT->locate(QStringLiteral("ACCOUNT_ID"), {QStringLiteral("0000000001")});
    // The starting state has to be enabled, or the disabled command at the end would prove
    // nothing.
    QVERIFY(m->A_M_KOJI->isEnabled());
    boxes->answer(QMessageBox::Cancel);
    boxes->answer(QMessageBox::Yes);
    whenModal<TF_account_sub>([&](TF_account_sub* d) {
        ClientDataSet* rights = DM_db_m->CDS_ACC_ACTION;
        QVERIFY(rights->locate(QStringLiteral("ACTION_NAME"), {QStringLiteral("A_M_KOJI")}));
        d->RxDBGrid1->setFocus();
        // Return on the grid switches the current right, here from 許可 to 不許可, and gives the dialog
        // something to save.
        QTest::keyClick(d->RxDBGrid1, Qt::Key_Return);
        d->close();
        QVERIFY(d->isVisible());  // Cancel keeps it open
        // The second question gets the queued Yes: the change is saved and the dialog closes.
        d->close();
    });
    F_account->A_LOAD->trigger();
    QCOMPARE(boxes->texts(), (QStringList{QStringLiteral("内容を保存しますか？"), QStringLiteral("内容を保存しますか？")}));
    QVERIFY(!m->A_M_KOJI->isEnabled());
    // The right that was not touched still holds, so applying the new rights did not simply
    // disable everything.
    QVERIFY(m->A_M_CUSTMOR->isEnabled());
}

// Three attempts in turn: the user who is logged on is refused, another is kept after No, and the
// same one is deleted after Yes.
void tst_Faccount::deleting()
{
    TF_main* m = openList();
    QVERIFY(m);
    ClientDataSet* ds = DM_db_m->CDS_Q_ACCOUNT;
    // The logged-on user cannot be deleted.
    ds->locate(QStringLiteral("ACCOUNT_ID"), {QStringLiteral("0000000001")});
    QTest::keyClick(F_account->RxDBGrid1, Qt::Key_F3);
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("ログオン中のユーザーは削除できません。")});
    QCOMPARE(boxes->last().icon, Msg::Icon::Warning);

    // The comparison after the next attempt is with the whole list of texts, so the refusal must
    // not remain in it.
    boxes->clear();
    boxes->answer(QMessageBox::No);
    ds->locate(QStringLiteral("ACCOUNT_ID"), {QStringLiteral("0000000002")});
    QTest::keyClick(F_account->RxDBGrid1, Qt::Key_F3);
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("10 十番 を削除してよろしいですか？")});
    QCOMPARE(count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT WHERE ACCOUNT_ID = '0000000002'")), 1);

    boxes->answer(QMessageBox::Yes);
    // After No the same record is still current, so F3 can be pressed again without another
    // locate.
    QTest::keyClick(F_account->RxDBGrid1, Qt::Key_F3);
    QCOMPARE(count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT WHERE ACCOUNT_ID = '0000000002'")), 0);
    // The rights belong to the account and must go with it; otherwise they would remain for an id
    // that no longer exists.
    QCOMPARE(count(*data, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACCOUNT_ID = '0000000002'")), 0);
    QCOMPARE(F_account->SB_COUNT->text(), QStringLiteral("1 件"));
    // The name lookup is refreshed as well as the list, so the deleted user's id no longer gives a
    // name.
    QVERIFY(TF_main::accountName(QStringLiteral("0000000002")).isEmpty());
    // The built-in account and the user are left: the log-on command stays.
    QVERIFY(m->A_LOGON->isEnabled());
}

void tst_Faccount::titleClickSortsDescendingThenAscending()
{
    // A third code is needed to tell the orders apart: 5, 9 and 10 as numbers, but "10", "5" and
    // "9" as text.
    QVERIFY_DB(addAccount(*data, QStringLiteral("0000000003"), QStringLiteral("5"), QStringLiteral("あ"), PasswordHash::hash(QStringLiteral("x")), {}));
    TF_main* m = openList();
    QVERIFY(m);
    ClientDataSet* ds = DM_db_m->CDS_Q_ACCOUNT;
    // Reads the codes in the data set's present order and returns to the first record, so that a
    // later call starts from a defined place.
    const auto codes = [ds] {
        QStringList c;
        for (ds->first(); !ds->eof(); ds->next())
            c << ds->fieldByName(QStringLiteral("ACCOUNT_CD")).asString();
        ds->first();
        return c;
    };
    QCOMPARE(ListWindowSort::text(F_account->SORT_ORDER), QString());
    // The grid's signal is emitted directly with the column's number and field, which spares the
    // test from finding the title's place on screen.
    emit F_account->RxDBGrid1->titleBtnClick(0, QStringLiteral("ACCOUNT_CD"));
    // The codes are compared as text: "9" comes before "5", and "10" is last because its first
    // character is the smallest.
    QCOMPARE(codes(), (QStringList{QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("10")}));
    QCOMPARE(ListWindowSort::text(F_account->SORT_ORDER), QStringLiteral("昇順"));
    emit F_account->RxDBGrid1->titleBtnClick(0, QStringLiteral("ACCOUNT_CD"));
    QCOMPARE(codes(), (QStringList{QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("9")}));
    QCOMPARE(ListWindowSort::text(F_account->SORT_ORDER), QStringLiteral("降順"));
}

// A picture of the account dialog for a look by eye, written only when VELNA_SCREENSHOT_DIR names a folder.
void tst_Faccount::screenshot()
{
    const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    // Skipped before the program is started, so an ordinary run spends no time on it.
    if (folder.isEmpty())
        QSKIP("VELNA_SCREENSHOT_DIR not set");
    TF_main* m = openList();
    QVERIFY(m);
    DM_db_m->CDS_Q_ACCOUNT->locate(QStringLiteral("ACCOUNT_ID"), {QStringLiteral("0000000002")});
    bool saved = false;
    whenModal<TF_account_sub>([&](TF_account_sub* d) {
        QCoreApplication::processEvents();  // the description column takes its width once shown
        // save() gives false if the folder does not exist or cannot be written, and the last check
        // then fails instead of leaving no picture unnoticed.
        saved = d->grab().save(QDir(folder).filePath(QStringLiteral("account_sub.png")));
        // Nothing was changed, so no answer is queued. The dialog must be closed here, or the F2
        // key press below would not return.
        QTest::keyClick(d->RxDBGrid1, Qt::Key_F12);
    });
    QTest::keyClick(F_account->RxDBGrid1, Qt::Key_F2);
    QVERIFY(saved);
}

VELNA_TEST_MAIN(tst_Faccount)
#include "tst_faccount.moc"
