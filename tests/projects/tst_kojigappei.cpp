// The project merge dialog driven by keys over a real database, with the project picker answered
// by the test: the merge it starts (work-type codes numbered by id, allocation ratios added, sources
// kept empty or deleted), a merge that fails on an over-long code and leaves every table as it was,
// and the dialog's rules (one customer, no project twice, one target, the OK checks, cancel).
#include "ProjectTestUtil.h"

#include <Gestures.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <projects/Fkoji.h>
#include <projects/Fkoji_gappei.h>

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace projecttest;

// Named, not anonymous: the test class below holds these types.
namespace kojigappei_test {

// The picker as the user answers it: the next project of the queue, and the requests it was given.
struct PickerAnswers {
    QList<TF_koji_gappei::PickedProject> queue;
    QList<TF_koji_gappei::PickRequest> requests;
};

}  // namespace kojigappei_test
using namespace kojigappei_test;

class TestKojiGappei : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mergeNumbersWorkTypesAndAddsRatios_data();
    void mergeNumbersWorkTypesAndAddsRatios();
    void overLongCodeRollsEverythingBack();
    void oneCustomerAndNoProjectTwice();
    void okChecksBothLists();
    void cancelMergesNothing();
    void listCountFollowsTheMerge_data();
    void listCountFollowsTheMerge();
    void screenshot();

private:
    std::unique_ptr<ProjectEnv> env;
    PickerAnswers picks;
    void pick(const QString& kojiId, const QString& custId) { picks.queue.append({kojiId, custId}); }
    QStringList snapshot() const;
    static QStringList ids(ClientDataSet* ds) { return columnOf(*ds, u"KOJI_ID"_s); }
    static void click(TF_koji_gappei*, QPushButton* b)
    {
        b->setFocus();
        press(b, Qt::Key_Return);
    }
};

void TestKojiGappei::init()
{
    env = std::make_unique<ProjectEnv>();
    QVERIFY(env->start());
    picks = {};
    TF_koji_gappei::setProjectPicker([this](QWidget*, const TF_koji_gappei::PickRequest& request)
                                         -> std::optional<TF_koji_gappei::PickedProject> {
        picks.requests.append(request);
        if (picks.queue.isEmpty())
            return std::nullopt;
        return picks.queue.takeFirst();
    });
    env->customer(id(501), u"C1"_s, u"東雲建設"_s);
    env->customer(id(502), u"C2"_s, u"港北工務店"_s);
    env->contractKind(id(91), u"91"_s, u"本体"_s);
    env->project(id(10), u"T10"_s, u"本社ビル新築"_s, id(501));
    env->project(id(11), u"S11"_s, u"本社ビル新築（重複）"_s, id(501));
    env->project(id(12), u"S12"_s, u"本社ビル外構"_s, id(501));
    // The target's work type has the higher id: the numbering follows ids, not projects.
    env->workType(id(2), u"01"_s, id(10), {}, u"基礎工事"_s, 100, 10);
    env->workType(id(1), u"01"_s, id(11), {}, u"躯体工事"_s, 200, 20);
    env->workType(id(3), u"02"_s, id(11), {}, u"外構工事"_s, 50, 5);
    const QString haifu = u"INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG) VALUES (:D, :S, :K, :R, :F)"_s;
    env->exec(haifu, {{"D", QDate(2024, 4, 30)}, {"S", id(5)}, {"K", id(11)}, {"R", u"30"_s}, {"F", u"0"_s}});
    env->exec(haifu, {{"D", QDate(2024, 4, 30)}, {"S", id(5)}, {"K", id(10)}, {"R", u"20"_s}, {"F", u"1"_s}});
    env->exec(haifu, {{"D", QDate(2024, 5, 31)}, {"S", id(5)}, {"K", id(11)}, {"R", u"12.5"_s}, {"F", u"0"_s}});
    env->refreshLookups();
}

void TestKojiGappei::cleanup()
{
    TF_koji_gappei::setProjectPicker({});
    env.reset();
}

QStringList TestKojiGappei::snapshot() const
{
    QStringList out;
    for (const char* table : {"T_KOJI", "T_KEIYAKU", "T_KOSYU", "T_HAIFU"}) {
        const QString t = QString::fromLatin1(table);
        for (const QString& row : env->column(u"SELECT KOJI_ID || '|' || COALESCE(%1, '') FROM %2 ORDER BY 1"_s.arg(
                 t == u"T_KOJI"_s ? u"KOJI_CD"_s
                 : t == u"T_KEIYAKU"_s ? u"K_ID || K_CD || K_NAME"_s
                 : t == u"T_KOSYU"_s ? u"KOSYU_ID || KOSYU_CD || KOSYU_NAME"_s
                                     : u"SYUKEI_DATE || SAIMOKU_ID || HAIFU_RITSU || CHANGE_FLG"_s,
                 t)))
            out << t + u':' + row;
    }
    return out;
}

