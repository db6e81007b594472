// The contract picker driven by keys and clicks over a real database: what it lists for its callers
// (all projects, one project, the common contract), the search as the user types, the kana tabs, the
// new, edit and delete commands with their refusals, and a choice in an empty list.
#include "ContractTestUtil.h"

#include <controls/KanaTabs.h>
#include <controls/MultiTitleRxDBGrid.h>

#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace contracttest;

// Every test gets a fresh ContractEnv and the same five contracts in four projects from init(),
// then opens the picker through open(). The rows are read from the shared data set in env->lists,
// not from the grid, so list() shows what the picker loaded and which row is current. Keys and
// clicks go to the picker's widgets; whenModal handlers take over while a key press has a slip
// open.
class tst_UkeoiList : public QObject {
    Q_OBJECT

    std::unique_ptr<ContractEnv> env;
    // Declared after env, so it is also destroyed before it if cleanup() has not run.
    std::unique_ptr<TF_ukeoi_list> picker;

    // The data set belongs to env, not to the picker, so a test can set hooks on it or move its
    // current row.
    ClientDataSet& list() const { return *env->lists->CDS_UKEOI_LIST; }
    // An empty kojiId means all projects; kyotsu adds the common contract. The returned pointer is
    // borrowed: it is valid until the next open() or cleanup().
    TF_ukeoi_list* open(const QString& kojiId, bool kyotsu = false)
    {
        picker = std::make_unique<TF_ukeoi_list>();
        // The project and the flag are inputs to the query, so they are set before
        // UKEOI_LIST_OPEN.
        picker->KOJI_ID = kojiId;
        picker->KYOTSU_FLG = kyotsu;
        picker->UKEOI_LIST_OPEN(QString());
        showActive(picker.get());
        return picker.get();
    }
    // Sets the project's kana reading, which the kana tabs filter by. It uses a connection of its
    // own that ends with the call.
    void reading(const QString& kojiId, const QString& kana)
    {
        auto c = env->db->connect();
        fixture::setProjectReading(*c, kojiId, kana);
    }

private slots:
    void init()
    {
        env = std::make_unique<ContractEnv>();
        QVERIFY_DB(QVERIFY(env->start()));
        // The readings start with ば, を, ぱ and や, so the tab test meets voiced and half-voiced
        // sounds as well as a plain one.
        reading(env->ceilProject, u"ばらえき"_s);
        reading(env->roundProject, u"をそうこ"_s);
        env->project(id(102), u"0999"_s, u"パン工場"_s, id(502));
        reading(id(102), u"ぱんこうじょう"_s);
        env->project(id(103), u"0111"_s, u"山の家"_s, id(502));
        reading(id(103), u"やまのいえ"_s);
        env->contract(id(1), u"1"_s, env->ceilProject, id(91), QDate(2024, 5, 1), 1000000, 100000);
        env->contract(id(2), u"50%"_s, env->ceilProject, id(92), QDate(2024, 5, 2), 500000, 50000, u"追加工事"_s);
        env->contract(id(3), u"1"_s, env->roundProject, id(91), QDate(2024, 5, 3), 2000000, 200000, u"倉庫本体"_s);
        // The name contains 50 without a percent sign: a search for "50%" that took the % as a
        // wildcard would find this contract too.
        env->contract(id(4), u"1"_s, id(102), id(91), QDate(2024, 5, 4), 3000000, 300000, u"追加5000"_s);
        env->contract(id(5), u"1"_s, id(103), id(91), QDate(2024, 5, 5), 4000000, 400000, u"山の家本体"_s);
    }
    void cleanup()
    {
        // The picker works on the data sets held by env, so it goes first.
        picker.reset();
        env.reset();
    }

    void withoutProjectListsEveryProjectAndNoNew()
    {
        TF_ukeoi_list* p = open(QString());
        // The rows follow the project code, not the contract id: contract 5 belongs to project
        // 0111 and comes first, contract 4 belongs to 0999 and comes last.
        QCOMPARE(columnOf(list(), u"K_ID"_s), (QStringList{id(5), id(1), id(2), id(3), id(4)}));
        QCOMPARE(p->SB_COUNT->text(), u"5 件"_s);
        // fieldByName reads the current row, so the contract is located first. Its total is
        // 1,000,000 + 100,000 = 1,100,000.
        QVERIFY(list().locate(u"K_ID"_s, {id(1)}));
        QCOMPARE(list().fieldByName(u"K_MONEY_KOMI"_s).displayText(), u"1,100,000"_s);
        QVERIFY(!p->A_INSERT->isEnabled());
        QCOMPARE(p->windowTitle(), u"請負リスト"_s);
    }

