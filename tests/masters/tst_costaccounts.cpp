// Sub-accounts, cost items and remark phrases: the account tree of each calling mode, the company's
// id block, the sub-account save that moves its rows in one transaction, the usage refusals in their
// order, the packet fetch with its own count and the phrase unique per line item.
#include "MasterTestUtil.h"

#include <Gestures.h>

#include <controls/AccountTree.h>
#include <data/MemberRange.h>
#include <masters/Fbikou_list.h>
#include <masters/Fbikou_sub.h>
#include <masters/Fhojo_kamoku_list.h>
#include <masters/Fhojo_kamoku_sub.h>
#include <masters/Fsaimoku.h>
#include <masters/Fsaimoku_list.h>
#include <masters/Fsaimoku_sub.h>

#include <QToolButton>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

// Each test gets a fresh Env, so a database and data modules of its own. Rows are written and read
// back over separate connections, which means that checks see committed data only, and that a
// dataset already loaded must be refreshed to show new rows. Dialogs are driven by handlers given
// to whenModal before the key that opens them, because that key call does not return until the
// dialog has closed.
class tst_CostAccounts : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    // The account is also stored as ANBUN_KAMOKU_ID, since :K is bound twice. A test whose screen
    // reads the sub-accounts from the lookup module refreshes CDS_T_HOJO_KAMOKU afterwards.
    void subAccount(const QString& id, const QString& kamoku, const QString& code, const QString& name)
    {
        env->exec(u"INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME, ANBUN_KAMOKU_ID) "
                  "VALUES (:I, :K, :C, :N, :K)"_s,
                  {{u"I"_s, id}, {u"K"_s, kamoku}, {u"C"_s, code}, {u"N"_s, name}});
    }
    // The account is passed beside the sub-account and not derived from it, so callers must keep
    // the two in agreement. Without a sub-account the item lies directly under its account, as
    // windowTreeFiltersInMemory needs it.
    void costItem(const QString& id, const QString& hojo, const QString& kamoku, const QString& code, const QString& name)
    {
        env->exec(u"INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID, TAX_ID) "
                  "VALUES (:I, :C, :N, :K, :H, '0000000001')"_s,
                  {{u"I"_s, id}, {u"C"_s, code}, {u"N"_s, name}, {u"K"_s, kamoku}, {u"H"_s, hojo}});
    }
    // Takes a QVariant so that a test can also clear the number with a null one. The refresh is
    // needed because the update runs on another connection and the lookup module would keep the
    // old company row.
    void member(const QVariant& m)
    {
        env->exec(u"UPDATE T_KAISYA SET MEMBER_ID = :M"_s, {{u"M"_s, m}});
        env->lookup->CDS_T_KAISYA->refresh();
    }
    // The tree has a single root at index (0, 0) and the accounts are its children, so the names
    // are read one level down.
    static QStringList topNodes(AccountTree* tree)
    {
        QStringList r;
        const QModelIndex root = tree->model()->index(0, 0);
        for (int i = 0; i < tree->model()->rowCount(root); ++i)
            r << tree->model()->index(i, 0, root).data().toString();
        return r;
    }

