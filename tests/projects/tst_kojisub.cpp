// The project dialog driven by keys over a real database: the order of its checks and their messages,
// the conflict with another connection, cancelling a new project, the contract deleted from the
// work-type tab, and a picture of both tabs over the sample company.
#include "ProjectTestUtil.h"

#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <platform/DateFormat.h>
#include <projects/Fkoji_sub.h>
#include <projects/Fkoji_sub_kankyo.h>
#include <projects/Fkosyu_insert.h>
#include <masters/Fcust_list.h>
#include <masters/Fjyutyu_kubun_list.h>

#include <Gestures.h>

#include <QPushButton>
#include <QRadioButton>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace projecttest;

// Drives TF_koji_sub with simulated keys and checks three things: the message boxes, the fields on
// screen and the rows in the database. A test seeds rows through env, opens the dialog with
// openNew or openExisting, types into children found by object name, and then presses a function
// key. A box recorder or a whenModal callback must be in place before the key that opens a box or
// a modal window. QtTest runs init and cleanup around each test and each data row, so rows written
// by one case don't reach the next.
class TestKojiSub : public QObject {
    Q_OBJECT

private slots:
    // Seeds the smallest company the tests share: customer C1, one contract kind, and project
    // 0777, which doubles as the code already taken. The lookups are refreshed last so that they
    // are read after these rows are in.
    void init();
    // The dialog goes before the environment because it works on the data module and database that
    // env owns. Any test that swaps env must keep the same order.
    void cleanup();
    void validationOrder_data();
    void validationOrder();
    void automaticCode_data();
    void automaticCode();
    void refusedDateNamesTheFormsAndKeepsTheFocus();
    void datesInTheNamedForms_data();
    void datesInTheNamedForms();
    void changedByAnotherConnection();
    void cancellingNewProjectDeletesIt();
    void contractDeleteOnWorkTypeTabChecksFiscalStart();
    void settingsSwitchTaxModeAndBreakdown();
    void screenshotOfSampleProject();
    void chooserSaysWhyAChoiceIsGreyed_data();
    void chooserSaysWhyAChoiceIsGreyed();
    void chooserCentredOnTheMainWindow();
    void enterReachesTheOrderKind();
    void customerShownByThePickedCode_data();
    void customerShownByThePickedCode();

private:
    std::unique_ptr<ProjectEnv> env;
    std::unique_ptr<TF_koji_sub> dialog;
    // Both open functions return a borrowed pointer. The dialog member owns the window, so the
    // pointer stays usable after the window closes, but not after the next open or cleanup.
    TF_koji_sub* openNew();
    TF_koji_sub* openExisting(const QString& kojiId, const QString& code);
    template <class T = QWidget>
    T* w(const char* name) const
    {
        // findChild returns null when no child has that name or when it isn't a T, so a renamed
        // widget or a wrong template argument shows up as a null pointer at the caller.
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    void fillValid(const QString& code);
};

void TestKojiSub::init()
{
    env = std::make_unique<ProjectEnv>();
    QVERIFY(env->start());
    env->customer(id(501), u"C1"_s, u"東雲建設"_s);
    env->contractKind(id(91), u"91"_s, u"本体"_s);
    env->project(id(100), u"0777"_s, u"既存の工事"_s, id(501));
    env->refreshLookups();
}

void TestKojiSub::cleanup()
{
    dialog.reset();
    env.reset();
}

TF_koji_sub* TestKojiSub::openNew()
{
    // A new project gets its row before the dialog opens. INSERT_T_KOJI returns the id of that
    // row, which the dialog then edits by KEY_ID.
    const QString kojiId = env->dm->INSERT_T_KOJI();
    // QVERIFY expands to a bare return on failure, which wouldn't compile in a function that
    // returns a pointer. The lambda absorbs it, so a failure is recorded but openNew carries on.
    [&] { QVERIFY(kojiId != u"0000000000"_s); }();
    dialog = std::make_unique<TF_koji_sub>();
    dialog->KEY_ID = kojiId;
    dialog->P_KUBUN->setNew();
    showActive(dialog.get());
    return dialog.get();
}

TF_koji_sub* TestKojiSub::openExisting(const QString& kojiId, const QString& code)
{
    dialog = std::make_unique<TF_koji_sub>();
    // The key, the code and the mode are all set before the window is shown, as in openNew.
    dialog->KEY_ID = kojiId;
    dialog->KEY_CD = code;
    dialog->P_KUBUN->setChange();
    showActive(dialog.get());
    return dialog.get();
}

// Every field a registration asks for, typed as a user does.
void TestKojiSub::fillValid(const QString& code)
{
    type(w("DBE_CD"), code);
    type(w("DBE_KOJI_NAME_S"), u"新しい工事"_s);
    type(w("DBE_CUST_ID"), u"C1"_s);
    type(w("DBE_JYUTYU_KUBUN_ID"), u"1"_s);
    type(w("DBE_KOKI_S"), u"2024/06/01"_s);
}

// Each refused row leaves blank what the later checks ask for, so its single message also proves
// the order. "no name" lacks a customer too, yet only the name is reported; "code taken" has no
// customer either, so the duplicate check comes before the customer check.
void TestKojiSub::validationOrder_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("orderKind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");  // empty: registered
    const QString c = u"C1"_s, k = u"1"_s, s = u"2024/06/01"_s;
    QTest::newRow("no code") << QString() << QString() << QString() << QString() << QString() << false << QString()
                             << u"CodeNoを入力して下さい。"_s;
    QTest::newRow("no name") << u"0100"_s << QString() << QString() << QString() << QString() << false << QString()
                             << u"工事名を入力してください。"_s;
    QTest::newRow("code taken") << u"0777"_s << u"工事"_s << QString() << QString() << QString() << false << QString()
                                << u"No： 0777 はすでに登録されています。"_s;
    QTest::newRow("no customer") << u"0100"_s << u"工事"_s << QString() << QString() << QString() << false << QString()
                                 << u"顧客を選択してください。"_s;
    QTest::newRow("no order kind") << u"0100"_s << u"工事"_s << c << QString() << QString() << false << QString()
                                   << u"受注区分を入力してください。"_s;
    QTest::newRow("no start") << u"0100"_s << u"工事"_s << c << k << QString() << false << QString() << u"着工日を入力してください。"_s;
    QTest::newRow("completed without end") << u"0100"_s << u"工事"_s << c << k << s << true << QString()
                                           << u"完成日を入力してください。"_s;
    // These two rows pin the boundary against the contract that the test dates 2024-06-10: an end
    // on 06/09 is refused and one on 06/10 is accepted, so the comparison is strict.
    QTest::newRow("end a day before the contract") << u"0100"_s << u"工事"_s << c << k << s << true << u"2024/06/09"_s
                                                   << u"請負日より前の完成日は入力できません。"_s;
    QTest::newRow("end on the contract date") << u"0100"_s << u"工事"_s << c << k << s << true << u"2024/06/10"_s << QString();
}

