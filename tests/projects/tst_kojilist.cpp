// The project list, its folders, conditions and find, and the project picker, driven over a real
// database: the free word in both widths and by full code, the word history, the usage checks before
// a deletion, folder moves, deletions and re-ordering as single transactions, the reserved projects of
// the picker, completion periods with both ends, the condition fragment and its values, the condition
// dialog's keys and buttons, code entry, and pictures of the list with its tree, the condition dialog
// and the picker.
#include "ProjectTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/KanaTabs.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <platform/Colors.h>
#include <data/ProjectFolders.h>
#include <data/ProjectLists.h>
#include <projects/Ffolder_change.h>
#include <projects/Fk_folder_sub.h>
#include <projects/Fkoji.h>
#include <projects/Fkoji_list.h>
#include <projects/Fkoji_sql.h>
#include <projects/FolderCommands.h>
#include <projects/FolderTree.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <TestMain.h>
#include <controls/Fcalender.h>
#include <masters/Fgyosya_list.h>
#include <masters/MasterScreens.h>

using namespace Qt::StringLiterals;
using namespace projecttest;

namespace {

// Typed as keys, Japanese and full-width characters included (an input method hands them over as text).
void typeText(QWidget* w, const QString& text)
{
    // Each character goes out as its own key event carrying its text. QTest::keyClicks passes
    // characters through Latin-1 and would lose Japanese ones. The event goes straight to the
    // given widget, so callers with a combo box hand over its line edit.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

// Fixture for the list window, its condition dialog and the picker. Each run gets a new database
// with four projects; folders and further rows are added by the helpers before openWindow() reads
// them. The list's rows are checked through DM_db_m->CDS_Q_KOJI and the picker's through
// DM_db_list->CDS_KOJI_LIST, while stored changes are checked by SQL through env. Modal dialogs
// are handled by a function registered before the action that opens them.
class TestKojiList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void freeWord_data();
    void freeWord();
    void wordHistoryKeepsTwentyNewestFirst();
    void deletionRefusedByFirstUse_data();
    void deletionRefusedByFirstUse();
    void folderDraggedWithItsChildren();
    void folderDeletedWholeOrNotAtAll();
    void folderDialogClosedByItsBox_data();
    void folderDialogClosedByItsBox();
    void rootFolderNameIsShownOnly_data();
    void rootFolderNameIsShownOnly();
    void siblingsReordered();
    void folderTreeNarrowsTheList();
    void bulkMoveOfListedProjects();
    void pickerFolderCommandsNeedTheProjectRight();
    void pickerReservedProjects_data();
    void pickerReservedProjects();
    void completionPeriodIncludesBothEnds();
    void refusedPeriodLeavesOneFieldEntered();
    void pickerCodeFieldsTakeUpperCase();
    void conditionFragment_data();
    void conditionFragment();
    void cancelledConditionsStayForTheNextQuery();
    void conditionsOpenOnTheirRunButton();
    void staffCodesOpenTheirPickerByTheButtonOnly_data();
    void staffCodesOpenTheirPickerByTheButtonOnly();
    void conditionDatesTakeDatesAndTheirCalendar_data();
    void conditionDatesTakeDatesAndTheirCalendar();
    void codeEntryOfProjects_data();
    void codeEntryOfProjects();
    void columnsOpenAtTheirWidths();
    void amountsBelowZeroInRed_data();
    void amountsBelowZeroInRed();
    void screenshots();

private:
    std::unique_ptr<ProjectEnv> env;
    // Owned by hand: created by openWindow(), deleted by cleanup(), and null in the tests that use
    // the picker or the condition dialog alone.
    TF_koji* window = nullptr;
    void openWindow();
    void folder(const QString& id, const QString& parent, int level, const QString& name);
    void fileProject(const QString& kojiId, const QString& folderId);
    void completed(const QString& id, const QString& code, const QDate& end);
};

// The four projects differ in what finds them: half-width AB with a customer, full-width ＡＢ, a
// seven-digit code and a plain one. The list is sorted by code as text, so 1234567 comes last
// although its id is lower than that of 0103.
void TestKojiList::init()
{
    env = std::make_unique<ProjectEnv>();
    QVERIFY(env->start());
    env->customer(id(501), u"C1"_s, u"東雲建設"_s);
    env->project(id(100), u"0100"_s, u"AB橋梁補修"_s, id(501));
    env->project(id(101), u"0101"_s, u"ＡＢ倉庫新築"_s);
    env->project(id(102), u"1234567"_s, u"長い番号の工事"_s);
    env->project(id(103), u"0103"_s, u"市民会館"_s);
    // Puts projects that have no folder under the root, whose id is ten zeros, so that choosing
    // the root in the tree finds them.
    env->exec(u"UPDATE T_KOJI SET K_FOLDER_ID = '0000000000' WHERE K_FOLDER_ID IS NULL"_s);
    env->refreshLookups();
}

// Order matters: the rights lookup may refer to a local action of a test that stopped early, and
// the window uses data sets that env owns.
void TestKojiList::cleanup()
{
    Rights::setCommandLookup({});
    if (window) {
        window->close();
        delete window;
        window = nullptr;
    }
    env.reset();
}

void TestKojiList::openWindow()
{
    window = new TF_koji;
    window->resize(1100, 600);
    window->show();
    // The list is not necessarily filled when show() returns, so the helper waits until its query
    // is open; the callers may then read rows at once.
    QTRY_VERIFY_WITH_TIMEOUT(DM_db_m->CDS_Q_KOJI->isActive(), 5000);
}

// Writes a folder past the screens, so it has to be called before the tree is built. A child's
// level is its parent's plus one, and the caller must keep to that.
void TestKojiList::folder(const QString& fid, const QString& parent, int level, const QString& name)
{
    // One value serves as id, code and link id. Siblings are therefore ordered by their ids at
    // first, and a parent is named by its plain id.
    env->exec(u"INSERT INTO T_K_FOLDER (K_FOLDER_ID, K_FOLDER_CD, LINK_ID, P_LINK_ID, NODE_LEVEL, K_FOLDER_NAME, IMG) "
              "VALUES (:I, :I, :I, :P, :L, :N, 1)"_s,
              {{u"I"_s, fid}, {u"P"_s, parent}, {u"L"_s, level}, {u"N"_s, name}});
}

// Changes the database only; a list already open does not show the move until it is read again.
void TestKojiList::fileProject(const QString& kojiId, const QString& folderId)
{
    env->exec(u"UPDATE T_KOJI SET K_FOLDER_ID = :F WHERE KOJI_ID = :K"_s, {{u"F"_s, folderId}, {u"K"_s, kojiId}});
}

// Turns a new project into a completed one whose end date is stored at midnight of the given day,
// which makes the ends of a period exact to test.
void TestKojiList::completed(const QString& pid, const QString& code, const QDate& end)
{
    env->project(pid, code, u"完成工事"_s + code);
    env->exec(u"UPDATE T_KOJI SET KANSEI = '完成', KOKI_E = :E WHERE KOJI_ID = :K"_s,
              {{u"E"_s, QDateTime(end, QTime(0, 0))}, {u"K"_s, pid}});
}

void TestKojiList::freeWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("codes");
    // Full-width letters find half-width ones and back, through the other spelling.
    QTest::newRow("full width finds half") << u"ＡＢ"_s << QStringList{u"0100"_s, u"0101"_s};
    QTest::newRow("half width finds full") << u"AB"_s << QStringList{u"0100"_s, u"0101"_s};
    // A full seven-digit code is found through the code column.
    QTest::newRow("full code") << u"1234567"_s << QStringList{u"1234567"_s};
    // 0100 is the only project with a customer, so this word can match only through the customer's
    // name.
    QTest::newRow("customer name") << u"東雲"_s << QStringList{u"0100"_s};
    QTest::newRow("nothing") << u"該当なし"_s << QStringList{};
}