void TestKojiGappei::mergeNumbersWorkTypesAndAddsRatios_data()
{
    QTest::addColumn<bool>("deleteSources");
    QTest::newRow("sources kept") << false;
    QTest::newRow("sources deleted") << true;
}

void TestKojiGappei::mergeNumbersWorkTypesAndAddsRatios()
{
    QFETCH(bool, deleteSources);
    // The source and the target are both picked.
    pick(id(11), id(501));
    pick(id(10), id(501));
    Msg::Recorder boxes;
    bool acted = false;
    whenModal<TF_koji_gappei>([&](TF_koji_gappei* d) {
        click(d, d->BB_MOTO_INSERT);
        QCOMPARE(ids(env->dm->CDS_MOTO_KOJI), QStringList{id(11)});
        QCOMPARE(env->dm->CDS_MOTO_KOJI->fieldByName(u"KOJI_CD"_s).asString(), u"S11"_s);
        QCOMPARE(d->CUST_ID, id(501));
        click(d, d->BB_SAKI_INSERT);
        QCOMPARE(ids(env->dm->CDS_SAKI_KOJI), QStringList{id(10)});
        QCOMPARE(env->dm->CDS_SAKI_KOJI->fieldByName(u"KOJI_NAME_S"_s).asString(), u"本社ビル新築"_s);
        if (deleteSources) {
            d->CB_DELETE->setFocus();
            QTest::keyClick(d->CB_DELETE, Qt::Key_Space);
        }
        QCOMPARE(d->CB_DELETE->isChecked(), deleteSources);
        click(d, d->BB_OK);
        acted = true;
    });
    QVERIFY(TF_koji_gappei::runMerge(nullptr));
    QVERIFY(acted);
    QCOMPARE(picks.requests.size(), 2);
    // The first pick fixes the customer for the second.
    QVERIFY(picks.requests.first().custId.isEmpty());
    QCOMPARE(picks.requests.last().custId, id(501));
    QCOMPARE(picks.requests.last().progress, u"完成"_s);
    QCOMPARE(boxes.texts(), QStringList{u"合併に成功しました。"_s});
    QCOMPARE(boxes.last().icon, Msg::Icon::Information);

    // 01 + 01 become 01(1) and 01(2) in the order of KOSYU_ID; a code used once stays as it was.
    QCOMPARE(env->column(u"SELECT KOSYU_ID || ':' || KOSYU_CD || ':' || KOJI_ID FROM T_KOSYU ORDER BY KOSYU_ID"_s),
             (QStringList{id(1) + u":01(1):"_s + id(10), id(2) + u":01(2):"_s + id(10), id(3) + u":02:"_s + id(10)}));
    // 30 + 20 for the same month and line item make 50 for the target; the other month stays apart.
    QCOMPARE(env->column(u"SELECT KOJI_ID || ':' || EXTRACT(MONTH FROM SYUKEI_DATE) || ':' || HAIFU_RITSU || ':' || CHANGE_FLG "
                         "FROM T_HAIFU ORDER BY SYUKEI_DATE"_s),
             (QStringList{id(10) + u":4:50:1"_s, id(10) + u":5:12.5:0"_s}));
    // Without the delete option the source stays, empty; with it, it is gone. The target stays.
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID = :K"_s, {{"K", id(11)}}).toInt(), deleteSources ? 0 : 1);
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID = :K"_s, {{"K", id(10)}}).toInt(), 1);
    for (const char* table : {"T_KOSYU", "T_HAIFU"})
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM %1 WHERE KOJI_ID = :K"_s.arg(QString::fromLatin1(table)), {{"K", id(11)}}).toInt(), 0);
    // The lookups other screens show follow the merge.
    QCOMPARE(env->lookup->CDS_T_KOSYU->lookup(u"KOSYU_ID"_s, {id(1)}, u"KOSYU_CD"_s).toString(), u"01(1)"_s);
    QCOMPARE(env->lookup->CDS_T_KOJI->lookup(u"KOJI_ID"_s, {id(11)}, u"KOJI_ID"_s).isValid(), !deleteSources);
    // The dialog has gone and closed its lists.
    QVERIFY(!F_koji_gappei);
    QVERIFY(!env->dm->CDS_MOTO_KOJI->isActive());
}

