// The pickers of the work-type dialog, opened as a user opens them: F4 in the field and a click on the
// field's button, a double click on a row of the list, and the choice shown in the field.
#include "ProjectTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <masters/Fkosyu_name_list.h>
#include <projects/Fkoji_gappei.h>
#include <projects/Fkoji_list.h>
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

    // 工事合併's 追加 by its letter opens the project list on the completed projects, their completion
    // dates open: for the source of every customer, for the target of the customer the source fixed.
    // The projects chosen are the source and the target.
    void mergeTargetFromTheProjectList()
    {
        env->exec(u"UPDATE T_KAISYA SET KISYU = '2024-04-01', KIMATSU = '2025-03-31'"_s);
        env->customer(id(502), u"C2"_s, u"港北工務店"_s);
        env->project(id(110), u"0110"_s, u"完成した工事"_s, id(501));
        env->project(id(111), u"0111"_s, u"他の顧客の工事"_s, id(502));
        env->project(id(112), u"0112"_s, u"未成の工事"_s, id(501));
        env->exec(u"UPDATE T_KOJI SET KANSEI = '完成', KOKI_E = '2024-10-31' WHERE KOJI_ID IN (:A, :B)"_s,
                  {{u"A"_s, id(110)}, {u"B"_s, id(111)}});
        env->refreshLookups();
        env->lookup->refreshLookup(u"CDS_T_KAISYA"_s);
        QString progress;
        bool datesOpen = false;
        QList<QStringList> listed;
        QStringList sources, targets;
        testutil::whenModal<TF_koji_gappei>([&](TF_koji_gappei* d) {
            // The project list as the user answers it: what it lists, then 0110 by a double click.
            auto choose = [&](int key) {
                testutil::whenModal<TF_koji_list>([&](TF_koji_list* list) {
                    progress = list->CB_KANSEI->currentText();
                    datesOpen = list->E_S_DATE->isEnabled();
                    ClientDataSet& rows = list->list();
                    QStringList ids;
                    for (rows.first(); !rows.eof(); rows.next())
                        ids << rows.fieldByName(u"KOJI_ID"_s).asString();
                    ids.sort();
                    listed << ids;
                    QVERIFY(rows.locate(u"KOJI_ID"_s, {id(110)}));
                    gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
                });
                const qsizetype before = listed.size();
                gesture::press(Qt::Key(key), Qt::AltModifier);
                // The button's letter clicks it after its press is shown.
                QTRY_COMPARE(listed.size(), before + 1);
                QTRY_COMPARE(QApplication::activeModalWidget(), d);
                // Its keys reach it again once it is the active window.
                d->activateWindow();
                QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
            };
            choose(Qt::Key_A);
            choose(Qt::Key_C);
            for (ClientDataSet* ds : {env->dm->CDS_MOTO_KOJI, env->dm->CDS_SAKI_KOJI})
                for (ds->first(); !ds->eof(); ds->next())
                    (ds == env->dm->CDS_MOTO_KOJI ? sources : targets) << ds->fieldByName(u"KOJI_ID"_s).asString();
            gesture::press(Qt::Key_Escape);
        });
        TF_koji_gappei::runMerge(nullptr);
        QCOMPARE(progress, u"完成"_s);
        QVERIFY(datesOpen);
        QCOMPARE(listed, (QList<QStringList>{{id(110), id(111)}, {id(110)}}));
        QCOMPARE(sources, QStringList{id(110)});
        QCOMPARE(targets, QStringList{id(110)});
    }
};

VELNA_TEST_MAIN(tst_ProjectPickers)
#include "tst_projectpickers.moc"