// Checks the full list first, so that the narrowed one is known to come from the typed word.
void TestKojiList::freeWord()
{
    QFETCH(QString, word);
    QFETCH(QStringList, codes);
    openWindow();
    QCOMPARE(columnOf(*DM_db_m->CDS_Q_KOJI, u"KOJI_CD"_s), (QStringList{u"0100"_s, u"0101"_s, u"0103"_s, u"1234567"_s}));
    window->CB_WORD->setFocus();
    typeText(window->CB_WORD->lineEdit(), word);
    // The list follows the typing with a delay, so the comparison is repeated until it holds or
    // times out.
    QTRY_COMPARE(columnOf(*DM_db_m->CDS_Q_KOJI, u"KOJI_CD"_s), codes);
    QCOMPARE(window->SB_COUNT->text(), u"%1 件"_s.arg(codes.size()));
}

void TestKojiList::wordHistoryKeepsTwentyNewestFirst()
{
    openWindow();
    // The word is recorded when the box loses the focus, and focus changes are delivered only in
    // an active window.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto type = [this](const QString& w) {
        window->CB_WORD->setFocus();
        // The box keeps the last word, so it is selected first; otherwise the new one would be
        // added to it.
        window->CB_WORD->lineEdit()->selectAll();
        typeText(window->CB_WORD->lineEdit(), w);
        window->RxDBGrid1->setFocus();  // leaving the box records the word
    };
    type(u"abc"_s);
    type(u"abc"_s);
    type(u"xyz"_s);
    // abc was entered twice in a row and is kept once, behind the newer xyz.
    QCOMPARE(window->wordHistory(), (QStringList{u"xyz"_s, u"abc"_s}));
    // With abc and xyz that makes 22 different words; the limit of 20 pushes out exactly those
    // two, leaving w20 down to w1.
    for (int i = 1; i <= 20; ++i)
        type(u"w%1"_s.arg(i));
    const QStringList h = window->wordHistory();
    QCOMPARE(h.size(), 20);
    QCOMPARE(h.first(), u"w20"_s);
    QCOMPARE(h.last(), u"w1"_s);
    QVERIFY(!h.contains(u"abc"_s));
    // The stored keys count from 1 with the newest word first, in the same order as the history in
    // memory.
    const std::unique_ptr<QSettings> s = Settings::open();
    QCOMPARE(s->value(u"Fkoji/WORD1"_s).toString(), u"w20"_s);
    QCOMPARE(s->value(u"Fkoji/WORD20"_s).toString(), u"w1"_s);
}

void TestKojiList::deletionRefusedByFirstUse_data()
{
    QTest::addColumn<bool>("invoice");
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<bool>("line");
    QTest::addColumn<QString>("message");
    // The first table holding a row decides, in the order invoices, receipts, lines, discounts.
    QTest::newRow("invoice and line") << true << false << true << u"請求が発生しているので削除できません。"_s;
    QTest::newRow("receipt and line") << false << true << true << u"入金が発生しているので削除できません。"_s;
    QTest::newRow("line") << false << false << true << u"仕入・日報が発生しているので削除できません。"_s;
    // With no use found, the first box is the question itself, and the Yes prepared below lets the
    // deletion through.
    QTest::newRow("free") << false << false << false << u"選択している工事を削除してよろしいですか？"_s;
}

// Seeds the tables that the row asks for, tries to delete the project and compares the first
// message with what is left in the table and in the list.
void TestKojiList::deletionRefusedByFirstUse()
{
    QFETCH(bool, invoice);
    QFETCH(bool, receipt);
    QFETCH(bool, line);
    QFETCH(QString, message);
    const QString k = id(103);
    if (invoice)
        env->invoice(id(7001), k, id(1), QDate(2024, 6, 1), 1000, 1100);
    if (receipt)
        env->exec(u"INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, KOJI_ID) VALUES ('0000000001', '0000000001', :K)"_s, {{u"K"_s, k}});
    if (line)
        env->exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KOJI_ID) VALUES ('0000000001', '0000000001', :K)"_s, {{u"K"_s, k}});
    openWindow();
    // The command works on the current row, so the project has to be made current first.
    QVERIFY(DM_db_m->CDS_Q_KOJI->locate(u"KOJI_ID"_s, {k}));
    Msg::Recorder rec;
    // Prepared for every row: were a usage check to miss its table, this Yes would delete the
    // project and the counts below would show it.
    rec.answer(QMessageBox::Yes);
    window->A_DELETE->trigger();
    QVERIFY(!rec.boxes().isEmpty());
    QCOMPARE(rec.boxes().first().text, message);
    const bool gone = !invoice && !receipt && !line;
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID = :K"_s, {{u"K"_s, k}}).toInt(), gone ? 0 : 1);
    QCOMPARE(DM_db_m->CDS_Q_KOJI->recordCount(), gone ? 3 : 4);
}

