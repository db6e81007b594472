// The postal address search against the shipped postal-code database: substring conditions bound as
// parameters, a list of several hits, a single hit taken at once, the reconnect after a lost
// connection, the title sort and the layout rule of its grid.
#include <Gestures.h>
#include <TestDb.h>
#include <controls/Fzip.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ShellServices.h>
#include <data/DMdb_m.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Drives the address search dialog TF_zip against a postal-code database and checks what the user
// sees and what the dataset holds. Before each test init() makes a new database, data module and
// ShellServices; the test then builds the dialog on the stack and searches through its button or
// by keystrokes. Outcomes are read from the message boxes caught by Msg::Recorder, from the labels
// and OK_FLG of the dialog, and from the dataset CDS_Q_ZIP, whose current record carries the
// chosen address. The global DM_db_m is set before a dialog is built, and dialogs are gone before
// cleanup() releases the module.
class tst_Fzip : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Made by init() and released by cleanup() in the reverse order, because the connection inside
    // dm_ is open on the database that db_ holds.
    std::unique_ptr<TestDb> db_;
    std::unique_ptr<TDM_db_m> dm_;
    // Handed to shell_ and changed afterwards by layoutSavedAtClose(), so it has to outlive
    // shell_; its place before shell_ in the class keeps that order at destruction too.
    ProgramSettings settings_;
    std::unique_ptr<ShellServices> shell_;

    // Reads by view row, so the list has the order of the active index. The search statement has
    // no ORDER BY: severalHitsAreListed() therefore sorts both sides before comparing, while
    // titleClickOrdersThenByCode() compares the list as it stands.
    QStringList codes() const
    {
        QStringList r;
        ClientDataSet* ds = dm_->CDS_Q_ZIP;
        for (int i = 0; i < ds->viewRowCount(); ++i)
            r << ds->cellText(i, ds->fieldByName(u"ZIPCODE"_s).index(), false);
        return r;
    }

    // Writes all four conditions each time, so an omitted argument empties its field and nothing
    // carries over from an earlier search in the same dialog. The fields are set without key
    // events, which is why the tests of typing send keys instead. click() runs the search before
    // it returns, so the result can be checked on the next line.
    static void search(TF_zip& dlg, const QString& zip, const QString& ken = {}, const QString& city = {},
                       const QString& town = {})
    {
        dlg.E_ZIP->setText(zip);
        dlg.CB_KEN->setEditText(ken);
        dlg.CB_SITYOSON->setEditText(city);
        dlg.E_AZA->setText(town);
        dlg.BitBtn1->click();
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textsAndColumns();
    void severalHitsAreListed_data();
    void severalHitsAreListed();
    void singleHitTakenAtOnce();
    void nothingFound();
    void noCondition();
    void typedTextNeverInTheStatement();
    void typedWildcardsAndRefusedCharacters_data();
    void typedWildcardsAndRefusedCharacters();
    void reconnectsOnceAfterALostConnection();
    void secondFailureShowsTheError();
    void titleClickOrdersThenByCode();
    void escapeLeavesFlagFalse();
    void clearEmptiesTheConditions();
    void layoutSavedAtClose();
    void codeTypedWithoutHyphen_data();
    void codeTypedWithoutHyphen();
    void enterOnTheCodeMovesOn();
    void enterOnAButtonMovesOn_data();
    void enterOnAButtonMovesOn();
    void enterOnATypedPrefectureMovesOn();
    void carriedCodeIsListed_data();
    void carriedCodeIsListed();
    void emptyDictionaryNamesItsUpdate();
};

// Sends the user's settings to the temporary folder, so a test run does not touch those of the
// person running it. setPath() has no effect on QSettings objects that already exist, hence its
// place before the first init().
void tst_Fzip::initTestCase()
{
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
}

void tst_Fzip::init()
{
    db_ = std::make_unique<TestDb>(TestDb::Kind::Zip);
    QVERIFY(db_->isValid());
    dm_ = std::make_unique<TDM_db_m>();
    DM_db_m = dm_.get();
    // The parameters of this test's own database have to be in place before connect(), since each
    // init() makes another one.
    dm_->SQLC_ZIP.setParams(db_->params());
    QVERIFY_DB(dm_->SQLC_ZIP.connect());
    settings_ = ProgramSettings();
    settings_.GRIDPass = dir_.filePath(u"grids"_s);
    // The temporary folder is shared by the whole run. Layout saving stays off unless a test turns
    // it on, as a saved width could otherwise reach the dialogs of later tests.
    settings_.GridSave = false;
    shell_ = std::make_unique<ShellServices>(settings_);
}

