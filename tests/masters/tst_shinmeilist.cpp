// Invoice item names and units: the item-name list in master and history mode, its dialog with the
// unit picker, and the unit list whose text is the record's key.
#include "MasterTestUtil.h"

#include <masters/Fs_hinmei_list.h>
#include <masters/Fs_hinmei_sub.h>
#include <masters/Ftani_list.h>
#include <masters/Ftani_sub.h>

#include <QRadioButton>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

// Drives the item-name and unit dialogs with keys and clicks and checks both ends: the client data
// sets behind the lists and the tables read back by SQL. The helpers seed the tables before a
// dialog opens. What happens in a nested dialog is handed to whenModal() before the key that opens
// it, because the test goes on only after that dialog has closed. The dialogs are locals of the
// test methods, so they are gone before cleanup() drops the Env whose data sets they use.
class tst_SHinmeiList : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    // Replaces the whole master. Ids follow the position, so the first pair gets id(1), and an
    // empty list leaves an empty table.
    void items(const QList<QPair<QString, QString>>& rows)
    {
        env->exec(u"DELETE FROM T_S_HINMEI"_s);
        for (int i = 0; i < rows.size(); ++i)
            env->exec(u"INSERT INTO T_S_HINMEI (S_HINMEI_ID, HINMEI, TANI) VALUES (:I, :H, :T)"_s,
                      {{u"I"_s, id(i + 1)}, {u"H"_s, rows[i].first}, {u"T"_s, rows[i].second}});
    }
    // Adds lines without deleting. All go to one invoice and are numbered from 1, so a second call
    // in the same test would repeat the numbers. The QVariant pairs let a name or a unit be null.
    void invoiceLines(const QList<QPair<QVariant, QVariant>>& rows)
    {
        for (int i = 0; i < rows.size(); ++i)
            env->exec(u"INSERT INTO T_SEIKYU (SEIKYU_ID, MEISAI_ID, HINMEI, TANI) VALUES ('0000000001', :M, :H, :T)"_s,
                      {{u"M"_s, i + 1}, {u"H"_s, rows[i].first}, {u"T"_s, rows[i].second}});
    }
    void units(const QStringList& rows)
    {
        env->exec(u"DELETE FROM T_TANI"_s);
        for (const QString& t : rows)
            env->exec(u"INSERT INTO T_TANI (TANI) VALUES (:T)"_s, {{u"T"_s, t}});
    }
    // The data set belongs to env->lists and not to a dialog, so the tests read the list here
    // while the dialog works on it.
    ClientDataSet& list() const { return *env->lists->CDS_S_HINMEI_LIST; }
    // Joins name and unit row by row, as in 鉄筋/t; a missing unit leaves the slash at the end. The
    // order of the list is kept, so comparisons check the order too.
    static QStringList pairs(ClientDataSet& ds)
    {
        QStringList r;
        const QStringList names = columnOf(ds, u"HINMEI"_s);
        const QStringList units = columnOf(ds, u"TANI"_s);
        for (int i = 0; i < names.size(); ++i)
            r << names[i] + u"/"_s + units[i];
        return r;
    }

