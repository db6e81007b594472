// The receipt-kind picker and dialog driven by keys over a real database: the prefix search in any
// letter case, the checks of code and name, a new kind with its id and its place in the list and in
// the kinds every receipt table reads, an edit, and a kind that cannot be deleted.
#include "ContractTestUtil.h"

#include <sales/Fnyukin_kubun_list.h>
#include <sales/Fnyukin_kubun_sub.h>

#include <QLabel>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace contracttest;

// Drives the receipt-kind picker and its edit dialog with key presses and checks screen, shared
// data sets and database against each other. Before each test init builds a fresh environment with
// one extra kind, and cleanup takes it down, so no test sees another's rows. A test opens the
// picker, usually through open(), and starts the dialog from its grid with F1 for a new kind or F2
// for the current one. Since the dialog is modal, its steps are handed to whenModal before the key
// that opens it is pressed.
class tst_NyukinKubun : public QObject {
    Q_OBJECT

    std::unique_ptr<ContractEnv> env;
    std::unique_ptr<TF_nyukin_kubun_list> picker;

    ClientDataSet& list() const { return *env->lists->CDS_NYUKIN_KUBUN_LIST; }
    TF_nyukin_kubun_list* open(const QString& text = {})
    {
        picker = std::make_unique<TF_nyukin_kubun_list>();
        picker->E_ID->setText(text);
        picker->NYUKIN_KUBUN_LIST_OPEN(text);
        showActive(picker.get());
        return picker.get();
    }
    // Codes in the separate lookup data set, not in the picker's list, so a test can tell whether
    // a save reached both.
    QStringList lookupCodes() const
    {
        return columnOf(*env->lookup->CDS_T_NYUKIN_KUBUN, u"N_KUBUN_CD"_s);
    }

private slots:
    void init()
    {
        env = std::make_unique<ContractEnv>();
        QVERIFY_DB(QVERIFY(env->start()));
        auto c = env->db->connect();
        // The lower-case code is needed twice: the search must find it from a typed x, and the
        // dialog must accept X1 beside it.
        fixture::addReceiptKind(*c, u"x1"_s, u"小文字の区分"_s);
    }
    void cleanup()
    {
        // The picker goes before the environment, whose data sets it shows.
        picker.reset();
        env.reset();
    }