void tst_Fzip::cleanup()
{
    shell_.reset();
    // Cleared before the module is destroyed, so the global does not point at a dead object
    // between two tests.
    DM_db_m = nullptr;
    dm_.reset();
    db_.reset();
}

void tst_Fzip::textsAndColumns()
{
    TF_zip dlg(*shell_);
    // The constructor publishes the dialog through the global F_zip; layoutSavedAtClose() checks
    // this again for a second dialog made after the first is gone.
    QCOMPARE(F_zip, &dlg);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), u"住所検索"_s);
    QCOMPARE(dlg.width(), 467);
    QCOMPARE(dlg.BitBtn1->text(), u"検索(&E)"_s);
    QCOMPARE(dlg.BitBtn3->text(), u"条件クリア(&C)"_s);
    QCOMPARE(dlg.Panel0->text(), u"0件"_s);
    QCOMPARE(dlg.Panel1->text(), u"行ダブルクリックで書込み"_s);
    QCOMPARE(dlg.E_ZIP->toolTip(), u"検索する郵便番号を ***-**** の形式で入力します。"_s);
    QCOMPARE(ShellServices::GetImeMode(dlg.E_ZIP), imClose);
    QCOMPARE(ShellServices::GetImeMode(dlg.E_AZA), imOpen);
    QStringList captions;
    for (const GridColumn& c : dlg.RxDBGrid1->columns())
        captions << c.caption;
    QCOMPARE(captions, (QStringList{u"〒"_s, u"都道府県"_s, u"市区町村"_s, u"町域"_s}));
    QVERIFY(!dlg.OK_FLG);
    QVERIFY(!dm_->CDS_Q_ZIP->isActive());
}

// Every row has at least two hits, since a single one would close the dialog at once. 大阪 finds 大阪府
// because a part of the name is enough. Two conditions must both hold: 東京都 alone gives seven rows,
// as titleClickOrdersThenByCode() shows, and 町 in the town leaves two of them.
void tst_Fzip::severalHitsAreListed_data()
{
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("ken");
    QTest::addColumn<QString>("town");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("code part") << u"100-"_s << QString() << QString()
                               << QStringList{u"100-0000"_s, u"100-0014"_s, u"100-0005"_s};
    QTest::newRow("prefecture") << QString() << u"大阪"_s << QString()
                                << QStringList{u"530-0001"_s, u"540-0000"_s, u"541-0041"_s, u"542-0076"_s};
    QTest::newRow("prefecture and town") << QString() << u"東京都"_s << u"町"_s
                                         << QStringList{u"102-0082"_s, u"100-0014"_s};
}

void tst_Fzip::severalHitsAreListed()
{
    QFETCH(QString, zip);
    QFETCH(QString, ken);
    QFETCH(QString, town);
    QFETCH(QStringList, expected);
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Msg::Recorder rec;
    search(dlg, zip, ken, QString(), town);
    QVERIFY(rec.boxes().isEmpty());
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.OK_FLG);
    QStringList got = codes();
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    QCOMPARE(dlg.Panel0->text(), QString::number(expected.size()) + u"件"_s);
    QCOMPARE(dlg.RxDBGrid1->model()->rowCount(), expected.size());

    // Enter in the list chooses the current row.
    QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Down);
    // Remembered before Enter, because the choice is handed over as the dataset's current record:
    // closing the dialog must not move it.
    const QString current = dm_->CDS_Q_ZIP->fieldByName(u"ZIPCODE"_s).asString();
    QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Return);
    QVERIFY(dlg.OK_FLG);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dm_->CDS_Q_ZIP->fieldByName(u"ZIPCODE"_s).asString(), current);
}

// One hit accepts the dialog inside the click itself: when search() returns, the dialog is hidden,
// OK_FLG is set and the record is current. The count label still reads 0件, as no list was shown.
void tst_Fzip::singleHitTakenAtOnce()
{
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Msg::Recorder rec;
    search(dlg, u"150-"_s);
    QVERIFY(rec.boxes().isEmpty());
    QVERIFY(dlg.OK_FLG);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Panel0->text(), u"0件"_s);
    QCOMPARE(dm_->CDS_Q_ZIP->fieldByName(u"ZIPCODE"_s).asString(), u"150-0002"_s);
    QCOMPARE(dm_->CDS_Q_ZIP->fieldByName(u"TYOUIKI"_s).asString(), u"渋谷"_s);

    // A full code fills the column; the wildcards around it still fit.
    TF_zip again(*shell_);
    again.show();
    // With a wildcard at each end the text to match is %100-0005%, ten characters for a code of
    // eight. The statement casts its parameters to VARCHAR(250), which leaves room for them.
    search(again, u"100-0005"_s);
    QVERIFY(rec.boxes().isEmpty());
    QVERIFY(again.OK_FLG);
    QCOMPARE(dm_->CDS_Q_ZIP->fieldByName(u"TYOUIKI"_s).asString(), u"丸の内（次のビルを除く）"_s);
}