void TestKojiGappei::overLongCodeRollsEverythingBack()
{
    // "12345678(1)" no longer fits the ten bytes of a contract code: the whole merge is undone,
    // the moves and the deletion of the source included.
    env->contract(id(1), u"12345678"_s, id(10), id(91), QDate(2024, 6, 1), 1000000, 100000);
    env->contract(id(2), u"12345678"_s, id(11), id(91), QDate(2024, 6, 2), 500000, 50000, u"追加工事"_s);
    env->refreshLookups();
    const QStringList before = snapshot();
    pick(id(11), id(501));
    pick(id(10), id(501));
    Msg::Recorder boxes;
    whenModal<TF_koji_gappei>([&](TF_koji_gappei* d) {
        click(d, d->BB_MOTO_INSERT);
        click(d, d->BB_SAKI_INSERT);
        d->CB_DELETE->setChecked(true);
        click(d, d->BB_OK);
    });
    QVERIFY(!TF_koji_gappei::runMerge(nullptr));
    QCOMPARE(boxes.texts(), QStringList{u"合併に失敗しました。"_s});
    QCOMPARE(boxes.last().icon, Msg::Icon::Critical);
    QCOMPARE(snapshot(), before);
    QVERIFY(!env->dm->SQLC_DB.inTransaction());
}

void TestKojiGappei::oneCustomerAndNoProjectTwice()
{
    env->project(id(20), u"X20"_s, u"別顧客の工事"_s, id(502));
    env->refreshLookups();
    pick(id(11), id(501));
    pick(id(11), id(501));  // the same source again
    pick(id(12), id(501));
    pick(id(10), id(501));
    Msg::Recorder boxes;
    whenModal<TF_koji_gappei>([&](TF_koji_gappei* d) {
        QVERIFY(d->CUST_ID.isEmpty());
        for (int i = 0; i < 3; ++i)
            click(d, d->BB_MOTO_INSERT);
        QCOMPARE(ids(env->dm->CDS_MOTO_KOJI), (QStringList{id(11), id(12)}));
        click(d, d->BB_SAKI_INSERT);
        // A second target waits until the first is removed.
        QVERIFY(!d->A_SAKI_INSERT->isEnabled());
        QVERIFY(!d->BB_SAKI_INSERT->isEnabled());
        click(d, d->BB_SAKI_DELETE);
        QVERIFY(env->dm->CDS_SAKI_KOJI->isEmpty());
        QVERIFY(d->BB_SAKI_INSERT->isEnabled());
        // Removing every row keeps the customer of the first choice.
        click(d, d->BB_MOTO_DELETE);
        click(d, d->BB_MOTO_DELETE);
        QVERIFY(env->dm->CDS_MOTO_KOJI->isEmpty());
        QVERIFY(!d->BB_MOTO_DELETE->isEnabled());
        QCOMPARE(d->CUST_ID, id(501));
        click(d, d->BB_MOTO_INSERT);  // the queue is empty: nothing picked
        QVERIFY(env->dm->CDS_MOTO_KOJI->isEmpty());
        click(d, d->BB_CANCEL);
    });
    QVERIFY(!TF_koji_gappei::runMerge(nullptr));
    QVERIFY(boxes.boxes().isEmpty());
    // The first choice had no customer yet; every later one was asked for C1.
    QCOMPARE(picks.requests.size(), 5);
    QVERIFY(picks.requests.first().custId.isEmpty());
    for (int i = 1; i < picks.requests.size(); ++i)
        QCOMPARE(picks.requests.at(i).custId, id(501));
}

void TestKojiGappei::okChecksBothLists()
{
    pick(id(11), id(501));
    Msg::Recorder boxes;
    whenModal<TF_koji_gappei>([&](TF_koji_gappei* d) {
        click(d, d->BB_OK);
        QCOMPARE(boxes.texts(), QStringList{u"合併する工事を選択してください。"_s});
        QCOMPARE(boxes.last().icon, Msg::Icon::Warning);
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget(), d->RxDBGrid1);
        click(d, d->BB_MOTO_INSERT);
        click(d, d->BB_OK);
        QCOMPARE(boxes.last().text, u"合併先工事を選択してください。"_s);
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget(), d->RxDBGrid2);
        // The chosen sources stay.
        QCOMPARE(ids(env->dm->CDS_MOTO_KOJI), QStringList{id(11)});
        QVERIFY(!d->GAPPEI_FLG);
        click(d, d->BB_CANCEL);
    });
    QVERIFY(!TF_koji_gappei::runMerge(nullptr));
    QCOMPARE(boxes.boxes().size(), 2);
}