void TestKojiSub::validationOrder()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, customer);
    QFETCH(QString, orderKind);
    QFETCH(QString, start);
    QFETCH(bool, completed);
    QFETCH(QString, end);
    QFETCH(QString, message);
    const QString kojiId = env->dm->INSERT_T_KOJI();
    // The contract is in the database before the dialog opens and supplies the date that the end
    // date is checked against. It is there for every row, but matters only to those that get as
    // far as that check.
    env->contract(id(1), u"01"_s, kojiId, id(91), QDate(2024, 6, 10), 1000000, 100000);
    dialog = std::make_unique<TF_koji_sub>();
    dialog->KEY_ID = kojiId;
    dialog->P_KUBUN->setNew();
    QVERIFY(showActive(dialog.get()));
    // A new project opens without a code, not completed, no JV, allocated.
    QCOMPARE(w<QLineEdit>("DBE_CD")->text(), QString());
    QCOMPARE(w<QComboBox>("DBCB_KANSEI")->currentText(), u"未成"_s);
    QCOMPARE(w<QComboBox>("DBCB_JV")->currentText(), u"でない"_s);
    QVERIFY(w<QCheckBox>("CB_HAIFU")->isChecked());
    QCOMPARE(QApplication::focusWidget(), w("DBE_CD"));

    type(w("DBE_CD"), code);
    type(w("DBE_KOJI_NAME_S"), name);
    type(w("DBE_CUST_ID"), customer);
    type(w("DBE_JYUTYU_KUBUN_ID"), orderKind);
    type(w("DBE_KOKI_S"), start);
    if (completed) {
        w("DBCB_KANSEI")->setFocus();
        // One step down moves the box from 未成, checked above as the starting value, to the entry
        // after it, 完成.
        QTest::keyClick(w("DBCB_KANSEI"), Qt::Key_Down);
        QCOMPARE(w<QComboBox>("DBCB_KANSEI")->currentText(), u"完成"_s);
    }
    type(w("DBE_KOKI_E"), end);
    // Recording starts after the typing, so the list holds only what F11 brings up.
    Msg::Recorder boxes;
    press(w("DBE_KOKI_E"), Qt::Key_F11);
    if (message.isEmpty()) {
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(dialog->COMMIT_FLG);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(env->value(u"SELECT KOJI_CD FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, kojiId}}).toString(), code);
        // 完成 is fixed here because the only row with an empty message is a completed one. Another
        // accepted row that isn't completed would need its own expected value.
        QCOMPARE(env->value(u"SELECT KANSEI FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, kojiId}}).toString(), u"完成"_s);
        QCOMPARE(env->value(u"SELECT HAIFU_FLG FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, kojiId}}).toString(), u"配賦"_s);
    } else {
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.last().icon, Msg::Icon::Warning);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->COMMIT_FLG);
        // Nothing was saved: the reserved row still carries its id as code.
        QCOMPARE(env->value(u"SELECT KOJI_CD FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, kojiId}}).toString(), kojiId);
    }
}

// The next code is the largest number plus one, padded to the width of the code that held it: 12
// beats 0007 and gives 13, while 0009 gives 0010 with its four digits. One code with a letter is
// enough to refuse the numbering.
void TestKojiSub::automaticCode_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("expected");  // empty: refused
    QTest::newRow("0007 and 12") << QStringList{u"0007"_s, u"12"_s} << u"13"_s;
    QTest::newRow("0007 and 0009") << QStringList{u"0007"_s, u"0009"_s} << u"0010"_s;
    QTest::newRow("a code with a letter") << QStringList{u"0007"_s, u"A1"_s} << QString();
}

void TestKojiSub::automaticCode()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, expected);
    // The project from init must go first. Its code 0777 would otherwise be the largest number and
    // decide the result in place of the row's codes.
    env->exec(u"DELETE FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, id(100)}});
    for (int i = 0; i < codes.size(); ++i)
        env->project(id(200 + i), codes.at(i), u"工事%1"_s.arg(i));
    // The row reserved here carries its id as code, and the expected values show that the
    // numbering must leave it out.
    openNew();
    Msg::Recorder boxes;
    // The answer serves the question asked before numbering. In the refused case that question
    // must not appear, since the list of texts is compared whole.
    boxes.answer(QMessageBox::Yes);
    press(w("DBE_CD"), Qt::Key_F4);
    if (expected.isEmpty()) {
        QCOMPARE(boxes.texts(), QStringList{u"CodeNoが数字のみでないため、自動採番することができません。"_s});
        QCOMPARE(w<QLineEdit>("DBE_CD")->text(), QString());
    } else {
        QCOMPARE(boxes.texts(), QStringList{u"CodeNoを採番します。よろしいですか？"_s});
        QCOMPARE(w<QLineEdit>("DBE_CD")->text(), expected);
    }
}


// "20150630" was refused without a word on what is accepted, and the focus went on to the next field
// with the bad text left behind.
void TestKojiSub::refusedDateNamesTheFormsAndKeepsTheFocus()
{
    TF_koji_sub* d = openNew();
    auto* start = w<QLineEdit>("DBE_KOKI_S");
    QVERIFY(start);
    Msg::Recorder boxes;
    type(start, u"20150630"_s);
    press(start, Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(boxes.boxes().size(), 1);
    const QString text = boxes.last().text;
    QVERIFY2(text.startsWith(u"入力した値は日付として正しくありません。"_s), qPrintable(text));
    for (const QString& form : {u"2015/06/30"_s, u"15/6/30"_s, u"6/30"_s})
        QVERIFY2(text.contains(form), qPrintable(text));
    // The focus may come back only after further events, so the check retries. The cast gives both
    // sides the same pointer type, which QCOMPARE needs.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(start));
    QCOMPARE(start->text(), u"20150630"_s);
    // The refused text stays visible for correction while the dataset field remains null, so
    // screen and data differ on purpose at this point.
    QVERIFY(d->dataSet().fieldByName(u"KOKI_S"_s).isNull());

    // Typed in a form it names, the date is taken and the focus goes on.
    boxes.clear();
    type(start, u"2015/6/30"_s);
    press(start, Qt::Key_Tab);
    QApplication::processEvents();
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
    QVERIFY(QApplication::focusWidget() != start);
    QCOMPARE(d->dataSet().fieldByName(u"KOKI_S"_s).asDate(), QDate(2015, 6, 30));
}

// Every form the refusal names is read as a date.
void TestKojiSub::datesInTheNamedForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // A date typed without a year belongs to the current one, so the expected value is taken from
    // the clock rather than written out.
    const int year = QDate::currentDate().year();
    QTest::newRow("year/month/day") << u"2015/06/30"_s << QDate(2015, 6, 30);
    QTest::newRow("short year") << u"15/6/30"_s << QDate(2015, 6, 30);
    QTest::newRow("month/day of this year") << u"6/30"_s << QDate(year, 6, 30);
}

void TestKojiSub::datesInTheNamedForms()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    // Ties the rows to the wording of the refusal: if the message stops naming one of these forms,
    // its row fails even though the date would still be read.
    QVERIFY(DateFormat::refusal().contains(typed));
    TF_koji_sub* d = openNew();
    auto* end = w<QLineEdit>("DBE_KOKI_E");
    QVERIFY(end);
    Msg::Recorder boxes;
    type(end, typed);
    press(end, Qt::Key_Tab);
    QApplication::processEvents();
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
    QCOMPARE(d->dataSet().fieldByName(u"KOKI_E"_s).asDate(), date);
}

void TestKojiSub::changedByAnotherConnection()
{
    env->contract(id(1), u"01"_s, id(100), id(91), QDate(2024, 6, 10), 1000000, 100000);
    TF_koji_sub* d = openExisting(id(100), u"0777"_s);
    QCOMPARE(w<QLineEdit>("DBE_CUST_ID")->text(), u"C1"_s);
    QCOMPARE(w<QLineEdit>("DBE_CUST_NAME_S")->text(), u"東雲建設"_s);
    // Written after the dialog has loaded its row, and to a different column from the one edited
    // below. The save must therefore be refused because the row changed, even though the two edits
    // don't overlap.
    env->exec(u"UPDATE T_KOJI SET KOJI_BIKOU = '他の端末の変更' WHERE KOJI_ID = :I"_s, {{u"I"_s, id(100)}});
    type(w("DBE_KOJI_NAME_S"), u"私の変更"_s);
    Msg::Recorder boxes;
    press(w("DBE_KOJI_NAME_S"), Qt::Key_F11);
    QCOMPARE(boxes.texts(), QStringList{Screen::conflictText()});
    QCOMPARE(boxes.last().icon, Msg::Icon::Critical);
    QVERIFY(d->isVisible());
    QVERIFY(!d->COMMIT_FLG);
    QCOMPARE(w<QLineEdit>("DBE_KOJI_NAME_S")->text(), u"私の変更"_s);
    // Neither side is lost: the database keeps the old name and the other remark, and the dialog
    // keeps the typed name.
    QCOMPARE(env->value(u"SELECT KOJI_NAME_S FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, id(100)}}).toString(), u"既存の工事"_s);
    QCOMPARE(env->value(u"SELECT KOJI_BIKOU FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, id(100)}}).toString(), u"他の端末の変更"_s);
}

void TestKojiSub::cancellingNewProjectDeletesIt()
{
    TF_koji_sub* d = openNew();
    const QString kojiId = d->KEY_ID;
    // A work type registered from the tab goes with the cancelled project, after the question.
    env->workType(id(11), u"1"_s, kojiId, QString(), u"仮設工事"_s, 0, 0);
    // Counted before the cancel as well, so that the zero afterwards proves a deletion and not a
    // row that was never there.
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, kojiId}}).toInt(), 1);
    Msg::Recorder boxes;
    press(w("DBE_CD"), Qt::Key_F12);
    // Nothing was typed into the dialog, so F12 closes it without a box, even with a work type
    // already stored under the project.
    QVERIFY(boxes.boxes().isEmpty());
    QVERIFY(!d->isVisible());
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, kojiId}}).toInt(), 0);
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOSYU WHERE KOJI_ID = :I"_s, {{u"I"_s, kojiId}}).toInt(), 0);
}