void tst_Fzip::nothingFound()
{
    TF_zip dlg(*shell_);
    dlg.show();
    Msg::Recorder rec;
    search(dlg, QString(), QString(), QString(), u"存在しない町名ですね"_s);
    QCOMPARE(rec.texts(), QStringList{u"ありません"_s});
    QCOMPARE(rec.last().icon, Msg::Icon::Information);
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.OK_FLG);
    // A null override cursor means that each wait cursor set for the search was taken back, on the
    // path without hits too.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// An empty search is turned down before the query, so the dataset stays closed; without a
// condition nothing would limit the rows to fetch.
void tst_Fzip::noCondition()
{
    TF_zip dlg(*shell_);
    dlg.show();
    Msg::Recorder rec;
    search(dlg, QString());
    QCOMPARE(rec.texts(), QStringList{u"検索条件を指定してください"_s});
    QVERIFY(!dm_->CDS_Q_ZIP->isActive());
}

void tst_Fzip::typedTextNeverInTheStatement()
{
    TF_zip dlg(*shell_);
    dlg.show();
    Msg::Recorder rec;
    // Pasted into the statement, the quote would end the literal and OR 1=1 would match all rows.
    // Finding nothing shows that the text was compared as plain data.
    search(dlg, QString(), u"都' OR 1=1"_s);
    QCOMPARE(rec.texts(), QStringList{u"ありません"_s});
    rec.clear();
    // A town name as long as its column (40 characters, 80 bytes).
    search(dlg, QString(), QString(), QString(), QString(40, QChar(u'町')));
    // The two wildcards make 42 characters, two more than the column holds. This must end as an
    // ordinary search without hits, not as a truncation error of the database.
    QCOMPARE(rec.texts(), QStringList{u"ありません"_s});
    search(dlg, u"100-"_s, u"東京"_s, u"千代田"_s, u"丸"_s);
    QVERIFY(dlg.OK_FLG);
    const QString sqlText = dm_->CDS_Q_ZIP->commandText();
    // All four fields are filled, so four conditions are joined by AND in the order of the fields,
    // with only parameter names in the text. The wildcards that make it a substring search belong
    // to the bound values, as S4 shows below. The doubled backslash is a single one in the SQL.
    QCOMPARE(sqlText, u"SELECT * FROM T_ZIP WHERE ZIPCODE LIKE CAST(:S1 AS VARCHAR(250)) ESCAPE '\\' "
                      "AND TODOUHUKEN LIKE CAST(:S2 AS VARCHAR(250)) ESCAPE '\\' "
                      "AND SIKUTYOUSON LIKE CAST(:S3 AS VARCHAR(250)) ESCAPE '\\' "
                      "AND TYOUIKI LIKE CAST(:S4 AS VARCHAR(250)) ESCAPE '\\'"_s);
    QCOMPARE(dm_->CDS_Q_ZIP->param(u"S4"_s).toString(), u"%丸%"_s);
}

// Taken as wildcards, the first three texts would find something: 100_ would match 100-0005, %
// would match each town and 丸_内 would match 丸の内. A backslash would escape the wildcard placed
// after it. An empty focus column means that the focus is not checked.
void tst_Fzip::typedWildcardsAndRefusedCharacters_data()
{
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("town");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("underscore in the code") << u"100_"_s << QString() << u"ありません"_s << QString();
    QTest::newRow("percent in the town") << QString() << u"%"_s << u"ありません"_s << QString();
    QTest::newRow("underscore in the town") << QString() << u"丸_内"_s << u"ありません"_s << QString();
    QTest::newRow("backslash in the town") << QString() << u"丸\\"_s << u"ありません"_s << QString();
    // The character has no Shift-JIS form and takes two UTF-16 units in the string; the message
    // has to show it whole.
    QTest::newRow("character the database cannot store") << QString() << u"丸😀"_s
                                                         << u"「😀」はデータベースに保存できない文字です。"_s << u"E_AZA"_s;
}

