// The order-kind list and dialog, the model of the small code lists: the search as the user types,
// title sorting, automatic code numbering, the checks before a registration and a deletion, the
// cancel and close questions, and the list as the picker of the code entry.
#include "MasterTestUtil.h"

#include <Gestures.h>

#include <controls/DBEdit.h>
#include <controls/CodeEntry.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenSupport.h>
#include <masters/Fc_syozoku_list.h>
#include <masters/Fjyutyu_kubun_list.h>
#include <masters/Fjyutyu_kubun_sub.h>
#include <masters/Fk_kubun_list.h>
#include <masters/Fk_kubun_sub.h>
#include <masters/MasterScreens.h>

#include <QHeaderView>
#include <QPushButton>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

// Drives the order-kind list and its edit dialog with keys, clicks and close requests, then checks
// rows, messages, focus and the stored table. A test that doesn't call kinds() works on the three
// rows Env provides: ids 1 to 3 with codes 1 to 3, named 工事, メンテ and その他. The list dialog loads
// into the data set that list() returns, so its reloads and cursor moves can be read there. Modal
// dialogs are handled by a whenModal callback, which has to be registered before the key that
// opens them, because that key press returns only after the dialog has closed. Msg::Recorder
// collects the message texts and supplies the answers.
class tst_JyutyuKubunList : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    // Replaces the order kinds by these (code, name) rows, ids 1, 2, … in that order.
    void kinds(const QList<QPair<QString, QString>>& rows)
    {
        // The ids below start at 1 again, so Env's own rows have to go first or they would collide
        // with them.
        env->exec(u"DELETE FROM T_JYUTYU_KUBUN"_s);
        for (int i = 0; i < rows.size(); ++i)
            env->exec(u"INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES (:I, :C, :N)"_s,
                      {{u"I"_s, id(i + 1)}, {u"C"_s, rows[i].first}, {u"N"_s, rows[i].second}});
    }
    // The data set belongs to env, so the reference is good only between init() and cleanup(). Its
    // current record follows the grid's cursor.
    ClientDataSet& list() const { return *env->lists->CDS_JYUTYU_KUBUN_LIST; }
    static void clickTitle(TMultiTitleRxDBGrid* grid, int column)
    {
        // The click goes to the header's viewport, since a scroll area takes its mouse events
        // there. The section position is the title's left edge in that viewport, and 5 pixels
        // further lands inside the title.
        QHeaderView* h = grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }
    // A new-record dialog shown on its own.
    std::unique_ptr<TF_jyutyu_kubun_sub> newDialog()
    {
        // The mode has to be set before the dialog is shown, because showing it appends the new
        // record. Callers therefore show it first and type afterwards.
        auto d = std::make_unique<TF_jyutyu_kubun_sub>();
        d->P_KUBUN->setNew();
        return d;
    }