void TestKojiList::folderDraggedWithItsChildren()
{
    folder(id(11), id(0), 1, u"A"_s);
    folder(id(12), id(11), 2, u"B"_s);
    folder(id(13), id(0), 1, u"C"_s);
    openWindow();
    // Onto itself or into its own child: refused while dragging, and by the routine.
    QVERIFY(!ProjectFolders::moveFolder(id(11), id(12)));
    // Emits the signal of a finished drop instead of moving the mouse, so what is tested is the
    // window's handling of it.
    emit window->VST->folderDropped(id(11), id(13));
    auto row = [this](const QString& f) {
        return QStringList{env->value(u"SELECT P_LINK_ID FROM T_K_FOLDER WHERE K_FOLDER_ID = :F"_s, {{u"F"_s, f}}).toString(),
                           env->value(u"SELECT NODE_LEVEL FROM T_K_FOLDER WHERE K_FOLDER_ID = :F"_s, {{u"F"_s, f}}).toString()};
    };
    // A goes from level 1 under the root to level 2 under C. B keeps A as its parent but must drop
    // from level 2 to 3 with it.
    QCOMPARE(row(id(11)), (QStringList{id(13), u"2"_s}));
    QCOMPARE(row(id(12)), (QStringList{id(11), u"3"_s}));
    // The moved folder keeps the focus in its new place.
    QCOMPARE(window->VST->focusedId(), id(11));
    QCOMPARE(window->VST->currentItem()->parent()->text(0), u"C"_s);
}

// The folders form one chain, A over B over G, with a project in the deepest. Deleting A has to
// look through the whole chain before it removes anything.
void TestKojiList::folderDeletedWholeOrNotAtAll()
{
    folder(id(11), id(0), 1, u"A"_s);
    folder(id(12), id(11), 2, u"B"_s);
    folder(id(14), id(12), 3, u"G"_s);
    fileProject(id(103), id(14));
    openWindow();
    QVERIFY(window->VST->select(id(11)));
    {
        Msg::Recorder rec;
        window->folders->A_FOLDER_DELETE->trigger();
        QCOMPARE(rec.texts(), QStringList{u"G フォルダに工事があるため削除できません。"_s});
    }
    // The root and the three folders: the refusal left even the empty A and B in place.
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_K_FOLDER"_s).toInt(), 4);
    // Filing the project under the root empties the chain, so the same command now gets as far as
    // its question.
    fileProject(id(103), id(0));
    {
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);
        window->folders->A_FOLDER_DELETE->trigger();
        QCOMPARE(rec.texts(), QStringList{u"選択しているフォルダを削除してよろしいですか？"_s});
    }
    // One confirmation removes all three folders, and only the root remains.
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_K_FOLDER"_s).toInt(), 1);
    QCOMPARE(window->VST->focusedId(), id(0));
}

void TestKojiList::folderDialogClosedByItsBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("stored");
    QTest::newRow("left as it was") << QString() << QStringList{} << u"A"_s;
    // The typed text is added at the end of the old name, so A and B2 make AB2.
    QTest::newRow("renamed, saved") << u"B2"_s << QStringList{u"変更を保存しますか？"_s} << u"AB2"_s;
}

// The close box of the folder dialog asks in its own words, and only when there is something to save.
void TestKojiList::folderDialogClosedByItsBox()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, questions);
    QFETCH(QString, stored);
    folder(id(11), id(0), 1, u"A"_s);
    openWindow();
    QVERIFY(window->VST->select(id(11)));
    // The close box's question, recorded and answered with its default (Yes).
    Msg::Recorder boxes;
    bool closed = false;
    testutil::whenModal<TF_k_folder_sub>([&](TF_k_folder_sub* d) {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->DBE_NAME));
        // Drops any selection in the name, so the typed text is added and does not replace it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        d->close();
        // Kept in a variable and checked after the command returns, which also catches a dialog
        // that never opened.
        closed = !d->isVisible();
    });
    window->folders->A_FOLDER_LOAD->trigger();
    QVERIFY(closed);
    QCOMPARE(boxes.texts(), questions);
    QCOMPARE(env->value(u"SELECT K_FOLDER_NAME FROM T_K_FOLDER WHERE K_FOLDER_ID = :I"_s, {{u"I"_s, id(11)}}).toString(), stored);
}

void TestKojiList::rootFolderNameIsShownOnly_data()
{
    QTest::addColumn<bool>("root");
    QTest::newRow("root") << true;
    QTest::newRow("a folder") << false;
}

// The root keeps its name: its dialog shows the name read-only in the read-only colour and starts on
// the icons; a folder's name is typed into as usual.
void TestKojiList::rootFolderNameIsShownOnly()
{
    QFETCH(bool, root);
    folder(id(11), id(0), 1, u"A"_s);
    openWindow();
    QVERIFY(window->VST->select(root ? id(0) : id(11)));
    const QColor readOnly = Colors::toQColor(ScreenContext::settings().ReadOnlyColor);
    bool seen = false;
    testutil::whenModal<TF_k_folder_sub>([&](TF_k_folder_sub* d) {
        seen = true;
        // Comparing with root tests both directions at once: read-only for the root, open to
        // typing for a folder.
        QCOMPARE(d->DBE_NAME->isReadOnly(), root);
        QCOMPARE(d->DBE_NAME->palette().color(QPalette::Base) == readOnly, root);
        QCOMPARE(QApplication::focusWidget() == d->DBE_NAME, !root);
        gesture::press(Qt::Key_Tab);
        // Says something about the root only, where Tab must not lead into the name; for a folder
        // the condition holds in any case.
        QVERIFY(QApplication::focusWidget() != d->DBE_NAME || !root);
        gesture::press(Qt::Key_F12);
    });
    window->folders->A_FOLDER_LOAD->trigger();
    QVERIFY(seen);
}