void tst_Fzip::typedWildcardsAndRefusedCharacters()
{
    QFETCH(QString, zip);
    QFETCH(QString, town);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Msg::Recorder rec;
    // Three rows are listed first, so the checks after the second search prove that old rows and
    // count were removed, not that there never were any.
    search(dlg, u"100-"_s);
    QCOMPARE(dlg.Panel0->text(), u"3件"_s);
    // The typed "%", "_" and "\" match only themselves; a character the database cannot store is
    // refused by name before any query. Neither leaves the previous rows or count behind.
    search(dlg, zip, QString(), QString(), town);
    QCOMPARE(rec.texts(), QStringList{message});
    QVERIFY(!dlg.OK_FLG);
    QCOMPARE(dlg.Panel0->text(), u"0件"_s);
    // Either state counts as having no rows: closed, or open with an empty result.
    QVERIFY(!dm_->CDS_Q_ZIP->isActive() || dm_->CDS_Q_ZIP->isEmpty());
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void tst_Fzip::reconnectsOnceAfterALostConnection()
{
    TF_zip dlg(*shell_);
    dlg.show();
    // Only the connection is cut while its parameters stay good, so the second attempt succeeds
    // and the user sees three rows and no message.
    dm_->SQLC_ZIP.disconnect();
    QVERIFY(!dm_->SQLC_ZIP.isConnected());
    Msg::Recorder rec;
    search(dlg, u"100-"_s);
    QVERIFY(rec.boxes().isEmpty());
    QVERIFY(dm_->SQLC_ZIP.isConnected());
    QCOMPARE(codes().size(), 3);
}

void tst_Fzip::secondFailureShowsTheError()
{
    TF_zip dlg(*shell_);
    dlg.show();
    dm_->SQLC_ZIP.disconnect();
    sql::ConnectionParams p = db_->params();
    // The folder of this path does not exist, so the reconnect fails as well. One box is expected
    // for both failures together.
    p.database = dir_.filePath(u"missing/ZIP.FDB"_s);
    dm_->SQLC_ZIP.setParams(p);
    Msg::Recorder rec;
    search(dlg, u"100-"_s);
    QCOMPARE(rec.boxes().size(), 1);
    QCOMPARE(rec.last().icon, Msg::Icon::Critical);
    QVERIFY(!rec.last().text.isEmpty());
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.OK_FLG);
    QVERIFY(!dm_->CDS_Q_ZIP->isActive());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Updates left disabled by a failed search would keep the grid from repainting for as long as
    // the dialog lives.
    QVERIFY(dlg.RxDBGrid1->updatesEnabled());
}

void tst_Fzip::titleClickOrdersThenByCode()
{
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    search(dlg, QString(), u"東京都"_s);
    QCOMPARE(codes().size(), 7);
    QHeaderView* h = dlg.RxDBGrid1->horizontalHeader();
    // Turns the visual position into the logical index that sectionViewportPosition() expects. The
    // click lands five pixels inside the section, since a press on its border could start a
    // resize.
    const int l = h->logicalIndex(2);  // 市区町村
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(l) + 5, h->height() / 2));
    // The clicked field leads and ZIPCODE breaks ties, which gives the five rows of 千代田区 a fixed
    // order from 100-0000 to 102-0082.
    QCOMPARE(dm_->CDS_Q_ZIP->indexFieldNames(), u"SIKUTYOUSON;ZIPCODE"_s);
    // By Shift-JIS bytes: 渋谷区 (0x8F61), 新宿区 (0x9056), 千代田区 (0x90E7); then by postal code.
    QCOMPARE(codes(), (QStringList{u"150-0002"_s, u"160-0022"_s, u"100-0000"_s, u"100-0005"_s, u"100-0014"_s,
                                   u"102-0072"_s, u"102-0082"_s}));
}

void tst_Fzip::escapeLeavesFlagFalse()
{
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    search(dlg, u"100-"_s);
    // Rows are listed at this moment, so a current record may well exist after the cancel. OK_FLG
    // is what tells a caller that nothing was chosen.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QVERIFY(!dlg.OK_FLG);
}