void TestKojiGappei::cancelMergesNothing()
{
    const QStringList before = snapshot();
    pick(id(10), id(501));
    Msg::Recorder boxes;
    whenModal<TF_koji_gappei>([&](TF_koji_gappei* d) {
        click(d, d->BB_SAKI_INSERT);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(!TF_koji_gappei::runMerge(nullptr));
    QVERIFY(boxes.boxes().isEmpty());
    QCOMPARE(snapshot(), before);
}

void TestKojiGappei::listCountFollowsTheMerge_data()
{
    QTest::addColumn<bool>("deleteSources");
    QTest::newRow("sources kept") << false;
    QTest::newRow("sources deleted") << true;
}

// 合併 from the project list's menu on the selected project: once merged, the list shows what is
// left and its count says as many.
void TestKojiGappei::listCountFollowsTheMerge()
{
    QFETCH(bool, deleteSources);
    env->exec(u"UPDATE T_KOJI SET K_FOLDER_ID = '0000000000' WHERE K_FOLDER_ID IS NULL"_s);
    env->refreshLookups();
    std::unique_ptr<TF_koji> window(new TF_koji);
    window->resize(1100, 600);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    ClientDataSet& list = *env->dm->CDS_Q_KOJI;
    QTRY_VERIFY_WITH_TIMEOUT(list.isActive(), 5000);
    auto listed = [&list] {
        QStringList out = ids(&list);
        out.sort();
        return out;
    };
    QCOMPARE(listed(), (QStringList{id(10), id(11), id(12)}));
    QCOMPARE(window->SB_COUNT->text(), u"3 件"_s);

    // The project selected in the list is no source by itself: the dialog opens with both lists
    // empty and nothing to remove; the source and the target are picked in it.
    gesture::clickCell(window->RxDBGrid1, int(ids(&list).indexOf(id(12))), 0);
    QCOMPARE(list.fieldByName(u"KOJI_ID"_s).asString(), id(12));
    pick(id(11), id(501));
    pick(id(10), id(501));
    Msg::Recorder boxes;
    bool merged = false;
    whenModal<TF_koji_gappei>([&](TF_koji_gappei* d) {
        QVERIFY(ids(env->dm->CDS_MOTO_KOJI).isEmpty());
        QVERIFY(ids(env->dm->CDS_SAKI_KOJI).isEmpty());
        QCOMPARE(d->RxDBGrid1->model()->rowCount(), 0);
        QVERIFY(!d->BB_MOTO_DELETE->isEnabled());
        click(d, d->BB_MOTO_INSERT);
        QCOMPARE(ids(env->dm->CDS_MOTO_KOJI), QStringList{id(11)});
        click(d, d->BB_SAKI_INSERT);
        if (deleteSources) {
            d->CB_DELETE->setFocus();
            QTest::keyClick(d->CB_DELETE, Qt::Key_Space);
        }
        click(d, d->BB_OK);
        merged = true;
    });
    QMenu* work = window->MainMenu1->actions().first()->menu();
    work->popup(window->mapToGlobal(QPoint(10, 30)));
    QVERIFY(QTest::qWaitForWindowExposed(work));
    QTest::mouseClick(work, Qt::LeftButton, {}, work->actionGeometry(window->A_GAPPEI).center());
    QTRY_VERIFY(merged);
    QTRY_COMPARE(boxes.texts(), QStringList{u"合併に成功しました。"_s});
    gesture::settle(50);

    const QStringList left = deleteSources ? QStringList{id(10), id(12)} : QStringList{id(10), id(11), id(12)};
    QCOMPARE(listed(), left);
    QCOMPARE(list.fieldByName(u"KOJI_ID"_s).asString(), id(10));
    QCOMPARE(window->RxDBGrid1->model()->rowCount(), left.size());
    QCOMPARE(window->SB_COUNT->text(), u"%1 件"_s.arg(left.size()));
    window->close();
}

void TestKojiGappei::screenshot()
{
    // A picture of the dialog with both lists filled, written only when VELNA_SCREENSHOT_DIR names a folder.
    const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("VELNA_SCREENSHOT_DIR not set");
    pick(id(11), id(501));
    pick(id(12), id(501));
    pick(id(10), id(501));
    TF_koji_gappei d(nullptr);
    QVERIFY(showActive(&d));
    click(&d, d.BB_MOTO_INSERT);
    click(&d, d.BB_MOTO_INSERT);
    click(&d, d.BB_SAKI_INSERT);
    d.RxDBGrid1->setFocus();
    QApplication::processEvents();
    QCOMPARE(env->dm->CDS_MOTO_KOJI->recordCount(), 2);
    QVERIFY(d.grab().save(QDir(folder).filePath(u"koji_gappei.png"_s)));
}

VELNA_TEST_MAIN(TestKojiGappei)
#include "tst_kojigappei.moc"