void TestKojiList::siblingsReordered()
{
    folder(id(11), id(0), 1, u"A"_s);
    folder(id(12), id(0), 1, u"B"_s);
    folder(id(13), id(0), 1, u"C"_s);
    openWindow();
    // Reads the tree as shown, not the table: the names of the root's children from top to bottom.
    auto order = [this] {
        QStringList r;
        QTreeWidgetItem* root = window->VST->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            r << root->child(i)->text(0);
        return r;
    };
    QVERIFY(window->VST->select(id(11)));
    window->folders->A_UP->trigger();  // the first child stays first
    QCOMPARE(order(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    QVERIFY(window->VST->select(id(12)));
    window->folders->A_DOWN->trigger();
    // B changes places with C, its next sibling, and keeps the focus so that the command can be
    // repeated.
    QCOMPARE(order(), (QStringList{u"A"_s, u"C"_s, u"B"_s}));
    QCOMPARE(window->VST->focusedId(), id(12));
    // The order is the codes': it survives a rebuild.
    window->folders->makeTree();
    QCOMPARE(order(), (QStringList{u"A"_s, u"C"_s, u"B"_s}));
}

void TestKojiList::folderTreeNarrowsTheList()
{
    folder(id(11), id(0), 1, u"A"_s);
    folder(id(12), id(11), 2, u"B"_s);
    fileProject(id(100), id(11));
    fileProject(id(101), id(12));
    openWindow();
    QVERIFY(window->VST->select(id(11)));
    // With subfolders included, choosing A lists its own project 0100 and also 0101 from its child
    // B.
    QTRY_COMPARE(columnOf(*DM_db_m->CDS_Q_KOJI, u"KOJI_CD"_s), (QStringList{u"0100"_s, u"0101"_s}));
    // Changing the setting does not query by itself, so the query is run by hand. A alone then
    // leaves 0100.
    ScreenContext::settings().SUB_FOLDER_UNION_FLG = false;
    window->KOJI_EXECSQL();
    QCOMPARE(columnOf(*DM_db_m->CDS_Q_KOJI, u"KOJI_CD"_s), QStringList{u"0100"_s});
    ScreenContext::settings().SUB_FOLDER_UNION_FLG = true;
    QVERIFY(window->VST->select(id(0)));
    // The root covers every folder when subfolders are included, so all four projects return.
    QTRY_COMPARE(DM_db_m->CDS_Q_KOJI->recordCount(), 4);
    // A project dropped on a folder moves there and the list is read again.
    emit window->VST->projectDropped(id(103), id(12));
    QCOMPARE(env->value(u"SELECT K_FOLDER_ID FROM T_KOJI WHERE KOJI_ID = :K"_s, {{u"K"_s, id(103)}}).toString(), id(12));
    QCOMPARE(DM_db_m->CDS_Q_KOJI->fieldByName(u"K_FOLDER_ID"_s).asString().isEmpty(), false);
}

void TestKojiList::bulkMoveOfListedProjects()
{
    folder(id(11), id(0), 1, u"A"_s);
    openWindow();
    window->CB_WORD->setFocus();
    // Narrows the list to two projects first: the command moves what is listed, not one selected
    // row, and its caption and messages must name that number.
    typeText(window->CB_WORD->lineEdit(), u"AB"_s);
    QTRY_COMPARE(DM_db_m->CDS_Q_KOJI->recordCount(), 2);
    testutil::whenModal<TF_folder_change>([](TF_folder_change* chooser) {
        QCOMPARE(chooser->L_CAPTION->text(), u"表示している 2件 のフォルダを変更します。"_s);
        QVERIFY(chooser->VST->select(id(11)));
        chooser->OKClick();
    });
    Msg::Recorder rec;
    // Answers are used up in the order given here, which has to match the order of the two
    // questions.
    rec.answer(QMessageBox::Yes);  // move
    rec.answer(QMessageBox::No);   // stay on the folder shown
    window->A_FOLDER_CHANGE->trigger();
    QCOMPARE(rec.texts(), (QStringList{u"一覧表示しているデータを選択したフォルダに移動します。\r\nよろしいですか？"_s,
                                       u"2件 移動しました。\r\n移動先のフォルダを表示しますか？"_s}));
    // The id of folder A written out in its ten digits. Both listed projects were moved, and no
    // others.
    QCOMPARE(env->column(u"SELECT KOJI_ID FROM T_KOJI WHERE K_FOLDER_ID = '0000000011' ORDER BY KOJI_ID"_s),
             (QStringList{id(100), id(101)}));
}

void TestKojiList::pickerFolderCommandsNeedTheProjectRight()
{
    folder(id(11), id(0), 1, u"A"_s);
    folder(id(12), id(0), 1, u"B"_s);
    TF_koji_list picker;
    picker.show();
    QVERIFY(picker.VST->select(id(11)));
    // Lists the codes in the order of the ids, so two folders changing places show as exchanged
    // codes: 11, 12 becomes 12, 11.
    auto codes = [this] {
        return env->column(u"SELECT K_FOLDER_CD FROM T_K_FOLDER WHERE NODE_LEVEL = 1 ORDER BY K_FOLDER_ID"_s);
    };
    // Takes the part of the menu command; whether it is enabled stands for the right to edit
    // projects.
    QAction projectCommand(u"工事"_s);
    projectCommand.setEnabled(false);
    // The function refers to a local action, so it is taken out again below, and cleanup() does so
    // too in case a check fails in between.
    Rights::setCommandLookup([&](const QString& name) { return name == u"A_M_KOJI"_s ? &projectCommand : nullptr; });
    {
        // Without the project command's right nothing moves.
        Msg::Recorder rec;
        picker.folders->A_DOWN->trigger();
        QCOMPARE(rec.texts(), QStringList{Rights::kNoRight});
        QCOMPARE(codes(), (QStringList{id(11), id(12)}));
    }
    projectCommand.setEnabled(true);
    picker.folders->A_DOWN->trigger();
    Rights::setCommandLookup({});
    QCOMPARE(codes(), (QStringList{id(12), id(11)}));
}

void TestKojiList::pickerReservedProjects_data()
{
    QTest::addColumn<bool>("flags");
    QTest::addColumn<int>("kanaTab");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    // In the order of codes, not ids: 0103 stands before 1234567, which belongs to id 102.
    const QStringList ordinary{id(100), id(101), id(103), id(102)};
    // The reserved projects come ahead of the ordinary ones, in an order that is not that of their
    // ids.
    QTest::newRow("all flags") << true << 0 << QString() << (QStringList{id(1), id(2), id(0)} + ordinary);
    // A tab of the kana index hides the reserved projects even when the flags ask for them, and
    // none of the four ordinary ones falls under this tab.
    QTest::newRow("no flags") << false << 0 << QString() << ordinary;
    QTest::newRow("kana tab") << true << 1 << QString() << QStringList{};
    // The reserved projects take the free text only.
    QTest::newRow("text 在庫") << true << 0 << u"在庫"_s << QStringList{id(2)};
}

// The flags, the tab and the free text are set before the list is opened, which reads all three.
void TestKojiList::pickerReservedProjects()
{
    QFETCH(bool, flags);
    QFETCH(int, kanaTab);
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    // The project that receives the rows of deleted ones is there from the start.
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID = '-000000001'"_s).toInt(), 1);
    TF_koji_list picker;
    picker.GENKA_IGAI_FLG = picker.ZAIKO_FLG = picker.KYOTSU_FLG = flags;
    picker.TC_KANA->setCurrentIndex(kanaTab);
    picker.KOJI_LIST_OPEN(text);
    QCOMPARE(columnOf(*DM_db_list->CDS_KOJI_LIST, u"KOJI_ID"_s), ids);
    // A reserved project is never deleted nor edited from here.
    if (flags && kanaTab == 0) {
        // Where this branch runs, the first expected id is a reserved project: 1 with all flags, 2
        // with the text 在庫.
        QVERIFY(DM_db_list->CDS_KOJI_LIST->locate(u"KOJI_ID"_s, {ids.first()}));
        Msg::Recorder rec;
        picker.A_DELETEExecute();
        QCOMPARE(rec.texts(), QStringList{u"このデータは削除できません。"_s});
    }
}

// Four projects sit on and just outside the period from 2024/04/01 to 2025/03/31: one on each end,
// one the day before and one the day after. Picker and list must both keep the middle two.
void TestKojiList::completionPeriodIncludesBothEnds()
{
    completed(id(201), u"2001"_s, QDate(2024, 3, 31));
    completed(id(202), u"2002"_s, QDate(2024, 4, 1));
    completed(id(203), u"2003"_s, QDate(2025, 3, 31));
    completed(id(204), u"2004"_s, QDate(2025, 4, 1));
    const QStringList inside{u"2002"_s, u"2003"_s};

    // The picker's 完成 with its period.
    TF_koji_list picker;
    picker.show();
    // The dates are entered before 完成 is chosen, because that choice runs the query and reads
    // them.
    picker.E_S_DATE->setText(u"2024/04/01"_s);
    picker.E_E_DATE->setText(u"2025/03/31"_s);
    picker.CB_KANSEI->setCurrentIndex(2);
    QCOMPARE(columnOf(*DM_db_list->CDS_KOJI_LIST, u"KOJI_CD"_s), inside);
    // 未成 ignores the dates.
    picker.CB_KANSEI->setCurrentIndex(1);
    // The four projects of init() are 未成. Were the dates applied to them as well, the count could
    // not be relied on.
    QCOMPARE(DM_db_list->CDS_KOJI_LIST->recordCount(), 4);
    picker.close();

    // The list's condition 完成（予定）日.
    openWindow();
    // The window keeps one condition dialog and reads its rows on each query, so conditions set
    // here count without the dialog ever being shown.
    TF_koji_sql* c = window->F_koji_sql();
    c->rowCheck(ProjectLists::End)->setChecked(true);
    c->findChild<QLineEdit*>(u"E_E_S_DATE"_s)->setText(u"2024/04/01"_s);
    c->findChild<QLineEdit*>(u"E_E_E_DATE"_s)->setText(u"2025/03/31"_s);
    window->KOJI_EXECSQL();
    QCOMPARE(columnOf(*DM_db_m->CDS_Q_KOJI, u"KOJI_CD"_s), inside);
}

// Regression: F8 refusing a reversed 着工日 period put the keys in its start while its end, where
// they had been, stayed painted as entered: two date fields looked current. Only the start does.
void TestKojiList::refusedPeriodLeavesOneFieldEntered()
{
    ShellServices shell(ScreenContext::settings());
    ScreenContext::setShell(&shell);
    // The shell is a local, so the global pointer must be cleared on every way out, including a
    // failed check. Declared after the shell, the guard runs before the shell is destroyed.
    const auto unset = qScopeGuard([] { ScreenContext::setShell(nullptr); });
    TF_koji_sql dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* from = dialog.rowFrom(ProjectLists::Start);
    QLineEdit* to = dialog.rowTo(ProjectLists::Start);
    const QColor entered = Colors::toQColor(ScreenContext::settings().EnterColor);
    const QColor plain = QApplication::palette(from).color(QPalette::Base);
    // Without two different colours the later comparisons would prove nothing.
    QVERIFY(entered != plain);
    // Ticking a row takes the focus to its first field, which the next line depends on.
    gesture::click(dialog.rowCheck(ProjectLists::Start));
    QCOMPARE(QApplication::focusWidget(), from);
    gesture::press(Qt::Key_A, Qt::ControlModifier);
    gesture::enter(u"2024/04/01"_s);
    QCOMPARE(QApplication::focusWidget(), to);
    gesture::press(Qt::Key_A, Qt::ControlModifier);
    // No Enter here: the keys must still be in the end field when F8 is pressed, for that is the
    // case in which both fields could look current.
    gesture::type(u"2024/03/31"_s);
    QCOMPARE(to->palette().color(QPalette::Base), entered);
    QStringList told;
    // Set up ahead of F8, since the message box waits for its answer.
    testutil::answerBoxesByKey(told, 1);
    gesture::press(Qt::Key_F8);
    QTRY_COMPARE(told, QStringList{u"集計期間として正しくありません。"_s});
    QTRY_COMPARE(QApplication::focusWidget(), from);
    QCOMPARE(from->palette().color(QPalette::Base), entered);
    QCOMPARE(to->palette().color(QPalette::Base), plain);
    QVERIFY(dialog.isVisible());
}

// The picker's customer and order-kind codes typed in lower case: the field shows them upper case,
// the name beside it is the code's, and the list is that customer's.
void TestKojiList::pickerCodeFieldsTakeUpperCase()
{
    // The new customer has a code with letters and a single project, so the name and the list both
    // depend on the lower-case entry being understood as CA.
    env->customer(id(502), u"CA"_s, u"港北工務店"_s);
    env->project(id(104), u"0104"_s, u"港北倉庫"_s, id(502));
    env->refreshLookups();
    TF_koji_list picker;
    picker.KOJI_LIST_OPEN(QString());
    picker.show();
    picker.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    gesture::click(picker.E_CUST_CD);
    gesture::type(u"ca"_s);
    QCOMPARE(picker.E_CUST_CD->text(), u"CA"_s);
    QCOMPARE(picker.E_CUST_NAME->text(), u"港北工務店"_s);
    QTRY_COMPARE(columnOf(*DM_db_list->CDS_KOJI_LIST, u"KOJI_CD"_s), QStringList{u"0104"_s});
}

// Relation 0 asks for a match and 1 for its opposite. The expected text has question marks where
// values are bound, and the values stand beside it in the same order.
void TestKojiList::conditionFragment_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("relation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("values");
    // The name is searched as a part, so the bound value carries the percent signs: 橋 becomes %橋%.
    QTest::newRow("name contains") << int(ProjectLists::Name) << 0 << u"橋"_s
                                   << u" AND T_KOJI.KOJI_NAME_S LIKE CAST(? AS VARCHAR(250)) ESCAPE '\\'"_s << QVariantList{u"%橋%"_s};
    // A ticked row without a value asks for projects without a name, and has to cover both null
    // and empty text.
    QTest::newRow("name empty") << int(ProjectLists::Name) << 0 << QString()
                                << u" AND (T_KOJI.KOJI_NAME_S IS NULL OR T_KOJI.KOJI_NAME_S = '')"_s << QVariantList{};
    QTest::newRow("customer not, empty") << int(ProjectLists::Customer) << 1 << QString() << u" AND T_KOJI.CUST_ID IS NOT NULL"_s
                                         << QVariantList{};
    // The typed code is looked up first and the id is bound: C1 becomes the id of customer 501.
    QTest::newRow("customer is C1") << int(ProjectLists::Customer) << 0 << u"C1"_s << u" AND T_KOJI.CUST_ID = ?"_s
                                    << QVariantList{id(501)};
    // An unknown code compares with an empty id: nothing matches.
    QTest::newRow("unknown customer") << int(ProjectLists::Customer) << 0 << u"ZZ"_s << u" AND T_KOJI.CUST_ID = ?"_s
                                      << QVariantList{u""_s};
    QTest::newRow("tanto alone") << int(ProjectLists::Tanto) << 0 << u"E1"_s << u" AND T_KOJI.TANTO_ID = ?"_s << QVariantList{u""_s};
    // Project codes are compared as typed, with no lookup in between.
    QTest::newRow("code not") << int(ProjectLists::Code) << 1 << u"0100"_s << u" AND T_KOJI.KOJI_CD <> ?"_s << QVariantList{u"0100"_s};
}

// Checks the fragment as text with its values, then runs it inside the real list statement.
void TestKojiList::conditionFragment()
{
    QFETCH(int, row);
    QFETCH(int, relation);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QVariantList, values);
    TF_koji_sql dialog;
    dialog.rowCheck(row)->setChecked(true);
    dialog.rowRelation(row)->setCurrentIndex(relation);
    dialog.rowCode(row)->setText(value);
    QCOMPARE(dialog.MakeSqlStr(), text);
    QCOMPARE(dialog.MakeParams(), values);
    // The fragment runs as it is given, its values bound.
    const ListStatement s = ProjectLists::projectList({}, {}, dialog.fragment());
    ClientDataSet& ds = *DM_db_m->CDS_Q_KOJI;
    // The data set is shared with the list window, so its old parameters are removed before the
    // new statement brings its own.
    ds.close();
    ds.clearParams();
    ds.setCommandText(s.text);
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        ds.setParam(it.key(), it.value());
    // Opening is a check in itself for every row: a wrong name or an unbound value would fail
    // here.
    ds.open();
    // Rows are compared for two cases only. 橋 occurs in the name of 0100 alone, and 0100 is also
    // the only project with a customer.
    if (row == ProjectLists::Name && !value.isEmpty())
        QCOMPARE(columnOf(ds, u"KOJI_CD"_s), QStringList{u"0100"_s});
    if (row == ProjectLists::Customer && value.isEmpty())
        QCOMPARE(columnOf(ds, u"KOJI_CD"_s), QStringList{u"0100"_s});
    ds.close();
}

void TestKojiList::cancelledConditionsStayForTheNextQuery()
{
    openWindow();
    TF_koji_sql* c = window->F_koji_sql();
    QVERIFY(window->A_PRINT->isEnabled());
    testutil::whenModal<TF_koji_sql>([](TF_koji_sql* d) {
        d->rowCheck(ProjectLists::Code)->setChecked(true);
        QTest::keyClicks(d->rowCode(ProjectLists::Code), u"0100"_s);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Returns after the dialog has been left by Esc, so the handler above is finished when the
    // checks start.
    window->A_EXECSQL->trigger();
    // What was typed stays in the dialog; the list no longer matches it and cannot be printed.
    QVERIFY(c->rowCheck(ProjectLists::Code)->isChecked());
    QCOMPARE(c->rowCode(ProjectLists::Code)->text(), u"0100"_s);
    QVERIFY(!c->MakeSqlStr().isEmpty());
    QVERIFY(!window->A_PRINT->isEnabled());
    QVERIFY(!window->A_P_KEIREKI->isEnabled());
    // Cancelling ran no query: the list still shows all four projects, although the dialog now
    // holds a condition.
    QCOMPARE(DM_db_m->CDS_Q_KOJI->recordCount(), 4);
    // The next query, by the free word, runs the conditions as they stand; printing is back.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->CB_WORD));
    QTest::keyClicks(QApplication::focusWidget(), u"AB"_s);
    // The word AB alone would find 0100 and 0101; the condition left in the dialog cuts that to
    // 0100.
    QTRY_COMPARE(columnOf(*DM_db_m->CDS_Q_KOJI, u"KOJI_CD"_s), QStringList{u"0100"_s});
    QVERIFY(window->A_PRINT->isEnabled());
    QVERIFY(window->A_P_KEIREKI->isEnabled());

    // A reversed range is refused with the focus on its start.
    testutil::whenModal<TF_koji_sql>([](TF_koji_sql* d) {
        d->rowCheck(ProjectLists::Start)->setChecked(true);
        d->findChild<QLineEdit*>(u"E_S_S_DATE"_s)->setText(u"2024/04/01"_s);
        d->findChild<QLineEdit*>(u"E_S_E_DATE"_s)->setText(u"2024/03/31"_s);
        Msg::Recorder rec;
        // Called directly so that its message lands in the recorder of this handler.
        d->A_EXECSQLExecute();
        QCOMPARE(rec.texts(), QStringList{u"集計期間として正しくありません。"_s});
        QVERIFY(d->isVisible());
        // The refusal leaves the dialog open, so it has to be closed here for the command below to
        // return.
        d->A_CANCELExecute();
    });
    window->A_EXECSQL->trigger();
}

// The dialog opens on 抽出実行: Space runs the conditions as they stand and leaves the start-up switch
// above the rows as it was.
void TestKojiList::conditionsOpenOnTheirRunButton()
{
    openWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    TF_koji_sql* c = window->F_koji_sql();
    const bool shownAtStart = c->CB_SQL_FLG->isChecked();
    QWidget* focusAtOpen = nullptr;
    testutil::whenModal<TF_koji_sql>([&](TF_koji_sql* d) {
        focusAtOpen = QApplication::focusWidget();
        gesture::press(Qt::Key_Space);
        // Where Space only ticked a box, the dialog is left by Esc (the checks below then fail).
        if (d->isVisible())
            gesture::press(Qt::Key_Escape);
    });
    gesture::press(Qt::Key_F5);
    // Compared outside the handler, where a failed check ends the test itself and not just the
    // handler.
    QCOMPARE(focusAtOpen, static_cast<QWidget*>(c->BB_EXEC));
    QVERIFY(!c->isVisible());
    // Tells a dialog that ran its conditions from one that was merely closed.
    QVERIFY(c->COMMIT_FLG);
    QCOMPARE(c->CB_SQL_FLG->isChecked(), shownAtStart);
}

// The three staff codes open the employee list by their button alone: F4 and Enter on a code without a
// name leave it shut.
void TestKojiList::staffCodesOpenTheirPickerByTheButtonOnly_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("営業担当") << int(ProjectLists::Eigyo);
    QTest::newRow("工事担当") << int(ProjectLists::Tanto);
    QTest::newRow("配置技術者") << int(ProjectLists::Gijyutsusya);
}

void TestKojiList::staffCodesOpenTheirPickerByTheButtonOnly()
{
    QFETCH(int, row);
    // The employee list itself, not the fixture's picker of exact codes.
    registerMasterPickers(PickerRegistry::instance());
    openWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    int opened = 0;
    bool checked = false;
    testutil::whenModal<TF_koji_sql>([&](TF_koji_sql* d) {
        gesture::click(d->rowCheck(row));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->rowCode(row)));
        // Waits through F4 and Enter without being used. Had either key opened the list, the count
        // would no longer be 0 at the checks that follow.
        testutil::whenModal<TF_gyosya_list>([&](TF_gyosya_list*) {
            ++opened;
            gesture::press(Qt::Key_Escape);
        });
        gesture::press(Qt::Key_F4);
        QCOMPARE(opened, 0);
        gesture::type(u"ZZ"_s);
        gesture::press(Qt::Key_Return);
        QCOMPARE(opened, 0);
        // Enter moves on from the unknown code instead of stopping there to ask for a choice.
        QVERIFY(QApplication::focusWidget() != d->rowCode(row));
        gesture::click(d->rowCode(row)->findChild<QToolButton*>());
        QCOMPARE(opened, 1);
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(d));
        // Set after the last check in the handler, so the final QVERIFY also fails if the handler
        // never ran or stopped half-way.
        checked = true;
        gesture::press(Qt::Key_Escape);
    });
    gesture::press(Qt::Key_F5);
    QVERIFY(checked);
}