void TestKojiSub::contractDeleteOnWorkTypeTabChecksFiscalStart()
{
    // The contract is dated 2024-03-31, one day before this start, so F3 must answer with the
    // fiscal-period message alone and never reach the confirmation.
    ScreenContext::setFiscalStart([] { return QDate(2024, 4, 1); });
    env->contract(id(1), u"01"_s, id(100), id(91), QDate(2024, 3, 31), 1000000, 100000);
    openExisting(id(100), u"0777"_s);
    w<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* grid = w<QTableView>("RxDBGrid2");
    grid->setFocus();
    press(grid, Qt::Key_Home, Qt::ControlModifier);
    Msg::Recorder boxes;
    press(grid, Qt::Key_F3);
    QCOMPARE(boxes.texts(), QStringList{ShellServices::kisyuMessage(QDate(2024, 4, 1))});
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KEIYAKU WHERE K_ID = :I"_s, {{u"I"_s, id(1)}}).toInt(), 1);
    // After the fiscal start the same contract is deleted once confirmed.
    ScreenContext::setFiscalStart([] { return QDate(2024, 3, 1); });
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    press(grid, Qt::Key_F3);
    QCOMPARE(boxes.texts(), QStringList{u"選択している請負伝票を削除してよろしいですか？"_s});
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KEIYAKU WHERE K_ID = :I"_s, {{u"I"_s, id(1)}}).toInt(), 0);
}

