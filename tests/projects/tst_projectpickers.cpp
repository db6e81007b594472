// The pickers of the work-type dialog, opened as a user opens them: F4 in the field and a click on the
// field's button, a double click on a row of the list, and the choice shown in the field.
#include "ProjectTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <masters/Fkosyu_name_list.h>
#include <projects/Fkosyu_sub.h>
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
};

VELNA_TEST_MAIN(tst_ProjectPickers)
#include "tst_projectpickers.moc"
