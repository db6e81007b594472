// The three find pop-ups over a list screen's dataset: from the top, next, the end of the list, a
// text found nowhere, and the last text kept per dialog.
#include "GridTestUtil.h"

#include <controls/Fsearch_custmor.h>
#include <controls/Fsearch_gyosya.h>
#include <controls/Fsearch_syain.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <platform/Settings.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the three find dialogs over a four-row dataset and reads the outcome from the current
// record and the messages a Msg::Recorder collects. The search tests hand the dialog its dataset,
// key field and name field, set the text and click a button; the last test needs none of these,
// only the settings store. This helper lets it treat the dialogs alike: 0 and 1 give the first
// two, and any other number the employee dialog.
std::unique_ptr<FindPopup> make(int kind)
{
    switch (kind) {
    case 0: return std::make_unique<TF_search_gyosya>();
    case 1: return std::make_unique<TF_search_custmor>();
    default: return std::make_unique<TF_search_syain>();
    }
}

}  // namespace

class tst_FindPopup : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Declared in order of dependence. Members are destroyed in reverse, so even without cleanup
    // the grid goes first and the database last.
    std::unique_ptr<TestDb> db_;
    std::unique_ptr<sql::Connection> conn_;
    std::unique_ptr<ClientDataSet> ds_;
    std::unique_ptr<TMultiTitleRxDBGrid> grid_;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fromTopThenNextThenEnd();
    void notFoundLeavesTheRow_data();
    void notFoundLeavesTheRow();
    void emptyTextWarns();
    void unstorableCharacterIsRefused();
    void lastTextKeptPerDialog_data();
    void lastTextKeptPerDialog();
};

void tst_FindPopup::initTestCase()
{
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
}

void tst_FindPopup::init()
{
    // Drops the texts kept by earlier tests, which a new dialog would otherwise start with.
    Settings::open()->clear();
    db_ = std::make_unique<TestDb>();
    QVERIFY(db_->isValid());
    QVERIFY_DB(conn_ = db_->connect());
    // openGrid sorts by CD, so A01 to A04 become records 1 to 4, the numbers the tests rely on.
    QVERIFY_DB(gridtest::createTable(*conn_, {
        {u"A01"_s, u"山田建設"_s, 0.0, QVariant(), 0, QVariant()},
        {u"A02"_s, u"大和工務店"_s, 0.0, QVariant(), 0, QVariant()},
        {u"A03"_s, u"東建設"_s, 0.0, QVariant(), 0, QVariant()},
        {u"A04"_s, u"建材センター"_s, 0.0, QVariant(), 0, QVariant()},
    }));
    QVERIFY_DB(ds_ = gridtest::openGrid(*conn_));
    grid_ = std::make_unique<TMultiTitleRxDBGrid>();
    grid_->setColumns({{.fieldName = u"CD"_s, .caption = u"コード"_s}, {.fieldName = u"NAME"_s, .caption = u"名称"_s}});
    // The grid gets a plain pointer and the fixture keeps ownership, so the dataset must outlive
    // the grid.
    grid_->setDataSet(ds_.get());
    grid_->setRowSelect(true);
}

void tst_FindPopup::cleanup()
{
    // Users go before what they use: grid, dataset, connection, database.
    grid_.reset();
    ds_.reset();
    conn_.reset();
    db_.reset();
}

void tst_FindPopup::fromTopThenNextThenEnd()
{
    TF_search_gyosya dlg(grid_.get());
    QCOMPARE(dlg.windowTitle(), u"検索"_s);
    QCOMPARE(dlg.Label1->text(), u"仕入先名："_s);
    QCOMPARE(dlg.B_SERCH->text(), u"先頭から検索(&F)"_s);
    QCOMPARE(dlg.B_NEXT->text(), u"次を検索(&N)"_s);
    QCOMPARE(dlg.B_CLOSE->text(), u"閉じる(&C)"_s);
    dlg.DataSet = ds_.get();
    dlg.KeyField = u"CD"_s;
    dlg.NameField = u"NAME"_s;
    // Starts below the first match, so the search from the top has to go back to record 1.
    ds_->setRecNo(2);
    // "建設" is in rows 1 and 3 only (row 4 starts with 建材).
    dlg.E_NAME->setText(u"建設"_s);
    // Must exist before the first click, as the messages are read from it.
    Msg::Recorder rec;

    dlg.B_SERCH->click();
    QCOMPARE(ds_->recNo(), 1);
    // Grid rows count from 0 and records from 1, so record 1 is row 0 and record 3 is row 2.
    QCOMPARE(grid_->currentIndex().row(), 0);
    dlg.B_NEXT->click();
    QCOMPARE(ds_->recNo(), 3);
    QCOMPARE(grid_->currentIndex().row(), 2);
    QVERIFY(rec.boxes().isEmpty());

    // Nothing after record 3 matches. The search does not wrap round to record 1: the row stays,
    // and a message tells that the end was reached.
    dlg.B_NEXT->click();
    QCOMPARE(ds_->recNo(), 3);
    QCOMPARE(grid_->currentIndex().row(), 2);
    QCOMPARE(rec.texts(), QStringList{u"最後まで検索しました。"_s});
    QCOMPARE(rec.last().icon, Msg::Icon::Information);
    // A search that ends without a match must also leave the dataset's controls enabled, or the
    // grid would stop following it.
    QVERIFY(!ds_->controlsDisabled());
}