    void searchByPrefixInAnyCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("prefix") << u"05"_s << u"05"_s << QStringList{u"050"_s, u"051"_s};
        QTest::newRow("lower-case code") << u"x"_s << u"X"_s << QStringList{u"x1"_s};
        // 051 contains 51 but does not begin with it, so the list must end up empty and the count
        // must read 0 件.
        QTest::newRow("nothing inside a code") << u"51"_s << u"51"_s << QStringList{};
    }
    void searchByPrefixInAnyCase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, codes);
        TF_nyukin_kubun_list* p = open();
        // More than three rows before typing proves that the one or two rows expected later come
        // from the search.
        QVERIFY(list().recordCount() > 3);
        p->E_ID->setFocus();
        QTest::keyClicks(p->E_ID, typed);
        // The field turns x into X, yet the row x1 must still be found, so the search cannot
        // compare the shown text exactly.
        QCOMPARE(p->E_ID->text(), shown);
        QCOMPARE(columnOf(list(), u"N_KUBUN_CD"_s), codes);
        QCOMPARE(p->SB_COUNT->text(), u"%1 件"_s.arg(codes.size()));
    }

    void checksOfTheDialog_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << QString() << u"小切手"_s << u"CodeNoを入力して下さい。"_s;
        // A name of two blanks counts as no name.
        QTest::newRow("no name") << u"061"_s << u"  "_s << u"入金区分を入力してください。"_s;
        QTest::newRow("code taken") << u"051"_s << u"小切手"_s << u"No： 051 はすでに登録されています。"_s;
        QTest::newRow("name taken") << u"061"_s << u"でんさい"_s << u"でんさい はすでに登録されています。"_s;
        // An empty message marks the row that must be saved without any box.
        QTest::newRow("code differing in case") << u"X1"_s << u"約束手形"_s << QString();
    }
    void checksOfTheDialog()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TF_nyukin_kubun_sub d;
        d.P_KUBUN->setNew();
        QVERIFY(showActive(&d));
        QCOMPARE(QApplication::focusWidget(), d.DBE_CD);
        type(d.DBE_CD, code);
        type(d.DBE_NAME, name);
        Msg::Recorder boxes;
        press(d.DBE_NAME, Qt::Key_F11);
        if (message.isEmpty()) {
            QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
            // x1 already has the name 小文字の区分, so reading 約束手形 under X1 shows that a row of its own
            // was written.
            QCOMPARE(env->value(u"SELECT N_KUBUN FROM T_NYUKIN_KUBUN WHERE N_KUBUN_CD = :C"_s, {{u"C"_s, code}}).toString(), name);
            return;
        }
        QCOMPARE(boxes.texts(), QStringList{message});
        QVERIFY(d.isVisible());
    }

    // A new kind takes MAXID + 1, is listed under its own code as the current row, and is among the
    // kinds the receipt tables read.
    void newKindListedAndLookedUp()
    {
        // Ids are text, so the cast makes MAX compare them as numbers. It must be read before the
        // dialog saves, or the new id would be counted in.
        const int maxId = env->value(u"SELECT MAX(CAST(N_KUBUN_ID AS INTEGER)) FROM T_NYUKIN_KUBUN"_s).toInt();
        TF_nyukin_kubun_list* p = open(u"05"_s);
        QVERIFY(!lookupCodes().contains(u"099"_s));
        testutil::whenModal<TF_nyukin_kubun_sub>([&](TF_nyukin_kubun_sub* d) {
            QVERIFY(d->P_KUBUN->isNew());
            // The blanks around the code are deliberate: the queries below expect plain 099.
            type(d->DBE_CD, u" 099 "_s);
            type(d->DBE_NAME, u"送金小切手"_s);
            press(d->DBE_NAME, Qt::Key_F11);
            QVERIFY(d->COMMIT_FLG);
        });
        p->RxDBGrid1->setFocus();
        press(p->RxDBGrid1, Qt::Key_F1);
        const QString newId = TDM_db_m::formatId(maxId + 1);
        QCOMPARE(env->value(u"SELECT N_KUBUN_CD FROM T_NYUKIN_KUBUN WHERE N_KUBUN_ID = :I"_s, {{u"I"_s, newId}}).toString(), u"099"_s);
        // The picker was opened on 05, which would hide 099, so after the save the search text
        // must have moved to the new code.
        QCOMPARE(p->E_ID->text(), u"099"_s);
        QCOMPARE(columnOf(list(), u"N_KUBUN_CD"_s), QStringList{u"099"_s});
        QCOMPARE(list().fieldByName(u"N_KUBUN_ID"_s).asString(), newId);
        QVERIFY(lookupCodes().contains(u"099"_s));
        screenshot(p, u"i54-receipt-kinds.png"_s);
        // Chosen, it is what the caller gets.
        press(p->RxDBGrid1, Qt::Key_Return);
        QVERIFY(p->SEL_FLG);
        QCOMPARE(p->SEL_N_KUBUN_ID, newId);
    }

    // 中止 on a new kind asks even before anything is typed (its empty record is already appended): No
    // keeps the dialog, Yes ends it; an existing kind left as it was closes without a question.
    void cancelOfANewKindAsks()
    {
        const QString question = u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s;
        TF_nyukin_kubun_list* p = open();
        p->RxDBGrid1->setFocus();
        // Starts at the failing value, as does asked below, so the test also fails if the dialog
        // never opens and the handler never runs.
        bool stayed = false;
        testutil::whenModal<TF_nyukin_kubun_sub>([&](TF_nyukin_kubun_sub* d) {
            QVERIFY(d->P_KUBUN->isNew());
            {
                // The inner block ends this recorder before the next one starts, so each F12 is
                // checked against exactly one question.
                Msg::Recorder boxes;
                boxes.answer(QMessageBox::No);
                press(d->DBE_CD, Qt::Key_F12);
                QCOMPARE(boxes.texts(), QStringList{question});
                stayed = d->isVisible();
            }
            Msg::Recorder boxes;
            boxes.answer(QMessageBox::Yes);
            press(d->DBE_CD, Qt::Key_F12);
            QCOMPARE(boxes.texts(), QStringList{question});
        });
        press(p->RxDBGrid1, Qt::Key_F1);
        QVERIFY(stayed);
        // The dialog's global pointer must be null again once it has closed.
        QVERIFY(!F_nyukin_kubun_sub);
        bool asked = true;
        testutil::whenModal<TF_nyukin_kubun_sub>([&](TF_nyukin_kubun_sub* d) {
            QVERIFY(!d->P_KUBUN->isNew());
            Msg::Recorder boxes;
            press(d->DBE_CD, Qt::Key_F12);
            asked = !boxes.texts().isEmpty();
        });
        press(p->RxDBGrid1, Qt::Key_F2);
        QVERIFY(!asked);
        QVERIFY(!F_nyukin_kubun_sub);
    }

    // A reserved kind may be renamed; its id stays, its row stays current; nothing is deleted.
    void editKeepsTheIdAndNothingIsDeleted()
    {
        TF_nyukin_kubun_list* p = open();
        p->RxDBGrid1->setFocus();
        // F2 and F3 act on the current row, so the kind with code 051 is made current first.
        QVERIFY(list().locate(u"N_KUBUN_ID"_s, {u"0000000010"_s}));
        QVERIFY(p->A_LOAD->isEnabled());
        QVERIFY(!p->A_DELETE->isEnabled());
        testutil::whenModal<TF_nyukin_kubun_sub>([&](TF_nyukin_kubun_sub* d) {
            QVERIFY(!d->P_KUBUN->isNew());
            QCOMPARE(d->DBE_CD->text(), u"051"_s);
            type(d->DBE_NAME, u"電子記録債権"_s);
            press(d->DBE_NAME, Qt::Key_F11);
            QVERIFY(d->COMMIT_FLG);
        });
        press(p->RxDBGrid1, Qt::Key_F2);
        QCOMPARE(list().fieldByName(u"N_KUBUN_ID"_s).asString(), u"0000000010"_s);
        QCOMPARE(list().fieldByName(u"N_KUBUN"_s).asString(), u"電子記録債権"_s);
        const int before = env->value(u"SELECT COUNT(*) FROM T_NYUKIN_KUBUN"_s).toInt();
        Msg::Recorder boxes;
        // Yes is ready in case F3 should ask: a deletion would then go through and show up in the
        // row count.
        boxes.answer(QMessageBox::Yes);
        press(p->RxDBGrid1, Qt::Key_F3);
        QVERIFY(boxes.boxes().isEmpty());
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_NYUKIN_KUBUN"_s).toInt(), before);
    }

    void emptyListChoosesNothing()
    {
        TF_nyukin_kubun_list* p = open(u"ZZZ"_s);
        QVERIFY(list().isEmpty());
        // An empty grid has no cell to aim at, so the double click goes to a point in its
        // viewport.
        QTest::mouseDClick(p->RxDBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        // SEL_FLG is set even though no row exists, so the flag alone does not mean a kind was
        // chosen; the empty id tells.
        QVERIFY(p->SEL_FLG);
        QCOMPARE(p->SEL_N_KUBUN_ID, QString());
    }

    // The picker kind the receipt lines' code entry asks for.
    void registeredForCodeEntry()
    {
        QVERIFY(PickerRegistry::instance().has(PickerKind::NyukinKubunList));
        auto pickerOf = PickerRegistry::instance().create(PickerKind::NyukinKubunList);
        // Creating the picker through the registry must also set the global pointer, before open
        // is called.
        QVERIFY(F_nyukin_kubun_list != nullptr);
        pickerOf->open(u"05"_s);
        QCOMPARE(columnOf(list(), u"N_KUBUN_CD"_s), (QStringList{u"050"_s, u"051"_s}));
    }
};

VELNA_TEST_MAIN(tst_NyukinKubun)
#include "tst_nyukinkubun.moc"
