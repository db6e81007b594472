// Delivery places through their list and dialog: the new place's id, the duplicate checks, the
// usage check and the delete routine, the rights and "already open" refusals, the search over code,
// name and reading, the kana tabs, the sort by reading and the caller's way to a code.
#include "MasterTestUtil.h"

#include <controls/KanaTabs.h>
#include <masters/Fnohinsaki_list.h>
#include <masters/Fnohinsaki_sub.h>

#include <QHeaderView>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

// Tests the picker list of delivery places together with the edit dialog it opens. The usual path
// is to fill the table with places(), load the list with NOHINSAKI_LIST_OPEN, show it and then
// send keys. The rows are read from a data set that belongs to the environment and not to the
// dialog, so it outlives the dialog and anything hooked into it must be removed again. Results are
// checked in the messages, in that data set and in the table itself.
class tst_NohinsakiList : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    // Ids follow the position in the list, starting with id(1). An empty list simply leaves the
    // table empty, as the test of the first id needs.
    void places(const QList<QStringList>& rows)  // code, name, reading
    {
        env->exec(u"DELETE FROM T_NOHINSAKI"_s);
        for (int i = 0; i < rows.size(); ++i)
            env->exec(u"INSERT INTO T_NOHINSAKI (NOHINSAKI_ID, NOHINSAKI_CD, NOHINSAKI_NAME, NOHINSAKI_NAME_KANA) "
                      "VALUES (:I, :C, :N, :K)"_s,
                      {{u"I"_s, id(i + 1)}, {u"C"_s, rows[i][0]}, {u"N"_s, rows[i][1]}, {u"K"_s, rows[i][2]}});
    }
    // The data set behind the dialog's grid, reached through the environment.
    ClientDataSet& list() const { return *env->lists->CDS_NOHINSAKI_LIST; }
    // Registers a place through F1 of the list; returns the messages shown and whether it stayed open.
    QStringList add(TF_nohinsaki_list& dlg, const QString& code, const QString& name, bool& stayedOpen)
    {
        // Local to this call, so the texts returned belong to this one registration.
        Msg::Recorder rec;
        stayedOpen = false;
        bool shown = false;
        whenModal<TF_nohinsaki_sub>([&](TF_nohinsaki_sub* sub) {
            shown = true;
            type(sub->DBE_CD, code);
            type(sub->DBE_NAME, name);
            press(sub->DBE_NAME, Qt::Key_F11);
            // Still visible after F11 means the registration was refused. The dialog is then
            // cancelled with F12 and Yes, because F1 below does not return while it is open; the
            // cancel question may thus follow the refusal in the returned texts.
            if (sub->isVisible()) {
                stayedOpen = true;
                rec.answer(QMessageBox::Yes);
                press(sub->DBE_NAME, Qt::Key_F12);
            }
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        // A text of its own, since an empty list would pass for a registration without messages.
        if (!shown)
            return {u"no dialog"_s};
        return rec.texts();
    }

private slots:
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    // The dialogs are locals of the tests and are gone by now, before the data sets they use.
    void cleanup() { env.reset(); }

    void firstPlaceGetsTheFirstId()
    {
        places({});
        TF_nohinsaki_list dlg;
        dlg.NOHINSAKI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        bool open = false;
        // No message at all and a closed dialog mean that the place was registered.
        QCOMPARE(add(dlg, u"a01"_s, u"本社"_s, open), QStringList());
        QVERIFY(!open);
        // One comparison for two rules: numbering starts at 1 in an empty table, and the typed a01
        // is stored in capitals.
        QCOMPARE(env->value(u"SELECT NOHINSAKI_ID || '/' || NOHINSAKI_CD FROM T_NOHINSAKI"_s).toString(), u"0000000001/A01"_s);
        QCOMPARE(dlg.E_ID->text(), u"A01"_s);
        // The new code goes into the search field and the list follows it with a delay, so the
        // comparison is repeated until it holds.
        QTRY_COMPARE(columnOf(list(), u"NOHINSAKI_CD"_s), QStringList{u"A01"_s});
        // The shared lookup set has to know the new place as well, not just the list.
        QCOMPARE(env->lookup->CDS_T_NOHINSAKI->lookup(u"NOHINSAKI_ID"_s, {id(1)}, u"NOHINSAKI_NAME"_s).toString(), u"本社"_s);
    }

    void duplicatesAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // One field clashes at a time: here the code 01 is taken while the name is new, and in the
        // next case it is the other way round.
        QTest::newRow("code") << u"01"_s << u"新倉庫"_s << u"No： 01 はすでに登録されています。"_s;
        QTest::newRow("name") << u"09"_s << u"本社"_s << u"本社 はすでに登録されています。"_s;
        QTest::newRow("name missing") << u"09"_s << QString() << u"納品先名を入力してください。"_s;
    }
    void duplicatesAreRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        places({{u"01"_s, u"本社"_s, u"ほんしゃ"_s}});
        TF_nohinsaki_list dlg;
        dlg.NOHINSAKI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        bool open = false;
        // Only the first text is compared, as the question from cancelling the dialog can come
        // after it.
        QCOMPARE(add(dlg, code, name, open).value(0), message);
        QVERIFY(open);
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_NOHINSAKI"_s).toInt(), 1);
    }

    void placeInUseIsNotDeleted()
    {
        places({{u"01"_s, u"本社"_s, u"ほんしゃ"_s}});
        // Makes the single place, id(1), one that is in use.
        env->exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, NOHINSAKI_ID) VALUES ('0000000901', '0000000901', '0000000001')"_s);
        Msg::Recorder rec;
        TF_nohinsaki_list dlg;
        dlg.NOHINSAKI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        // With one place the list still deletes (the window does not).
        QVERIFY(dlg.A_DELETE->isEnabled());
        press(dlg.RxDBGrid1, Qt::Key_F3);
        // A single text shows that the usage check comes before the question.
        QCOMPARE(rec.texts(), QStringList{u"仕入が発生しているので削除できません。"_s});
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_NOHINSAKI"_s).toInt(), 1);
    }

    void deletionThroughTheRoutine_data()
    {
        QTest::addColumn<bool>("transactionOpen");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("left");
        const QString question = u"選択している納品先を削除してよろしいですか？"_s;
        QTest::newRow("deleted") << false << QStringList{question} << 1;
        // A transaction that is already open makes the delete routine fail. The question has been
        // answered by then, so the failure message comes second and both places stay.
        QTest::newRow("routine refused") << true << QStringList{question, u"納品先削除に失敗しました。"_s} << 2;
    }
    void deletionThroughTheRoutine()
    {
        QFETCH(bool, transactionOpen);
        QFETCH(QStringList, messages);
        QFETCH(int, left);
        places({{u"01"_s, u"本社"_s, u"ほんしゃ"_s}, {u"02"_s, u"倉庫"_s, u"そうこ"_s}});
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);
        TF_nohinsaki_list dlg;
        dlg.NOHINSAKI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        // Empty in the normal case. When set, it keeps the transaction open during F3 and is
        // released before the rows are counted.
        std::unique_ptr<sql::Transaction> tx;
        if (transactionOpen)
            tx = env->dm->SQLC_DB.startTransaction(99);
        press(dlg.RxDBGrid1, Qt::Key_F3);
        tx.reset();
        QCOMPARE(rec.texts(), messages);
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_NOHINSAKI"_s).toInt(), left);
        // The count shown must agree with the table after a failure too: 2 件 when nothing was
        // deleted.
        QCOMPARE(dlg.SB_COUNT->text(), u"%1 件"_s.arg(left));
    }

    void refusalsBeforeTheDialog()
    {
        places({});
        Commands commands;
        commands.set(u"A_M_NOHINSAKI"_s, false);
        Msg::Recorder rec;
        TF_nohinsaki_list dlg;
        dlg.NOHINSAKI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        // Its mere existence is enough for the refusal; it is not shown.
        TF_nohinsaki_sub other;  // a dialog of the master already exists
        press(dlg.RxDBGrid1, Qt::Key_F1);
        // Both reasons to refuse hold here, and just the missing right is reported, so that check
        // comes first.
        QCOMPARE(rec.texts(), QStringList{u"実行する権限がありません。"_s});
        // Triggering a disabled action does nothing, so the command is switched on by hand to
        // reach its check of the right.
        dlg.A_DELETE->setEnabled(true);
        dlg.A_DELETE->trigger();  // the right comes first, rows or not
        QCOMPARE(rec.texts().size(), 2);
        commands.set(u"A_M_NOHINSAKI"_s, true);
        // Cleared so that the next comparison sees the message of this F1 alone.
        rec.clear();
        press(dlg.RxDBGrid1, Qt::Key_F1);
        QCOMPARE(rec.texts(), QStringList{u"すでに納品先登録画面が開かれています。"_s});
    }

    void searchAndTabs()
    {
        places({{u"01"_s, u"本社"_s, u"ほんしゃ"_s},
                {u"02"_s, u"現場"_s, u"げんば"_s},
                {u"AB"_s, u"倉庫"_s, u"そうこ"_s},
                {u"03"_s, u"ABビル"_s, u"えーびー"_s},
                {u"04"_s, u"工場"_s, u"こうじょう"_s}});
        TF_nohinsaki_list dlg;
        dlg.NOHINSAKI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        int opens = 0;
        // Counts how often the list is queried, which tells a delayed search from an immediate
        // one.
        list().afterOpen = [&](ClientDataSet&) { ++opens; };
        dlg.E_ID->setFocus();
        QTest::keyClicks(dlg.E_ID, u"ab"_s);
        // Two letters typed, one query: the search waits for a pause in the typing.
        QTRY_COMPARE(opens, 1);
        // Small letters find capitals, in the code of one place (AB) and in the name of another
        // (ABビル).
        QCOMPARE(columnOf(list(), u"NOHINSAKI_CD"_s), (QStringList{u"03"_s, u"AB"_s}));
        type(dlg.E_ID, u"ば"_s);  // the reading is searched too
        QTRY_COMPARE(columnOf(list(), u"NOHINSAKI_CD"_s), QStringList{u"02"_s});
        dlg.A_CLEAR->trigger();
        QTRY_COMPARE(list().recordCount(), 5);
        const int before = opens;
        dlg.TC_KANA->setCurrentIndex(2);  // か: at once, no pause
        // Compared at once and without waiting, since a change of tab must query before the call
        // returns.
        QCOMPARE(opens, before + 1);
        QCOMPARE(columnOf(list(), u"NOHINSAKI_CD"_s), (QStringList{u"02"_s, u"04"_s}));
        dlg.TC_KANA->setCurrentIndex(0);
        // The hook refers to a local counter, while the data set lives on after this function.
        list().afterOpen = nullptr;
        // The name title sorts by the reading, ascending only.
        QHeaderView* h = dlg.RxDBGrid1->horizontalHeader();
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
        // By reading this is えーびー, げんば, こうじょう, そうこ, ほんしゃ. The second click has not turned it
        // round, unlike in the master window.
        QCOMPARE(columnOf(list(), u"NOHINSAKI_CD"_s), (QStringList{u"03"_s, u"02"_s, u"04"_s, u"AB"_s, u"01"_s}));
    }

    void callerLocatesItsCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("search");
        // A code that exists keeps all rows, puts the cursor on it and leaves the search field
        // empty.
        QTest::newRow("known code") << u"02"_s << QStringList{u"01"_s, u"02"_s, u"12"_s} << u"02"_s << QString();
        // No place has the code 2, so it becomes a search text: 02 and 12 contain it, and the
        // cursor stands on the first of them.
        QTest::newRow("unknown code") << u"2"_s << QStringList{u"02"_s, u"12"_s} << u"02"_s << u"2"_s;
    }
    void callerLocatesItsCode()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, rows);
        QFETCH(QString, current);
        QFETCH(QString, search);
        places({{u"01"_s, u"本社"_s, u"ほんしゃ"_s}, {u"02"_s, u"倉庫"_s, u"そうこ"_s}, {u"12"_s, u"工場"_s, u"こうじょう"_s}});
        TF_nohinsaki_list dlg;
        dlg.openAt(code);
        // Checked before the dialog is shown, so openAt() itself must have loaded and positioned
        // the list.
        QCOMPARE(columnOf(list(), u"NOHINSAKI_CD"_s), rows);
        QCOMPARE(list().fieldByName(u"NOHINSAKI_CD"_s).asString(), current);
        QCOMPARE(dlg.E_ID->text(), search);
        QVERIFY(showActive(&dlg));
        // With text in the search field it takes the focus, otherwise the grid does.
        QTRY_VERIFY((search.isEmpty() ? static_cast<QWidget*>(dlg.RxDBGrid1) : dlg.E_ID)->hasFocus());
    }

    void positionAndLayoutAreKept()
    {
        {
            TF_nohinsaki_list dlg;
            QVERIFY(showActive(&dlg));
            dlg.move(200, 150);
            dlg.resize(400, 380);
            dlg.RxDBGrid1->horizontalHeader()->resizeSection(0, 95);
            // Esc leaves the list without a choice, so SEL_FLG must be false. The block then ends
            // the dialog, so that the next one starts from what was stored.
            press(dlg.RxDBGrid1, Qt::Key_Escape);
            QVERIFY(!dlg.SEL_FLG);
        }
        const auto s = Settings::open();
        QCOMPARE(s->value(u"Fnohinsaki_list/Width"_s).toInt(), 400);
        QCOMPARE(s->value(u"Fnohinsaki_list/Height"_s).toInt(), 380);
        TF_nohinsaki_list dlg;
        // The size and the column width must be there straight after construction, before the
        // dialog is shown.
        QCOMPARE(dlg.size(), QSize(400, 380));
        QCOMPARE(dlg.RxDBGrid1->column(0).width, 95);
    }
};

VELNA_TEST_MAIN(tst_NohinsakiList)
#include "tst_nohinsakilist.moc"
