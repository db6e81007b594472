// The contract slip and the contract picker as their callers of the earlier folders reach them: the
// project form that asks for a first contract and opens one from its work-type tab, the work-type form
// whose contract list registers a missing contract, and the slip's name and kind pickers.
#include "../projects/ProjectTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <masters/Fk_kubun_list.h>
#include <masters/Fk_name_list.h>
#include <projects/Fkoji_sub.h>
#include <projects/Fkosyu_sub.h>
#include <sales/ContractScreens.h>
#include <sales/Fukeoi_list.h>
#include <sales/Fukeoi_sub.h>

#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace projecttest;
using testutil::whenModal;

namespace {

// Opens the field's aid the way the row asks: F4 with the focus in it, or its button.
void openAid(DBEdit* edit, bool byButton)
{
    if (byButton) {
        auto* button = edit->findChild<QToolButton*>();
        QVERIFY2(button && button->isVisible(), "the field has no button");
        gesture::click(button);
    } else {
        edit->setFocus();
        press(edit, Qt::Key_F4);
    }
}

// Answers the next picker of type List by double-clicking the row whose column holds value.
template <class List>
void pickRow(bool& shown, const QString& column, const QString& value)
{
    testutil::whenModal<List>([&shown, column, value](List* list) {
        shown = true;
        QVERIFY(list->list().locate(column, {value}));
        gesture::doubleClickCell(list->RxDBGrid1, list->list().currentRow(), 0);
    });
}

// Kept where VELNA_SCREENSHOT_DIR names a folder.
void keepPicture(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    QVERIFY(w->grab().save(QDir(folder).filePath(name)));
}

}  // namespace

class tst_ContractCallers : public QObject {
    Q_OBJECT

    std::unique_ptr<ProjectEnv> env;
    std::unique_ptr<TF_koji_sub> dialog;
    std::unique_ptr<TF_kosyu_sub> kosyu;