    void oneProjectOffersNewUnlessCompleted_data()
    {
        QTest::addColumn<QString>("kansei");
        QTest::addColumn<bool>("insert");
        QTest::newRow("未成") << u"未成"_s << true;
        QTest::newRow("完成") << u"完成"_s << false;
    }
    void oneProjectOffersNewUnlessCompleted()
    {
        QFETCH(QString, kansei);
        QFETCH(bool, insert);
        // Written before open(), because the picker takes the project's state into KANSEI when it
        // opens.
        env->exec(u"UPDATE T_KOJI SET KANSEI = :S WHERE KOJI_ID = :K"_s, {{u"S"_s, kansei}, {u"K"_s, env->ceilProject}});
        TF_ukeoi_list* p = open(env->ceilProject);
        QCOMPARE(columnOf(list(), u"K_CD"_s), (QStringList{u"1"_s, u"50%"_s}));
        QCOMPARE(p->KANSEI, kansei);
        QCOMPARE(p->A_INSERT->isEnabled(), insert);
        // With the grid focused, load and delete are enabled in both data rows; completion takes
        // away only the new command.
        p->RxDBGrid1->setFocus();
        QVERIFY(p->A_LOAD->isEnabled());
        QVERIFY(p->A_DELETE->isEnabled());
    }

