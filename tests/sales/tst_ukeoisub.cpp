// The contract slip driven by keys over a real database: numbering within the project, the checks in
// their order with their messages, the tax by the rounding rule of the contract's own project, the
// read-only contract of a completed project, and cancelling and closing.
#include "ContractTestUtil.h"

#include <controls/ShellServices.h>
#include <masters/Fk_kubun_list.h>
#include <masters/Fk_kubun_sub.h>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace contracttest;

class tst_UkeoiSub : public QObject {
    Q_OBJECT

    std::unique_ptr<ContractEnv> env;
    std::unique_ptr<TF_ukeoi_sub> slip;

    TF_ukeoi_sub* openNew(const QString& kojiId)
    {
        slip = std::make_unique<TF_ukeoi_sub>();
        slip->KOJI_ID = kojiId;
        slip->P_KUBUN->setNew();
        showActive(slip.get());
        return slip.get();
    }
    TF_ukeoi_sub* openExisting(const QString& kId, const QString& kCd)
    {
        slip = std::make_unique<TF_ukeoi_sub>();
        slip->KEY_ID = kId;
        slip->KEY_CD = kCd;
        slip->P_KUBUN->setChange();
        showActive(slip.get());
        return slip.get();
    }
    // Everything a registration asks for, typed as a user does.
    void fill(TF_ukeoi_sub* s, const QString& code, const QString& name, const QString& date = u"2024/06/01"_s)
    {
        type(s->DBE_CD, code);
        type(s->DBE_K_DATE, date);
        type(s->DBE_K_NAME, name);
        type(s->DBE_K_KUBUN_ID, u"91"_s);
        type(s->DBE_K_MONEY, u"1000000"_s);
    }

private slots:
    void init()
    {
        env = std::make_unique<ContractEnv>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    void cleanup()
    {
        slip.reset();
        ScreenContext::setFiscalStart({});
        env.reset();
    }

    void registersANewContract()
    {
        env->contract(id(1), u"1"_s, env->roundProject, id(91), QDate(2024, 5, 1), 100, 10);
        TF_ukeoi_sub* s = openNew(env->ceilProject);
        QCOMPARE(QApplication::focusWidget(), s->DBE_CD);
        QCOMPARE(s->DBE_K_DATE->text(), QDate::currentDate().toString(u"yyyy/MM/dd"_s));
        QCOMPARE(s->DBE_TAX_RITSU->text(), u"10"_s);
        fill(s, u" 5 "_s, u"本体工事"_s);
        QCOMPARE(s->DBE_K_KUBUN->text(), u"本体"_s);
        press(s->DBE_K_MONEY, Qt::Key_Return);
        QCOMPARE(s->DBE_K_MONEY_KOMI->text(), u"1,100,000"_s);
        screenshot(s, u"i54-contract-slip.png"_s);
        Msg::Recorder boxes;
        press(s->DBE_K_MONEY, Qt::Key_F11);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(s->COMMIT_FLG);
        QVERIFY(!s->isVisible());
        // The key is the procedure's MAXID + 1, the code trimmed, the contract of the slip's project.
        const QVariantMap k{{u"I"_s, id(2)}};
        QCOMPARE(env->value(u"SELECT K_CD FROM T_KEIYAKU WHERE K_ID = :I"_s, k).toString(), u"5"_s);
        QCOMPARE(env->value(u"SELECT KOJI_ID FROM T_KEIYAKU WHERE K_ID = :I"_s, k).toString(), env->ceilProject);
        QCOMPARE(env->value(u"SELECT K_MONEY_KOMI FROM T_KEIYAKU WHERE K_ID = :I"_s, k).toDouble(), 1100000.0);
        QCOMPARE(env->value(u"SELECT K_DATE FROM T_KEIYAKU WHERE K_ID = :I"_s, k).toDate(), QDate(2024, 6, 1));
    }

    // F4 in CodeNo: the greatest other code of the project, as a number, plus one, without zeros.
    void numbering_data()
    {
        QTest::addColumn<QStringList>("codes");  // contracts of the project, ids 1, 2, …
        QTest::addColumn<QString>("otherCode");  // a contract of another project
        QTest::addColumn<int>("opened");         // index into codes of the contract opened; -1: new
        QTest::addColumn<QString>("expected");   // empty: refused
        QTest::newRow("no other contract") << QStringList{} << QString() << -1 << u"1"_s;
        QTest::newRow("001 and 002") << QStringList{u"001"_s, u"002"_s} << QString() << -1 << u"3"_s;
        QTest::newRow("renumbering 3 of 1, 2, 3") << QStringList{u"1"_s, u"2"_s, u"3"_s} << QString() << 2 << u"3"_s;
        QTest::newRow("A1 in the same project") << QStringList{u"1"_s, u"A1"_s} << QString() << -1 << QString();
        QTest::newRow("A1 in another project") << QStringList{u"1"_s} << u"A1"_s << -1 << u"2"_s;
    }
    void numbering()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, otherCode);
        QFETCH(int, opened);
        QFETCH(QString, expected);
        for (int i = 0; i < codes.size(); ++i)
            env->contract(id(i + 1), codes.at(i), env->ceilProject, id(91), QDate(2024, 5, 1), 100, 10, u"名"_s + codes.at(i));
        if (!otherCode.isEmpty())
            env->contract(id(50), otherCode, env->roundProject, id(91), QDate(2024, 5, 1), 100, 10);
        TF_ukeoi_sub* s = opened < 0 ? openNew(env->ceilProject) : openExisting(id(opened + 1), codes.at(opened));
        Msg::Recorder boxes;
        boxes.answer(QMessageBox::Yes);
        s->DBE_CD->setFocus();
        press(s->DBE_CD, Qt::Key_F4);
        if (expected.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList{u"CodeNoが数字のみでないため、自動採番することができません。"_s});
        } else {
            QCOMPARE(boxes.texts(), QStringList{u"CodeNoを採番します。よろしいですか？"_s});
            QCOMPARE(s->DBE_CD->text(), expected);
        }
    }

    // Register refuses, in this order, with the focus on the field to correct.
    void checks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");  // empty: registered
        QTest::addColumn<QString>("focus");
        QTest::newRow("no code") << QString() << QString() << QString() << QString() << u"CodeNoを入力して下さい。"_s << u"DBE_CD"_s;
        QTest::newRow("no name") << u"3"_s << QString() << QString() << QString() << u"請負名を入力してください。"_s << u"DBE_K_NAME"_s;
        QTest::newRow("no kind") << u"3"_s << u"追加工事"_s << QString() << QString() << u"請負区分を選択してください。"_s
                                 << u"DBE_K_KUBUN_ID"_s;
        QTest::newRow("code 002 taken in the project") << u"002"_s << u"追加工事"_s << u"91"_s << QString()
                                                       << u"No： 002 はすでに登録されています。"_s << u"DBE_CD"_s;
        QTest::newRow("code of the other project") << u"777"_s << u"追加工事"_s << u"91"_s << u"2024/06/01"_s << QString()
                                                   << QString();
        QTest::newRow("name taken in the project") << u"3"_s << u"本体工事"_s << u"91"_s << QString()
                                                   << u"本体工事 はすでに登録されています。"_s << u"DBE_K_NAME"_s;
        QTest::newRow("name with an apostrophe taken") << u"3"_s << u"O'Neil邸"_s << u"91"_s << QString()
                                                       << u"O'NEIL邸 はすでに登録されています。"_s << u"DBE_K_NAME"_s;
        QTest::newRow("no date") << u"3"_s << u"追加工事"_s << u"91"_s << u""_s << u"請負日を入力してください。"_s << u"DBE_K_DATE"_s;
        QTest::newRow("on the completion day") << u"3"_s << u"追加工事"_s << u"91"_s << u"2024/09/30"_s << QString() << QString();
        QTest::newRow("a day after completion") << u"3"_s << u"追加工事"_s << u"91"_s << u"2024/10/01"_s
                                                << u"完成日より後の請負日は入力できません。"_s << u"DBE_K_DATE"_s;
    }
    void checks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        env->exec(u"UPDATE T_KOJI SET KOKI_E = '2024-09-30' WHERE KOJI_ID = :K"_s, {{u"K"_s, env->ceilProject}});
        env->contract(id(1), u"002"_s, env->ceilProject, id(91), QDate(2024, 5, 1), 100, 10, u"本体工事"_s);
        env->contract(id(2), u"777"_s, env->roundProject, id(91), QDate(2024, 5, 1), 100, 10, u"別工事"_s);
        env->contract(id(3), u"004"_s, env->ceilProject, id(91), QDate(2024, 5, 1), 100, 10, u"O'NEIL邸"_s);
        TF_ukeoi_sub* s = openNew(env->ceilProject);
        type(s->DBE_CD, code);
        type(s->DBE_K_NAME, name);
        type(s->DBE_K_KUBUN_ID, kind);
        if (!date.isNull())
            type(s->DBE_K_DATE, date);
        Msg::Recorder boxes;
        press(s->DBE_K_NAME, Qt::Key_F11);
        if (message.isEmpty()) {
            QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
            QVERIFY(s->COMMIT_FLG);
            return;
        }
        QCOMPARE(boxes.texts(), QStringList{message});
        QVERIFY(s->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(env->count(u"KOJI_ID = :K"_s, {{u"K"_s, env->ceilProject}}), 2);
    }

    // Regression: a new company has no contract kind, and the slip said 「請負区分を選択してください。」
    // only at F11, with no word of where kinds are made. The empty list is said in its field and at
    // 登録 with the way to it; F4 there opens the kind list, whose 新規 makes the first kind, picked
    // back by Enter; then the slip registers.
    void newCompanyMakesItsFirstContractKindByKeys()
    {
        env->exec(u"DELETE FROM T_KEIYAKU_KUBUN"_s);
        env->refreshLookups();
        TF_ukeoi_sub* s = openNew(env->ceilProject);
        QCOMPARE(s->DBE_K_KUBUN_ID->placeholderText(), u"F4で登録"_s);
        QCOMPARE(QApplication::focusWidget(), s->DBE_CD);
        gesture::enter(u"1"_s);
        QCOMPARE(QApplication::focusWidget(), s->DBE_K_DATE);
        gesture::press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->DBE_K_NAME);
        gesture::type(u"本体工事"_s);
        QStringList told;
        testutil::answerBoxesByKey(told, 1);
        gesture::press(Qt::Key_F11);
        QCOMPARE(told, QStringList{u"請負区分がまだ登録されていません。\n請負区分の欄で［F4］キーを押して請負区分リストを開き、"
                                   "［新規］（F1）で登録してください。"_s});
        // The box answered, the keys go to the field it names.
        QTRY_COMPARE(QApplication::focusWidget(), s->DBE_K_KUBUN_ID);
        bool listShown = false, subShown = false;
        whenModal<TF_k_kubun_list>([&](TF_k_kubun_list* list) {
            listShown = true;
            whenModal<TF_k_kubun_sub>([&](TF_k_kubun_sub* kind) {
                subShown = true;
                QCOMPARE(QApplication::focusWidget(), kind->DBE_CD);
                gesture::enter(u"1"_s);
                QCOMPARE(QApplication::focusWidget(), kind->DBE_NAME);
                gesture::type(u"本体"_s);
                gesture::press(Qt::Key_F11);
            });
            gesture::press(Qt::Key_F1);
            QTRY_COMPARE(list->list().fieldByName(u"K_KUBUN"_s).asString(), u"本体"_s);
            // Back in the list (a desktop activates it again when the dialog over it closes), its grid
            // has the keys again.
            list->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(list));
            QTRY_VERIFY(gesture::hasFocusWithin(list->RxDBGrid1));
            gesture::press(Qt::Key_Return);
        });
        gesture::press(Qt::Key_F4);
        QVERIFY(listShown);
        QVERIFY(subShown);
        QCOMPARE(s->DBE_K_KUBUN->text(), u"本体"_s);
        Msg::Recorder boxes;
        gesture::press(Qt::Key_F11);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(s->COMMIT_FLG);
        QCOMPARE(env->value(u"SELECT KK.K_KUBUN FROM T_KEIYAKU K JOIN T_KEIYAKU_KUBUN KK ON KK.K_KUBUN_ID = K.K_KUBUN_ID "
                            "WHERE K.KOJI_ID = :P"_s,
                            {{u"P"_s, env->ceilProject}})
                     .toString(),
                 u"本体"_s);
    }

    // A saved name with an apostrophe is stored (upper-cased as names are) and is then found as a duplicate.
    void apostropheNameSavedThenTaken()
    {
        TF_ukeoi_sub* s = openNew(env->ceilProject);
        fill(s, u"1"_s, u"O'Neil邸"_s);
        Msg::Recorder boxes;
        press(s->DBE_K_NAME, Qt::Key_F11);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QCOMPARE(env->value(u"SELECT K_NAME FROM T_KEIYAKU WHERE K_CD = '1'"_s).toString(), u"O'NEIL邸"_s);
        s = openNew(env->ceilProject);
        fill(s, u"2"_s, u"O'Neil邸"_s);
        press(s->DBE_K_NAME, Qt::Key_F11);
        QCOMPARE(boxes.texts(), QStringList{u"O'NEIL邸 はすでに登録されています。"_s});
    }

    // An existing contract saved unchanged passes both duplicate checks.
    void unchangedContractPasses()
    {
        env->contract(id(1), u"01"_s, env->ceilProject, id(91), QDate(2024, 5, 1), 1000, 100);
        TF_ukeoi_sub* s = openExisting(id(1), u"01"_s);
        Msg::Recorder boxes;
        press(s->DBE_K_NAME, Qt::Key_F11);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(s->COMMIT_FLG);
    }

    // A kind deleted by another user after it was typed is cleared and asked for.
    void kindDeletedMeanwhile()
    {
        TF_ukeoi_sub* s = openNew(env->ceilProject);
        fill(s, u"1"_s, u"本体工事"_s);
        QCOMPARE(s->DBE_K_KUBUN->text(), u"本体"_s);
        env->exec(u"DELETE FROM T_KEIYAKU_KUBUN WHERE K_KUBUN_ID = :I"_s, {{u"I"_s, id(91)}});
        Msg::Recorder boxes;
        press(s->DBE_K_NAME, Qt::Key_F11);
        QCOMPARE(boxes.texts(), QStringList{u"請負区分を選択してください。"_s});
        QCOMPARE(QApplication::focusWidget(), s->DBE_K_KUBUN_ID);
        QCOMPARE(s->DBE_K_KUBUN_ID->text(), QString());
        QCOMPARE(env->count(u"KOJI_ID = :K"_s, {{u"K"_s, env->ceilProject}}), 0);
    }

    // With a fiscal start an empty date is asked for, not refused as lying before the fiscal start.
    void emptyDateBeforeTheFiscalStartCheck()
    {
        ScreenContext::setFiscalStart([] { return QDate(2024, 4, 1); });
        TF_ukeoi_sub* s = openNew(env->ceilProject);
        fill(s, u"1"_s, u"本体工事"_s, QString());
        Msg::Recorder boxes;
        press(s->DBE_K_NAME, Qt::Key_F11);
        QCOMPARE(boxes.texts(), QStringList{u"請負日を入力してください。"_s});
        QCOMPARE(QApplication::focusWidget(), s->DBE_K_DATE);
        // A date before the fiscal start gets the fiscal-start message.
        boxes.clear();
        type(s->DBE_K_DATE, u"2024/03/31"_s);
        press(s->DBE_K_NAME, Qt::Key_F11);
        QCOMPARE(boxes.texts(), QStringList{ShellServices::kisyuMessage(QDate(2024, 4, 1))});
        QVERIFY(s->isVisible());
    }

    // 1,000,001 at 10 %: the customer's rule rounds the tax; a typed tax changes the total only.
    void taxByTheCustomersRule_data()
    {
        QTest::addColumn<bool>("ceil");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        QTest::newRow("切上げ") << true << u"100,001"_s << u"1,100,002"_s;
        QTest::newRow("四捨五入") << false << u"100,000"_s << u"1,100,001"_s;
    }
    void taxByTheCustomersRule()
    {
        QFETCH(bool, ceil);
        QFETCH(QString, tax);
        QFETCH(QString, total);
        TF_ukeoi_sub* s = openNew(ceil ? env->ceilProject : env->roundProject);
        type(s->DBE_K_MONEY, u"1000001"_s);
        press(s->DBE_K_MONEY, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->DBE_TAX);
        QCOMPARE(s->dataSet().fieldByName(u"K_MONEY"_s).asDouble(), 1000001.0);
        QCOMPARE(s->DBE_TAX->text(), tax);
        QCOMPARE(s->DBE_K_MONEY_KOMI->text(), total);
        type(s->DBE_TAX, u"5"_s);
        press(s->DBE_TAX, Qt::Key_Return);
        QCOMPARE(s->dataSet().fieldByName(u"K_MONEY"_s).asDouble(), 1000001.0);
        QCOMPARE(s->DBE_K_MONEY_KOMI->text(), u"1,000,006"_s);
        // A new rate computes the tax again.
        type(s->DBE_TAX_RITSU, u"8"_s);
        press(s->DBE_TAX_RITSU, Qt::Key_Return);
        QCOMPARE(s->DBE_TAX->text(), ceil ? u"80,001"_s : u"80,000"_s);
    }

    // An existing contract of a completed project dated before the fiscal start can be seen, not
    // saved, and closes without a question.
    void completedBeforeFiscalStartIsReadOnly()
    {
        ScreenContext::setFiscalStart([] { return QDate(2024, 4, 1); });
        env->exec(u"UPDATE T_KOJI SET KANSEI = '完成', KOKI_E = '2024-03-31' WHERE KOJI_ID = :K"_s, {{u"K"_s, env->ceilProject}});
        env->contract(id(1), u"1"_s, env->ceilProject, id(91), QDate(2024, 3, 1), 1000, 100);
        TF_ukeoi_sub* s = openExisting(id(1), u"1"_s);
        QVERIFY(!s->A_COMMIT->isEnabled());
        QVERIFY(!s->BB_COMMIT->isEnabled());
        type(s->DBE_K_NAME, u"変更"_s);
        Msg::Recorder boxes;
        press(s->DBE_K_NAME, Qt::Key_F11);
        QVERIFY(s->isVisible());
        s->close();
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(!s->isVisible());
        QVERIFY(!s->COMMIT_FLG);
        QCOMPARE(env->value(u"SELECT K_NAME FROM T_KEIYAKU WHERE K_ID = :I"_s, {{u"I"_s, id(1)}}).toString(), u"本体工事"_s);
        // The same contract of a project still open may be changed.
        env->exec(u"UPDATE T_KOJI SET KANSEI = '未成' WHERE KOJI_ID = :K"_s, {{u"K"_s, env->ceilProject}});
        s = openExisting(id(1), u"1"_s);
        QVERIFY(s->A_COMMIT->isEnabled());
    }

    void cancellingANewContractLeavesNoRow()
    {
        TF_ukeoi_sub* s = openNew(env->ceilProject);
        fill(s, u"1"_s, u"本体工事"_s);
        Msg::Recorder boxes;
        boxes.answer(QMessageBox::Yes);
        press(s->DBE_K_NAME, Qt::Key_F12);
        QCOMPARE(boxes.texts(), QStringList{u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s});
        QVERIFY(!s->isVisible());
        QVERIFY(!s->COMMIT_FLG);
        QCOMPARE(env->count(u"KOJI_ID = :K"_s, {{u"K"_s, env->ceilProject}}), 0);
    }

    // The close box right after opening asks to save; No closes an unchanged contract without a
    // second question.
    void closeBoxAsksToSave()
    {
        env->contract(id(1), u"1"_s, env->ceilProject, id(91), QDate(2024, 5, 1), 1000, 100);
        TF_ukeoi_sub* s = openExisting(id(1), u"1"_s);
        Msg::Recorder boxes;
        boxes.answer(QMessageBox::No);
        s->close();
        QCOMPARE(boxes.texts(), QStringList{u"内容を保存しますか？"_s});
        QVERIFY(!s->isVisible());
        QVERIFY(!s->COMMIT_FLG);
        // Yes with a refused check stays open with the input.
        s = openExisting(id(1), u"1"_s);
        type(s->DBE_K_NAME, QString());
        boxes.clear();
        boxes.answer(QMessageBox::Yes);
        s->close();
        QCOMPARE(boxes.texts(), (QStringList{u"内容を保存しますか？"_s, u"請負名を入力してください。"_s}));
        QVERIFY(s->isVisible());
    }
};

VELNA_TEST_MAIN(tst_UkeoiSub)
#include "tst_ukeoisub.moc"