void TestKojiSub::settingsSwitchTaxModeAndBreakdown()
{
    env->contract(id(1), u"01"_s, id(100), id(91), QDate(2024, 6, 10), 1000000, 100000);
    env->workType(id(11), u"1"_s, id(100), id(1), u"仮設工事"_s, 600000, 60000);
    TF_koji_sub* d = openExisting(id(100), u"0777"_s);
    QCOMPARE(w<QLabel>("L_TAX")->text(), u"【税抜き】"_s);
    QCOMPARE(env->dm->CDS_KOJI_KOSYU->recordCount(), 8);  // contract, work type, 3 group and 3 project rows
    // Looks the grid up on each call instead of holding a pointer across the settings change.
    auto grid = [&] { return w<TMultiTitleRxDBGrid>("RxDBGrid1"); };
    QVERIFY(grid()->columnOfField(u"KEIYAKU"_s) >= 0);
    // Registered before F9, because the callback has to act while the settings window is open and
    // waiting for input.
    whenModal<TF_koji_sub_kankyo>([&](TF_koji_sub_kankyo* k) {
        QVERIFY(k->RB_NUKI->isChecked());
        k->RB_KOMI->setFocus();
        QTest::keyClick(k->RB_KOMI, Qt::Key_Space);
        k->CB_MEISAI->setFocus();
        QTest::keyClick(k->CB_MEISAI, Qt::Key_Space);
        QTest::mouseClick(k->BB_COMMIT, Qt::LeftButton);
    });
    press(w("DBE_CD"), Qt::Key_F9);
    QCOMPARE(d->TAX_NUKI_FLG, u"False"_s);
    QCOMPARE(w<QLabel>("L_TAX")->text(), u"【税込み】"_s);
    QCOMPARE(env->dm->CDS_KOJI_KOSYU->recordCount(), 4);  // contract, work type, group total, project total
    // The breakdown shows the contract kind in place of the total contract column, with tax.
    QCOMPARE(grid()->columnOfField(u"KEIYAKU_KOMI"_s), -1);
    QVERIFY(grid()->columnOfField(u"KEIYAKU"_s + id(91) + u"_KOMI"_s) >= 0);
    QVERIFY(grid()->columnOfField(u"SEIKYU_KOMI"_s) >= 0);
    auto s = d->settings();
    QCOMPARE(s->value(u"TaxNukiFlg"_s).toString(), u"False"_s);
    QCOMPARE(s->value(u"MeisaiFlg"_s).toString(), u"True"_s);
}