void tst_Fzip::clearEmptiesTheConditions()
{
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Leaves an open dataset and a count behind, so that the clear button has something to reset.
    search(dlg, u"100-"_s, u"東京"_s);
    dlg.BitBtn3->click();
    QVERIFY(!dm_->CDS_Q_ZIP->isActive());
    QCOMPARE(dlg.Panel0->text(), u"0件"_s);
    QVERIFY(dlg.E_ZIP->text().isEmpty());
    QVERIFY(dlg.CB_KEN->currentText().isEmpty());
    QCOMPARE(QApplication::focusWidget(), dlg.E_ZIP);
}

void tst_Fzip::layoutSavedAtClose()
{
    // Set after init() has built shell_, so the services must read the setting when the dialog
    // closes and not keep an earlier value.
    settings_.GridSave = true;
    {
        // The inner block destroys this dialog before the next is made, so the width of 80 can
        // come back only from the file. The second dialog has it without being shown, as the
        // layout is restored during construction.
        TF_zip dlg(*shell_);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.RxDBGrid1->horizontalHeader()->resizeSection(0, 80);
        dlg.reject();
    }
    QVERIFY(QFile::exists(QDir(settings_.GRIDPass).filePath(u"F_zip.grd"_s)));
    TF_zip dlg(*shell_);
    QVERIFY(dlg.RxDBGrid1->layoutRestored());
    QCOMPARE(dlg.RxDBGrid1->columns().constFirst().width, 80);
    QCOMPARE(F_zip, &dlg);
}

// The hyphen comes with the fourth digit: 1000 turns into 100-0 while 100 stays bare. A typed
// hyphen is not doubled, and an eighth digit is dropped, so 35009021 ends as 350-0902.
void tst_Fzip::codeTypedWithoutHyphen_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("seven digits") << u"3500902"_s << u"350-0902"_s;
    QTest::newRow("four digits") << u"1000"_s << u"100-0"_s;
    QTest::newRow("three digits") << u"100"_s << u"100"_s;
    QTest::newRow("with hyphen") << u"100-0005"_s << u"100-0005"_s;
    QTest::newRow("more than a code") << u"35009021"_s << u"350-0902"_s;
}

void tst_Fzip::codeTypedWithoutHyphen()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    TF_zip dlg(*shell_);
    dlg.show();
    // Waits for activation, not just exposure, because focusWidget() is null while the application
    // has no active window.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(QApplication::focusWidget(), dlg.E_ZIP);
    QTest::keyClicks(dlg.E_ZIP, keys);
    QCOMPARE(dlg.E_ZIP->text(), shown);
    // The inserted hyphen moves the end of the text by one. For 1000 the cursor must stand at 5,
    // or the next digit would land before the last one.
    QCOMPARE(dlg.E_ZIP->cursorPosition(), int(shown.size()));
}

// Enter on a typed 〒 moves on to the prefecture as on any condition, searching nothing; 検索 then
// lists the hits of 100-0 and the list has the focus.
void tst_Fzip::enterOnTheCodeMovesOn()
{
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    Msg::Recorder rec;
    QCOMPARE(QApplication::focusWidget(), dlg.E_ZIP);
    gesture::type(u"1000"_s);
    gesture::press(Qt::Key_Return);
    // An editable combo box may hold the focus itself or through its line edit, so either is
    // accepted.
    QVERIFY(dlg.CB_KEN->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == dlg.CB_KEN);
    QCOMPARE(dlg.E_ZIP->text(), u"100-0"_s);
    QVERIFY(!dm_->CDS_Q_ZIP->isActive());
    QCOMPARE(dlg.Panel0->text(), u"0件"_s);
    gesture::click(dlg.BitBtn1);
    QVERIFY(rec.boxes().isEmpty());
    QCOMPARE(dlg.Panel0->text(), u"3件"_s);
    QCOMPARE(QApplication::focusWidget(), dlg.RxDBGrid1);
}

// Regression: Enter on a focused button pressed it (検索 ran, 条件クリア emptied the conditions) where
// Enter moves on from every control but the list. Space still presses them.
void tst_Fzip::enterOnAButtonMovesOn_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("count");  // once pressed
    QTest::addColumn<QString>("town");
    // Space on 検索 finds the two towns of 東京都 with 町 in their name and keeps the typed town; on
    // 条件クリア the count stays at zero and the town is emptied.
    QTest::newRow("検索") << u"BitBtn1"_s << u"BitBtn3"_s << u"2件"_s << u"町"_s;
    QTest::newRow("条件クリア") << u"BitBtn3"_s << u"RxDBGrid1"_s << u"0件"_s << QString();
}