// The start and completion ranges take digits and "/" only, and each field's button opens the calendar
// of its range on the field's date.
void TestKojiList::conditionDatesTakeDatesAndTheirCalendar_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");
    QTest::newRow("着工日 from") << int(ProjectLists::Start) << u"E_S_S_DATE"_s << u"2015/03/01ab"_s << u"2015/03/01"_s
                               << u"着工日"_s;
    QTest::newRow("着工日 to") << int(ProjectLists::Start) << u"E_S_E_DATE"_s << u"ab2015/3/1"_s << u"2015/3/1"_s
                             << u"着工日"_s;
    // Characters are dropped one by one and nothing is put in their place, so the Japanese date
    // loses its marks and runs together as 201531.
    QTest::newRow("完成日 from") << int(ProjectLists::End) << u"E_E_S_DATE"_s << u"2015年3月1日"_s << u"201531"_s
                               << u"完成日"_s;
    QTest::newRow("完成日 to") << int(ProjectLists::End) << u"E_E_E_DATE"_s << u"15/3/1x"_s << u"15/3/1"_s << u"完成日"_s;
}

void TestKojiList::conditionDatesTakeDatesAndTheirCalendar()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, caption);
    openWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    bool checked = false;
    testutil::whenModal<TF_koji_sql>([&](TF_koji_sql* d) {
        gesture::click(d->rowCheck(row));
        auto* e = d->findChild<QLineEdit*>(field);
        QVERIFY(e);
        // First shows what the field accepts while typing; the next entry gives the calendar a
        // full date to open on.
        gesture::retype(e, typed);
        QCOMPARE(e->text(), shown);
        gesture::retype(e, u"2024/05/16"_s);
        QString shownCaption;
        testutil::whenModal<TF_calendar>([&](TF_calendar* cal) {
            shownCaption = cal->windowTitle();
            // One step to the right moves the calendar from the 16th to the 17th, and Enter takes
            // that day into the field.
            gesture::press(Qt::Key_Right);
            gesture::press(Qt::Key_Return);
        });
        gesture::click(e->findChild<QToolButton*>());
        QCOMPARE(shownCaption, caption);
        QCOMPARE(e->text(), u"2024/05/17"_s);
        // The focus has to come back from the calendar to the field, not stay on its button.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e));
        checked = true;
        gesture::press(Qt::Key_Escape);
    });
    gesture::press(Qt::Key_F5);
    QVERIFY(checked);
}