void TestKojiSub::screenshotOfSampleProject()
{
    // Pictures of both tabs for a look by eye, written only when VELNA_SCREENSHOT_DIR names a folder.
    const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("VELNA_SCREENSHOT_DIR not set");
    dialog.reset();
    env = std::make_unique<ProjectEnv>();
    QVERIFY(env->start(TestDb::Kind::Sample));
    openExisting(id(3), u"26001"_s);
    dialog->resize(1280, 760);
    // Guards against a picture of an empty project, which would save without any error.
    QVERIFY(env->dm->CDS_KOJI_KOSYU->recordCount() > 6);
    auto* tabs = w<QTabWidget>("PageControl1");
    for (int i = 0; i < 2; ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QVERIFY(dialog->grab().save(QDir(folder).filePath(u"koji_sub_tab%1.png"_s.arg(i + 1))));
    }
}

// The test bodies below still belong to this program, since their slots are declared in the class
// above. The moc include is needed because a Q_OBJECT class defined in a source file has no header
// for moc to work from.
VELNA_TEST_MAIN(TestKojiSub)
#include "tst_kojisub.moc"

// Regression: a completed project greyed 請負(A) in 入力伝票の選択 with no word why (and a new
// project 請求 and 入金). The chooser says why under the choices and on the greyed button itself.
void TestKojiSub::chooserSaysWhyAChoiceIsGreyed_data()
{
    QTest::addColumn<QString>("project");  // "new", "未成", "完成"
    // Object names in the order in which the test walks the buttons, because the two lists are
    // compared element by element.
    QTest::addColumn<QStringList>("greyed");
    QTest::addColumn<QString>("note");      // empty: none shown
    const QString afterRegister = u"※請求・入金は、工事を登録してから入力してください。"_s;
    QTest::newRow("in progress") << u"未成"_s << QStringList{} << QString();
    QTest::newRow("completed") << u"完成"_s << QStringList{u"BB_UKEOI"_s}
                               << u"※進捗状況が「完成」の工事には請負を追加できません（「未成」に戻すと追加できます）。"_s;
    QTest::newRow("new project") << u"new"_s << QStringList{u"BB_SEIKYU1"_s, u"BB_NYUKIN"_s} << afterRegister;
}