void tst_FindPopup::notFoundLeavesTheRow_data()
{
    QTest::addColumn<bool>("fromTop");
    QTest::addColumn<QString>("message");
    QTest::newRow("from the top") << true << u"ありません。"_s;
    QTest::newRow("next") << false << u"最後まで検索しました。"_s;
}

void tst_FindPopup::notFoundLeavesTheRow()
{
    QFETCH(bool, fromTop);
    QFETCH(QString, message);
    TF_search_custmor dlg;
    dlg.DataSet = ds_.get();
    dlg.KeyField = u"CD"_s;
    dlg.NameField = u"NAME"_s;
    // Record 2 is 大和工務店, the one name containing 工務. The search for the next match must therefore
    // begin after the current record to find nothing.
    ds_->setRecNo(2);
    // Case-sensitive: the names hold no Latin text at all; "工務" exists only before the current row.
    dlg.E_NAME->setText(fromTop ? u"設備"_s : u"工務"_s);
    Msg::Recorder rec;
    (fromTop ? dlg.B_SERCH : dlg.B_NEXT)->click();
    QCOMPARE(ds_->recNo(), 2);
    QCOMPARE(ds_->fieldByName(u"CD"_s).asString(), u"A02"_s);
    QCOMPARE(rec.texts(), QStringList{message});
    QVERIFY(!ds_->controlsDisabled());
}

void tst_FindPopup::emptyTextWarns()
{
    TF_search_syain dlg;
    dlg.DataSet = ds_.get();
    dlg.KeyField = u"CD"_s;
    dlg.NameField = u"NAME"_s;
    // The box may open with a kept text, so it is emptied explicitly.
    dlg.E_NAME->clear();
    ds_->setRecNo(3);
    Msg::Recorder rec;
    dlg.B_SERCH->click();
    QCOMPARE(rec.texts(), QStringList{u"検索文字列を入力して下さい。"_s});
    QCOMPARE(rec.last().icon, Msg::Icon::Warning);
    QCOMPARE(ds_->recNo(), 3);
}

void tst_FindPopup::unstorableCharacterIsRefused()
{
    TF_search_gyosya dlg;
    dlg.DataSet = ds_.get();
    dlg.KeyField = u"CD"_s;
    dlg.NameField = u"NAME"_s;
    // 建設 alone would match records 1 and 3, so staying on record 2 shows the whole text was
    // refused, not searched without the emoji. The emoji takes two UTF-16 units, and the message
    // has to show them as one character.
    dlg.E_NAME->setText(u"建設😀"_s);
    ds_->setRecNo(2);
    Msg::Recorder rec;
    dlg.B_SERCH->click();
    QCOMPARE(rec.texts(), QStringList{u"「😀」はデータベースに保存できない文字です。"_s});
    QCOMPARE(rec.last().icon, Msg::Icon::Warning);
    QCOMPARE(ds_->recNo(), 2);
}

void tst_FindPopup::lastTextKeptPerDialog_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label");
    QTest::newRow("vendors") << 0 << u"仕入先名："_s;
    QTest::newRow("customers") << 1 << u"顧客名："_s;
    QTest::newRow("employees") << 2 << u"氏名："_s;
}

void tst_FindPopup::lastTextKeptPerDialog()
{
    QFETCH(int, kind);
    QFETCH(QString, label);
    const QString typed = label + u"の検索"_s;
    {
        auto dlg = make(kind);
        QCOMPARE(dlg->Label1->text(), label);
        dlg->E_NAME->setText(typed);
    }
    // Opens all three dialogs afresh: the text must return in its own dialog and must not appear
    // in the other two.
    for (int other = 0; other < 3; ++other) {
        auto dlg = make(other);
        if (other == kind)
            QCOMPARE(dlg->E_NAME->text(), typed);
        else
            QVERIFY(dlg->E_NAME->text() != typed);
    }
}

VELNA_TEST_MAIN(tst_FindPopup)
#include "tst_findpopup.moc"