void tst_Fzip::enterOnAButtonMovesOn()
{
    QFETCH(QString, button);
    QFETCH(QString, next);
    QFETCH(QString, count);
    QFETCH(QString, town);
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    Msg::Recorder rec;
    QCOMPARE(QApplication::focusWidget(), dlg.E_ZIP);
    gesture::press(Qt::Key_Return);
    gesture::type(u"東京都"_s);
    // The first Enter leaves the prefecture, the second passes the empty city and reaches the
    // town.
    gesture::pressTimes(Qt::Key_Return, 2);
    QCOMPARE(QApplication::focusWidget(), dlg.E_AZA);
    gesture::type(u"町"_s);
    gesture::press(Qt::Key_Return);
    // Going on from 検索 to 条件クリア already relies on Enter not pressing the first button.
    if (button == u"BitBtn3")
        gesture::press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), button);
    gesture::press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), next);
    // Nothing was searched or cleared.
    QVERIFY(rec.boxes().isEmpty());
    QCOMPARE(dlg.Panel0->text(), u"0件"_s);
    QCOMPARE(dlg.CB_KEN->currentText(), u"東京都"_s);
    QCOMPARE(dlg.E_AZA->text(), u"町"_s);
    QVERIFY(!dm_->CDS_Q_ZIP->isActive());
    // Back on the button, Space presses it.
    gesture::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), button);
    gesture::press(Qt::Key_Space);
    QCOMPARE(dlg.Panel0->text(), count);
    QCOMPARE(dlg.E_AZA->text(), town);
    QVERIFY(rec.boxes().isEmpty());
}

// The prefecture reached by Tab has its text selected; Enter still moves on and keeps the text.
void tst_Fzip::enterOnATypedPrefectureMovesOn()
{
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    Msg::Recorder rec;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(dlg.CB_KEN->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == dlg.CB_KEN);
    gesture::type(u"東京都"_s);
    // Leaving backwards and returning by Tab makes the line edit select its whole text, the state
    // in which a key could replace it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(dlg.CB_KEN->lineEdit()->hasSelectedText());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(dlg.CB_SITYOSON->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == dlg.CB_SITYOSON);
    QCOMPARE(dlg.CB_KEN->currentText(), u"東京都"_s);
    QVERIFY(rec.boxes().isEmpty());
}

void tst_Fzip::carriedCodeIsListed_data()
{
    QTest::addColumn<QString>("carried");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("hits");
    // The two rows cover several hits and a single one. The second also needs its hyphen added,
    // since the stored codes have one.
    QTest::newRow("part of a code") << u"100-"_s << u"100-"_s << 3;
    QTest::newRow("whole code without hyphen") << u"1000005"_s << u"100-0005"_s << 1;
}

void tst_Fzip::carriedCodeIsListed()
{
    QFETCH(QString, carried);
    QFETCH(QString, shown);
    QFETCH(int, hits);
    Msg::Recorder rec;
    TF_zip dlg(*shell_);
    dlg.carry(carried);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // The search for a carried code may run only once the event loop does, so the label is polled
    // instead of compared at once.
    QTRY_COMPARE(dlg.Panel0->text(), QString::number(hits) + u"件"_s);
    QCOMPARE(dlg.E_ZIP->text(), shown);
    // Even a single hit waits for the user's choice.
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.OK_FLG);
    QCOMPARE(QApplication::focusWidget(), dlg.RxDBGrid1);
    QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Return);
    QVERIFY(dlg.OK_FLG);
    QVERIFY(rec.boxes().isEmpty());
}

void tst_Fzip::emptyDictionaryNamesItsUpdate()
{
    // Emptied after init() has connected the dialog's module, through a connection of its own. A
    // search that finds nothing because the table is empty must say so and name the update,
    // instead of the plain ありません.
    QVERIFY_DB(sql::Query(*db_->connect(), u"DELETE FROM T_ZIP"_s).exec());
    TF_zip dlg(*shell_);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    Msg::Recorder rec;
    QTest::keyClicks(dlg.E_ZIP, u"1000001"_s);
    gesture::click(dlg.BitBtn1);
    QCOMPARE(rec.boxes().size(), 1);
    QVERIFY2(rec.last().text.contains(u"郵便番号辞書にデータがありません。"_s), qPrintable(rec.last().text));
    QVERIFY2(rec.last().text.contains(u"「郵便番号辞書更新」"_s), qPrintable(rec.last().text));
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.OK_FLG);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

VELNA_TEST_MAIN(tst_Fzip)
#include "tst_fzip.moc"