void TestKojiSub::chooserSaysWhyAChoiceIsGreyed()
{
    QFETCH(QString, project);
    QFETCH(QStringList, greyed);
    QFETCH(QString, note);
    if (project == u"new"_s) {
        openNew();
    } else {
        env->exec(u"UPDATE T_KOJI SET KANSEI = :K, KOKI_E = '2024-09-30' WHERE KOJI_ID = :I"_s,
                  {{u"K"_s, project}, {u"I"_s, id(100)}});
        openExisting(id(100), u"0777"_s);
    }
    QStringList disabled, hints;
    QString shown;
    // Without this flag the "in progress" row would pass even if F1 opened nothing, as it expects
    // an empty list and an empty note.
    bool chooserShown = false;
    testutil::whenModal<TF_kosyu_insert>([&](TF_kosyu_insert* c) {
        chooserShown = true;
        for (QPushButton* b : {c->BB_UKEOI, c->BB_KOSYU, c->BB_SEIKYU1, c->BB_NYUKIN})
            if (!b->isEnabled()) {
                disabled << b->objectName();
                hints << b->toolTip();
            }
        auto* reasons = c->findChild<QLabel*>(u"L_REASONS"_s);
        // A hidden label counts as no note, whatever text it holds. The text is copied out because
        // the chooser may be gone once F1 returns.
        shown = reasons && reasons->isVisible() ? reasons->text() : QString();
        // The note fits the chooser.
        if (reasons)
            QVERIFY(reasons->width() >= reasons->sizeHint().width());
        gesture::press(Qt::Key_Escape);
    });
    gesture::press(Qt::Key_F1);
    QVERIFY(chooserShown);
    QCOMPARE(disabled, greyed);
    QCOMPARE(shown, note);
    for (const QString& hint : std::as_const(hints))
        QVERIFY2(note.contains(hint), qPrintable(hint));
}

// The slip chooser of a project dialog moved to the screen's corner opens centred on the main window,
// at a fixed size.
void TestKojiSub::chooserCentredOnTheMainWindow()
{
    QMainWindow main;
    main.setGeometry(150, 120, 1000, 720);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ScreenContext::setMainWindow(&main);
    openExisting(id(100), u"0777"_s);
    // Moves the dialog away from the main window's centre, so a chooser centred on its parent
    // dialog would fail the check.
    dialog->move(0, 0);
    QPoint centre;
    bool fixed = false;
    testutil::whenModal<TF_kosyu_insert>([&](TF_kosyu_insert* c) {
        centre = c->geometry().center();
        fixed = c->minimumSize() == c->maximumSize();
        gesture::press(Qt::Key_Escape);
    });
    gesture::press(Qt::Key_F1);
    // Withdrawn before the checks: a failing QVERIFY returns at once, and the context would be
    // left pointing at a destroyed local window.
    ScreenContext::setMainWindow(nullptr);
    // Integer halving can shift each centre by a pixel, so a small distance is allowed. A main
    // window at 150,120 sized 1000 by 720 has its centre at 649,479.
    QVERIFY((centre - main.geometry().center()).manhattanLength() <= 2);
    QVERIFY(fixed);
}

