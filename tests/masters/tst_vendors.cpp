// Vendors and employees through their list, dialogs and windows: the defaults of a new vendor and a
// new employee, the codes they share (automatic numbering, an employee's code refused for a vendor
// and the reverse), the unit-price lines (a cost item twice, a line changed by another connection,
// the two-line cells), a failed save after the closing question, and the two windows.
#include "MasterTestUtil.h"

#include <Gestures.h>
#include <controls/KanaTabs.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <masters/Fgyosya.h>
#include <masters/Fgyosya_list.h>
#include <masters/Fgyosya_sub.h>
#include <masters/Fsaimoku_list.h>
#include <masters/Fsyain.h>
#include <masters/Fsyain_sub.h>
#include <platform/Colors.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QToolBar>
#include <QToolButton>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

// Works the vendor and employee dialogs and windows on one table, T_GYOSYA, where SYAIN_FLG is '1'
// for an employee and '0' for a vendor. The helpers write rows by SQL and then refresh the lookups
// concerned, which otherwise know nothing of them. A test opens a dialog on an existing id or on a
// reserved new row, works it by keys, and compares the recorded messages, the shared data sets
// behind person() and lines(), and the tables. The order is partners(), then costItems(), then
// priceLine(), because partners() also empties the price lines.
class tst_Vendors : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;
    // Declared after env, so it is destroyed before it, in the same order as cleanup() resets the
    // two.
    std::unique_ptr<Commands> commands;

    // id, code, short name, SYAIN_FLG, TAISYOKU
    void partners(const QList<QStringList>& rows)
    {
        // The price lines name their partner by id, so they go first and none is left without its
        // partner.
        env->exec(u"DELETE FROM T_GYOSYA_KAMOKU"_s);
        env->exec(u"DELETE FROM T_GYOSYA"_s);
        // A row may also carry a kana name at index 5 and the daily-report mark at index 6. The
        // first four entries must exist; value() reads the later ones as empty when the list is
        // shorter. An employee gets the mark in any case, a vendor only with ● at index 6, and
        // otherwise the column is null. An empty TAISYOKU is stored as null too.
        for (const QStringList& r : rows)
            env->exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, GYOSYA_NAME, GYOSYA_NAME_KANA, SYAIN_FLG, "
                      "NIPPO_FLG, TAISYOKU, SHIMEBI, KESSAI_TSUKI, KESSAIBI, TANKA_TAX_KUBUN, KEISYO) "
                      "VALUES (:I, :C, :N, :N, :K, :S, :F, :T, '20', '翌月', '10', '外税', '御中')"_s,
                      {{u"I"_s, r[0]}, {u"C"_s, r[1]}, {u"N"_s, r[2]}, {u"K"_s, r.value(5)}, {u"S"_s, r[3]},
                       {u"F"_s, r[3] == u"1"_s || r.value(6) == u"●"_s ? QVariant(u"●"_s) : QVariant()},
                       {u"T"_s, r.value(4).isEmpty() ? QVariant() : QVariant(r.value(4))}});
        env->lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
    }
    // Two cost items of 労務費 under one sub-account.
    void costItems()
    {
        // The sub-account goes in first because both cost items refer to it. Their prices differ,
        // 2500 and 2800, so a starting price shows which item it came from. Nothing is deleted
        // here, so a test calls this once.
        env->exec(u"INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME) "
                  "VALUES ('0000000031', '430', 'R1', '直接労務')"_s);
        env->exec(u"INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID, TANKA) "
                  "VALUES ('0000000021', 'K01', '型枠工', '430', '0000000031', 2500)"_s);
        env->exec(u"INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID, TANKA) "
                  "VALUES ('0000000022', 'K02', '鉄筋工', '430', '0000000031', 2800)"_s);
        env->lookup->refreshLookup(u"CDS_T_HOJO_KAMOKU"_s);
    }
    // The tests store 3000 for the item whose own price is 2500, so a line that fell back to the
    // price of its item would be noticed.
    void priceLine(const QString& gyosya, const QString& saimoku, double jikyu)
    {
        env->exec(u"INSERT INTO T_GYOSYA_KAMOKU (GYOSYA_ID, SAIMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_ID, JIKYU) "
                  "VALUES (:G, :S, '430', '0000000031', :J)"_s,
                  {{u"G"_s, gyosya}, {u"S"_s, saimoku}, {u"J"_s, jikyu}});
    }
    // A table name cannot be bound as an SQL parameter, so it is joined into the text; the callers
    // pass literals.
    int rows(const QString& table) const { return env->value(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
    // The record behind whichever dialog is open, as lines() gives its price lines. Both data sets
    // belong to env->dm, so they are read after the dialog has loaded them.
    ClientDataSet& person() const { return *env->dm->CDS_GYOSYA; }
    ClientDataSet& lines() const { return *env->dm->CDS_G_KAMOKU; }
    static void screenshot(QWidget* w, const QString& name)
    {
        // Without the variable no picture is taken and the test goes on. With it, the folder has
        // to exist, or saving fails the test.
        const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // Handles the events still pending, so the picture shows the input just made.
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(QDir(folder).filePath(name)));
    }
    // Types a code into the current line's cost-item cell as the user does and hands it over.
    static void typeCode(TMultiTitleRxDBGrid* grid, const QString& code)
    {
        // Stays on the current line and moves to the first column, so the caller has to select the
        // line beforehand.
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 0));
        // The first key goes to the grid and opens the editor, which then has the focus and takes
        // the rest. For k02 the grid gets k, the editor 02 and Return. The code must not be empty,
        // and its first character has to be Latin-1.
        QTest::keyClick(grid, code.at(0).toLatin1());
        QTest::keyClicks(QApplication::focusWidget(), code.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The delegate hands the text over once the key has been handled.
        QVERIFY(QTest::qWaitFor([grid] { return !grid->isEditing(); }));
    }
    // Key and change mode are set before the dialog is shown, because the tests read the loaded
    // record straight afterwards. The id and the code have to belong to the same partner.
    template <class Dialog>
    void openExisting(Dialog& dlg, const QString& gyosyaId, const QString& code)
    {
        dlg.KEY_ID = gyosyaId;
        dlg.KEY_CD = code;
        dlg.P_KUBUN->setChange();
        QVERIFY(showActive(&dlg));
    }