private slots:
    void init()
    {
        // Each test gets its own Env, which is why the tests can count on three kinds again after
        // another test has deleted or added some.
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    // The dialogs are locals of the test functions, so they are gone before the data sets they use
    // are released here.
    void cleanup() { env.reset(); }

    // Counts the openings of the list's data set through its afterOpen hook. Two typed characters
    // and a Backspace change the search text three times, yet only one reload may follow, once the
    // typing has paused.
    void searchReloadsOncePerPause()
    {
        kinds({{u"1"_s, u"工事"_s}, {u"2"_s, u"メンテ1"_s}, {u"3"_s, u"その他"_s}, {u"10"_s, u"改修"_s}, {u"20"_s, u"点検"_s}});
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        int opens = 0;
        // Set after the initial load, so that load isn't counted.
        list().afterOpen = [&](ClientDataSet&) { ++opens; };
        dlg.E_ID->setFocus();
        QTest::keyClicks(dlg.E_ID, u"12"_s);
        QTest::keyClick(dlg.E_ID, Qt::Key_Backspace);
        QCOMPARE(opens, 0);  // nothing while typing
        QTRY_COMPARE(opens, 1);
        // Waits on past the first reload, so that a late second one would still be counted by the
        // next check.
        QTest::qWait(400);
        QCOMPARE(opens, 1);
        // The remaining text "1" is found in the codes 1 and 10 and in the name メンテ1 of code 2.
        // Codes sort as text, which puts "10" before "2".
        QCOMPARE(columnOf(list(), u"JYUTYU_KUBUN_CD"_s), (QStringList{u"1"_s, u"10"_s, u"2"_s}));
        QCOMPARE(dlg.SB_COUNT->text(), u"3 件"_s);
        // The hook refers to the local counter, while the data set lives on in env after this
        // function returns.
        list().afterOpen = nullptr;
    }

    // The codes are those expected from the five rows the test inserts. Kind 5, ABC, holds none of
    // the searched texts and must not turn up in any result.
    void searchTextIsMatchedLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("quote") << u"'"_s << QStringList{u"1"_s};
        // Taken as a wildcard, this would find all five rows instead of just 100%.
        QTest::newRow("percent") << u"%"_s << QStringList{u"2"_s};
        // As a wildcard for one character it would match each of the names, since none is empty.
        QTest::newRow("underscore") << u"_"_s << QStringList{u"3"_s};
        QTest::newRow("backslash") << u"\\"_s << QStringList{u"4"_s};
        QTest::newRow("quote and text") << u"O'K"_s << QStringList{u"1"_s};
        // Sixty characters must give an empty list and not a database error.
        QTest::newRow("longer than the columns") << QString(60, u'工') << QStringList{};
    }
    void searchTextIsMatchedLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        kinds({{u"1"_s, u"O'K工事"_s}, {u"2"_s, u"100%"_s}, {u"3"_s, u"A_B"_s}, {u"4"_s, u"C\\D"_s}, {u"5"_s, u"ABC"_s}});
        TF_jyutyu_kubun_list dlg;
        // The text is handed over with the opening call, so the rows are there at once and no
        // typing pause has to be waited for.
        QVERIFY_DB(dlg.JYUTYU_KUBUN_LIST_OPEN(text));
        QCOMPARE(columnOf(list(), u"JYUTYU_KUBUN_CD"_s), codes);
    }

    // The next code is the largest existing one plus one, compared as numbers and padded to the
    // width in use: 010 gives 011.
    void automaticCode_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("expected");
        QTest::newRow("001 002 010") << QStringList{u"001"_s, u"002"_s, u"010"_s} << u"011"_s;
        // Compared as text, "9" would be the largest and the result would be 10, which is already
        // taken.
        QTest::newRow("9 10") << QStringList{u"9"_s, u"10"_s} << u"11"_s;
        QTest::newRow("1 2 3") << QStringList{u"1"_s, u"2"_s, u"3"_s} << u"4"_s;
        QTest::newRow("empty table") << QStringList{} << u"1"_s;
    }
    // F4 in the code field asks first and then fills in the number. No answer is given to the
    // recorder, and the numbering still goes ahead.
    void automaticCode()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, expected);
        QList<QPair<QString, QString>> rows;
        for (const QString& c : others)
            rows << qMakePair(c, u"区分"_s + c);
        // With no rows this leaves the table empty, which is the case that starts at 1.
        kinds(rows);
        Msg::Recorder rec;
        auto dlg = newDialog();
        QVERIFY(showActive(dlg.get()));
        QTRY_VERIFY(dlg->DBE_CD->hasFocus());
        press(dlg->DBE_CD, Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{u"CodeNoを採番します。よろしいですか？"_s});
        QCOMPARE(dlg->DBE_CD->text(), expected);
        // The number has to reach the record as well as the edit, because the record is what gets
        // saved.
        QCOMPARE(dlg->dataSet().fieldByName(u"JYUTYU_KUBUN_CD"_s).asString(), expected);
    }

    // The largest code, 99, belongs to the record being edited. Leaving it out, the others are 1
    // and 2, so F4 gives 3; counting it would give 100.
    void automaticCodeLeavesOutTheOpenRecord()
    {
        kinds({{u"1"_s, u"工事"_s}, {u"2"_s, u"メンテ"_s}, {u"99"_s, u"その他"_s}});
        Msg::Recorder rec;
        TF_jyutyu_kubun_sub dlg;
        // A change needs the id and code of its record before the dialog is shown; by then the
        // record is loaded, as the check on the code below confirms.
        dlg.KEY_ID = id(3);
        dlg.KEY_CD = u"99"_s;
        dlg.P_KUBUN->setChange();
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.DBE_CD->text(), u"99"_s);
        dlg.DBE_CD->setFocus();
        press(dlg.DBE_CD, Qt::Key_F4);
        QCOMPARE(dlg.DBE_CD->text(), u"3"_s);
    }

    // A single code with a letter, here A1, is enough to refuse the numbering for the whole table.
    void automaticCodeRefusedOverNonDigits()
    {
        kinds({{u"1"_s, u"工事"_s}, {u"A1"_s, u"メンテ"_s}});
        Msg::Recorder rec;
        auto dlg = newDialog();
        QVERIFY(showActive(dlg.get()));
        dlg->DBE_CD->setFocus();
        // Typed so that the refusal can be seen to leave the input alone.
        QTest::keyClicks(dlg->DBE_CD, u"7"_s);
        press(dlg->DBE_CD, Qt::Key_F4);
        // The warning is the only message, so the codes are examined before the user is asked to
        // confirm.
        QCOMPARE(rec.texts(), QStringList{u"CodeNoが数字のみでないため、自動採番することができません。"_s});
        QCOMPARE(rec.last().icon, Msg::Icon::Warning);
        QCOMPARE(dlg->DBE_CD->text(), u"7"_s);
    }

    // Each row fails exactly one check. The name cases use code 5, which is free, so that the code
    // checks pass and the name is reached.
    void registrationChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Two blanks count as no code at all.
        QTest::newRow("code empty") << u"  "_s << u"新区分"_s << u"CodeNoを入力して下さい。"_s << u"DBE_CD"_s;
        QTest::newRow("name empty") << u"5"_s << u" "_s << u"受注区分を入力してください。"_s << u"DBE_NAME"_s;
        // Blanks around the code are ignored in the comparison, so " 2 " collides with the stored
        // 2.
        QTest::newRow("code of another kind") << u" 2 "_s << u"新区分"_s << u"No： 2 はすでに登録されています。"_s << u"DBE_CD"_s;
        QTest::newRow("name of another kind") << u"5"_s << u"メンテ "_s << u"メンテ はすでに登録されています。"_s << u"DBE_NAME"_s;
    }
    // A refused F11 must show one warning, keep the dialog open, leave COMMIT_FLG unset, add no
    // row and put the focus on the field at fault.
    void registrationChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        Msg::Recorder rec;
        auto dlg = newDialog();
        QVERIFY(showActive(dlg.get()));
        type(dlg->DBE_CD, code);
        type(dlg->DBE_NAME, name);
        // F11 is pressed in the name field, so for the two code errors the dialog itself has to
        // move the focus back to DBE_CD.
        press(dlg->DBE_NAME, Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.last().icon, Msg::Icon::Warning);
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->COMMIT_FLG);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_JYUTYU_KUBUN"_s).toInt(), 3);
    }

    // Code 2 is already in the table, but on the very record being changed. The duplicate check
    // has to pass over that record, or no kind could be renamed without a new code.
    void changeKeepingOwnCodeIsAccepted()
    {
        Msg::Recorder rec;
        TF_jyutyu_kubun_sub dlg;
        dlg.KEY_ID = id(2);
        dlg.KEY_CD = u"2"_s;
        dlg.P_KUBUN->setChange();
        QVERIFY(showActive(&dlg));
        type(dlg.DBE_NAME, u"保守"_s);
        press(dlg.DBE_NAME, Qt::Key_F11);
        QVERIFY(rec.texts().isEmpty());
        QVERIFY(dlg.COMMIT_FLG);
        QVERIFY(!dlg.isVisible());
        // Read from the table and not from the dialog's data set, to prove that the change was
        // written.
        QCOMPARE(env->value(u"SELECT JYUTYU_KUBUN FROM T_JYUTYU_KUBUN WHERE JYUTYU_KUBUN_ID = '0000000002'"_s).toString(),
                 u"保守"_s);
    }

    void newKindThroughTheList()
    {
        Msg::Recorder rec;
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        // The checks in the callback run only if the dialog opens. Without this flag the test
        // would pass even when F1 did nothing.
        bool shown = false;
        whenModal<TF_jyutyu_kubun_sub>([&](TF_jyutyu_kubun_sub* sub) {
            shown = true;
            QVERIFY(F_jyutyu_kubun_sub == sub);
            QCOMPARE(sub->P_KUBUN->text(), u"新規"_s);
            QCOMPARE(sub->P_KUBUN->fontColor(), QColor(0, 0x80, 0));
            type(sub->DBE_CD, u" 5 "_s);
            QTest::keyClick(sub->DBE_CD, Qt::Key_Return);  // Enter moves on to the name
            QVERIFY(sub->DBE_NAME->hasFocus());
            keyIn(sub->DBE_NAME, u" 新区分"_s);
            press(sub->DBE_NAME, Qt::Key_F11);
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        QVERIFY(shown);
        QVERIFY(rec.texts().isEmpty());
        // The global pointer is set while the dialog runs, as checked in the callback, and must be
        // null again once it has closed.
        QVERIFY(F_jyutyu_kubun_sub == nullptr);
        // The new id is the largest one, 3, plus one. The blanks typed around the code and before
        // the name are not stored.
        QCOMPARE(env->value(u"SELECT JYUTYU_KUBUN_CD || '/' || JYUTYU_KUBUN FROM T_JYUTYU_KUBUN WHERE JYUTYU_KUBUN_ID = '0000000004'"_s)
                     .toString(),
                 u"5/新区分"_s);
        // After a registration the list puts the new code into its search field, so the following
        // reload narrows it to the new kind.
        QCOMPARE(dlg.E_ID->text(), u"5"_s);
        QTRY_COMPARE(columnOf(list(), u"JYUTYU_KUBUN_CD"_s), QStringList{u"5"_s});
        // The lookup of the other screens knows the new kind.
        QCOMPARE(env->lookup->CDS_T_JYUTYU_KUBUN->lookup(u"JYUTYU_KUBUN_ID"_s, {id(4)}, u"JYUTYU_KUBUN"_s).toString(), u"新区分"_s);
    }

    // The list's rows stand on the window colour; the current one is marked while the grid has the
    // focus and not once the search field has it.
    void rowsOnTheWindowColour()
    {
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());  // as its callers open it
        QVERIFY(showActive(&dlg));
        QCOMPARE(list().recordCount(), 3);
        TMultiTitleRxDBGrid* g = dlg.RxDBGrid1;
        const QColor window = g->palette().color(QPalette::Base);
        // Reports for each of the three rows whether it has the plain window colour. It grabs the
        // painted grid and tests one pixel near the upper right corner of the first cell, 4 pixels
        // in from the right and 3 down.
        auto shades = [g, window] {
            const QImage img = g->viewport()->grab().toImage();
            QList<bool> plain;
            for (int r = 0; r < 3; ++r) {
                const QRect cell = g->visualRect(g->model()->index(r, 0));
                plain << (QColor(img.pixel(cell.right() - 4, cell.top() + 3)) == window);
            }
            return plain;
        };
        gesture::clickCell(g, 1, 0);
        QVERIFY(g->hasFocus());
        // Row 1 was clicked, counting from 0, so only the middle entry is marked.
        QCOMPARE(shades(), (QList<bool>{true, false, true}));
        gesture::click(dlg.E_ID);
        QVERIFY(dlg.E_ID->hasFocus());
        QCOMPARE(shades(), (QList<bool>{true, true, true}));
    }

    // A_LOAD and A_DELETE work on the current row, so they become available when the focus enters
    // the grid. What happens when it leaves again differs between the order kinds and the customer
    // categories.
    void recordCommandsFollowTheGrid()
    {
        TF_jyutyu_kubun_list dlg;
        QVERIFY(showActive(&dlg));
        dlg.E_ID->setFocus();
        // Loaded while the search field has the focus: the commands stay off although the list has
        // rows.
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());
        QVERIFY(!dlg.A_LOAD->isEnabled());
        QVERIFY(!dlg.A_DELETE->isEnabled());
        dlg.RxDBGrid1->setFocus();
        QVERIFY(dlg.A_LOAD->isEnabled());
        QVERIFY(dlg.A_DELETE->isEnabled());
        // Order kinds keep them from the search field until the next reload; the like masters do not.
        dlg.E_ID->setFocus();
        QVERIFY(dlg.A_LOAD->isEnabled());
        TF_c_syozoku_list other;
        // The other list needs a row too, or entering its grid would have nothing to enable the
        // command for.
        env->exec(u"INSERT INTO T_C_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES ('0000000001', '01', '一般')"_s);
        other.C_SYOZOKU_LIST_OPEN(QString());
        QVERIFY(showActive(&other));
        other.RxDBGrid1->setFocus();
        QVERIFY(other.A_LOAD->isEnabled());
        other.E_ID->setFocus();
        // Polled, because the command may be switched off a moment after the focus has moved.
        QTRY_VERIFY(!other.A_LOAD->isEnabled());
    }

    void changeThroughTheList()
    {
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        // The cursor starts on the first row, so one Down selects id 2.
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Down);
        QVERIFY(dlg.A_LOAD->isEnabled());
        bool shown = false;
        whenModal<TF_jyutyu_kubun_sub>([&](TF_jyutyu_kubun_sub* sub) {
            shown = true;
            // The list hands over the id and code of its current row, and the dialog loads the
            // record by them.
            QCOMPARE(sub->KEY_ID, id(2));
            QCOMPARE(sub->KEY_CD, u"2"_s);
            QCOMPARE(sub->P_KUBUN->text(), u"修正"_s);
            QCOMPARE(sub->P_KUBUN->fontColor(), QColor(0xFF, 0, 0));
            type(sub->DBE_NAME, u"保守"_s);
            press(sub->DBE_NAME, Qt::Key_F11);
        });
        press(dlg.RxDBGrid1, Qt::Key_F2);
        QVERIFY(shown);
        // The list has to show the new name and keep its cursor on the changed row after the
        // dialog closes.
        QCOMPARE(list().fieldByName(u"JYUTYU_KUBUN"_s).asString(), u"保守"_s);
        QCOMPARE(list().fieldByName(u"JYUTYU_KUBUN_ID"_s).asString(), id(2));
    }

    // A row of T_KOJI refers to kind 2. The refusal has to come instead of the delete question, so
    // it is the only message, and the row stays.
    void deletionOfAKindInUseIsRefused()
    {
        env->exec(u"INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, JYUTYU_KUBUN_ID) VALUES ('0000000901', 'K901', '0000000002')"_s);
        Msg::Recorder rec;
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Down);
        press(dlg.RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{u"工事登録で使用されているので削除できません。"_s});
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_JYUTYU_KUBUN"_s).toInt(), 3);
    }

    void deletionAsksThenDeletes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deletionAsksThenDeletes()
    {
        QFETCH(bool, yes);
        Msg::Recorder rec;
        // The answer is set before F3, since the question is asked and answered within that key
        // press.
        rec.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        // Ctrl+End goes to the last row, code 3, which the question then has to name.
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_End, Qt::ControlModifier);
        press(dlg.RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{u"3 その他 を削除してよろしいですか？"_s});
        QCOMPARE(env->column(u"SELECT JYUTYU_KUBUN_CD FROM T_JYUTYU_KUBUN ORDER BY 1"_s),
                 yes ? QStringList({u"1"_s, u"2"_s}) : QStringList({u"1"_s, u"2"_s, u"3"_s}));
        // The count label has to follow the deletion, and stay as it was after a No.
        QCOMPARE(dlg.SB_COUNT->text(), yes ? u"2 件"_s : u"3 件"_s);
    }

    // A title click sorts by that column, here the names. A second click on the same title must
    // not turn the order round.
    void titleClickSortsAscendingOnly()
    {
        // The name order differs from the code order, and ア occurs twice, so both the sorting and
        // the order of ties can be seen.
        kinds({{u"1"_s, u"ウ"_s}, {u"2"_s, u"ア"_s}, {u"3"_s, u"イ"_s}, {u"4"_s, u"ア"_s}});
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        const QStringList byName{u"2"_s, u"4"_s, u"3"_s, u"1"_s};  // ties by id
        clickTitle(dlg.RxDBGrid1, 1);
        QCOMPARE(columnOf(list(), u"JYUTYU_KUBUN_CD"_s), byName);
        clickTitle(dlg.RxDBGrid1, 1);
        QCOMPARE(columnOf(list(), u"JYUTYU_KUBUN_CD"_s), byName);
        // The next reload returns to code order.
        dlg.E_ID->setFocus();
        // The character and the Backspace leave the search empty, so all four rows come back, but
        // the edits still cause a reload.
        QTest::keyClicks(dlg.E_ID, u"x"_s);
        QTest::keyClick(dlg.E_ID, Qt::Key_Backspace);
        QTRY_COMPARE(columnOf(list(), u"JYUTYU_KUBUN_CD"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        // The sort index itself must be gone, not only the rows in code order.
        QCOMPARE(list().indexFieldNames(), QString());
    }

    void pickAndClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("selected");
        QTest::newRow("Enter on the second row") << int(Qt::Key_Return) << QString() << true << id(2);
        // Enter on a list without rows still sets SEL_FLG, with an empty id. The flag alone
        // therefore doesn't tell a caller that a kind was chosen.
        QTest::newRow("Enter on an empty list") << int(Qt::Key_Return) << u"ZZZ"_s << true << QString();
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QString() << false << QString();
    }
    void pickAndClose()
    {
        QFETCH(int, key);
        QFETCH(QString, search);
        QFETCH(bool, picked);
        QFETCH(QString, selected);
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(search);
        QVERIFY(showActive(&dlg));
        QVERIFY(!dlg.SEL_FLG);
        dlg.RxDBGrid1->setFocus();
        // With all three rows shown, Down moves to id 2. In the Esc case the cursor stands there
        // as well, yet the selected id has to stay empty.
        if (search.isEmpty())
            QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Down);
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key(key));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.SEL_FLG, picked);
        QCOMPARE(dlg.SEL_JYUTYU_KUBUN_ID, selected);
    }

    // Down and Up first return to the top row without leaving the grid. Only the next Up, pressed
    // on the top row itself, moves the focus to the search field.
    void upOnTheFirstRowGoesToTheSearch()
    {
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.E_ID->setFocus();
        QTest::keyClick(dlg.E_ID, Qt::Key_Return);  // Enter moves on to the grid
        QVERIFY(dlg.RxDBGrid1->hasFocus());
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Down);
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Up);
        QVERIFY(dlg.RxDBGrid1->hasFocus());
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Up);
        QVERIFY(dlg.E_ID->hasFocus());
    }

    void searchIsUpperCased()
    {
        // The lower-case name of B2 would be found if the text were searched as typed or without
        // regard to case. Searching for "A1" finds only the first row.
        kinds({{u"A1"_s, u"工事"_s}, {u"B2"_s, u"a1"_s}});
        TF_jyutyu_kubun_list dlg;
        dlg.JYUTYU_KUBUN_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.E_ID->setFocus();
        QTest::keyClicks(dlg.E_ID, u"a1"_s);
        QCOMPARE(dlg.E_ID->text(), u"A1"_s);
        QTRY_COMPARE(columnOf(list(), u"JYUTYU_KUBUN_CD"_s), QStringList{u"A1"_s});
    }

    // Goes through three inputs on one field of an order: a known code, text that matches no code
    // and ends in a pick, and text whose picker is cancelled.
    void codeEntryOpensThePicker()
    {
        // The widget's way in: the data module resolves the code, the code entry shows the picker.
        PickerRegistry& registry = PickerRegistry::instance();
        registerMasterPickers(registry);
        env->exec(u"INSERT INTO T_KOJI (KOJI_ID, KOJI_CD) VALUES ('0000000101', 'K101')"_s);
        ClientDataSet& koji = *env->dm->CDS_KOJI;
        // The parameter selects the one order to load, so it has to be set before open(). The
        // record must then be in edit mode before the code entry can write to the field.
        koji.setParam(u"KOJI_ID"_s, id(101));
        QVERIFY_DB(koji.open());
        koji.edit();
        Field& kind = koji.fieldByName(u"JYUTYU_KUBUN_ID"_s);
        // A code that is the first row's: taken at once.
        CodeEntry::setText(kind, u"3"_s);
        // The user types a code but the field stores the id of the kind.
        QCOMPARE(kind.asString(), id(3));
        QVERIFY(F_jyutyu_kubun_list == nullptr);
        // Text of no code: the picker shows the kinds containing it, the user picks one.
        bool shown = false;
        whenModal<TF_jyutyu_kubun_list>([&](TF_jyutyu_kubun_list* dlg) {
            shown = true;
            QVERIFY(registry.exists(PickerKind::JyutyuKubunList));
            // The picker starts with the text that could not be resolved as its search, and of the
            // three names only メンテ contains メ.
            QCOMPARE(dlg->E_ID->text(), u"メ"_s);
            QTRY_COMPARE(columnOf(*env->lists->CDS_JYUTYU_KUBUN_LIST, u"JYUTYU_KUBUN"_s), QStringList{u"メンテ"_s});
            dlg->RxDBGrid1->setFocus();
            QTest::keyClick(dlg->RxDBGrid1, Qt::Key_Return);
        });
        CodeEntry::setText(kind, u"メ"_s);
        QVERIFY(shown);
        QCOMPARE(kind.asString(), id(2));
        // The registry lists the picker only while it is open; inside the callback it was still
        // there.
        QVERIFY(!registry.exists(PickerKind::JyutyuKubunList));
        // Closed without a pick: the field is emptied.
        whenModal<TF_jyutyu_kubun_list>([](TF_jyutyu_kubun_list* dlg) { QTest::keyClick(dlg->RxDBGrid1, Qt::Key_Escape); });
        CodeEntry::setText(kind, u"Q"_s);
        // The field held id 2 from the pick before, so a cancelled picker clears an older value
        // too.
        QVERIFY(kind.isNull());
    }

    // Three dialogs in turn: an unchanged record closes without a question, a new record asks, and
    // an edited record asks and keeps the stored name after Yes.
    void cancelAsksOnlyWhenSomethingWouldBeLost()
    {
        Msg::Recorder rec;
        {
            TF_jyutyu_kubun_sub dlg;
            dlg.KEY_ID = id(1);
            dlg.KEY_CD = u"1"_s;
            dlg.P_KUBUN->setChange();
            QVERIFY(showActive(&dlg));
            press(dlg.DBE_CD, Qt::Key_F12);
            QVERIFY(rec.texts().isEmpty());
            QVERIFY(!dlg.isVisible());
        }
        {
            // A new record is appended as the dialog opens: 中止 asks before it goes, typed into or not.
            TF_jyutyu_kubun_sub dlg;
            dlg.P_KUBUN->setNew();
            QVERIFY(showActive(&dlg));
            press(dlg.DBE_CD, Qt::Key_F12);
            QCOMPARE(rec.texts(), QStringList{u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s});
            // No answer has been given yet, so the question falls back to its default and the
            // dialog stays.
            QVERIFY(dlg.isVisible());
            rec.answer(QMessageBox::Yes);
            press(dlg.DBE_CD, Qt::Key_F12);
            QVERIFY(!dlg.isVisible());
            // The appended record existed only in the dialog's data set and never reached the
            // table.
            QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_JYUTYU_KUBUN"_s).toInt(), 3);
            // The recorder is shared by the three parts, so this part's messages are dropped. The
            // Yes above doesn't carry over either: the next question gets its default answer.
            rec.clear();
        }
        TF_jyutyu_kubun_sub dlg;
        dlg.KEY_ID = id(1);
        dlg.KEY_CD = u"1"_s;
        dlg.P_KUBUN->setChange();
        QVERIFY(showActive(&dlg));
        QTest::keyClicks(dlg.DBE_NAME, u"X"_s);
        press(dlg.DBE_NAME, Qt::Key_F12);  // the default answer is No
        QCOMPARE(rec.texts(), QStringList{u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s});
        QCOMPARE(rec.last().defaultButton, QMessageBox::No);
        QCOMPARE(rec.last().icon, Msg::Icon::Warning);
        QVERIFY(dlg.isVisible());
        QTest::keyClick(dlg.DBE_NAME, Qt::Key_Escape);  // Esc does nothing
        QVERIFY(dlg.isVisible());
        rec.answer(QMessageBox::Yes);
        press(dlg.DBE_NAME, Qt::Key_F12);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.COMMIT_FLG);
        QCOMPARE(env->value(u"SELECT JYUTYU_KUBUN FROM T_JYUTYU_KUBUN WHERE JYUTYU_KUBUN_ID = '0000000001'"_s).toString(),
                 u"工事"_s);
    }

    // The columns give the answer to the save question, the name typed, whether the dialog remains
    // open, and the messages in order.
    void closeBoxAsksWhetherToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("messages");
        const QString save = u"内容を保存しますか？"_s;
        QTest::newRow("Yes registers") << int(QMessageBox::Yes) << u"保守"_s << false << QStringList{save};
        // Yes runs the same checks as a registration, so the empty name brings a second message
        // and keeps the dialog open.
        QTest::newRow("Yes with an empty name") << int(QMessageBox::Yes) << QString() << true
                                                << QStringList{save, u"受注区分を入力してください。"_s};
        QTest::newRow("Cancel keeps the input") << int(QMessageBox::Cancel) << u"保守"_s << true << QStringList{save};
    }
    void closeBoxAsksWhetherToSave()
    {
        QFETCH(int, answer);
        QFETCH(QString, name);
        QFETCH(bool, open);
        QFETCH(QStringList, messages);
        Msg::Recorder rec;
        rec.answer(QMessageBox::StandardButton(answer));
        TF_jyutyu_kubun_sub dlg;
        dlg.KEY_ID = id(2);
        dlg.KEY_CD = u"2"_s;
        dlg.P_KUBUN->setChange();
        QVERIFY(showActive(&dlg));
        type(dlg.DBE_NAME, name);
        dlg.close();
        QCOMPARE(rec.texts(), messages);
        QCOMPARE(dlg.isVisible(), open);
        if (open)
            QCOMPARE(dlg.DBE_NAME->text(), name);
        // In these rows the dialog closes only after a registration, so the flag is the opposite
        // of being open.
        QCOMPARE(dlg.COMMIT_FLG, !open);
    }

    void failedSaveOnClosingKeepsTheInput()
    {
        // Mended fault: "内容を保存しますか？" answered Yes with a save that failed closed the dialog and
        // lost the input; the dialog now stays open with it.
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);
        TF_jyutyu_kubun_sub dlg;
        dlg.KEY_ID = id(2);
        dlg.KEY_CD = u"2"_s;
        dlg.P_KUBUN->setChange();
        QVERIFY(showActive(&dlg));
        type(dlg.DBE_NAME, u"保守"_s);
        // Another workstation changes the row meanwhile, so the save finds it changed and says so.
        env->exec(u"UPDATE T_JYUTYU_KUBUN SET JYUTYU_KUBUN = 'メンテナンス' WHERE JYUTYU_KUBUN_ID = '0000000002'"_s);
        // The save compares the row with what was loaded when the dialog opened. The name is now
        // メンテナンス and no longer メンテ, so it is refused.
        dlg.close();
        QCOMPARE(rec.texts(), (QStringList{u"内容を保存しますか？"_s, Screen::conflictText()}));
        QCOMPARE(rec.last().icon, Msg::Icon::Critical);
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.EDIT_FLG);
        QVERIFY(!dlg.COMMIT_FLG);
        QCOMPARE(dlg.DBE_NAME->text(), u"保守"_s);
        // The other workstation's name must survive; the refused save may not overwrite it.
        QCOMPARE(env->value(u"SELECT JYUTYU_KUBUN FROM T_JYUTYU_KUBUN WHERE JYUTYU_KUBUN_ID = '0000000002'"_s).toString(),
                 u"メンテナンス"_s);
    }

    void newIdFollowsRowsRegisteredMeanwhile()
    {
        Msg::Recorder rec;
        auto dlg = newDialog();
        QVERIFY(showActive(dlg.get()));
        type(dlg->DBE_CD, u"5"_s);
        type(dlg->DBE_NAME, u"新区分"_s);
        // Another workstation registers id 4 while the dialog is open: the id is taken at F11.
        env->exec(u"INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES ('0000000004', '9', 'X')"_s);
        press(dlg->DBE_NAME, Qt::Key_F11);
        QVERIFY(rec.texts().isEmpty());
        QVERIFY(dlg->COMMIT_FLG);
        // Ids 1 to 4 are taken by the time of F11, so the new one is 5. An id fixed when the
        // dialog opened would have been 4 and would collide.
        QCOMPARE(dlg->recordKey().toString(), id(5));
    }

    // Compares two similar lists while their rights are withdrawn, mainly in whether the right or
    // the current row is tested first on a deletion, then grants one right and checks that F1
    // opens the dialog.
    void rightsOfTheLikeMasters()
    {
        Commands commands;
        commands.set(u"A_M_K_KUBUN"_s, false);
        commands.set(u"A_M_C_SYOZOKU"_s, false);
        Msg::Recorder rec;
        env->exec(u"DELETE FROM T_KEIYAKU_KUBUN"_s);
        env->exec(u"DELETE FROM T_C_SYOZOKU"_s);
        {
            // Contract kinds test the right before anything else, even on an empty list.
            TF_k_kubun_list dlg;
            dlg.K_KUBUN_LIST_OPEN(QString());
            QVERIFY(showActive(&dlg));
            // QAction::trigger() does nothing on a disabled action, so it is enabled by hand to
            // reach the command on an empty list.
            dlg.A_DELETE->setEnabled(true);
            dlg.A_DELETE->trigger();
            QCOMPARE(rec.texts(), QStringList{u"実行する権限がありません。"_s});
            rec.clear();
            press(dlg.RxDBGrid1, Qt::Key_F1);
            QCOMPARE(rec.texts(), QStringList{u"実行する権限がありません。"_s});
            QVERIFY(F_k_kubun_sub == nullptr);
        }
        rec.clear();
        {
            // Customer categories test it on a deletion only once there is a current row.
            TF_c_syozoku_list dlg;
            dlg.C_SYOZOKU_LIST_OPEN(QString());
            QVERIFY(showActive(&dlg));
            dlg.A_DELETE->setEnabled(true);
            dlg.A_DELETE->trigger();
            // The right is missing here too, but with no current row the command ends before
            // testing it, so there is no message.
            QVERIFY(rec.texts().isEmpty());
        }
        commands.set(u"A_M_K_KUBUN"_s, true);
        bool shown = false;
        TF_k_kubun_list dlg;
        dlg.K_KUBUN_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        // F12 on a new record asks before discarding it. Without this Yes the dialog would stay
        // open and F1 below would not return.
        rec.answer(QMessageBox::Yes);  // cancelling the new record
        whenModal<QDialog>([&](QDialog* sub) {
            shown = true;
            QCOMPARE(sub->windowTitle(), u"請負区分登録"_s);
            press(sub, Qt::Key_F12);
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        QVERIFY(shown);
    }
};

// The test class is declared in a source file, so its meta-object code has to be included after
// it.
VELNA_TEST_MAIN(tst_JyutyuKubunList)
#include "tst_jyutyukubunlist.moc"