    void kanaTabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("ids");
        // は is the sixth kana row and has index 6, so index 0 is not a kana row; や is 8 and わ is
        // 10 by the same count. Contracts 1 and 2 share the project read ばらえき, contract 4 has
        // ぱんこうじょう.
        QTest::newRow("は finds ば and ぱ") << 6 << QStringList{id(1), id(2), id(4)};
        QTest::newRow("わ finds を") << 10 << QStringList{id(3)};
        QTest::newRow("や") << 8 << QStringList{id(5)};
    }
    void kanaTabs()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, ids);
        TF_ukeoi_list* p = open(QString());
        const QRect r = p->TC_KANA->tabRect(tab);
        QTest::mouseClick(p->TC_KANA, Qt::LeftButton, {}, r.center());
        QCOMPARE(p->TC_KANA->currentIndex(), tab);
        QCOMPARE(columnOf(list(), u"K_ID"_s), ids);
    }

    // Typing runs one query once the typing pauses; "%" matches itself.
    void searchAsTyped()
    {
        TF_ukeoi_list* p = open(QString());
        int opens = 0;
        // Counts the openings of the list from here on, so the one made by open() is not included.
        // The hook refers to the local counter and is taken off below.
        list().afterOpen = [&](ClientDataSet&) { ++opens; };
        p->E_ID->setFocus();
        QTest::keyClicks(p->E_ID, u"50%"_s);
        QCOMPARE(opens, 0);
        QTRY_COMPARE(opens, 1);
        // A further wait, so that a late second query would be counted.
        QTest::qWait(400);
        QCOMPARE(opens, 1);
        list().afterOpen = nullptr;
        QCOMPARE(columnOf(list(), u"K_ID"_s), QStringList{id(2)});
        QCOMPARE(p->SB_COUNT->text(), u"1 件"_s);
    }

    void commonContractWhateverTheFilters()
    {
        auto c = env->db->connect();
        fixture::addContract(*c, {.kojiId = u"0000000000"_s, .code = u"0"_s, .name = u"全工事共通"_s}, u"0000000000"_s);
        TF_ukeoi_list* p = open(env->ceilProject, true);
        // The common contract comes before the project's own two, although it belongs to neither
        // ceilProject nor its kana reading.
        QCOMPARE(columnOf(list(), u"K_ID"_s), (QStringList{u"0000000000"_s, id(1), id(2)}));
        p->E_ID->setText(u"追加"_s);
        // 追加 drops contract 1 but not the common contract. Contract 4 also has 追加 in its name and
        // stays out because it is of another project.
        QTRY_COMPARE(columnOf(list(), u"K_ID"_s), (QStringList{u"0000000000"_s, id(2)}));
        // The common contract is chosen, not edited here.
        p->RxDBGrid1->setFocus();
        QVERIFY(list().locate(u"K_ID"_s, {u"0000000000"_s}));
        Msg::Recorder boxes;
        bool opened = false;
        // Armed before the key press, since a modal slip would hold up press() until it closes. If
        // one opened, the handler would note it and close it, and the test would fail instead of
        // hanging.
        testutil::whenModal<TF_ukeoi_sub>([&](TF_ukeoi_sub* s) {
            opened = true;
            testutil::closeModal(s);
        });
        press(p->RxDBGrid1, Qt::Key_F2);
        QVERIFY(!opened);
    }

    void completionFilter()
    {
        // Only this project is completed, so contract 3 is the one row that the two states divide
        // from the rest.
        env->exec(u"UPDATE T_KOJI SET KANSEI = '完成', KOKI_E = '2024-09-30' WHERE KOJI_ID = :K"_s, {{u"K"_s, env->roundProject}});
        TF_ukeoi_list* p = open(QString());
        p->P_KANSEI->show();
        QVERIFY(!p->E_S_DATE->isEnabled());
        p->CB_KANSEI->setFocus();
        QTest::keyClick(p->CB_KANSEI, Qt::Key_Down);
        QCOMPARE(p->CB_KANSEI->currentText(), u"未成"_s);
        // The choice in the combo box reloads the list at once, so this compares without waiting;
        // the typed dates below need QTRY_COMPARE.
        QCOMPARE(columnOf(list(), u"K_ID"_s), (QStringList{id(5), id(1), id(2), id(4)}));
        QTest::keyClick(p->CB_KANSEI, Qt::Key_Down);
        // The date range can be entered only after the second step down, past 未成. The completion
        // day 2024-09-30 lies between the two dates typed.
        QVERIFY(p->E_S_DATE->isEnabled());
        type(p->E_S_DATE, u"2024/04/01"_s);
        type(p->E_E_DATE, u"2025/03/31"_s);
        QTRY_COMPARE(columnOf(list(), u"K_ID"_s), QStringList{id(3)});
    }

    // Usage decides, in the order 請求, 入金, 工種; then the question and the deletion.
    void deleteRefusals()
    {
        // Contract 1 gets an invoice, a receipt and a work type together, so the first message
        // shows which check comes first.
        env->invoice(id(700), env->ceilProject, id(1), QDate(2024, 6, 1), 1000, 1100);
        {
            auto c = env->db->connect();
            fixture::addReceipt(*c, id(501), QDate(2024, 6, 2), {{.kubunId = id(1), .nyukin = 1100}},
                                {{.kojiId = env->ceilProject, .kId = id(1), .kubunId = id(1), .nyukin = 1100}});
        }
        env->workType(id(800), u"1"_s, env->ceilProject, id(1), u"仮設"_s, 0, 0);
        TF_ukeoi_list* p = open(env->ceilProject);
        p->RxDBGrid1->setFocus();
        QVERIFY(list().locate(u"K_ID"_s, {id(1)}));
        Msg::Recorder boxes;
        const QStringList refusals{u"請求が発生しているので削除できません。"_s, u"入金が発生しているので削除できません。"_s,
                                   u"工種が登録されているので削除できません。"_s};
        const QStringList clear{u"DELETE FROM T_S_MIDASHI"_s, u"DELETE FROM T_NYUKIN"_s, u"DELETE FROM T_KOSYU"_s};
        // Each pass expects one refusal, then deletes its cause so that the next F3 reaches the
        // following check. After the third pass nothing uses the contract any more.
        for (int i = 0; i < refusals.size(); ++i) {
            boxes.clear();
            press(p->RxDBGrid1, Qt::Key_F3);
            QCOMPARE(boxes.texts(), QStringList{refusals.at(i)});
            env->exec(clear.at(i));
        }
        boxes.clear();
        boxes.answer(QMessageBox::Yes);
        press(p->RxDBGrid1, Qt::Key_F3);
        QCOMPARE(boxes.texts(), QStringList{u"選択している請負伝票を削除してよろしいですか？"_s});
        QCOMPARE(env->count(u"K_ID = :I"_s, {{u"I"_s, id(1)}}), 0);
        QCOMPARE(columnOf(list(), u"K_ID"_s), QStringList{id(2)});
    }

    void emptyListDoubleClickChoosesNothing()
    {
        TF_ukeoi_list* p = open(id(999));
        QVERIFY(list().isEmpty());
        QTest::mouseDClick(p->RxDBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        // The picker closes with SEL_FLG set even though no row was there, and KOJI_ID loses the
        // id(999) it was opened with. A caller must therefore look at SEL_K_ID as well as the
        // flag.
        QVERIFY(p->SEL_FLG);
        QVERIFY(!p->isVisible());
        QCOMPARE(p->SEL_K_ID, QString());
        QCOMPARE(p->KOJI_ID, QString());
        QCOMPARE(p->SEL_CUST_ID, QString());
    }

    void enterChoosesTheRow()
    {
        TF_ukeoi_list* p = open(QString());
        p->RxDBGrid1->setFocus();
        QVERIFY(list().locate(u"K_ID"_s, {id(3)}));
        press(p->RxDBGrid1, Qt::Key_Return);
        QVERIFY(p->SEL_FLG);
        QCOMPARE(p->SEL_K_ID, id(3));
        // The picker was opened without a project; the choice fills KOJI_ID from the chosen row.
        QCOMPARE(p->KOJI_ID, env->roundProject);
        QCOMPARE(p->SEL_CUST_ID, id(502));
    }

    // 新規 from the picker: the slip rounds by the customer of the picker's project, whatever project
    // the project form holds; the list then shows the new contract under its code.
    void newFromThePickerUsesItsOwnProject()
    {
        // The project form holds the project that rounds to nearest, while the picker is opened
        // for the one that rounds up, so the tax tells which of them the slip used.
        env->dm->CDS_KOJI->setParam(u"KOJI_ID"_s, env->roundProject);
        env->dm->CDS_KOJI->open();
        TF_ukeoi_list* p = open(env->ceilProject);
        screenshot(p, u"i54-contract-picker.png"_s);
        QString tax;
        testutil::whenModal<TF_ukeoi_sub>([&](TF_ukeoi_sub* s) {
            QVERIFY(s->P_KUBUN->isNew());
            QCOMPARE(s->KOJI_ID, env->ceilProject);
            type(s->DBE_CD, u"7"_s);
            type(s->DBE_K_NAME, u"外構工事"_s);
            type(s->DBE_K_KUBUN_ID, u"92"_s);
            type(s->DBE_K_MONEY, u"1000001"_s);
            press(s->DBE_K_MONEY, Qt::Key_Return);
            // Kept for a check after the dialog: a failed check in the handler leaves only the
            // handler, and tax stays empty if no slip opened.
            tax = s->DBE_TAX->text();
            press(s->DBE_K_MONEY, Qt::Key_F11);
            QVERIFY(s->COMMIT_FLG);
        });
        p->RxDBGrid1->setFocus();
        press(p->RxDBGrid1, Qt::Key_F1);
        // 10 % of 1,000,001 is 100,000.1, which rounds up to 100,001; the project form's customer
        // would give 100,000.
        QCOMPARE(tax, u"100,001"_s);
        // The new code is put in the search field, which narrows the list to that contract and
        // leaves out codes 1 and 50%.
        QCOMPARE(p->E_ID->text(), u"7"_s);
        QTRY_COMPARE(columnOf(list(), u"K_CD"_s), QStringList{u"7"_s});
        env->dm->CDS_KOJI->close();
    }

    void newRefusals()
    {
        TF_ukeoi_list* p = open(env->ceilProject);
        Msg::Recorder boxes;
        {
            // One slip at a time.
            TF_ukeoi_sub other;
            // The other slip is never shown; that it exists is enough for the refusal. It is
            // destroyed at the end of this block, so the next F1 gets as far as the permission
            // check.
            press(p->RxDBGrid1, Qt::Key_F1);
            QCOMPARE(boxes.texts(), QStringList{u"すでに請負伝票登録画面が開かれています。"_s});
        }
        boxes.clear();
        mastertest::Commands commands;
        // The right to make a new contract hangs on the command A_M_KOJI.
        commands.set(u"A_M_KOJI"_s, false);
        press(p->RxDBGrid1, Qt::Key_F1);
        QCOMPARE(boxes.texts(), QStringList{u"実行する権限がありません。"_s});
    }

    void editRereadsAndStaysOnTheContract()
    {
        TF_ukeoi_list* p = open(env->ceilProject);
        p->RxDBGrid1->setFocus();
        // The second row, so that a reread falling back to the first row would be noticed.
        QVERIFY(list().locate(u"K_ID"_s, {id(2)}));
        testutil::whenModal<TF_ukeoi_sub>([&](TF_ukeoi_sub* s) {
            QVERIFY(!s->P_KUBUN->isNew());
            QCOMPARE(s->KEY_ID, id(2));
            QCOMPARE(s->KEY_CD, u"50%"_s);
            type(s->DBE_K_NAME, u"追加工事その二"_s);
            press(s->DBE_K_NAME, Qt::Key_F11);
            QVERIFY(s->COMMIT_FLG);
        });
        press(p->RxDBGrid1, Qt::Key_F2);
        // No locate here: the picker itself must have returned to the contract after rereading,
        // with the new name already in the row.
        QCOMPARE(list().fieldByName(u"K_ID"_s).asString(), id(2));
        QCOMPARE(list().fieldByName(u"K_NAME"_s).asString(), u"追加工事その二"_s);
    }
};

VELNA_TEST_MAIN(tst_UkeoiList)
#include "tst_ukeoilist.moc"
