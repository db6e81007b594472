// The pickers of the work-type and contract dialogs, opened as a user opens them: F4 in the field and a
// click on the field's button, a double click on a row of the list, and the choice shown in the field.
#include "ProjectTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <masters/Fk_kubun_list.h>
#include <masters/Fk_name_list.h>
#include <masters/Fkosyu_name_list.h>
#include <projects/Fkosyu_sub.h>
#include <projects/Fukeoi_sub.h>
#include <TestMain.h>

#include <QDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace projecttest;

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
void screenshot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    QVERIFY(w->grab().save(QDir(folder).filePath(name)));
}

}  // namespace

class tst_ProjectPickers : public QObject {
    Q_OBJECT

    std::unique_ptr<ProjectEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<ProjectEnv>();
        QVERIFY(env->start());
        env->customer(id(501), u"C1"_s, u"東雲建設"_s);
        env->contractKind(id(91), u"91"_s, u"本体"_s);
        env->contractKind(id(92), u"92"_s, u"追加"_s);
        env->project(id(100), u"0777"_s, u"既存の工事"_s, id(501));
        env->contract(id(1), u"01"_s, id(100), id(91), QDate::currentDate(), 1000000, 100000);
        env->exec(u"DELETE FROM T_KOSYU_NAME"_s);
        env->exec(u"INSERT INTO T_KOSYU_NAME (KOSYU_NAME, SORT_ID) VALUES ('仮設工事', 1)"_s);
        env->exec(u"INSERT INTO T_KOSYU_NAME (KOSYU_NAME, SORT_ID) VALUES ('屋根工事', 2)"_s);
        env->exec(u"DELETE FROM T_K_NAME"_s);
        env->exec(u"INSERT INTO T_K_NAME (K_NAME, SORT_ID) VALUES ('本体工事', 1)"_s);
        env->exec(u"INSERT INTO T_K_NAME (K_NAME, SORT_ID) VALUES ('追加工事', 2)"_s);
        env->refreshLookups();
    }
    void cleanup() { env.reset(); }

    // 工事の工種登録: 工種名 copies a name of the work-type-name list.
    void workTypeName_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("F4") << false;
        QTest::newRow("button") << true;
    }
    void workTypeName()
    {
        QFETCH(bool, byButton);
        TF_kosyu_sub dialog;
        dialog.KEY_ID = env->dm->INSERT_T_KOSYU(id(100));
        dialog.P_KUBUN->setNew();
        QVERIFY(showActive(&dialog));
        bool shown = false;
        pickRow<TF_kosyu_name_list>(shown, u"KOSYU_NAME"_s, u"屋根工事"_s);
        openAid(dialog.DBE_KOSYU_NAME, byButton);
        QVERIFY2(shown, "the work-type-name list did not open");
        QCOMPARE(dialog.DBE_KOSYU_NAME->text(), u"屋根工事"_s);
        screenshot(&dialog, u"kosyu_sub.png"_s);
        QCOMPARE(dialog.dataSet().fieldByName(u"KOSYU_NAME"_s).asString(), u"屋根工事"_s);
        QVERIFY(dialog.isDirty());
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
        screenshot(&dialog, u"ukeoi_sub_%1.png"_s.arg(field));
        // Registered, the choice is stored.
        Msg::Recorder boxes;
        press(dialog.DBE_CD, Qt::Key_F11);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(dialog.COMMIT_FLG);
        const QString expected = field == u"K_NAME"_s ? u"追加工事"_s : id(92);
        QCOMPARE(env->value(u"SELECT %1 FROM T_KEIYAKU WHERE K_ID = :I"_s.arg(field), {{u"I"_s, id(1)}}).toString(), expected);
    }
};

VELNA_TEST_MAIN(tst_ProjectPickers)
#include "tst_projectpickers.moc"