void TestKojiList::codeEntryOfProjects_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("reserved");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact code") << u"0103"_s << false << id(103);
    // The digits begin three codes and equal none, so nothing is resolved and the picker is
    // needed.
    QTest::newRow("part of codes") << u"010"_s << false << QString();
    // The same code resolves to a reserved project only if the caller allows reserved ones; the
    // next row shows the refusal.
    QTest::newRow("reserved asked for") << u"-1"_s << true << id(1);
    QTest::newRow("reserved not asked for") << u"-1"_s << false << QString();
}

// Asks the data module directly, without a window, and sets the three reserved flags together.
void TestKojiList::codeEntryOfProjects()
{
    QFETCH(QString, code);
    QFETCH(bool, reserved);
    QFETCH(QString, found);
    const CodeResolution r = DM_db_m->resolveCode(PickerKind::KojiList, code, {.genkaIgai = reserved, .zaiko = reserved, .kyotsu = reserved});
    QCOMPARE(r.status, found.isEmpty() ? CodeResolution::Status::NeedsPicker : CodeResolution::Status::Found);
    if (!found.isEmpty())
        QCOMPARE(r.id.toString(), found);
    QVERIFY(PickerRegistry::instance().has(PickerKind::KojiList));
    QVERIFY(ScreenContext::hasProjectEdit());
}