private slots:
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
        commands = std::make_unique<Commands>();
        commands->set(u"A_M_GYOSYA"_s, true);
        commands->set(u"A_M_SYAIN"_s, true);
        // Closing day, payment month and payment day for vendors, and the same three with K_ for
        // employees. No value of one set occurs in the other, so a dialog that took the wrong set
        // would show it.
        env->exec(u"UPDATE T_KAISYA SET SHIMEBI = '20', KESSAI_TSUKI = '翌々月', KESSAIBI = '5', "
                  "K_SHIMEBI = '15', K_KESSAI_TSUKI = '当月', K_KESSAIBI = '25'"_s);
        // The company row was changed by SQL, past the lookup data set, so it is read again before
        // a dialog takes its defaults.
        QVERIFY_DB(env->lookup->refreshLookup(u"CDS_T_KAISYA"_s));
    }
    void cleanup()
    {
        commands.reset();
        env.reset();
    }

    // The row of a new vendor exists before the dialog appears, so the table goes from 0 rows to 1
    // and back to 0 after cancelling. The exact counts need the empty start that partners({})
    // gives.
    void newVendorStartsWithTheDefaults()
    {
        partners({});
        TF_gyosya_list dlg;
        // Set before the opening, since it decides which of the two insert actions is enabled; the
        // employee test uses the other value.
        dlg.LIST_KUBUN = u"仕入"_s;
        dlg.GYOSYA_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        QVERIFY(dlg.A_INS_GYOSYA->isEnabled());
        QVERIFY(!dlg.A_INS_SYAIN->isEnabled());  // the vendor mode adds no employee
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);  // 中止してよろしいですか？
        bool shown = false;
        whenModal<TF_gyosya_sub>([&](TF_gyosya_sub* sub) {
            shown = true;
            // Counted inside the dialog, the one moment at which the reserved row can be seen.
            QCOMPARE(rows(u"T_GYOSYA"_s), 1);  // the reserved row
            QCOMPARE(sub->DBE_CD->text(), QString());
            QCOMPARE(sub->DBCB_KEISYO->currentText(), u"御中"_s);
            QCOMPARE(sub->DBCB_HASU->currentText(), u"四捨五入"_s);
            QCOMPARE(sub->DBCB_SHIMEBI->currentText(), u"20"_s);
            QCOMPARE(sub->DBCB_KESSAI_TSUKI->currentText(), u"翌々月"_s);
            QCOMPARE(sub->DBB_KESSAIBI->currentText(), u"5"_s);
            QCOMPARE(sub->DBCB_TANKA_TAX_KUBUN->currentText(), QString());  // chosen before registering
            QCOMPARE(sub->DBCB_KUBUN->currentText(), QString());
            press(sub->DBE_CD, Qt::Key_F12);
        });
        dlg.A_INS_GYOSYA->trigger();
        QVERIFY(shown);
        QCOMPARE(rec.texts(), QStringList{Msg::kCancelText});
        QCOMPARE(rows(u"T_GYOSYA"_s), 0);  // cancelling gives the reserved row back
    }

    void newEmployeeStartsWithTheDefaults()
    {
        // This vendor holds the code that the new employee tries first.
        partners({{id(1), u"V01"_s, u"加藤組"_s, u"0"_s}});
        TF_gyosya_list dlg;
        dlg.LIST_KUBUN = u"社員"_s;
        dlg.GYOSYA_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        QVERIFY(!dlg.A_INS_GYOSYA->isEnabled());
        Msg::Recorder rec;
        whenModal<TF_syain_sub>([&](TF_syain_sub* sub) {
            ClientDataSet& ds = person();
            QCOMPARE(ds.fieldByName(u"KEISYO"_s).asString(), u"様"_s);
            QCOMPARE(ds.fieldByName(u"NIPPO_FLG"_s).asString(), u"●"_s);
            QCOMPARE(ds.fieldByName(u"TANKA_TAX_KUBUN"_s).asString(), u"非課税"_s);
            QCOMPARE(ds.fieldByName(u"TAX_HASU"_s).asString(), u"四捨五入"_s);
            QCOMPARE(sub->DBCB_SHIMEBI->currentText(), u"15"_s);
            QCOMPARE(sub->DBCB_KESSAI_TSUKI->currentText(), u"当月"_s);
            QCOMPARE(sub->DBB_KESSAIBI->currentText(), u"25"_s);
            // A vendor's code is refused with the note that the codes are shared.
            type(sub->DBE_CD, u"v01"_s);
            type(sub->DBE_NAME_S, u"田中一郎"_s);
            press(sub->DBE_NAME_S, Qt::Key_F11);
            // Typed as v01 and reported as V01: the code is put in capitals before it is compared.
            QCOMPARE(rec.texts(),
                     QStringList{u"No： V01 はすでに登録されています。\r\n\r\n※ CodeNoは仕入先と共用です。"_s});
            // The refusal leaves the dialog open with its input, so a free code is all it needs
            // before F11 is pressed again.
            type(sub->DBE_CD, u"E01"_s);
            sub->CB_TAISYOKU->setChecked(true);
            press(sub->DBE_NAME_S, Qt::Key_F11);
        });
        dlg.A_INS_SYAIN->trigger();
        // One text covers ten columns, and a null in one of them would make it null as a whole.
        // GYOSYA_NAME was never typed and comes out equal to the short name.
        QCOMPARE(env->value(u"SELECT GYOSYA_CD || '/' || GYOSYA_NAME || '/' || KEISYO || '/' || SYAIN_FLG || '/' || NIPPO_FLG || "
                            "'/' || TANKA_TAX_KUBUN || '/' || SHIMEBI || '/' || KESSAI_TSUKI || '/' || KESSAIBI || '/' || TAISYOKU "
                            "FROM T_GYOSYA WHERE GYOSYA_CD = 'E01'"_s)
                     .toString(),
                 u"E01/田中一郎/様/1/●/非課税/15/当月/25/退職"_s);
        QCOMPARE(dlg.E_ID->text(), u"E01"_s);
    }

    void employeeCodeIsRefusedForAVendor()
    {
        partners({{id(1), u"E01"_s, u"田中一郎"_s, u"1"_s}});
        // Opened directly and not from the list, the dialog needs its reserved row made here. The
        // call returns the id of that row, which becomes KEY_ID.
        const QString reserved = env->dm->INSERT_T_GYOSYA();
        TF_gyosya_sub sub;
        sub.KEY_ID = reserved;
        sub.P_KUBUN->setNew();
        QVERIFY(showActive(&sub));
        type(sub.DBE_CD, u"E01"_s);
        type(sub.DBE_NAME_S, u"丸山鉄工"_s);
        type(sub.DBE_NAME, u"株式会社丸山鉄工"_s);
        // A new vendor starts without a tax kind, so one is chosen here; the first entry is 外税, as
        // the query at the end expects.
        sub.DBCB_TANKA_TAX_KUBUN->setCurrentIndex(0);
        Msg::Recorder rec;
        press(sub.DBE_NAME, Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList{u"No： E01 はすでに登録されています。\r\n\r\n※ CodeNoは社員と共用です。"_s});
        QVERIFY(sub.isVisible());
        // The refusal also puts the cursor back on the code, although F11 was pressed in the name
        // field.
        QCOMPARE(QApplication::focusWidget(), sub.DBE_CD);
        // The daily-report box left unticked stores null, not an empty text.
        type(sub.DBE_CD, u"V01"_s);
        rec.clear();
        press(sub.DBE_NAME, Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList());
        // IS NULL does not match an empty text, so a daily-report mark stored as '' would give 0
        // here.
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_GYOSYA WHERE GYOSYA_CD = 'V01' AND NIPPO_FLG IS NULL AND SYAIN_FLG = '0' "
                            "AND TANKA_TAX_KUBUN = '外税'"_s)
                     .toInt(),
                 1);
    }

    void automaticCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        // The greatest code is taken as text: 99 sorts after 0002 because 9 is greater than 0. One
        // more is 100, and a width of two adds no zeros.
        QTest::newRow("width of the greatest text") << QStringList{u"0001"_s, u"0002"_s, u"99"_s} << u"100"_s;
        // Here the greatest text is 0010, so 11 is filled up to its four digits and becomes 0011.
        QTest::newRow("padded") << QStringList{u"0001"_s, u"0002"_s, u"0010"_s} << u"0011"_s;
        // E: marks an employee in this table of cases. Vendor codes alone would give 0002, which
        // the employee already has.
        QTest::newRow("employees count too") << QStringList{u"0001"_s, u"E:0002"_s} << u"0003"_s;
    }
    void automaticCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        // The local list hides the method rows() in this test, so tables cannot be counted by that
        // name here.
        QList<QStringList> rows;
        for (int i = 0; i < codes.size(); ++i) {
            // The prefix is cut off before the row is stored, so E:0002 becomes the code 0002 with
            // SYAIN_FLG 1.
            const bool employee = codes[i].startsWith(u"E:"_s);
            rows << QStringList{id(i + 1), employee ? codes[i].mid(2) : codes[i], u"名%1"_s.arg(i), employee ? u"1"_s : u"0"_s};
        }
        partners(rows);
        const QString reserved = env->dm->INSERT_T_GYOSYA();
        TF_gyosya_sub sub;
        sub.KEY_ID = reserved;
        sub.P_KUBUN->setNew();
        QVERIFY(showActive(&sub));
        Msg::Recorder rec;
        // Queued for the question about numbering; the second Yes further down is for the closing
        // question after F12.
        rec.answer(QMessageBox::Yes);
        sub.DBE_CD->setFocus();
        press(sub.DBE_CD, Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{u"CodeNoを採番します。よろしいですか？"_s});
        QCOMPARE(sub.DBE_CD->text(), next);
        rec.answer(QMessageBox::Yes);
        press(sub.DBE_CD, Qt::Key_F12);
    }

    void priceLineShowsItsCostItemOnTwoLines()
    {
        partners({{id(1), u"V01"_s, u"加藤組"_s, u"0"_s}});
        costItems();
        priceLine(id(1), u"0000000021"_s, 3000);
        TF_gyosya_sub sub;
        openExisting(sub, id(1), u"V01"_s);
        // The stored line holds ids and a price. Code and name of its cost item are filled in
        // beside them when the line is loaded.
        QCOMPARE(lines().recordCount(), 1);
        QCOMPARE(lines().fieldByName(u"SAIMOKU_CD"_s).asString(), u"K01"_s);
        QCOMPARE(lines().fieldByName(u"SAIMOKU_NAME"_s).asString(), u"型枠工"_s);
        QCOMPARE(lines().changeCount(), 0);  // names filled in memory are no change
        // A typed code fills the new line and its starting price from the cost item.
        sub.RxDBGrid1->setFocus();
        press(sub.RxDBGrid1, Qt::Key_Down);  // below the last line: a new line
        QCOMPARE(lines().state(), ClientDataSet::State::Insert);
        QCOMPARE(sub.RxDBGrid1->currentIndex().row(), 1);
        // Small letters find the item too: k02 is looked up as K02.
        typeCode(sub.RxDBGrid1, u"k02"_s);
        QCOMPARE(lines().fieldByName(u"SAIMOKU_NAME"_s).asString(), u"鉄筋工"_s);
        // The starting price is the 2800 of the cost item, since nobody has typed a price in this
        // line.
        QCOMPARE(lines().fieldByName(u"JIKYU"_s).asDouble(), 2800.0);
        QCOMPARE(lines().fieldByName(u"HOJO_KAMOKU_NAME"_s).asString(), u"直接労務"_s);
        type(sub.DBE_NAME_S, u"加藤組（改）"_s);
        screenshot(&sub, u"gyosya_sub.png"_s);
        Msg::Recorder rec;
        // One F11 saves both the changed vendor and the new line, which the two queries below
        // confirm.
        press(sub.DBE_NAME_S, Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList());
        // The cast drops the decimals, so the price compares as plain digits.
        QCOMPARE(env->column(u"SELECT SAIMOKU_ID || '/' || CAST(JIKYU AS INTEGER) FROM T_GYOSYA_KAMOKU ORDER BY SAIMOKU_ID"_s),
                 (QStringList{u"0000000021/3000"_s, u"0000000022/2800"_s}));
        QCOMPARE(env->value(u"SELECT GYOSYA_NAME_S FROM T_GYOSYA"_s).toString(), u"加藤組（改）"_s);
    }

    void duplicateCostItemIsRefused()
    {
        partners({{id(1), u"V01"_s, u"加藤組"_s, u"0"_s}});
        costItems();
        priceLine(id(1), u"0000000021"_s, 3000);
        TF_gyosya_sub sub;
        openExisting(sub, id(1), u"V01"_s);
        sub.RxDBGrid1->setFocus();
        press(sub.RxDBGrid1, Qt::Key_Down);
        // The stored line already has K01. The grid accepts the code for the moment, and the
        // refusal comes with F11.
        typeCode(sub.RxDBGrid1, u"K01"_s);
        Msg::Recorder rec;
        press(sub.DBE_NAME_S, Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList{u"型枠工　は既に入力されています。"_s});
        QVERIFY(sub.isVisible());
        // Still the one stored line: the refused save wrote nothing.
        QCOMPARE(rows(u"T_GYOSYA_KAMOKU"_s), 1);
        // F3 takes the line back, and the vendor registers.
        rec.clear();
        rec.answer(QMessageBox::Yes);
        // The cursor is still on the new line, so that is the line F3 deletes after the Yes.
        press(sub.RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{u"選択している単価設定を削除してよろしいですか？"_s});
        press(sub.DBE_NAME_S, Qt::Key_F11);
        QVERIFY(sub.COMMIT_FLG);
        // The count is again 1, this time after a successful save: the original line was neither
        // removed nor doubled.
        QCOMPARE(rows(u"T_GYOSYA_KAMOKU"_s), 1);
    }

    void lineChangedElsewhereSavesNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("F11") << false;
        QTest::newRow("close box, Yes to saving") << true;
    }
    // Two connections change one price line. The dialog loads 3000 and sets 3200 in memory, then
    // the table gets 3500 before the save. The save has to notice that the loaded 3000 is no
    // longer there. The other change has to come after the loading and before F11, or there is no
    // conflict.
    void lineChangedElsewhereSavesNothing()
    {
        QFETCH(bool, closeBox);
        partners({{id(1), u"V01"_s, u"加藤組"_s, u"0"_s}});
        costItems();
        priceLine(id(1), u"0000000021"_s, 3000);
        TF_gyosya_sub sub;
        openExisting(sub, id(1), u"V01"_s);
        type(sub.DBE_NAME_S, u"加藤工業"_s);
        // The price is changed through the data set and not by keys, so the test depends on the
        // save and not on how the grid handles input.
        lines().first();
        lines().edit();
        lines().fieldByName(u"JIKYU"_s).setValue(3200);
        lines().post();
        // Another PC changes the same line meanwhile.
        env->exec(u"UPDATE T_GYOSYA_KAMOKU SET JIKYU = 3500"_s);
        Msg::Recorder rec;
        if (closeBox) {
            rec.answer(QMessageBox::Yes);
            // Called through QDialog, the virtual reject() still runs the version of the dialog
            // itself.
            static_cast<QDialog&>(sub).reject();  // the close box
        } else {
            press(sub.DBE_NAME_S, Qt::Key_F11);
        }
        // Both ways of saving end in the same conflict message; the close box asks first whether
        // to save.
        QStringList expected{Screen::conflictText()};
        if (closeBox)
            expected.prepend(Msg::kSaveText);
        QCOMPARE(rec.texts(), expected);
        QVERIFY(sub.isVisible());  // open with the input
        QVERIFY(!sub.COMMIT_FLG);
        QCOMPARE(sub.DBE_NAME_S->text(), u"加藤工業"_s);
        // The vendor row had no conflict of its own, yet its new name is not stored either: vendor
        // and lines are saved together or not at all.
        QCOMPARE(env->value(u"SELECT GYOSYA_NAME_S FROM T_GYOSYA"_s).toString(), u"加藤組"_s);
        // The price of the other connection stands and is not overwritten with 3200.
        QCOMPARE(env->value(u"SELECT JIKYU FROM T_GYOSYA_KAMOKU"_s).toDouble(), 3500.0);
        // The dialog is still open with unsaved input, so the test ends by cancelling it and
        // confirming.
        rec.answer(QMessageBox::Yes);
        press(sub.DBE_NAME_S, Qt::Key_F12);
    }

    // Regression (issue 94): Enter in 基本単価 went on into the price grid, whose offered first line then
    // refused the save with 「摘要を入力してください。」 (F3 took it away, and it came back with the focus).
    // A first line nobody typed into is no line: F11 registers the employee without it.
    void untouchedFirstPriceLineIsNoLine()
    {
        partners({{id(1), u"E01"_s, u"田中一郎"_s, u"1"_s}});
        TF_syain_sub sub;
        openExisting(sub, id(1), u"E01"_s);
        gesture::click(sub.DBE_NIPPO_TANKA1);
        // Selects the old price, so the typed 1800 replaces it and is not added to it.
        gesture::press(Qt::Key_A, Qt::ControlModifier);
        gesture::type(u"1800"_s);
        gesture::press(Qt::Key_Return);
        // 退職, the last field, then the grid.
        QCOMPARE(QApplication::focusWidget(), sub.CB_TAISYOKU);
        gesture::press(Qt::Key_Return);
        // Makes sure the cursor really is in the grid; without that the first line would not be
        // offered and the test would prove nothing.
        QVERIFY(gesture::hasFocusWithin(sub.RxDBGrid1));
        Msg::Recorder rec;
        gesture::press(Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(sub.COMMIT_FLG);
        // The price above the grid is saved, but the offered line leaves no row behind.
        QCOMPARE(rows(u"T_GYOSYA_KAMOKU"_s), 0);
        QCOMPARE(env->value(u"SELECT NIPPO_TANKA1 FROM T_GYOSYA"_s).toDouble(), 1800.0);
    }

    // The unit prices key as every grid of lines: Enter from 基本単価 (past 退職) enters the last line's cost item,
    // where the cursor shows; Enter or Tab goes on to the price and from it to a new line, and what is
    // typed there is registered. Regression: the grid stood beside the line grids, so entered by Enter
    // it marked no cell, Tab in the price went back to the same line's cost item and Enter there stayed.
    void priceGridKeysAsTheLineGrids_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("Tab") << Qt::Key_Tab;
    }
    void priceGridKeysAsTheLineGrids()
    {
        QFETCH(Qt::Key, key);
        partners({{id(1), u"E01"_s, u"田中一郎"_s, u"1"_s}});
        costItems();
        priceLine(id(1), u"0000000021"_s, 3000);
        TF_syain_sub sub;
        openExisting(sub, id(1), u"E01"_s);
        TMultiTitleRxDBGrid* g = sub.RxDBGrid1;
        // Writes the current cell as row and field, for example 0:JIKYU, and leaves the field
        // empty when no cell is current. The field name keeps the expected path readable and
        // independent of column numbers.
        auto at = [g] {
            const auto [row, column] = gesture::currentCell(g);
            return u"%1:%2"_s.arg(row).arg(column < 0 ? QString() : g->fieldNameOfLogical(column));
        };
        gesture::click(sub.DBE_NIPPO_TANKA1);
        gesture::press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), sub.CB_TAISYOKU);
        gesture::press(Qt::Key_Return);
        QVERIFY(gesture::hasFocusWithin(g));
        GridCellStyle entered;  // the cell the keys go to, in the entry colour
        // Asks the grid for the style it would paint this cell with, so the colour is checked
        // without reading pixels.
        g->styleCell(0, g->column(g->columnOfField(u"SAIMOKU_CD"_s)), entered);
        QCOMPARE(entered.background, Colors::toQColor(g->EnterColor, g->palette()));
        QStringList path{at()};
        for (int i = 0; i < 2; ++i) {
            gesture::press(key);
            path << at();
        }
        QCOMPARE(path, (QStringList{u"0:SAIMOKU_CD"_s, u"0:JIKYU"_s, u"1:SAIMOKU_CD"_s}));
        for (const QString& typed : {u"K02"_s, u"2900"_s}) {
            gesture::type(typed);
            gesture::press(key);
            path << at();
        }
        // Skips the three cells already compared above.
        QCOMPARE(path.mid(3), (QStringList{u"1:JIKYU"_s, u"2:SAIMOKU_CD"_s}));
        Msg::Recorder rec;
        gesture::press(Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(sub.COMMIT_FLG);
        QCOMPARE(env->column(u"SELECT SAIMOKU_ID || '/' || CAST(JIKYU AS INTEGER) FROM T_GYOSYA_KAMOKU ORDER BY SAIMOKU_ID"_s),
                 (QStringList{u"0000000021/3000"_s, u"0000000022/2900"_s}));
    }

    // The third item belongs to account 410 and has no sub-account, while the other two are under
    // 430. All three being offered shows that the picker opened from the grid does not narrow the
    // list to one account.
    void pickerFromTheGridOffersEveryCostItem()
    {
        partners({{id(1), u"V01"_s, u"加藤組"_s, u"0"_s}});
        costItems();
        env->exec(u"INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID) VALUES ('0000000023', 'Z01', '鋼材', '410')"_s);
        TF_gyosya_sub sub;
        openExisting(sub, id(1), u"V01"_s);
        QStringList offered;
        whenModal<TF_saimoku_list>([&](TF_saimoku_list* picker) {
            // Copied while the picker is open and compared after it has closed.
            offered = columnOf(picker->list(), u"SAIMOKU_CD"_s);
            // Closes the picker without a choice, so that the F4 press below returns.
            picker->reject();
        });
        sub.RxDBGrid1->setFocus();
        press(sub.RxDBGrid1, Qt::Key_F4);
        offered.sort();
        QCOMPARE(offered, (QStringList{u"K01"_s, u"K02"_s, u"Z01"_s}));
    }

    void vendorWindowListsVendorsOnly()
    {
        // Two of the four must not appear: the own company with the id of zeros, and the employee
        // E01.
        partners({{u"0000000000"_s, u"000"_s, u"自社"_s, u"0"_s},
                  {id(1), u"V01"_s, u"加藤組"_s, u"0"_s, QString(), u"かとう"_s, u"●"_s},
                  {id(2), u"V02"_s, u"鈴木鉄工"_s, u"0"_s, QString(), u"すずき"_s},
                  {id(3), u"E01"_s, u"田中一郎"_s, u"1"_s}});
        TF_gyosya w;
        w.resize(1100, 500);
        QVERIFY(showActive(&w));
        ClientDataSet& list = *env->dm->CDS_Q_GYOSYA;
        QTRY_COMPARE(columnOf(list, u"GYOSYA_CD"_s), (QStringList{u"V01"_s, u"V02"_s}));
        // The column joins payment month and day: 翌月 and 10 give 翌月10.
        QCOMPARE(columnOf(list, u"OUT_KESSAIBI"_s), (QStringList{u"翌月10"_s, u"翌月10"_s}));
        // The third tab keeps かとう and drops すずき; the first tab shows both again, which the
        // deletion below relies on.
        w.TC_KANA->setCurrentIndex(2);
        QCOMPARE(columnOf(list, u"GYOSYA_CD"_s), QStringList{u"V01"_s});
        w.TC_KANA->setCurrentIndex(0);
        screenshot(&w, u"gyosya.png"_s);
        // A vendor in use is refused with its first use.
        env->exec(u"INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, TANTO_ID) VALUES ('0000000101', '101', :G)"_s, {{u"G"_s, id(1)}});
        // V01 comes first in the list, and it is the vendor the new T_KOJI row names in TANTO_ID.
        list.first();
        Msg::Recorder rec;
        press(w.RxDBGrid1, Qt::Key_F3);
        // The refusal is the only message, so the use is looked up before the question whether to
        // delete.
        QCOMPARE(rec.texts(), QStringList{u"工事登録で使用されているので削除できません。"_s});
    }

    // The expected bar lists the button texts in order, with | for a separator. The employee
    // window lacks the extraction, the list print and the labels, and no doubled separators may
    // remain where they are missing.
    void toolBarsOfTheWindows_data()
    {
        QTest::addColumn<bool>("employees");
        QTest::addColumn<QStringList>("bar");
        QTest::newRow("仕入先") << false
                             << QStringList{u"新規 ［F1］"_s, u"編集 ［F2］"_s, u"削除 ［F3］"_s, u"|"_s, u"抽出 ［F5］"_s, u"|"_s,
                                            u"ファイル(&F)"_s, u"|"_s, u"Excel [F8]"_s, u"一覧表 [F9]"_s, u"ラベル [F10]"_s, u"|"_s,
                                            u"閉じる ［F12］"_s};
        QTest::newRow("社員") << true
                            << QStringList{u"新規 ［F1］"_s, u"編集 ［F2］"_s, u"削除 ［F3］"_s, u"|"_s, u"ファイル(&F)"_s, u"|"_s,
                                           u"Excel [F8]"_s, u"|"_s, u"閉じる ［F12］"_s};
    }
    // The tool bar as the user sees it, buttons and separators in their order.
    void toolBarsOfTheWindows()
    {
        QFETCH(bool, employees);
        QFETCH(QStringList, bar);
        // Both windows are held by their common base, so the loop below reads either tool bar in
        // the same way.
        std::unique_ptr<PartnerWindow> w;
        if (employees)
            w = std::make_unique<TF_syain>();
        else
            w = std::make_unique<TF_gyosya>();
        QVERIFY(showActive(w.get()));
        QStringList shown;
        for (QAction* a : w->ToolBar1->actions()) {
            QWidget* b = w->ToolBar1->widgetForAction(a);
            // An action counts only if it and its widget are both visible, so what a user cannot
            // see is left out of the comparison.
            if (!a->isVisible() || !b || !b->isVisible())
                continue;
            auto* button = qobject_cast<QToolButton*>(b);
            // A widget that is not a button is listed by its object name, so an unexpected one
            // shows up in the failed comparison.
            shown << (a->isSeparator() ? u"|"_s : button ? button->text() : b->objectName());
        }
        QCOMPARE(shown, bar);
    }

    // E02 has the mark 退職 and still has to be listed beside E01; the vendor V01 must not be.
    void employeeWindowKeepsRetiredEmployees()
    {
        partners({{id(1), u"V01"_s, u"加藤組"_s, u"0"_s},
                  {id(2), u"E01"_s, u"田中一郎"_s, u"1"_s},
                  {id(3), u"E02"_s, u"後藤次郎"_s, u"1"_s, u"退職"_s}});
        // Makes E01 the person in charge of a customer, which is the use that blocks the deletion.
        env->exec(u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, TANTO_ID) VALUES ('0000000201', 'C1', :G)"_s, {{u"G"_s, id(2)}});
        TF_syain w;
        QVERIFY(showActive(&w));
        ClientDataSet& list = *env->dm->CDS_Q_SYAIN;
        QTRY_COMPARE(columnOf(list, u"GYOSYA_CD"_s), (QStringList{u"E01"_s, u"E02"_s}));
        QVERIFY(!w.A_EXECSQL->isVisible());  // no conditions
        list.first();
        Msg::Recorder rec;
        press(w.RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{u"顧客登録で使用されているので削除できません。（担当）"_s});
        // All three partners are still there after the refusal, the vendor included.
        QCOMPARE(rows(u"T_GYOSYA"_s), 3);
    }
};

VELNA_TEST_MAIN(tst_Vendors)
#include "tst_vendors.moc"