private slots:
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    // Destroying Env after each test clears the global module pointers and the picker registry, so
    // nothing of one test's database reaches the next.
    void cleanup() { env.reset(); }

    void treePerCallingMode_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("flg");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("purchase slip") << u"仕入伝票"_s << QString() << QStringList{u"材料費"_s, u"外注費"_s, u"経費"_s}
                                       << QStringList{u"M1"_s, u"S1"_s};
        // The flag splits the same caller in two: "0" leaves the subcontract account, "1" the
        // labour account, and the item list is narrowed in the same way.
        QTest::newRow("daily report, vendor") << u"日報"_s << u"0"_s << QStringList{u"外注費"_s} << QStringList{u"S1"_s};
        QTest::newRow("daily report, employee") << u"日報"_s << u"1"_s << QStringList{u"労務費"_s} << QStringList{u"L1"_s};
        // This mode narrows the tree alone: one account is shown, yet the list still offers the
        // items of all three.
        QTest::newRow("parts") << u"部材登録"_s << QString() << QStringList{u"材料費"_s} << QStringList{u"L1"_s, u"M1"_s, u"S1"_s};
        QTest::newRow("none") << QString() << QString() << QStringList{u"材料費"_s, u"外注費"_s, u"労務費"_s, u"経費"_s}
                              << QStringList{u"L1"_s, u"M1"_s, u"S1"_s};
    }
    void treePerCallingMode()
    {
        QFETCH(QString, caller);
        QFETCH(QString, flg);
        QFETCH(QStringList, accounts);
        QFETCH(QStringList, items);
        // One item under each of three accounts lets every mode show which ones it lets through.
        // 経費 gets no item, so its place in the expected trees also shows that accounts without
        // items are listed.
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        subAccount(id(2), u"420"_s, u"02"_s, u"外注"_s);
        subAccount(id(3), u"430"_s, u"03"_s, u"人工"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        costItem(id(2), id(2), u"420"_s, u"S1"_s, u"塗装"_s);
        costItem(id(3), id(3), u"430"_s, u"L1"_s, u"作業員"_s);
        // Has to come before the dialog is constructed, because the tree is compared straight
        // after that.
        env->lookup->CDS_T_HOJO_KAMOKU->refresh();
        TF_saimoku_list dlg(nullptr, caller, flg);
        QCOMPARE(topNodes(dlg.VST), accounts);
        dlg.SAIMOKU_LIST_OPEN(QString());
        QStringList codes = columnOf(*env->lists->CDS_SAIMOKU_LIST, u"SAIMOKU_CD"_s);
        // Sorted so that the test depends on which items are offered and not on the list's order.
        codes.sort();
        QCOMPARE(codes, items);
        QCOMPARE(dlg.SB_COUNT->text(), u"%1 件"_s.arg(items.size()));
    }

    // Regression: a new company has no sub-account, and the cost-item dialog said only
    // 「補助科目を選択してください。」 at 登録; a text 基本単価 refused was named by its column
    // (「TANKA」に数値ではない…). Now the empty list is said in its field and at 登録 with the way to it,
    // F4 there opens that list whose 新規 makes the first sub-account, picked back by Enter, and the
    // refusal names the caption. All by keys, from the cost-item window's F1.
    void newCompanyMakesItsFirstCostItemByKeys()
    {
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_HOJO_KAMOKU"_s).toInt(), 0);
        auto* w = new TF_saimoku;
        QVERIFY(showActive(w));
        bool listShown = false, subShown = false;
        // The handlers are nested as the dialogs are: item dialog, sub-account list, sub-account
        // dialog. Each is armed inside the one before it, just ahead of its own key, and control
        // unwinds in reverse as the dialogs close.
        whenModal<TF_saimoku_sub>([&](TF_saimoku_sub* sub) {
            QCOMPARE(QApplication::focusWidget(), sub->DBE_CD);
            QCOMPARE(sub->DBE_HOJO_KAMOKU_ID->placeholderText(), u"F4で登録"_s);
            gesture::type(u"M1"_s);
            QStringList told;
            // The answer has to be armed before F11, since the message box blocks that key call.
            // The texts collect in told, which is compared once the box is gone.
            testutil::answerBoxesByKey(told, 1);
            gesture::press(Qt::Key_F11);
            QCOMPARE(told, QStringList{u"補助科目がまだ登録されていません。\n補助科目の欄で［F4］キーを押して補助科目リストを開き、"
                                       "［新規］（F1）で登録してください。"_s});
            // The box answered, the keys go to the field it names.
            QTRY_COMPARE(QApplication::focusWidget(), sub->DBE_HOJO_KAMOKU_ID);

            whenModal<TF_hojo_kamoku_list>([&](TF_hojo_kamoku_list* list) {
                listShown = true;
                QVERIFY(list->A_INSERT->isEnabled());
                whenModal<TF_hojo_kamoku_sub>([&](TF_hojo_kamoku_sub* hojo) {
                    subShown = true;
                    QCOMPARE(QApplication::focusWidget(), hojo->DBE_CD);
                    gesture::enter(u"01"_s);
                    QCOMPARE(QApplication::focusWidget(), hojo->CB_KAMOKU);
                    // From no selection, Down picks the first account. That it is 410 is seen
                    // later, in the name 材料費 and in the stored row; the same key fills the second
                    // account box further down.
                    gesture::press(Qt::Key_Down);
                    gesture::press(Qt::Key_Return);
                    gesture::type(u"鋼材"_s);
                    gesture::press(Qt::Key_Return);
                    QCOMPARE(QApplication::focusWidget(), hojo->CB_ANBUN_KAMOKU);
                    QVERIFY(hojo->CB_ANBUN_KAMOKU->toolTip().contains(u"共通費"_s));
                    gesture::press(Qt::Key_Down);
                    gesture::press(Qt::Key_F11);
                });
                gesture::press(Qt::Key_F1);
                // The new sub-account must become the current row, because the Enter that follows
                // picks whatever row the list stands on.
                QTRY_COMPARE(list->list().fieldByName(u"HOJO_KAMOKU_CD"_s).asString(), u"01"_s);
                // Back in the list (a desktop activates it again when the dialog over it closes), its
                // grid has the keys again.
                list->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(list));
                QTRY_VERIFY(gesture::hasFocusWithin(list->RxDBGrid1));
                gesture::press(Qt::Key_Return);
            });
            gesture::press(Qt::Key_F4);
            // The flags prove that both inner handlers ran. Checks inside a handler are simply not
            // made when its dialog never opens.
            QVERIFY(listShown);
            QVERIFY(subShown);
            QCOMPARE(sub->DBE_HOJO_KAMOKU_ID->text(), u"01"_s);
            QCOMPARE(sub->DBE_HOJO_KAMOKU_NAME->text(), u"鋼材"_s);
            QCOMPARE(sub->DBE_KAMOKU_NAME->text(), u"材料費"_s);

            gesture::press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), sub->DBE_NAME);
            gesture::type(u"鉄骨"_s);
            gesture::press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), sub->CB_TAX);
            gesture::press(Qt::Key_Down);
            gesture::press(Qt::Key_Return);
            gesture::press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), sub->DBE_TANKA);
            gesture::type(u"式"_s);
            // told still holds the first message, so it is emptied before the next box is
            // recorded.
            told.clear();
            testutil::answerBoxesByKey(told, 1);
            gesture::press(Qt::Key_Return);
            QCOMPARE(told, QStringList{u"「基本単価」に数値ではない「式」が入力されました。"_s});
            QTRY_COMPARE(QApplication::focusWidget(), sub->DBE_TANKA);
            // The refused 式 is still in the field. Selecting it first makes the number replace it
            // instead of being added to it.
            gesture::press(Qt::Key_A, Qt::ControlModifier);
            gesture::type(u"1200"_s);
            gesture::press(Qt::Key_F11);
        });
        gesture::press(Qt::Key_F1);
        // The columns are read as one joined text, and a NULL in any of them makes the whole text
        // NULL, so the comparison also shows that each is filled. 410 was never typed in this
        // dialog: it comes with the picked sub-account.
        QCOMPARE(env->value(u"SELECT SAIMOKU_CD || '/' || SAIMOKU_NAME || '/' || KAMOKU_ID || '/' || CAST(TANKA AS INTEGER) "
                            "FROM T_SAIMOKU"_s).toString(),
                 u"M1/鉄骨/410/1200"_s);
        QCOMPARE(env->value(u"SELECT HOJO_KAMOKU_CD || '/' || KAMOKU_ID || '/' || ANBUN_KAMOKU_ID FROM T_HOJO_KAMOKU"_s).toString(),
                 u"01/410/410"_s);
        w->close();
    }

    // An existing cost item shows its sub-account by code, not by id, with the names beside it.
    void subAccountShownByItsCodeWhenOpened()
    {
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        env->lookup->CDS_T_HOJO_KAMOKU->refresh();
        TF_saimoku_sub dlg;
        // The keys and the change mode are set before the dialog is shown, as its fields are
        // checked as soon as it is active.
        dlg.KEY_ID = id(1);
        dlg.KEY_CD = u"M1"_s;
        dlg.P_KUBUN->setChange();
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.DBE_HOJO_KAMOKU_ID->text(), u"01"_s);
        QCOMPARE(dlg.DBE_HOJO_KAMOKU_NAME->text(), u"鋼材"_s);
        QCOMPARE(dlg.DBE_KAMOKU_NAME->text(), u"材料費"_s);
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
            QVERIFY(dlg.grab().save(QDir(folder).filePath(u"saimoku_sub.png"_s)));
        // Nothing was typed: the dialog closes without a question and stores nothing.
        Msg::Recorder rec;
        press(dlg.DBE_CD, Qt::Key_F12);
        QVERIFY2(rec.boxes().isEmpty(), qPrintable(rec.texts().join(u" | "_s)));
        // The field shows the code 01 while the column holds the id. Opening and closing must not
        // write the shown code back in place of the id.
        QCOMPARE(env->value(u"SELECT HOJO_KAMOKU_ID FROM T_SAIMOKU WHERE SAIMOKU_ID = :I"_s, {{u"I"_s, id(1)}}).toString(), id(1));
    }

    void memberBlock()
    {
        member(3);
        // With an empty table the first id of the block is given: 3 × 100000 + 1 = 300001.
        QCOMPARE(MemberRange::nextId(u"STR_GET_BIKOU_ID"_s), u"0000300001"_s);
        env->exec(u"INSERT INTO T_BIKOU (BIKOU_ID, BIKOU_NAME) VALUES ('0000300001', 'A')"_s);
        env->exec(u"INSERT INTO T_BIKOU (BIKOU_ID, BIKOU_NAME) VALUES ('0000400001', 'B')"_s);
        // The phrase with id 400001 is higher but belongs to the next block, so the next id
        // follows 300001 and not that one.
        QCOMPARE(MemberRange::nextId(u"STR_GET_BIKOU_ID"_s), u"0000300002"_s);
        QVERIFY(MemberRange::canEdit(u"0000300001"_s));
        // The block includes its upper end: 400000 still belongs to member 3, while 300000 is the
        // last id of member 2.
        QVERIFY(MemberRange::canEdit(u"0000400000"_s));
        QVERIFY(!MemberRange::canEdit(u"0000300000"_s));
        // Without a member number there are no blocks: any id may be edited, and the next one
        // follows the highest in the whole table.
        member(QVariant());
        QVERIFY(MemberRange::canEdit(u"0000400001"_s));
        QCOMPARE(MemberRange::nextId(u"STR_GET_BIKOU_ID"_s), u"0000400002"_s);
    }

    // A company member number takes the block member × 100000 + 1 to (member + 1) × 100000 in every
    // master with member-range ids; from 21474 on the block lies beyond the 32-bit integers.
    void memberBlockOfEveryMaster_data()
    {
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<qint64>("memberNo");
        const struct {
            const char* proc;
            const char* insert;
        } masters[] = {
            {"STR_GET_HOJO_KAMOKU_ID", "INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD) VALUES (:I, '410', :C)"},
            {"STR_GET_SAIMOKU_ID", "INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD) VALUES (:I, :C)"},
            {"STR_GET_HIN_ID", "INSERT INTO T_HINMEI (HIN_ID, HIN_CD) VALUES (:I, :C)"},
            {"STR_GET_ZAI_ID", "INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD) VALUES (:I, :C)"},
            {"STR_GET_BIKOU_ID", "INSERT INTO T_BIKOU (BIKOU_ID, BIKOU_NAME) VALUES (:I, :C)"},
        };
        // Five masters times four numbers give twenty rows. The block of 21474 runs from
        // 2147400001 to 2147500000 and so has the 32-bit limit 2147483647 inside it, the block of
        // 21475 lies wholly above it, and 99999 starts at 9999900001, close to the end of ten
        // digits.
        for (const auto& m : masters)
            for (const qint64 n : {qint64(3), qint64(21474), qint64(21475), qint64(99999)})
                QTest::addRow("%s, member %lld", m.proc, n) << QString::fromLatin1(m.proc) << QString::fromLatin1(m.insert) << n;
    }
    void memberBlockOfEveryMaster()
    {
        QFETCH(QString, proc);
        QFETCH(QString, insert);
        QFETCH(qint64, memberNo);
        member(memberNo);
        // Calculated in 64 bits, as 99999 × 100000 = 9999900000 does not fit an int. For the same
        // reason the local id below hides the shared helper, which takes an int.
        const qint64 first = memberNo * 100000;
        const auto id = [](qint64 n) { return u"%1"_s.arg(n, 10, 10, QLatin1Char('0')); };
        QCOMPARE(MemberRange::nextId(proc), id(first + 1));
        // Ids of the block before and of this block; only this block's count.
        env->exec(insert, {{u"I"_s, id(first - 100000 + 90)}, {u"C"_s, u"B1"_s}});
        // Leaves first + 1 to first + 6 unused. The next id must follow the highest one, not fill
        // the gap: for member 3, id 300007 leads to 300008, and the row 200090 of the block before
        // plays no part.
        env->exec(insert, {{u"I"_s, id(first + 7)}, {u"C"_s, u"B2"_s}});
        QCOMPARE(MemberRange::nextId(proc), id(first + 8));
        QVERIFY(MemberRange::canEdit(id(first + 7)));
        QVERIFY(!MemberRange::canEdit(id(first - 100000 + 90)));
    }

    void otherBlockIsPickedButNotChanged()
    {
        member(3);
        // Id 100001 lies in the block of member 1, while the company is member 3.
        subAccount(u"0000100001"_s, u"410"_s, u"01"_s, u"鋼材"_s);
        Msg::Recorder rec;
        TF_hojo_kamoku_list dlg;
        dlg.HOJO_KAMOKU_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        press(dlg.RxDBGrid1, Qt::Key_F2);
        press(dlg.RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), (QStringList{u"このデータは自社作成データでないため編集できません。"_s,
                                           u"このデータは自社作成データでないため削除できません。"_s}));
        // Refusing to change a row does not stop it from being chosen: Enter still picks it and
        // hands over its id and account.
        press(dlg.RxDBGrid1, Qt::Key_Return);
        QVERIFY(dlg.SEL_FLG);
        QCOMPARE(dlg.SEL_HOJO_KAMOKU_ID, u"0000100001"_s);
        QCOMPARE(dlg.SEL_KAMOKU_ID, u"410"_s);
    }

    // 編集 and 削除 of the sub-account list follow the grid's focus both ways: back in the search
    // field F2 and F3 do nothing.
    void subAccountCommandsLeaveWithTheGrid()
    {
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        TF_hojo_kamoku_list dlg;
        dlg.HOJO_KAMOKU_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.E_ID->setFocus();
        press(QApplication::focusWidget(), Qt::Key_Return);  // on to the grid
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.RxDBGrid1));
        QVERIFY(dlg.A_LOAD->isEnabled());
        press(QApplication::focusWidget(), Qt::Key_Up);  // first row: back to the search field
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.E_ID));
        // Waited for, since the commands may be switched off only after the focus change has been
        // processed.
        QTRY_VERIFY(!dlg.A_LOAD->isEnabled());
        QVERIFY(!dlg.A_DELETE->isEnabled());
        bool opened = false;
        // No dialog is expected. The handler is there so that one opening by mistake is closed and
        // noted, instead of leaving the test waiting in it.
        whenModal<TF_hojo_kamoku_sub>([&](TF_hojo_kamoku_sub* sub) {
            opened = true;
            testutil::closeModal(sub);
        });
        Msg::Recorder rec;
        press(QApplication::focusWidget(), Qt::Key_F2);
        press(QApplication::focusWidget(), Qt::Key_F3);
        QVERIFY(!opened);
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_HOJO_KAMOKU"_s).toInt(), 1);
    }

    void newSubAccountInTheOwnBlock()
    {
        member(3);
        TF_hojo_kamoku_list dlg;
        dlg.HOJO_KAMOKU_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        Msg::Recorder rec;
        whenModal<TF_hojo_kamoku_sub>([&](TF_hojo_kamoku_sub* sub) {
            // The code is typed in small letters and must be stored as A1.
            type(sub->DBE_CD, u"a1"_s);
            // The boxes are set by position: 1 is the second account, 420, and 0 below is the
            // first, 410. Different values show that the two columns are not mixed up on saving.
            sub->CB_KAMOKU->setCurrentIndex(1);
            type(sub->DBE_NAME, u"外注加工"_s);
            sub->CB_ANBUN_KAMOKU->setCurrentIndex(0);
            press(sub->DBE_NAME, Qt::Key_F11);
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(env->value(u"SELECT HOJO_KAMOKU_ID || '/' || HOJO_KAMOKU_CD || '/' || KAMOKU_ID || '/' || ANBUN_KAMOKU_ID "
                            "FROM T_HOJO_KAMOKU"_s).toString(),
                 u"0000300001/A1/420/410"_s);
        QCOMPARE(dlg.list().fieldByName(u"HOJO_KAMOKU_ID"_s).asString(), u"0000300001"_s);
    }

    void accountChangeMovesTheRowsInOneTransaction_data()
    {
        QTest::addColumn<bool>("failInThird");
        QTest::newRow("saved") << false;
        QTest::newRow("third statement fails") << true;
    }
    void accountChangeMovesTheRowsInOneTransaction()
    {
        QFETCH(bool, failInThird);
        // Five tables each get one row under account 410 that refers to the same sub-account.
        // Changing its account must take all of them along, or none.
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        env->exec(u"INSERT INTO T_GYOSYA_KAMOKU (GYOSYA_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID) VALUES ('0000000001', '410', :H, :H)"_s,
                  {{u"H"_s, id(1)}});
        env->exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KAMOKU_ID, HOJO_KAMOKU_ID) VALUES ('0000000901', '0000000901', '410', :H)"_s,
                  {{u"H"_s, id(1)}});
        env->exec(u"INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KAMOKU_ID, HOJO_KAMOKU_ID) VALUES ('0000000001', '0000000001', '410', :H)"_s,
                  {{u"H"_s, id(1)}});
        // The trigger refuses any update of the slip lines, so the save breaks off among its
        // statements. The exception is created first because the trigger names it, and each exec
        // commits, so both are in place before the dialog saves.
        if (failInThird) {
            env->exec(u"CREATE EXCEPTION E_TEST_REFUSED 'refused for the test'"_s);
            env->exec(u"CREATE TRIGGER T_DENPYO_TEST_REFUSE FOR T_DENPYO BEFORE UPDATE AS BEGIN EXCEPTION E_TEST_REFUSED; END"_s);
        }
        Msg::Recorder rec;
        TF_hojo_kamoku_list dlg;
        dlg.HOJO_KAMOKU_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        whenModal<TF_hojo_kamoku_sub>([&](TF_hojo_kamoku_sub* sub) {
            sub->CB_KAMOKU->setCurrentIndex(sub->CB_KAMOKU->findText(u"経費"_s));
            press(sub->DBE_NAME, Qt::Key_F11);
            // After a refused save the dialog stays open, and the F2 below would not return until
            // somebody closed it.
            if (sub->isVisible())
                testutil::closeModal(sub);
        });
        dlg.RxDBGrid1->setFocus();
        press(dlg.RxDBGrid1, Qt::Key_F2);
        const QString expected = failInThird ? u"410"_s : u"450"_s;
        QCOMPARE(rec.texts(), failInThird ? QStringList{u"登録エラーが発生しました。"_s} : QStringList());
        // Each table holds one row, so no condition is needed. The values are read over a new
        // connection and show what was committed: 450 in all five, or 410 in all five when the
        // save failed.
        for (const QString& table : {u"T_HOJO_KAMOKU"_s, u"T_SAIMOKU"_s, u"T_GYOSYA_KAMOKU"_s, u"T_DENPYO"_s, u"T_KES_NEBIKI"_s})
            QCOMPARE(env->value(u"SELECT KAMOKU_ID FROM %1"_s.arg(table)).toString(), expected);
    }

    void usageRefusalsInTheirOrder_data()
    {
        QTest::addColumn<QStringList>("uses");
        QTest::addColumn<QString>("message");
        // Apart from this first row, each case sets up two uses at once and expects the message of
        // one. Together they fix that the vendor price comes before the slip, and that slip and
        // discount both come before the cost item.
        QTest::newRow("cost item only") << QStringList{u"T_SAIMOKU"_s} << u"摘要で使用されているので削除できません。"_s;
        QTest::newRow("slip before cost item") << QStringList{u"T_SAIMOKU"_s, u"T_DENPYO"_s}
                                               << u"仕入伝票で使用されているので削除できません。"_s;
        QTest::newRow("discount") << QStringList{u"T_SAIMOKU"_s, u"T_KES_NEBIKI"_s} << u"支払（値引）で使用されているので削除できません。"_s;
        QTest::newRow("vendor price first") << QStringList{u"T_DENPYO"_s, u"T_GYOSYA_KAMOKU"_s}
                                            << u"仕入先登録で使用されているので削除できません。"_s;
    }
    void usageRefusalsInTheirOrder()
    {
        QFETCH(QStringList, uses);
        QFETCH(QString, message);
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        const QVariantMap h{{u"H"_s, id(1)}};
        if (uses.contains(u"T_SAIMOKU"_s))
            costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        if (uses.contains(u"T_DENPYO"_s))
            env->exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, HOJO_KAMOKU_ID) VALUES ('0000000901', '0000000901', :H)"_s, h);
        if (uses.contains(u"T_KES_NEBIKI"_s))
            env->exec(u"INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, HOJO_KAMOKU_ID) VALUES ('0000000001', '0000000001', :H)"_s, h);
        // The price row names item 0000000009, which this test does not create, so the refusal can
        // rest only on the sub-account.
        if (uses.contains(u"T_GYOSYA_KAMOKU"_s))
            env->exec(u"INSERT INTO T_GYOSYA_KAMOKU (GYOSYA_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID) VALUES ('0000000001', '410', :H, '0000000009')"_s, h);
        Msg::Recorder rec;
        TF_hojo_kamoku_list dlg;
        dlg.HOJO_KAMOKU_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        press(dlg.RxDBGrid1, Qt::Key_F3);
        // Exactly one text is expected: the first use found ends the check, and no question
        // whether to delete comes before it.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_HOJO_KAMOKU"_s).toInt(), 1);
    }

    void costItemNamedByPartsOrPhrasesIsKept_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("message");
        QTest::newRow("part") << u"INSERT INTO T_HINMEI (HIN_ID, HIN_CD, SAIMOKU_ID) VALUES ('0000000001', 'P1', '0000000001')"_s
                              << u"部材登録で使用されているので削除できません。"_s;
        QTest::newRow("phrase") << u"INSERT INTO T_BIKOU (BIKOU_ID, BIKOU_NAME, SAIMOKU_ID) VALUES ('0000000001', 'x', '0000000001')"_s
                                << u"備考で使用されているので削除できません。"_s;
    }
    void costItemNamedByPartsOrPhrasesIsKept()
    {
        QFETCH(QString, insert);
        QFETCH(QString, message);
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        // The row refers to the item by its id 0000000001, the one just made with id(1). The
        // item's sub-account plays no part in the refusal.
        env->exec(insert);
        Msg::Recorder rec;
        TF_saimoku_list dlg;
        dlg.SAIMOKU_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        press(dlg.RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_SAIMOKU"_s).toInt(), 1);
    }

    void packetsWithTheirOwnCount()
    {
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        // Codes are padded to three digits, C001 to C250. With packets of 100 rows the list needs
        // three of them: 100, 200, then 250.
        for (int i = 1; i <= 250; ++i)
            costItem(id(i), id(1), u"410"_s, u"C%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"品%1"_s.arg(i));
        TF_saimoku_list dlg;
        dlg.SAIMOKU_LIST_OPEN(QString());
        ClientDataSet& ds = *env->lists->CDS_SAIMOKU_LIST;
        // The label already shows all 250 while the dataset holds only 100 rows, so the number
        // cannot come from the loaded rows.
        QCOMPARE(dlg.SB_COUNT->text(), u"250 件"_s);
        QCOMPARE(ds.recordCount(), 100);
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        // Each scroll to the end fetches one more packet.
        for (int i = 0; i < 5 && ds.recordCount() < 250; ++i) {
            press(dlg.RxDBGrid1, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        QCOMPARE(ds.recordCount(), 250);
        QCOMPARE(dlg.SB_COUNT->text(), u"250 件"_s);
    }

    void windowTreeFiltersInMemory()
    {
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        subAccount(id(2), u"410"_s, u"02"_s, u"木材"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        costItem(id(2), id(2), u"410"_s, u"M2"_s, u"合板"_s);
        // Has no sub-account, so it can be reached only by choosing the account itself.
        costItem(id(3), QString(), u"430"_s, u"L1"_s, u"作業員"_s);
        env->lookup->CDS_T_HOJO_KAMOKU->refresh();
        auto* w = new TF_saimoku;
        QVERIFY(showActive(w));
        ClientDataSet& ds = *env->dm->CDS_Q_SAIMOKU;
        QTRY_VERIFY(ds.isActive());
        QCOMPARE(ds.recordCount(), 3);
        int opens = 0;
        // Installed after the first load, so that only openings caused by the tree are counted.
        ds.afterOpen = [&](ClientDataSet&) { ++opens; };
        w->VST->setFocus();
        w->VST->choose(id(2).isEmpty() ? QString() : u"410"_s, id(2));
        QTRY_COMPARE(columnOf(ds, u"SAIMOKU_CD"_s), QStringList{u"M2"_s});
        w->VST->choose(u"430"_s);
        QTRY_COMPARE(columnOf(ds, u"SAIMOKU_CD"_s), QStringList{u"L1"_s});
        QCOMPARE(w->SB_COUNT->text(), u"1 件"_s);
        QCOMPARE(opens, 0);  // no query: the loaded rows are filtered
        // The handler refers to the local counter and must be removed while that still exists, as
        // the dataset outlives this function.
        ds.afterOpen = nullptr;
        const QString shots = qEnvironmentVariable("VELNA_SCREENSHOTS");
        if (!shots.isEmpty()) {
            w->VST->choose(u"-999"_s);
            w->resize(944, 500);
            QTest::qWait(300);
            w->grab().save(QDir(shots).filePath(u"saimoku_window.png"_s));
        }
        w->close();
    }

    void pickerScreenshot()
    {
        const QString shots = qEnvironmentVariable("VELNA_SCREENSHOTS");
        // Makes only a picture and checks no values, so it is skipped unless a folder is named in
        // the environment.
        if (shots.isEmpty())
            QSKIP("screenshots only on request");
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        subAccount(id(2), u"420"_s, u"02"_s, u"外注加工"_s);
        subAccount(id(3), u"430"_s, u"03"_s, u"人工"_s);
        TF_hojo_kamoku_list dlg;
        dlg.HOJO_KAMOKU_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        QTest::qWait(100);
        dlg.grab().save(QDir(shots).filePath(u"hojo_kamoku_list.png"_s));
    }

    void phraseUniquePerLineItem_data()
    {
        QTest::addColumn<QString>("saimoku");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("count");
        // The same phrase is entered both times; only the line item differs. Under item 1 it
        // exists already and the table stays at one row, under item 2 it is accepted and makes a
        // second.
        QTest::newRow("same line item") << id(1) << QStringList{u"配送料 はすでに登録されています。"_s} << 1;
        QTest::newRow("other line item") << id(2) << QStringList() << 2;
    }
    void phraseUniquePerLineItem()
    {
        QFETCH(QString, saimoku);
        QFETCH(QStringList, messages);
        QFETCH(int, count);
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        costItem(id(2), id(1), u"410"_s, u"M2"_s, u"合板"_s);
        env->exec(u"INSERT INTO T_BIKOU (BIKOU_ID, BIKOU_NAME, SAIMOKU_ID) VALUES ('0000000001', '配送料', :S)"_s, {{u"S"_s, id(1)}});
        Msg::Recorder rec;
        TF_bikou_list dlg;
        // Set before the list is shown, since it decides which item's phrases are loaded and which
        // item a new phrase belongs to.
        dlg.SAIMOKU_ID = saimoku;
        QVERIFY(showActive(&dlg));
        QTRY_VERIFY(dlg.list().isActive());
        whenModal<TF_bikou_sub>([&](TF_bikou_sub* sub) {
            QCOMPARE(sub->DBE_SAIMOKU_CD->text(), saimoku == id(1) ? u"M1"_s : u"M2"_s);
            type(sub->DBE_BIKOU_NAME, u"配送料"_s);
            press(sub->DBE_BIKOU_NAME, Qt::Key_F11);
            // A refused phrase leaves the dialog open, and it has to be closed for the F1 below to
            // return. After a successful save there is nothing left to close.
            if (sub->isVisible())
                testutil::closeModal(sub);
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        QCOMPARE(rec.texts(), messages);
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_BIKOU"_s).toInt(), count);
        // After a save the list has the new phrase in its search field and stands on the new row,
        // the one for item 2.
        if (count == 2) {
            QCOMPARE(dlg.E_ID->text(), u"配送料"_s);
            QCOMPARE(dlg.list().fieldByName(u"SAIMOKU_ID"_s).asString(), id(2));
        }
    }

    // An item of another member's block: the window's コピー (tool bar and F5) makes an own copy.
    void copyOfAnotherBlocksItem()
    {
        member(3);
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        costItem(u"0000100001"_s, id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        // The price has a decimal on purpose: the grid must show it as 1,234.5, and the copy must
        // take it over together with the unit.
        env->exec(u"UPDATE T_SAIMOKU SET TANI = 'kg', TANKA = 1234.5"_s);
        env->lookup->CDS_T_HOJO_KAMOKU->refresh();
        auto* w = new TF_saimoku;
        QVERIFY(showActive(w));
        QTRY_VERIFY(env->dm->CDS_Q_SAIMOKU->isActive());
        auto* copyButton = w->ToolBar1->findChild<QToolButton*>(u"TB_A_INS_COPY"_s);
        QVERIFY(copyButton);
        QVERIFY(copyButton->isEnabled());
        // The column is looked up by its field and mapped to the model's index, so the check does
        // not depend on the order of the columns.
        const int tanka = w->RxDBGrid1->logicalColumn(w->RxDBGrid1->columnOfField(u"TANKA"_s));
        QCOMPARE(w->RxDBGrid1->model()->index(0, tanka).data().toString(), u"1,234.5"_s);
        Msg::Recorder rec;
        w->RxDBGrid1->setFocus();
        press(w->RxDBGrid1, Qt::Key_F2);
        QCOMPARE(rec.texts(), QStringList{u"このデータは自社作成データでないため編集できません。"_s});
        whenModal<TF_saimoku_sub>([&](TF_saimoku_sub* sub) {
            QCOMPARE(sub->DBE_CD->text(), u"M1コピー"_s);
            QCOMPARE(sub->DBE_TANI->text(), u"kg"_s);
            type(sub->DBE_NAME, u"鉄骨２"_s);  // the name is unique within the sub-account
            press(sub->DBE_NAME, Qt::Key_F11);
            if (sub->isVisible())
                testutil::closeModal(sub);
        });
        copyButton->click();
        // Still the one text from F2: copying the same item raises no refusal, since it makes a
        // new row and leaves the original alone.
        QCOMPARE(rec.texts(), QStringList{u"このデータは自社作成データでないため編集できません。"_s});
        // The copy gets the first id of member 3's block, although its original lies in block 1,
        // and keeps the original's sub-account. The price reads 1235 because the cast to INTEGER
        // rounds 1234.5.
        QCOMPARE(env->value(u"SELECT SAIMOKU_ID || '/' || HOJO_KAMOKU_ID || '/' || CAST(TANKA AS INTEGER) FROM T_SAIMOKU "
                            "WHERE SAIMOKU_CD = 'M1コピー'"_s).toString(),
                 u"0000300001/"_s + id(1) + u"/1235"_s);
        w->close();
    }

    // 非課税 is written in red in the tax column; other kinds keep the text colour.
    void taxFreeInRed()
    {
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        costItem(id(2), id(1), u"410"_s, u"M2"_s, u"合板"_s);
        // The id is looked up by the name, and the test is skipped when the base data has no such
        // kind.
        const QString freeId = env->value(u"SELECT TAX_ID FROM T_TAX WHERE TAX_NAME = '非課税'"_s).toString();
        if (freeId.isEmpty())
            QSKIP("no tax-free kind in the base data");
        env->exec(u"UPDATE T_SAIMOKU SET TAX_ID = :T WHERE SAIMOKU_ID = :S"_s, {{u"T"_s, freeId}, {u"S"_s, id(2)}});
        TF_saimoku_list dlg;
        dlg.SAIMOKU_LIST_OPEN(QString());
        const GridColumn tax = dlg.RxDBGrid1->column(dlg.RxDBGrid1->columnOfField(u"TAX_NAME"_s));
        QStringList colours;
        for (int row = 0; row < 2; ++row) {
            GridCellStyle st;
            // The style starts out black, so a cell the grid leaves alone reads #000000. styleCell
            // is asked directly, which needs neither a shown window nor a look at pixels.
            st.text = Qt::black;
            QVERIFY(dlg.RxDBGrid1->styleCell(row, tax, st));
            colours << st.text.name();
        }
        QCOMPARE(colours, (QStringList{u"#000000"_s, u"#ff0000"_s}));
    }

    // Regression: the list's 新規 [F1], 編集 [F2] and コピー [F5] did nothing, as the list had no dialog
    // declared behind them (a new company could not add a cost item from a slip). Each opens the
    // cost-item dialog in its mode, and the registered item is the list's current row.
    void listCommandsOpenTheDialog_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("codeShown");
        QTest::addColumn<QString>("code");  // typed over what is shown, empty: kept
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("stored");
        // F1 starts with an empty code and F2 with the item's own. F5 starts with the code plus
        // コピー, which is kept, so the copy is stored as M1コピー beside the unchanged M1.
        QTest::newRow("新規") << Qt::Key_F1 << true << QString() << u"M2"_s << u"鋼板"_s
                              << QStringList{u"M1/鉄骨"_s, u"M2/鋼板"_s};
        QTest::newRow("編集") << Qt::Key_F2 << false << u"M1"_s << QString() << u"鉄骨材"_s
                              << QStringList{u"M1/鉄骨材"_s};
        QTest::newRow("コピー") << Qt::Key_F5 << true << u"M1コピー"_s << QString() << u"鉄骨２"_s
                                << QStringList{u"M1/鉄骨"_s, u"M1コピー/鉄骨２"_s};
    }
    void listCommandsOpenTheDialog()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, isNew);
        QFETCH(QString, codeShown);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QStringList, stored);
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        env->lookup->CDS_T_HOJO_KAMOKU->refresh();
        // Opened as the purchase slip opens it, on its item's code.
        TF_saimoku_list dlg(nullptr, u"仕入伝票"_s, QString());
        dlg.openAt(u"M1"_s);
        QVERIFY(showActive(&dlg));
        gesture::clickCell(dlg.RxDBGrid1, 0, 0);
        QVERIFY(dlg.RxDBGrid1->hasFocus());
        bool shown = false;
        whenModal<TF_saimoku_sub>([&](TF_saimoku_sub* sub) {
            shown = true;
            QCOMPARE(sub->P_KUBUN->isNew(), isNew);
            QCOMPARE(QApplication::focusWidget(), sub->DBE_CD);
            QCOMPARE(sub->DBE_CD->text(), codeShown);
            if (!code.isEmpty())
                gesture::type(code);
            gesture::press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), sub->DBE_HOJO_KAMOKU_ID);
            // Only a new item comes without a sub-account. Editing and copying bring theirs along,
            // and the keys then just pass through the field.
            if (sub->DBE_HOJO_KAMOKU_ID->text().isEmpty())
                gesture::type(u"01"_s);
            gesture::press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), sub->DBE_NAME);
            // Edit and copy show the old name, so it is selected first and replaced by the typed
            // one.
            gesture::press(Qt::Key_A, Qt::ControlModifier);
            gesture::type(name);
            gesture::press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), sub->CB_TAX);
            // A new item has no tax kind yet and Down picks the first. An edited or copied one
            // keeps its own, which Down would change.
            if (sub->CB_TAX->currentIndex() < 0)
                gesture::press(Qt::Key_Down);
            Msg::Recorder refusals;  // none expected
            gesture::press(Qt::Key_F11);
            QVERIFY2(refusals.boxes().isEmpty(), qPrintable(refusals.texts().join(u'|')));
        });
        press(dlg.RxDBGrid1, key);
        // Needed because the checks inside the handler are not made at all when the key opens
        // nothing, which would otherwise pass unnoticed up to here.
        QVERIFY(shown);
        QCOMPARE(env->column(u"SELECT SAIMOKU_CD || '/' || SAIMOKU_NAME FROM T_SAIMOKU ORDER BY SAIMOKU_CD"_s), stored);
        // Applies to all three modes, since each case types a name of its own: the list must have
        // reloaded and stand on the saved item.
        QTRY_COMPARE(dlg.list().fieldByName(u"SAIMOKU_NAME"_s).asString(), name);
    }

    // The cost-item list refuses a second dialog before it tests the right.
    void alreadyOpenBeforeRight()
    {
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        Commands commands;
        // The command is switched off, so the right is refused as well. Both obstacles are
        // present, and the text shows which is tested first.
        commands.set(u"A_M_SAIMOKU"_s, false);
        // Never shown: that the dialog object exists is enough to count as open. It must live to
        // the end of the test.
        TF_saimoku_sub open;
        TF_saimoku_list dlg;
        dlg.SAIMOKU_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        Msg::Recorder rec;
        press(dlg.RxDBGrid1, Qt::Key_F1);
        press(dlg.RxDBGrid1, Qt::Key_F2);
        // F1 and F2 each give the same text, and no message about rights appears in between.
        QCOMPARE(rec.texts(), (QStringList{u"すでに摘要登録画面が開かれています。"_s, u"すでに摘要登録画面が開かれています。"_s}));
    }

    void phraseDialogStartsOnThePhrase()
    {
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        TF_bikou_list dlg;
        dlg.SAIMOKU_ID = id(1);
        QVERIFY(showActive(&dlg));
        QTRY_VERIFY(dlg.list().isActive());
        QString focused;
        whenModal<TF_bikou_sub>([&](TF_bikou_sub* sub) {
            // The name is noted here and compared after the dialog has closed, so a wrong focus
            // cannot leave the dialog open. With no focus at all the name is empty and the
            // comparison fails.
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            testutil::closeModal(sub);
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        QCOMPARE(focused, u"DBE_BIKOU_NAME"_s);
    }
};

VELNA_TEST_MAIN(tst_CostAccounts)
#include "tst_costaccounts.moc"