// Without a layout file the columns open at their own widths: 注文者区分 at 75 in the list, whose
// title stays whole; 完成（予定）日 at 80 in the picker. A longer word leaves the width as it is.
void TestKojiList::columnsOpenAtTheirWidths()
{
    // Gives one row a long orderer-kind name, 元請（官公庁）, so that a column widening to its content
    // would miss the expected 75.
    env->exec(u"UPDATE T_KOJI SET TYUMONSYA_KUBUN_ID = '0000000001' WHERE KOJI_ID = :K"_s, {{u"K"_s, id(100)}});
    openWindow();
    auto shown = [](TMultiTitleRxDBGrid* g, const QString& field) {
        return g->columnWidth(g->logicalColumn(g->columnOfField(field)));
    };
    TMultiTitleRxDBGrid* g = window->RxDBGrid1;
    QVERIFY(DM_db_m->CDS_Q_KOJI->locate(u"KOJI_ID"_s, {id(100)}));
    QCOMPARE(DM_db_m->CDS_Q_KOJI->fieldByName(u"TYUMONSYA_KUBUN_NAME"_s).asString(), u"元請（官公庁）"_s);
    QCOMPARE(shown(g, u"TYUMONSYA_KUBUN_NAME"_s), 75);
    const GridColumn c = g->column(g->columnOfField(u"TYUMONSYA_KUBUN_NAME"_s));
    // The title is measured in the grid's title font with 4 pixels to spare, so the narrow column
    // still shows it in full.
    QVERIFY(QFontMetrics(g->TitleFont).horizontalAdvance(c.caption) + 4 <= shown(g, u"TYUMONSYA_KUBUN_NAME"_s));
    QCOMPARE(shown(g, u"KOKI_E"_s), 80);

    TF_koji_list picker;
    picker.KOJI_LIST_OPEN(QString());
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(shown(picker.RxDBGrid1, u"KOKI_E"_s), 80);
    QCOMPARE(shown(picker.RxDBGrid1, u"KOKI_S"_s), 80);
}