// Regression: 受注区分, which registration requires, was passed over by Enter while empty. Enter from
// CodeNo reaches it; Enter on it while empty opens its list, the row picked there goes in, and the
// next Enter goes on.
void TestKojiSub::enterReachesTheOrderKind()
{
    openNew();
    QCOMPARE(QApplication::focusWidget(), w("DBE_CD"));
    gesture::press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w("DBE_JYUTYU_KUBUN_ID"));
    // The company has order kinds: no hint to make one.
    QCOMPARE(w<QLineEdit>("DBE_JYUTYU_KUBUN_ID")->placeholderText(), QString());
    // Stays -1 if the list never opens, which tells that failure apart from a list that opened
    // with no rows.
    int listed = -1;
    testutil::whenModal<TF_jyutyu_kubun_list>([&](TF_jyutyu_kubun_list* list) {
        listed = list->list().recordCount();
        gesture::clickCell(list->RxDBGrid1, 0, 0);
        gesture::press(Qt::Key_Return);
    });
    gesture::press(Qt::Key_Return);
    QCOMPARE(listed, 3);
    // Picking a row fills the field but doesn't move on; that takes the Enter pressed further
    // down.
    QCOMPARE(QApplication::focusWidget(), w("DBE_JYUTYU_KUBUN_ID"));
    QCOMPARE(w<QLineEdit>("DBE_JYUTYU_KUBUN_ID")->text(), u"1"_s);
    QCOMPARE(w<QLineEdit>("DBE_JYUTYU_KUBUN")->text(), u"工事"_s);
    gesture::press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w("DBE_KOJI_NAME_KANA"));
}

// Regression: a customer code the list resolved kept showing what was typed (「1」 for the customer
// C1 picked in the list the code opened). The field shows its record's code whichever key left it.
void TestKojiSub::customerShownByThePickedCode_data()
{
    QTest::addColumn<Qt::Key>("leave");
    QTest::newRow("Tab") << Qt::Key_Tab;
    QTest::newRow("Enter") << Qt::Key_Return;
}

void TestKojiSub::customerShownByThePickedCode()
{
    QFETCH(Qt::Key, leave);
    // The typed "1" is the exact code of neither C1 nor D2, so it can't be resolved without the
    // list. The lookups are refreshed again because init read them before this customer existed.
    env->customer(id(502), u"D2"_s, u"大和商事"_s);
    env->refreshLookups();
    // The customer list itself, as the program registers it.
    registerMasterPickers(PickerRegistry::instance());
    openNew();
    auto* code = w<QLineEdit>("DBE_CUST_ID");
    gesture::click(code);
    QCOMPARE(QApplication::focusWidget(), code);
    gesture::type(u"1"_s);
    QString searched;
    testutil::whenModal<TF_cust_list>([&](TF_cust_list* list) {
        searched = list->E_ID->text();
        QTRY_VERIFY(list->list().isActive());
        // Walks to C1 by its code, so the test doesn't depend on how the list sorts or filters its
        // rows. The click then uses the row the dataset stands on.
        for (list->list().first(); !list->list().eof() && list->list().fieldByName(u"CUST_CD"_s).asString() != u"C1"_s;)
            list->list().next();
        gesture::clickCell(list->RxDBGrid1, list->list().currentRow(), 0);
        gesture::press(Qt::Key_Return);
    });
    gesture::press(leave);
    // The list opened on what was typed.
    QCOMPARE(searched, u"1"_s);
    QTRY_COMPARE(code->text(), u"C1"_s);
    QCOMPARE(w<QLineEdit>("DBE_CUST_NAME_S")->text(), u"東雲建設"_s);
    // The field displays the customer's code, but the project stores the customer's id.
    QCOMPARE(dialog->dataSet().fieldByName(u"CUST_ID"_s).asString(), id(501));
}