    template <class T = QWidget>
    T* w(const char* name) const
    {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    TF_koji_sub* openNew()
    {
        const QString kojiId = env->dm->INSERT_T_KOJI();
        [&] { QVERIFY(kojiId != u"0000000000"_s); }();
        dialog = std::make_unique<TF_koji_sub>();
        dialog->KEY_ID = kojiId;
        dialog->P_KUBUN->setNew();
        showActive(dialog.get());
        return dialog.get();
    }
    // Every field a registration asks for, typed as a user does.
    void fillValid(const QString& code)
    {
        type(w("DBE_CD"), code);
        type(w("DBE_KOJI_NAME_S"), u"新しい工事"_s);
        type(w("DBE_CUST_ID"), u"C1"_s);
        type(w("DBE_JYUTYU_KUBUN_ID"), u"1"_s);
        type(w("DBE_KOKI_S"), u"2024/06/01"_s);
    }

private slots:
    void init()
    {
        env = std::make_unique<ProjectEnv>();
        QVERIFY(env->start());
        registerContractScreens(PickerRegistry::instance());
        env->customer(id(501), u"C1"_s, u"東雲建設"_s);
        env->contractKind(id(91), u"91"_s, u"本体"_s);
        env->contractKind(id(92), u"92"_s, u"追加"_s);
        env->project(id(100), u"0777"_s, u"既存の工事"_s, id(501));
        env->exec(u"DELETE FROM T_K_NAME"_s);
        env->exec(u"INSERT INTO T_K_NAME (K_NAME, SORT_ID) VALUES ('本体工事', 1)"_s);
        env->exec(u"INSERT INTO T_K_NAME (K_NAME, SORT_ID) VALUES ('追加工事', 2)"_s);
        env->refreshLookups();
    }
    void cleanup()
    {
        dialog.reset();
        kosyu.reset();
        env.reset();
    }

    void registeringWithoutContractOpensTheContractDialog()
    {
        TF_koji_sub* d = openNew();
        fillValid(u"0100"_s);
        Msg::Recorder boxes;
        bool contractShown = false;
        whenModal<TF_ukeoi_sub>([&](TF_ukeoi_sub* u) {
            contractShown = true;
            QCOMPARE(u->KOJI_ID, d->KEY_ID);
            QVERIFY(u->P_KUBUN->isNew());
            type(u->DBE_CD, u"01"_s);
            type(u->DBE_K_NAME, u"本体工事"_s);
            type(u->DBE_K_KUBUN_ID, u"91"_s);
            type(u->DBE_K_DATE, u"2024/06/01"_s);
            type(u->DBE_K_MONEY, u"1000000"_s);
            press(u->DBE_K_MONEY, Qt::Key_F11);
            QVERIFY(u->COMMIT_FLG);
        });
        press(w("DBE_KOKI_S"), Qt::Key_F11);
        QVERIFY(contractShown);
        QCOMPARE(boxes.texts(), QStringList{u"請負伝票を最低１つは登録してください。\r\n\r\n※ 請負金額が決まっていない場合は請負日と請負名のみ登録してください。"_s});
        QCOMPARE(boxes.last().icon, Msg::Icon::Information);
        // The contract is saved and shown; the project dialog stays open, nothing of the project saved.
        QVERIFY(d->isVisible());
        QVERIFY(!d->COMMIT_FLG);
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KEIYAKU WHERE KOJI_ID = :I"_s, {{u"I"_s, d->KEY_ID}}).toInt(), 1);
        // At the standard rate a new company starts with.
        QCOMPARE(env->value(u"SELECT K_MONEY_KOMI FROM T_KEIYAKU WHERE KOJI_ID = :I"_s, {{u"I"_s, d->KEY_ID}}).toDouble(), 1100000.0);
        QCOMPARE(env->value(u"SELECT KOJI_CD FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, d->KEY_ID}}).toString(), d->KEY_ID);
        ClientDataSet& seikyu = *env->dm->CDS_KOJI_SEIKYU;
        QCOMPARE(seikyu.fieldByName(u"SORT_ID"_s).asInt(), 0);
        QCOMPARE(seikyu.fieldByName(u"K_NAME"_s).asString(), u"本体工事"_s);
        // The second 登録 registers.
        boxes.clear();
        press(w("DBE_KOKI_S"), Qt::Key_F11);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(d->COMMIT_FLG);
        QCOMPARE(env->value(u"SELECT KOJI_CD FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, d->KEY_ID}}).toString(), u"0100"_s);
    }

    void onlyContractEditedFromWorkTypeTabWithTax()
    {
        env->contract(id(1), u"01"_s, id(100), id(91), QDate(2024, 6, 10), 1000000, 100000);
        dialog = std::make_unique<TF_koji_sub>();
        dialog->KEY_ID = id(100);
        dialog->KEY_CD = u"0777"_s;
        dialog->TAX_NUKI_FLG = u"False"_s;
        dialog->P_KUBUN->setChange();
        QVERIFY(showActive(dialog.get()));
        QCOMPARE(w<QLabel>("L_TAX")->text(), u"【税込み】"_s);
        // With tax included the table holds the contract, its total and the project total.
        QCOMPARE(env->dm->CDS_KOJI_KOSYU->recordCount(), 3);
        auto* tabs = w<QTabWidget>("PageControl1");
        tabs->setCurrentIndex(1);
        auto* grid = w<QTableView>("RxDBGrid2");
        grid->setFocus();
        press(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(env->dm->CDS_KOJI_KOSYU->fieldByName(u"SORT_ID"_s).asInt(), 0);
        QString opened;
        whenModal<TF_ukeoi_sub>([&](TF_ukeoi_sub* u) {
            opened = u->KEY_ID;
            QVERIFY(!u->P_KUBUN->isNew());
            press(u->DBE_K_NAME, Qt::Key_F12);
        });
        press(grid, Qt::Key_F2);
        QCOMPARE(opened, id(1));
    }

    // A project without contracts: the work type's contract list was empty and had no 新規, so the work type
    // could not be registered (「請負伝票を選択してください。」). F1 in the list registers one and lists it.
    void contractListOffersNew()
    {
        env->project(id(102), u"0999"_s, u"契約のない工事"_s, id(501));
        const QString kosyuId = env->dm->INSERT_T_KOSYU(id(102));
        kosyu = std::make_unique<TF_kosyu_sub>();
        kosyu->KEY_ID = kosyuId;
        kosyu->P_KUBUN->setNew();
        QVERIFY(showActive(kosyu.get()));
        TF_kosyu_sub* d = kosyu.get();
        type(d->DBE_CD, u"1"_s);
        type(d->DBE_KOSYU_NAME, u"仮設工事"_s);

        bool listShown = false;
        bool contractShown = false;
        whenModal<TF_ukeoi_list>([&](TF_ukeoi_list* list) {
            listShown = true;
            QVERIFY(list->list().isEmpty());
            QVERIFY(list->A_INSERT->isEnabled());
            QVERIFY(!list->A_LOAD->isEnabled() && !list->A_DELETE->isEnabled());
            whenModal<TF_ukeoi_sub>([&](TF_ukeoi_sub* u) {
                contractShown = true;
                QCOMPARE(u->KOJI_ID, id(102));
                QVERIFY(u->P_KUBUN->isNew());
                type(u->DBE_CD, u"01"_s);
                type(u->DBE_K_NAME, u"本体工事"_s);
                type(u->DBE_K_KUBUN_ID, u"91"_s);
                type(u->DBE_K_DATE, u"2024/06/01"_s);
                press(u->DBE_K_DATE, Qt::Key_F11);
                QVERIFY(u->COMMIT_FLG);
            });
            press(list->RxDBGrid1, Qt::Key_F1);
            // The list shows the new contract once the search pauses; Enter takes it.
            QTRY_VERIFY(!list->list().isEmpty());
            QCOMPARE(list->list().fieldByName(u"K_CD"_s).asString(), u"01"_s);
            list->RxDBGrid1->setFocus();
            press(list->RxDBGrid1, Qt::Key_Return);
        });
        d->DBE_K_ID->setFocus();
        press(d->DBE_K_ID, Qt::Key_F4);
        QVERIFY(listShown);
        QVERIFY(contractShown);
        QCOMPARE(d->DBE_K_NAME->text(), u"本体工事"_s);
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KEIYAKU WHERE KOJI_ID = :I"_s, {{u"I"_s, id(102)}}).toInt(), 1);

        // The work type now registers with it.
        Msg::Recorder boxes;
        press(d->DBE_KOSYU_NAME, Qt::Key_F11);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(d->COMMIT_FLG);
    }

    // 請負伝票登録: 請負名 copies a contract name, 区分 takes the chosen kind's id and shows its code and name.
    void contractNameAndKind_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<QString>("field");
        QTest::newRow("請負名 F4") << false << u"K_NAME"_s;
        QTest::newRow("請負名 button") << true << u"K_NAME"_s;
        QTest::newRow("区分 F4") << false << u"K_KUBUN_ID"_s;
        QTest::newRow("区分 button") << true << u"K_KUBUN_ID"_s;
    }
    void contractNameAndKind()
    {
        env->contract(id(1), u"01"_s, id(100), id(91), QDate::currentDate(), 1000000, 100000);
        QFETCH(bool, byButton);
        QFETCH(QString, field);
        TF_ukeoi_sub dialog;
        dialog.KEY_ID = id(1);
        dialog.KEY_CD = u"01"_s;
        dialog.P_KUBUN->setChange();
        QVERIFY(showActive(&dialog));
        QCOMPARE(dialog.DBE_K_KUBUN_ID->text(), u"91"_s);
        bool shown = false;
        if (field == u"K_NAME"_s) {
            pickRow<TF_k_name_list>(shown, u"K_NAME"_s, u"追加工事"_s);
            openAid(dialog.DBE_K_NAME, byButton);
            QVERIFY2(shown, "the contract-name list did not open");
            QCOMPARE(dialog.DBE_K_NAME->text(), u"追加工事"_s);
            QCOMPARE(dialog.dataSet().fieldByName(u"K_NAME"_s).asString(), u"追加工事"_s);
        } else {
            pickRow<TF_k_kubun_list>(shown, u"K_KUBUN_CD"_s, u"92"_s);
            openAid(dialog.DBE_K_KUBUN_ID, byButton);
            QVERIFY2(shown, "the contract-kind list did not open");
            QCOMPARE(dialog.dataSet().fieldByName(u"K_KUBUN_ID"_s).asString(), id(92));
            QCOMPARE(dialog.DBE_K_KUBUN_ID->text(), u"92"_s);
            QCOMPARE(dialog.DBE_K_KUBUN->text(), u"追加"_s);
        }
        QVERIFY(dialog.isDirty());
        keepPicture(&dialog, u"ukeoi_sub_%1.png"_s.arg(field));
        // Registered, the choice is stored.
        Msg::Recorder boxes;
        press(dialog.DBE_CD, Qt::Key_F11);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(dialog.COMMIT_FLG);
        const QString expected = field == u"K_NAME"_s ? u"追加工事"_s : id(92);
        QCOMPARE(env->value(u"SELECT %1 FROM T_KEIYAKU WHERE K_ID = :I"_s.arg(field), {{u"I"_s, id(1)}}).toString(), expected);
    }
};

VELNA_TEST_MAIN(tst_ContractCallers)
#include "tst_contractcallers.moc"