void TestKojiList::amountsBelowZeroInRed_data()
{
    QTest::addColumn<double>("money");
    QTest::addColumn<bool>("red");
    QTest::newRow("reduced below zero") << -50000.0 << true;
    QTest::newRow("zero") << 0.0 << false;
    QTest::newRow("positive") << 120000.0 << false;
}

// A project whose contracts add up to less than zero shows its amount in red.
void TestKojiList::amountsBelowZeroInRed()
{
    QFETCH(double, money);
    QFETCH(bool, red);
    env->contractKind(id(91), u"1"_s, u"本体"_s);
    // One contract makes up the project's total, so the listed amount equals the value of the data
    // row.
    env->contract(id(1), u"1"_s, id(100), id(91), QDate(2024, 5, 1), money, money / 10);
    openWindow();
    TMultiTitleRxDBGrid* g = window->RxDBGrid1;
    QVERIFY(DM_db_m->CDS_Q_KOJI->locate(u"KOJI_ID"_s, {id(100)}));
    // The data set counts its records from 1, the grid its rows from 0.
    const int row = DM_db_m->CDS_Q_KOJI->recNo() - 1;
    QCOMPARE(DM_db_m->CDS_Q_KOJI->fieldByName(u"UKEOI_TOTAL"_s).asDouble(), money);
    GridCellStyle amount;
    // Asks the drawing handler for the cell's style directly, so no picture has to be examined.
    g->OnDrawColumnCell(row, g->column(g->columnOfField(u"UKEOI_TOTAL"_s)), amount);
    QCOMPARE(amount.text == QColor(Qt::red), red);
}

void TestKojiList::screenshots()
{
    // Pictures for a look by eye, written only when VELNA_SCREENSHOT_DIR names a folder.
    const QString dir = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("VELNA_SCREENSHOT_DIR not set");
    folder(id(11), id(0), 1, u"東京支店"_s);
    folder(id(12), id(11), 2, u"公共工事"_s);
    folder(id(13), id(0), 1, u"大阪支店"_s);
    env->exec(u"UPDATE T_K_FOLDER SET IMG = 7 WHERE K_FOLDER_ID = :F"_s, {{u"F"_s, id(12)}});
    fileProject(id(100), id(12));
    fileProject(id(101), id(13));
    env->exec(u"UPDATE T_KOJI SET KOJI_BIKOU = '外壁・屋上防水を含む', KOKI_E = '2025-03-31' WHERE KOJI_ID = :K"_s, {{u"K"_s, id(100)}});
    env->contractKind(id(91), u"91"_s, u"本体"_s);
    env->contract(id(301), u"1"_s, id(100), id(91), QDate(2024, 5, 1), 12500000, 1250000);
    openWindow();
    window->VST->expandAll();
    // Gives the window time to lay out and paint before it is grabbed.
    QTest::qWait(50);
    QVERIFY(window->grab().save(QDir(dir).filePath(u"koji_list.png"_s)));
    TF_koji_sql* c = window->F_koji_sql();
    c->rowCheck(ProjectLists::Customer)->setChecked(true);
    c->rowCode(ProjectLists::Customer)->setText(u"C1"_s);
    c->rowCheck(ProjectLists::End)->setChecked(true);
    // Opened with show() and not as a modal dialog, so the test keeps running and can take the
    // picture.
    c->show();
    QTest::qWait(50);
    QVERIFY(c->grab().save(QDir(dir).filePath(u"koji_sql.png"_s)));
    c->hide();
    TF_koji_list picker;
    picker.GENKA_IGAI_FLG = picker.ZAIKO_FLG = picker.KYOTSU_FLG = true;
    picker.KOJI_LIST_OPEN(QString());
    picker.show();
    picker.VST->expandAll();
    QTest::qWait(50);
    QVERIFY(picker.grab().save(QDir(dir).filePath(u"koji_picker.png"_s)));
}

VELNA_TEST_MAIN(TestKojiList)
#include "tst_kojilist.moc"