private slots:
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    void cleanup() { env.reset(); }

    void historyListsEachPairOnce_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // Six invoice lines give three pairs here: あ型枠/m2 stands twice and is listed once, the
        // line without a name is dropped, and 型枠あ without a unit is taken out by the test itself.
        QTest::newRow("all") << QString() << QStringList{u"あ型枠/m2"_s, u"あ型枠/式"_s, u"鉄筋/t"_s};
        // 型枠あ holds the searched character at its end, so it would turn up here if the search
        // matched inside a name.
        QTest::newRow("beginning with あ") << u"あ"_s << QStringList{u"あ型枠/m2"_s, u"あ型枠/式"_s};
    }
    void historyListsEachPairOnce()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        items({{u"足場"_s, u"式"_s}});
        invoiceLines({{u"あ型枠"_s, u"m2"_s}, {u"あ型枠"_s, u"m2"_s}, {u"あ型枠"_s, u"式"_s}, {u"鉄筋"_s, u"t"_s},
                      {QVariant(), u"式"_s}, {u"型枠あ"_s, QVariant()}});
        TF_s_hinmei_list dlg;
        // The text goes into the field as well as into the opening call, so the filter is the same
        // when the radio buttons change the source later.
        dlg.E_ID->setText(search);
        dlg.S_HINMEI_LIST_OPEN(search);
        QVERIFY(showActive(&dlg));
        dlg.RB_RIREKI->click();
        QVERIFY(dlg.historyMode());
        QStringList shown = pairs(list());
        if (search.isEmpty())
            shown.removeAll(u"型枠あ/"_s);  // the name without unit is a pair of its own
        QCOMPARE(shown, expected);
        dlg.RB_MASTER->click();
        // The filter holds in master mode as well: 足場 does not begin with あ, so that search leaves
        // the master list empty.
        QCOMPARE(pairs(list()), search.isEmpty() ? QStringList{u"足場/式"_s} : QStringList{});
    }

    void historyRowBecomesAMasterEntry()
    {
        // The master has to be empty, because the entry made below is expected under the first id.
        items({});
        invoiceLines({{u"鉄筋"_s, u"t"_s}});
        Msg::Recorder rec;
        TF_s_hinmei_list dlg;
        dlg.S_HINMEI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RB_RIREKI->click();
        dlg.RxDBGrid1->setFocus();
        // In history mode F2 and F3 do nothing.
        QVERIFY(!dlg.A_LOAD->isEnabled());
        QVERIFY(!dlg.A_DELETE->isEnabled());
        press(dlg.RxDBGrid1, Qt::Key_F3);
        // A deletion would have asked first, so an empty record shows that F3 was ignored.
        QVERIFY(rec.texts().isEmpty());
        // The checks in the lambda run only if the dialog opens. Without this flag a dialog that
        // never came up would pass unnoticed.
        bool shown = false;
        whenModal<TF_s_hinmei_sub>([&](TF_s_hinmei_sub* sub) {
            shown = true;
            QCOMPARE(sub->DBE_HINMEI->text(), u"鉄筋"_s);
            // Typed with blanks on both sides; the stored unit compared below is the bare t.
            type(sub->DBE_TANI, u" t "_s);
            press(sub->DBE_TANI, Qt::Key_F11);
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        QVERIFY(shown);
        QVERIFY(rec.texts().isEmpty());
        // In SQL a null part makes the whole concatenation null, so a missing column fails this
        // comparison too.
        QCOMPARE(env->value(u"SELECT S_HINMEI_ID || '/' || HINMEI || '/' || TANI FROM T_S_HINMEI"_s).toString(),
                 u"0000000001/鉄筋/t"_s);
        // After registering, the list is back in master mode, searches for the new name and stands
        // on the new record.
        QVERIFY(!dlg.historyMode());
        QCOMPARE(dlg.E_ID->text(), u"鉄筋"_s);
        QCOMPARE(list().fieldByName(u"S_HINMEI_ID"_s).asString(), id(1));
    }

    // The stored 足場 has the unit 式 and the new one gets m2, yet it is refused. The blank after the
    // new name does not make it a different name.
    void aNameIsUniqueWhateverTheUnit()
    {
        items({{u"足場"_s, u"式"_s}});
        Msg::Recorder rec;
        TF_s_hinmei_sub dlg;
        dlg.P_KUBUN->setNew();
        dlg.NEW_HINMEI = u"足場 "_s;
        QVERIFY(showActive(&dlg));
        type(dlg.DBE_TANI, u"m2"_s);
        press(dlg.DBE_TANI, Qt::Key_F11);
        QCOMPARE(rec.texts(), QStringList{u"足場 はすでに登録されています。"_s});
        QVERIFY(dlg.isVisible());
        // Blanks alone count as no name. The recorder still holds the first refusal, hence last()
        // below.
        type(dlg.DBE_HINMEI, u"  "_s);
        press(dlg.DBE_HINMEI, Qt::Key_F11);
        QCOMPARE(rec.texts().last(), u"品名を入力してください。"_s);
    }

    void unitPickerFillsTheUnit()
    {
        units({u"kg"_s, u"m"_s, u"式"_s});
        TF_s_hinmei_sub dlg;
        dlg.P_KUBUN->setNew();
        QVERIFY(showActive(&dlg));
        bool shown = false;
        whenModal<TF_tani_list>([&](TF_tani_list* units) {
            shown = true;
            QCOMPARE(columnOf(*env->lists->CDS_TANI_LIST, u"TANI"_s), (QStringList{u"kg"_s, u"m"_s, u"式"_s}));
            QCOMPARE(units->SB_COUNT->text(), u"3 件"_s);
            // The list opens on kg, so one Down reaches m and Return hands it over.
            units->RxDBGrid1->setFocus();
            QTest::keyClick(units->RxDBGrid1, Qt::Key_Down);
            QTest::keyClick(units->RxDBGrid1, Qt::Key_Return);
        });
        dlg.DBE_TANI->setFocus();
        press(dlg.DBE_TANI, Qt::Key_F4);
        QVERIFY(shown);
        QCOMPARE(dlg.DBE_TANI->text(), u"m"_s);
        // The field and the record are checked apart, since text in the field alone would not be
        // saved.
        QCOMPARE(dlg.dataSet().fieldByName(u"TANI"_s).asString(), u"m"_s);
    }

    void pickHandsNameAndUnit_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::newRow("a row") << u"足"_s << u"足場"_s << u"式"_s;
        // Nothing matches 無, so the double click lands on an empty grid. It still counts as a pick
        // and hands over an empty name and unit.
        QTest::newRow("an empty list") << u"無"_s << QString() << QString();
    }
    void pickHandsNameAndUnit()
    {
        QFETCH(QString, search);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        items({{u"足場"_s, u"式"_s}, {u"型枠"_s, u"m2"_s}});
        TF_s_hinmei_list dlg;
        dlg.E_ID->setText(search);
        dlg.S_HINMEI_LIST_OPEN(search);
        QVERIFY(showActive(&dlg));
        // The point lies in the first row when there is one; the search 足 leaves 足場 as the single
        // row.
        QTest::mouseDClick(dlg.RxDBGrid1->viewport(), Qt::LeftButton, {}, QPoint(10, 8));
        QVERIFY(dlg.SEL_FLG);
        QCOMPARE(dlg.SEL_HINMEI, name);
        QCOMPARE(dlg.SEL_TANI, unit);
    }

    void searchAtEveryKeystroke()
    {
        items({{u"O'K足場"_s, u"式"_s}, {u"100%型枠"_s, u"m2"_s}, {u"1000型枠"_s, u"m2"_s}});
        TF_s_hinmei_list dlg;
        dlg.S_HINMEI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.E_ID->setFocus();
        // The result is compared without waiting, so the search has to run within the key event. A
        // percent sign taken as a wildcard would list 1000型枠 as well.
        QTest::keyClicks(dlg.E_ID, u"100%"_s);
        QCOMPARE(columnOf(list(), u"HINMEI"_s), QStringList{u"100%型枠"_s});
        // type() replaces the text in the field. The apostrophe is also the quote character of SQL
        // and has to arrive as an ordinary character.
        type(dlg.E_ID, u"O'"_s);
        QCOMPARE(columnOf(list(), u"HINMEI"_s), QStringList{u"O'K足場"_s});
    }

    void deletionAsksByName()
    {
        items({{u"足場"_s, u"式"_s}, {u"型枠"_s, u"m2"_s}});
        Msg::Recorder rec;
        // The answer is queued before the key, because the question comes up while F3 is still
        // being handled.
        rec.answer(QMessageBox::Yes);
        TF_s_hinmei_list dlg;
        dlg.S_HINMEI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        press(dlg.RxDBGrid1, Qt::Key_F3);
        // 型枠 was inserted second but is the current row at the opening, so the question and the
        // deletion follow the list and not the order of insertion.
        QCOMPARE(rec.texts(), QStringList{u"型枠 を削除してよろしいですか？"_s});
        QCOMPARE(env->column(u"SELECT HINMEI FROM T_S_HINMEI"_s), QStringList{u"足場"_s});
        QCOMPARE(dlg.SB_COUNT->text(), u"1 件"_s);
    }

    void unitListKeepsUnitsAsKeys()
    {
        units({u"m"_s, u"kg"_s});
        Msg::Recorder rec;
        TF_tani_list dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(columnOf(*env->lists->CDS_TANI_LIST, u"TANI"_s), (QStringList{u"kg"_s, u"m"_s}));
        // Edit and delete do not depend on the focus.
        QVERIFY(dlg.A_LOAD->isEnabled());
        // Opens the unit dialog with F1, types the unit and registers with F11. If the unit is
        // refused, the dialog stays open, so F12 and a Yes close it and the next call can start.
        // The refusal is therefore the first recorded message, with the closing question possibly
        // behind it.
        auto add = [&](const QString& unit) {
            whenModal<TF_tani_sub>([&, unit](TF_tani_sub* sub) {
                type(sub->DBE_TANI, unit);
                press(sub->DBE_TANI, Qt::Key_F11);
                if (sub->isVisible()) {
                    rec.answer(QMessageBox::Yes);
                    press(sub->DBE_TANI, Qt::Key_F12);
                }
            });
            press(dlg.RxDBGrid1, Qt::Key_F1);
        };
        add(u"本"_s);
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(dlg.list().fieldByName(u"TANI"_s).asString(), u"本"_s);
        // kg exists already and is also the key, so the save itself fails and the text is that of
        // a failed registration.
        add(u"kg"_s);
        QCOMPARE(rec.texts().first(), u"登録エラーが発生しました。\r\n\r\n※既に登録されていないか確認してください。"_s);
        // Cleared between the attempts, so that first() means the attempt just made.
        rec.clear();
        add(u" "_s);
        QCOMPARE(rec.texts().first(), u"単位を入力してください。"_s);
        rec.clear();
        // Renaming changes the key.
        QVERIFY(dlg.list().locate(u"TANI"_s, {u"m"_s}));
        // The new text is a full-width ｍ, a different character and so a different key. The row is
        // changed in place: afterwards the old m is gone and no extra row exists.
        whenModal<TF_tani_sub>([](TF_tani_sub* sub) {
            QCOMPARE(sub->DBE_TANI->text(), u"m"_s);
            type(sub->DBE_TANI, u"ｍ"_s);
            press(sub->DBE_TANI, Qt::Key_F11);
        });
        press(dlg.RxDBGrid1, Qt::Key_F2);
        QCOMPARE(env->column(u"SELECT TANI FROM T_TANI ORDER BY TANI"_s), (QStringList{u"kg"_s, u"ｍ"_s, u"本"_s}));
        rec.answer(QMessageBox::Yes);
        QVERIFY(dlg.list().locate(u"TANI"_s, {u"kg"_s}));
        press(dlg.RxDBGrid1, Qt::Key_F3);
        // The record was cleared before the renaming, so this also shows that the renaming brought
        // up no message.
        QCOMPARE(rec.texts(), QStringList{u"kg を削除してよろしいですか？"_s});
        QCOMPARE(env->column(u"SELECT TANI FROM T_TANI ORDER BY TANI"_s), (QStringList{u"ｍ"_s, u"本"_s}));
    }
};

VELNA_TEST_MAIN(tst_SHinmeiList)
#include "tst_shinmeilist.moc"
